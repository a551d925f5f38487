// The main window's status bar on the virtual installation: a run's progress as it goes and its
// outcome after, what the results, pre-scan and cell data in use are, and the caption's unsaved
// marker.
#include "../engine/run_fixture.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/results/file_menu.h"
#include "engine/run/prescan.h"
#include "window_fixture.h"

#include <QLabel>
#include <QProgressBar>

#include <filesystem>

#include <unistd.h>

namespace vx::testing {
namespace {

namespace fs = std::filesystem;

// What the status bar shows at one moment.
struct Shown {
    QString progress, timeLeft;
    int barValue = 0, barMaximum = 0;
    bool operator==(const Shown&) const = default;
};

class StatusBar : public ::testing::Test {
protected:
    struct AppFirst {
        AppFirst() { qtApp(); }
    } appFirst_;
    vx::test::RunBench bench;
    std::unique_ptr<MainWindow> screen;
    fs::path folder =
        fs::path(::testing::TempDir()) / ("status_bar_" + std::to_string(::getpid()) + "_" +
                                          std::to_string(reinterpret_cast<uintptr_t>(this)));

    explicit StatusBar(const std::string& scenario = "") : bench(scenario) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        own(bench.st().setup).settings.appsDataPath = folder.string();
        screen = std::make_unique<MainWindow>(bench.st());
        // The bench has identified the units itself; no start-up sequence in the middle of a run.
        own(bench.st().lifecycle).startupTimer->setEnabled(false);
        own(bench.st().run).display.runEnabled = true;
        own(bench.st().run).display.preScanEnabled = true;
        screen->show();
        screen->refreshFromState();
    }
    ~StatusBar() override { fs::remove_all(folder); }

    QString text(const char* name) { return screen->findChild<QLabel*>(name)->text(); }
    Shown shown() {
        const auto* bar = screen->findChild<QProgressBar*>("RunProgressBar");
        return {text("RunProgressText"), text("RunTimeLeft"), bar->value(), bar->maximum()};
    }

    // Runs start (RUN or PRE-SCAN) with the window told of every change, and gives what the
    // status bar showed each time the plot was drawn again, as the operator would see it.
    std::vector<Shown> watchWhile(const std::function<void()>& start) {
        std::vector<Shown> seen;
        struct Watch : StationObserver {
            MainWindow* screen;
            std::function<void()> look;
            void controlsChanged() override { screen->controlsChanged(); }
            void plotChanged() override {
                screen->plotChanged();
                look();
            }
        } watch;
        watch.screen = screen.get();
        watch.look = [&] {
            screen->refreshFromState();
            if (seen.empty() || !(seen.back() == shown())) seen.push_back(shown());
        };
        bench.st().setObserver(&watch);
        start();
        bench.st().setObserver(screen.get());
        screen->refreshFromState();
        // The status bar lays itself out again for the outcome.
        QApplication::processEvents();
        return seen;
    }
};

TEST_F(StatusBar, ARunsProgressAdvancesAndEndsAtNOfN) {
    bench.standard("100", "200", "10", "3");
    const std::vector<Shown> seen = watchWhile([this] { bench.run(); });

    // 100 to 200 MHz in 10 % steps: 9 points, counted up one by one with the time left shrinking.
    std::vector<int> counted;
    for (const Shown& s : seen)
        if (s.progress.startsWith("Run: point ")) {
            EXPECT_EQ(s.progress, "Run: point " + QString::number(s.barValue) + " of 9");
            EXPECT_EQ(s.barMaximum, 9);
            if (counted.empty() || counted.back() != s.barValue) counted.push_back(s.barValue);
            if (s.barValue > 0 && s.barValue < 9) {
                EXPECT_TRUE(s.timeLeft.startsWith("about "));
            }
        }
    EXPECT_EQ(counted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));

    const Shown end = shown();
    EXPECT_EQ(end.progress, "Run ended: 9 points measured, no EUT failure (The Run has Ended.)");
    EXPECT_EQ(end.barValue, 9);
    EXPECT_EQ(end.barMaximum, 9);
    EXPECT_FALSE(screen->findChild<QProgressBar*>("RunProgressBar")->isVisible())
        << "the outcome, not a bar, tells how it ended";
    EXPECT_EQ(end.timeLeft, "");

    // Once the results are no longer the run's, its outcome is not told for them.
    clearResults(bench.st().results);
    screen->refreshFromState();
    EXPECT_EQ(text("RunProgressText"), "");
}

