// However a run or a pre-scan ends, the RF output is switched off before the operator is shown or
// asked anything and before any file is written; a failure on the way out does not leave it on.
#include "engine/results/file_menu.h"
#include "engine/run/prescan.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "observer_fixture.h"
#include "run_fixture.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace vx::test {
namespace {

namespace fs = std::filesystem;

// The last drive command the synthesiser was sent is the output off.
bool fieldIsOff(const RunBench& b) {
    const auto packets = b.synthPackets();
    for (auto it = packets.rbegin(); it != packets.rend(); ++it)
        if (!driveCode(*it).empty()) return isOutputOff(*it);
    return true;
}

// Every box shown from the end of the run on finds the field already off.
struct FieldAtEachBox {
    std::vector<std::string> shownWithFieldOn;
    int shown = 0;
    void watch(RunBench& b) {
        b.op.setEcho([this, &b](const ShownItem& item) {
            if (own(b.st().run).state != RunState::End) return;
            ++shown;
            if (!fieldIsOff(b)) shownWithFieldOn.push_back(item.text);
        });
    }
};

TEST(RunEnd, TheFieldIsOffBeforeAnEndOfRunMessage) {
    for (const bool stop : {false, true}) {
        RunBench b;
        b.standard("100", "130", "10", "5", "1");
        FieldAtEachBox boxes;
        boxes.watch(b);
        if (stop) b.onState(RunState::Dwell, [](Station& st) { startOrStopRun(st.run); });
        b.run();
        EXPECT_EQ(boxes.shown, 1) << stop;
        EXPECT_TRUE(boxes.shownWithFieldOn.empty()) << boxes.shownWithFieldOn.front();
    }
}

// The acquired pre-scan cannot be written (the application data folder is a file): its error
// boxes wait for OK, and the field must not be on while they do.
TEST(RunEnd, ThePreScanFileErrorsComeAfterTheFieldIsOff) {
    const fs::path dir = fs::path(::testing::TempDir()) / "run_end_prescan";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "not-a-folder") << "x";
    RunBench b;
    own(b.st().setup).settings.appsDataPath = (dir / "not-a-folder").string();
    b.standard("100", "130", "10", "5", "1");
    FieldAtEachBox boxes;
    boxes.watch(b);
    startOrStopPreScan(b.st().run);
    EXPECT_GE(boxes.shown, 2); // the write's error, the warning, the end message
    EXPECT_TRUE(boxes.shownWithFieldOn.empty()) << boxes.shownWithFieldOn.front();
    EXPECT_EQ(own(b.st().run).state, RunState::Idle);
    fs::remove_all(dir);
}

// A failure inside the end, or in a pass of the run, still switches the field off, and the run
// still ends with the controls back.
TEST(RunEnd, AFailureOnTheWayOutStillSwitchesTheFieldOff) {
    for (const RunState failIn : {RunState::End, RunState::Dwell}) {
        RunBench b;
        b.standard("100", "130", "10", "5", "1");
        CountingObserver observer;
        bool thrown = false;
        observer.onPlot = [&] {
            if (thrown || own(b.st().run).state != failIn) return;
            thrown = true;
            throw std::runtime_error("drawing failed");
        };
        if (failIn == RunState::Dwell)
            observer.onControls = [&] {
                if (thrown || own(b.st().run).state != RunState::Dwell) return;
                thrown = true;
                throw std::runtime_error("display failed");
            };
        b.st().setObserver(&observer);
        FieldAtEachBox boxes;
        boxes.watch(b);
        b.run();
        b.st().setObserver(nullptr);
        EXPECT_TRUE(thrown);
        EXPECT_TRUE(fieldIsOff(b)) << int(failIn);
        EXPECT_TRUE(boxes.shownWithFieldOn.empty()) << boxes.shownWithFieldOn.front();
        EXPECT_EQ(own(b.st().run).state, RunState::Idle);
        EXPECT_FALSE(own(b.st().run).running);
        EXPECT_EQ(own(b.st().run).display.runCaption, "RUN");
        EXPECT_TRUE(b.diag.contains("Error here")) << int(failIn);
    }
}

} // namespace
} // namespace vx::test
