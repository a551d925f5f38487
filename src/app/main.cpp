#include "app/application.h"
#include "app/command_line.h"
#include "app/headless.h"
#include "app/program_setup.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/station.h"
#include "link/unit_session.h"
#include "platform/qt/qt_operator.h"

#if __has_include("app/main_window.h")
#include "app/splash_window.h"
#include "app/main_window.h"
#define VELTRIX_HAS_WINDOWS 1
#endif

#include <QApplication>
#include <QDateTime>

#include <csignal>
#include <cstdio>
#include <memory>

using namespace vx;

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "veltrix3: %s\n", text.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // A closed pipe on stdout or stderr (`veltrix3 run ... | head`) must never end a run with the
    // field on: writes to it fail quietly instead.
    std::signal(SIGPIPE, SIG_IGN);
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
    // The commands without a window need no display.
    if (cl.headless()) return runHeadless(cl);
    if (cl.report) return reportHeadless(cl);
    if (cl.recover) return recoverHeadless(cl);

    QApplication app(argc, argv);
    setApplicationIdentity();

#ifdef VELTRIX_HAS_WINDOWS
    // First, so it shows while everything else is made.
    SplashWindow splash;
    splash.showNow();
#endif

    ProgramSetup setup(cl);
    if (std::string problem = setup.openLog(); !problem.empty()) return fail(problem);
    if (std::string problem =
            setup.makeSeams(ProgramSetup::SimulatedClock::DrivenByTheEventLoop,
                            ProgramSetup::MissingDefaultLibrary::RunWithoutAdapters);
        !problem.empty())
        return fail(problem);

    QtOperator op(nullptr, kApplicationTitle);
    const std::unique_ptr<Station> station = setup.makeStation(op);

#ifdef VELTRIX_HAS_WINDOWS
    MainWindow screen(*station);
    screen.setSplash(&splash);
    screen.offerAnalogue(cl.analogue);
    op.setParent(&screen);
    screen.show();
#endif
    return QApplication::exec();
}
