// The main window's run controls on the virtual installation: RUN runs the setup shown, the monitor
// boxes and lamps follow the run, the plot shows its results, and STOP ends it.
#include "../engine/run_fixture.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/results/results_writes.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/run_writes.h"
#include "window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace vx::testing {
namespace {

class RunWindow : public ::testing::Test {
protected:
    struct AppFirst {
        AppFirst() { qtApp(); }
    } appFirst_;
    vx::test::RunBench bench;
    std::unique_ptr<MainWindow> screen = std::make_unique<MainWindow>(bench.st());

    void SetUp() override {
        // The bench has identified the units itself; no start-up sequence in the middle of a run.
        own(bench.st().lifecycle).startupTimer->setEnabled(false);
    }

    template <class T> T* find(const char* name) {
        T* w = screen->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
};

TEST_F(RunWindow, RunShowsEachPointAndTheEndOfTheRun) {
    bench.standard("100", "121", "10", "3", "3");
    own(bench.st().run).display.runEnabled = true;
    screen->show();
    screen->refreshFromState();
    std::vector<QString> frequencies;
    std::vector<bool> runningLamp;
    // Watch the monitor box whenever the operator is shown something or the plot is updated.
    // Between the core and the window, looking at what each plot update shows.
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
        frequencies.push_back(find<QLineEdit>("Edit8")->text());
    };
    bench.st().setObserver(&watch);
    find<QPushButton>("Button1")->click();
    bench.st().setObserver(screen.get());

