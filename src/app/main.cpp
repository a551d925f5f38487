#include "app/application.h"
#include "app/command_line.h"
#include "app/headless.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/station.h"
#include "link/adapter_link.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/paths.h"
#include "platform/qt/qt_operator.h"
#include "platform/qt/qt_sim_time.h"
#include "platform/qt/qt_time_source.h"
#include "virtual/installation.h"

#if __has_include("app/tscreen.h")
#include "app/splash.h"
#include "app/tscreen.h"
#define VELTRIX_HAS_WINDOWS 1
#endif

#include <QApplication>
#include <QDateTime>

#include <cstdio>
#include <memory>

using namespace vx;

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "veltrix3: %s\n", text.c_str());
    return 2;
}

// Today's local date-time, the start of a simulated day.
double localNow() {
    QtTimeSource real;
    return real.nowDateTime();
}

} // namespace

int main(int argc, char** argv) {
    // The command line first: --help and --version need no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    CommandLine cl;
    std::string error;
    if (!parseCommandLine(arguments, cl, error)) return fail(error);
    if (cl.help) {
        std::fputs(cl.helpText.c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("%s\n", kSoftwareVersion);
        return 0;
    }
    // A headless run needs no display.
    if (cl.run) return runHeadless(cl);

    QApplication app(argc, argv);
    setApplicationIdentity();

#ifdef VELTRIX_HAS_WINDOWS
    // First, so it shows while everything else is made.
    Tsplashform splash;
    splash.showNow();
#endif

    Diagnostics diag;
    if (!cl.logFile.empty() && !diag.openLogFile(cl.logFile, error))
        return fail("cannot open log file " + cl.logFile + ": " + error);

    std::unique_ptr<TimeSource> time;
    if (cl.simulatedTime)
        time = std::make_unique<QtSimTime>(localNow());
    else
        time = std::make_unique<QtTimeSource>();

    std::unique_ptr<sim::Installation> installation; // owns the virtual adapters when used
    std::unique_ptr<AdapterLibrary> adapters;
    switch (cl.adapters) {
    case CommandLine::Adapters::None:
        adapters = std::make_unique<NoAdapters>();
        break;
    case CommandLine::Adapters::Library:
        adapters = loadAdapterLibrary(cl.libraryPath, error);
        if (!adapters) return fail("cannot load " + cl.libraryPath + ": " + error);
        break;
    case CommandLine::Adapters::Virtual: {
        // In process, on the program's own clock, so simulated time drives the units too.
        TimeSource* clock = time.get();
        installation = sim::makeInstallation(
            cl.scenario, [clock] { return clock->nowMs(); }, error);
        if (!installation) return fail("virtual installation: " + error);
        break;
    }
    case CommandLine::Adapters::Default:
        adapters = loadAdapterLibrary(kDefaultAdapterLibrary, error);
        if (!adapters) {
            // The program runs without hardware; the reason stays in the Diagnostics list.
            adapters = std::make_unique<NoAdapters>();
            diag.append(std::string("Adapter library ") + kDefaultAdapterLibrary +
                        " not loaded: " + error);
        }
        break;
    }

    QtOperator op(nullptr, kApplicationTitle);
    AdapterLibrary& adapterLibrary = installation ? installation->adapters : *adapters;
    Station station({*time, op, adapterLibrary, diag});
    station.settings.path = settingsFilePath(cl.settingsFile);
    programLoad(station);

    attachLifecycleTimers(station);

#ifdef VELTRIX_HAS_WINDOWS
    TScreen screen(station);
    screen.setSplash(&splash);
    op.setParent(&screen);
    screen.show();
#endif
    return QApplication::exec();
}