class StatusBarWithEutFault : public StatusBar {
protected:
    // The virtual EUT fails between 120 and 150 MHz with RF on.
    StatusBarWithEutFault() : StatusBar("eut.fault=band:120-150") {}
};

TEST_F(StatusBarWithEutFault, TheOutcomeNamesTheFailuresAndTheirBand) {
    bench.standard("100", "200", "10", "3");
    own(bench.st().setup).values.eutStatus = EutStatus(2); // Continue
    watchWhile([this] { bench.run(); });
    // Told whole in the tooltip; shown whole where the status bar has room.
    const QString outcome =
        "Run ended: 9 points measured, 3 EUT failures at 121.000-146.410 MHz (The Run has Ended.)";
    EXPECT_EQ(screen->findChild<QLabel*>("RunProgressText")->toolTip(), outcome);
    EXPECT_EQ(text("RunProgressText"), outcome);
}

TEST_F(StatusBar, ShowsWhatIsInUseAndMarksUnsavedResults) {
    EXPECT_EQ(text("ResultsFileStatus"), "Results: none");
    EXPECT_EQ(text("PreScanFileStatus"), "Pre-scan: none");
    EXPECT_EQ(text("CellFileStatus"),
              "Cell: virtual-cell.csv (serial " +
                  QString::fromStdString(bench.st().setup.settings().serialNumber) + ")");
    EXPECT_TRUE(screen->findChild<QLabel*>("InstallationStatus")->isVisible());
    EXPECT_FALSE(screen->isWindowModified());

    bench.standard("100", "121", "10", "3");
    watchWhile([this] { bench.run(); });
    EXPECT_TRUE(screen->isWindowModified());
    EXPECT_TRUE(screen->windowTitle().endsWith("[*]"));
    EXPECT_EQ(text("ResultsFileStatus"), "Results: not saved");

    const std::string saved = (folder / "first.RF").string();
    ASSERT_TRUE(saveResultsFile(bench.st().results, saved));
    screen->refreshFromState();
    EXPECT_FALSE(screen->isWindowModified());
    EXPECT_EQ(text("ResultsFileStatus"), "Results: first.RF");
    EXPECT_EQ(screen->findChild<QLabel*>("ResultsFileStatus")->toolTip(),
              QString::fromStdString(saved));

    // A new title is part of what Save writes: unsaved again until saved.
    ASSERT_TRUE(setTestTitle(bench.st().results, "Second title"));
    screen->refreshFromState();
    EXPECT_TRUE(screen->isWindowModified());

    // Opening a file gives its results, saved as they are.
    ASSERT_TRUE(openResultsAndSetup(bench.st().results, saved));
    screen->refreshFromState();
    EXPECT_FALSE(screen->isWindowModified());
    EXPECT_EQ(text("ResultsFileStatus"), "Results: first.RF");

    clearResults(bench.st().results);
    screen->refreshFromState();
    EXPECT_EQ(text("ResultsFileStatus"), "Results: none");
    EXPECT_FALSE(screen->isWindowModified());
}

TEST_F(StatusBar, APreScanShowsItsProgressAndThenTheFileItWrote) {
    bench.standard("100", "200", "10", "3");
    const std::vector<Shown> seen = watchWhile([this] { startOrStopPreScan(bench.st().run); });
    ASSERT_FALSE(seen.empty());
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(),
                            [](const Shown& s) { return s.progress == "Pre-scan: point 5 of 9"; }));
    // A pre-scan does not watch the EUT: nothing is said about it.
    EXPECT_EQ(text("RunProgressText"), "Pre-scan ended: 9 points measured (The Run has Ended.)");
    EXPECT_EQ(text("PreScanFileStatus"), "Pre-scan: tempprescan.psc");
    // The acquisition is kept in its file: nothing the window would lose on closing.
    EXPECT_FALSE(screen->isWindowModified());
}

// No cell data in memory: the status bar does not name the cell file as if it served.
TEST(StatusBarWithoutCellData, SaysNoDataIsLoaded) {
    qtApp();
    const std::string folder = ::testing::TempDir() + "status_bar_no_cell";
    vx::test::RunBench bench("", folder + "/cell0001.csv");
    MainWindow screen(bench.st());
    own(bench.st().lifecycle).startupTimer->setEnabled(false);
    screen.refreshFromState();
    EXPECT_EQ(screen.findChild<QLabel*>("CellFileStatus")->text(),
              "Cell: no data loaded (cell0001.csv)");
}

} // namespace
} // namespace vx::testing