    ASSERT_FALSE(bench.op.texts().empty());
    EXPECT_EQ(bench.op.texts().back(), "The Run has Ended. ");
    // A point is plotted as the sweep moves on: 100 and 110 MHz while running, all at the end.
    ASSERT_GE(frequencies.size(), 3u);
    EXPECT_EQ(frequencies[0].toDouble(), 100.0);
    EXPECT_EQ(frequencies[1].toDouble(), 110.0);
    EXPECT_EQ(find<QPushButton>("Button1")->text(), "RUN");
    EXPECT_EQ(find<QLineEdit>("Edit9")->text(), "0.0");
    EXPECT_EQ(own(bench.st().results).table.entries[3].frequency, 121.0f);
}

TEST_F(RunWindow, StopDuringTheDwellEndsTheRunByTheUser) {
    bench.standard("100", "200", "10", "3", "30");
    own(bench.st().run).display.runEnabled = true;
    screen->show();
    screen->refreshFromState();
    // The operator presses STOP 20 s into the run, while the first point dwells.
    bench.time.at(bench.time.nowMs() + 20000, [this] {
        screen->refreshFromState();
        EXPECT_EQ(find<QPushButton>("Button1")->text(), "STOP");
        find<QPushButton>("Button1")->click();
    });
    find<QPushButton>("Button1")->click();
    ASSERT_FALSE(bench.op.texts().empty());
    EXPECT_EQ(bench.op.texts().back(), "The Run has been Stopped by User. ");
    EXPECT_EQ(find<QPushButton>("Button1")->text(), "RUN");
}

// No cell data was ever loaded: RUN and PRE-SCAN show the warning with the file, its folder and
// where to install one, and the window stays as it was, nothing sent to the units.
TEST(RunWindowWithoutCellData, RunAndPreScanShowTheWarningAndNothingRuns) {
    qtApp();
    const std::string folder = ::testing::TempDir() + "window_no_cell";
    vx::test::RunBench bench("", folder + "/cell0001.csv");
    MainWindow screen(bench.st());
    own(bench.st().lifecycle).startupTimer->setEnabled(false);
    bench.standard("100", "200", "10", "3");
    own(bench.st().run).display.runEnabled = true;
    own(bench.st().run).display.preScanEnabled = true;
    screen.show();
    screen.refreshFromState();
    for (const char* button : {"Button1", "Button2"}) {
        SCOPED_TRACE(button);
        bench.op.clear();
        auto* pressed = screen.findChild<QPushButton*>(button);
        ASSERT_NE(pressed, nullptr);
        const QString caption = pressed->text();
        pressed->click();
        QCoreApplication::processEvents();
        ASSERT_EQ(bench.op.shown().size(), 1u);
        EXPECT_EQ(bench.op.shown()[0].kind, MessageKind::Warning);
        EXPECT_EQ(bench.op.shown()[0].text, "Cell File is Missing or Corrupt! Please Re-Load.");
        EXPECT_EQ(bench.op.shown()[0].detail,
                  "Cell file \"cell0001.csv\" in the folder \"" + folder +
                      "\" does not exist. Install the cell's characteristics with Configure, "
                      "Cell Characteristics...");
        EXPECT_EQ(pressed->text(), caption) << "not turned into STOP";
        EXPECT_TRUE(pressed->isEnabled()) << "the operator can try again once a cell is installed";
        EXPECT_TRUE(bench.synthPackets().empty());
        EXPECT_TRUE(bench.results().empty());
    }
}

TEST_F(RunWindow, EscStopsARunAsStopDoesAndTypingInABoxDoesNot) {
    screen->show();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    const struct {
        const char* button; // the one that starts it and is then its STOP
        const char* caption;
    } runs[] = {{"Button1", "RUN"}, {"Button2", "PRE-SCAN"}};
    for (const auto& r : runs) {
        bench.standard("100", "200", "10", "3", "30");
        RunDisplay& d = own(bench.st().run).display;
        d.runEnabled = d.preScanEnabled = true;
        screen->refreshFromState();
        auto* box = find<QLineEdit>("Edit7");
        const QString boxText = box->text();

        // Idle, the key starts nothing.
        box->setFocus();
        bench.op.clear();
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_FALSE(runActive(bench.st().run)) << r.button;
        EXPECT_TRUE(bench.op.texts().empty()) << r.button;

        // 20 s in, while the first point dwells, the operator types into a box of the panel and
        // then presses Esc.
        bool runningAfterTyping = false;
        QString stopCaption;
        bench.time.at(bench.time.nowMs() + 20000, [&] {
            screen->refreshFromState();
            stopCaption = find<QPushButton>(r.button)->text();
            box->setFocus();
            QTest::keyClicks(box, "stop the run qx");
            for (int i = 0; i < 15; ++i) QTest::keyClick(box, Qt::Key_Backspace);
            runningAfterTyping = runActive(bench.st().run);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        find<QPushButton>(r.button)->click();
        EXPECT_EQ(stopCaption, "STOP") << r.button;
        EXPECT_TRUE(runningAfterTyping) << r.button;
        ASSERT_FALSE(bench.op.texts().empty()) << r.button;
        EXPECT_EQ(bench.op.texts().back(), "The Run has been Stopped by User. ") << r.button;
        EXPECT_FALSE(runActive(bench.st().run)) << r.button;
        EXPECT_EQ(find<QPushButton>(r.button)->text(), r.caption);
        EXPECT_EQ(box->text(), boxText) << r.button;
    }
}

// While a pre-scan acquires, the whole Analogue menu is held; while a run runs, the three views of
// the results in it. Both are given back at the end.
TEST_F(RunWindow, PreScanHoldsTheAnalogueMenuAndARunItsResultsViews) {
    bench.standard("100", "121", "10", "3", "3");
    RunDisplay& d = own(bench.st().run).display;
    d.runEnabled = d.preScanEnabled = true;
    screen->offerAnalogue(true); // a hidden menu's action is never enabled
    screen->show();
    screen->refreshFromState();
    QAction* analogue = find<QAction>("Analogue1"); // the menu's own action
    // The menu itself, "Display &One Graph", "Display &Texts", "&Channel Setup...".
    const auto enabling = [&] {
        screen->refreshFromState();
        return std::array<bool, 4>{analogue->isEnabled(),
                                   find<QAction>("DisplayOneGraph1")->isEnabled(),
                                   find<QAction>("DisplayTexts1")->isEnabled(),
                                   find<QAction>("ChannelSetup1")->isEnabled()};
    };
    const struct {
        const char* button;
        std::array<bool, 4> during;
    } cases[] = {
        {"Button2", {false, true, true, true}},   // PRE-SCAN
        {"Button1", {true, false, false, false}}, // RUN
    };
    // Looked at the first time the core shows a change while the sweep is under way.
    struct Watch : StationObserver {
        std::function<void()> look;
        void controlsChanged() override { look(); }
    };
    // On the heap and handed back below, whatever the checks find: the station outlives this test.
    const auto watch = std::make_unique<Watch>();
    bench.st().setObserver(watch.get());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        std::optional<std::array<bool, 4>> during;
        watch->look = [&] {
            const RunState state = bench.st().run.state();
            if (!during && state != RunState::Idle && state != RunState::End) during = enabling();
        };
        find<QPushButton>(c.button)->click();
        EXPECT_EQ(during, std::optional(c.during));
        EXPECT_EQ(enabling(), (std::array<bool, 4>{true, true, true, true})) << "given back";
    }
    bench.st().setObserver(screen.get());
}

} // namespace
} // namespace vx::testing
