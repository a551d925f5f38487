#include "app/command_line.h"
#include "engine/lifecycle.h"
#include "engine/station.h"
#include "link/adapter_link.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/qt/qt_operator.h"
#include "platform/qt/qt_sim_time.h"
#include "platform/qt/qt_time_source.h"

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
    QApplication app(argc, argv);
    QApplication::setOrganizationName("Halvorn Vuvezeriziv Ltd");
    QApplication::setApplicationName("Veltrix3");
    QApplication::setApplicationVersion(kSoftwareVersion);

    CommandLine cl;
    std::string error;
    if (!parseCommandLine(QApplication::arguments(), cl, error)) return fail(error);
    if (cl.help) {
        std::fputs(cl.helpText.c_str(), stdout);
        return 0;
    }
    if (cl.version) {
        std::printf("%s\n", kSoftwareVersion);
        return 0;
    }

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
        // The virtual installation built as a drop-in library beside the program.
        std::string path =
            (QCoreApplication::applicationDirPath() + "/" + kDefaultAdapterLibrary).toStdString();
        adapters = loadAdapterLibrary(path, error);
        if (!adapters) return fail("cannot load the virtual installation " + path + ": " + error);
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
    Station station({*time, op, *adapters, diag});
    if (!cl.settingsFile.empty()) station.settings.path = cl.settingsFile;
    programLoad(station);

    QApplication::setApplicationDisplayName(kApplicationTitle);
    attachLifecycleTimers(station);

#ifdef VELTRIX_HAS_WINDOWS
    TScreen screen(station);
    screen.setSplash(&splash);
    op.setParent(&screen);
    screen.show();
#endif
    return QApplication::exec();
}
