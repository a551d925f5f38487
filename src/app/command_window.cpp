// No command named: the main window, with the splash while it is made.
#include "app/application.h"
#include "app/commands.h"
#include "app/main_window.h"
#include "app/program_setup.h"
#include "app/splash_window.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/station.h"
#include "platform/qt/qt_operator.h"

#include <QApplication>
#include <QCommandLineParser>

#include <memory>

namespace vx {

// Every option group that belongs to a subcommand is refused here, so an option such as --results
// given without a command fails with refuseOptions' result instead of being ignored; of the
// window's own options only analogue is read.
Result<> parseWindowOptions(const QCommandLineParser& parser, CommandLine& out) {
    for (const OptionGroup* group :
         {&kRunAndPreScanOptions, &kPreScanFileOption, &kResultsOption, &kJournalOption,
          &kReportOptions, &kArchiveOptions, &kRecordOptions, &kPlanNewOptions, &kPlanRunOptions})
        if (Result<> refused = refuseOptions(parser, *group); !refused) return refused;
    out.analogue = parser.isSet("analogue");
    return {};
}

int startWindow(const CommandLine& cl, const CommandContext& context) {
    // Prints the problem on err with the program name and gives exit status 2, so each failed
    // start-up step can return at once.
    const auto fail = [&](const std::string& text) {
        std::fprintf(context.err, "veltrix3: %s\n", text.c_str());
        return 2;
    };
    // Qt needs the program's name at least.
    static char name[] = "veltrix3";
    static char* nameOnly[] = {name, nullptr};
    // With no argv, argc is 1 so that Qt reads only the program name from nameOnly.
    int argc = context.argv ? context.argc : 1;
    QApplication app(argc, context.argv ? context.argv : nameOnly);
    setApplicationIdentity();

    // First, so it shows while everything else is made.
    SplashWindow splash;
    splash.showNow();

    ProgramSetup setup(cl);
    if (std::string problem = setup.openLog(); !problem.empty()) return fail(problem);
    // Unlike the headless commands, the simulated clock follows the event loop, and a missing
    // default library runs the program without adapters instead of refusing to start.
    if (std::string problem =
            setup.makeSeams(ProgramSetup::SimulatedClock::DrivenByTheEventLoop,
                            ProgramSetup::MissingDefaultLibrary::RunWithoutAdapters);
        !problem.empty())
        return fail(problem);

    // Made without a parent because the window does not exist yet; it is reparented to the screen
    // once the screen is built.
    QtOperator op(nullptr, kApplicationTitle);
    const std::unique_ptr<Station> station = setup.makeStation(op);

    MainWindow screen(*station);
    screen.setArchive(setup.archive());
    screen.setSplash(&splash);
    screen.offerAnalogue(cl.analogue);
    op.setParent(&screen);
    screen.show();
    // Blocks in the event loop, and returns its exit code, while the station, screen and splash
    // are still alive in this scope.
    return QApplication::exec();
}

} // namespace vx
