#include "engine/station.h"
#include "run_fixture.h"

#include "engine/results/results_writes.h"
#include "engine/run/levelling.h"
#include "engine/run/modulation.h"
#include "engine/run/prescan.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

namespace vx::test {
namespace {

// Packets of a run with repeated status requests folded into one, by command: "status", "level?",
// "band", "freq", or the drive code ("80", "82", "83", "81", "off").
std::vector<std::string> commandKinds(const std::vector<std::string>& packets) {
    std::vector<std::string> kinds;
    for (const auto& p : packets) {
        std::string k;
        if (p == "01,03,22,00,04")
            k = "status";
        else if (p.rfind("01,03,21,", 0) == 0)
            k = "level?";
        else if (p.rfind("01,03,44,", 0) == 0)
            k = "band";
        else if (p.rfind("01,0D,43,", 0) == 0 || p.rfind("01,07,40,", 0) == 0)
            k = "freq";
        else if (isOutputOff(p))
            k = "off";
        else
            k = driveCode(p);
        if (k == "status" && !kinds.empty() && kinds.back() == "status") continue;
        kinds.push_back(k);
    }
    return kinds;
}

TEST(RunSequencer, StandardScanRecordsEveryStepAndEnds) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    b.run();

    const std::vector<float> expected = {100,      110,       121,        133.1f, 146.41f,
                                         161.051f, 177.1561f, 194.87171f, 200};
    auto r = b.results();
    ASSERT_EQ(r.size(), expected.size());
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_FLOAT_EQ(r[i].frequency, expected[i]) << i;
        // The unit levels to 1 % of the probe target.
        EXPECT_NEAR(r[i].level, 5.0, 5.0 * 0.015) << r[i].frequency;
        EXPECT_EQ(r[i].eutStatus, 1) << r[i].frequency;
    }
    EXPECT_EQ(b.op.texts(), std::vector<std::string>{"The Run has Ended. "});
    EXPECT_EQ(b.lastMessageKind(), MessageKind::Information);
    auto& st = b.st();
    EXPECT_EQ(own(st.run).state, RunState::Idle);
    EXPECT_FALSE(own(st.run).running);
    EXPECT_EQ(own(st.run).display.runCaption, "RUN");
    EXPECT_TRUE(own(st.run).display.runEnabled);
    EXPECT_FALSE(own(st.run).display.dwellEnabled);
    EXPECT_EQ(own(st.run).dwellText, "0.0");
    EXPECT_EQ(own(st.run).display.actualFieldText, "0.0");
    EXPECT_EQ(st.instruments.panel().lamps[LampReady], LampColour::Green);
    // Amplifier enable line set again, amplifiers disconnected, RF off last.
    EXPECT_TRUE(st.instruments.link().transport().outputShadow() & (1u << 8));
    EXPECT_EQ(st.instruments.link().amplifierSelection(), 1);
    EXPECT_TRUE(b.diag.contains("endrun"));
    // Nine points of 2.75 s settle, 2 s re-level and 3 s dwell, after the 9.9 s start wait.
    const int64_t least = 9900 + 9 * (2750 + 2035 + 3000);
    EXPECT_GT(b.time.nowMs(), least);
    EXPECT_LT(b.time.nowMs(), least + 9 * 3000);
}

TEST(RunSequencer, EachPointSendsItsPacketsInOrder) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    b.run();
    const auto kinds = commandKinds(b.synthPackets());
    // RUN: amplifier switch (RF off first), frequency; Start: status, frequency, "80"; then
    // Settle, Relevel, Measure, Record ("83": no modulation, normal test), Dwell, and "82".
    const std::vector<std::string> first = {"off",    "band", "freq",   "status", "band",
                                            "freq",   "80",   "status", "82",     "status",
                                            "level?", "83",   "status", "82"};
    ASSERT_GE(kinds.size(), first.size());
    EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + long(first.size())), first);
    // Every later point: NextPoint's poll, frequency, level command, settle polls, re-level,
    // measure, dwell command, dwell polls, level command at the end of the dwell.
    const std::vector<std::string> later = {"status", "band",   "freq", "82",     "status", "82",
                                            "status", "level?", "83",   "status", "82"};
    size_t at = first.size();
    for (int point = 2; point <= 9; ++point) {
        ASSERT_GE(kinds.size(), at + later.size()) << point;
        EXPECT_EQ(std::vector<std::string>(kinds.begin() + long(at),
                                           kinds.begin() + long(at + later.size())),
                  later)
            << "point " << point;
        at += later.size();
    }
    // End: the last NextPoint's poll, RF off, amplifiers disconnected (RF off again).
    EXPECT_EQ(std::vector<std::string>(kinds.begin() + long(at), kinds.end()),
              (std::vector<std::string>{"status", "off", "off"}));
}

TEST(RunSequencer, AFinishTypedAs1000EndsAt999Point9) {
    RunBench b;
    b.standard("900", "1000", "5", "3");
    b.run();
    auto r = b.results();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_FLOAT_EQ(r[2].frequency, 992.25f);
    EXPECT_FLOAT_EQ(r[3].frequency, 999.9f);
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
}

TEST(RunSequencer, StartPositionWaitShowsItsPanelAndProgress) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    bool panelShown = false;
    int progress = -1;
    b.watch([&](Station& st) {
        if (own(st.run).state == RunState::Start && own(st.run).firstPointSent) {
            panelShown = panelShown || own(st.run).display.findingStartVisible;
            progress = own(st.run).display.startProgress;
            return false;
        }
        return own(st.run).state == RunState::Settle;
    });
    b.run();
    EXPECT_TRUE(panelShown);
    EXPECT_GE(progress, 9); // 9.9 s in whole seconds
    EXPECT_FALSE(own(b.st().run).display.findingStartVisible);
}

TEST(RunSequencer, StopDuringDwellEndsAtTheNextPass) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    int64_t clicked = 0;
    b.onState(
        RunState::Dwell,
        [&](Station& st) {
            clicked = b.time.nowMs();
            startOrStopRun(st.run);
            EXPECT_EQ(own(st.run).display.runCaption, "STOP");
        },
        [](Station& st) { return own(st.results).table.resultNumber == 3; });
    b.run();
    EXPECT_EQ(b.op.texts(), std::vector<std::string>{"The Run has been Stopped by User. "});
    EXPECT_EQ(b.lastMessageKind(), MessageKind::Information);
    EXPECT_EQ(b.results().size(), 3u);
    EXPECT_LT(b.time.nowMs() - clicked, 3000); // the amplifier switch at the end takes 2.5 s
    EXPECT_EQ(own(b.st().run).state, RunState::Idle);
    EXPECT_EQ(own(b.st().run).display.runCaption, "RUN");
}

TEST(RunSequencer, DwellHeldPastItsTimeUntilReleased) {
    RunBench b;
    b.standard("100", "200", "10", "5", "3");
    int64_t heldAt = 0;
    std::string secondsShown;
    b.onState(
        RunState::Dwell,
        [&](Station& st) {
            toggleDwellHold(st.run);
            EXPECT_EQ(own(st.run).display.dwellCaption, "RELEASE");
            heldAt = b.time.nowMs();
            b.watch([&](Station& st) {
                if (b.time.nowMs() < heldAt + 12000) {
                    EXPECT_EQ(own(st.run).state, RunState::Dwell);
                    EXPECT_EQ(own(st.results).table.resultNumber, 2u);
                    return false;
                }
                secondsShown = own(st.run).dwellText;
                toggleDwellHold(st.run);
                EXPECT_EQ(own(st.run).display.dwellCaption, "DWELL");
                return true;
            });
        },
        [](Station& st) { return own(st.results).table.resultNumber == 2; });
    b.run();
    EXPECT_GE(std::stoi(secondsShown), 11); // the dwell seconds kept counting
    EXPECT_EQ(b.results().size(), 9u);
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
}

TEST(RunSequencer, InvalidSetupAtStartEndsWithoutLevelling) {
    RunBench b;
    b.standard("100", "200", "10", "0");
    b.run();
    EXPECT_EQ(b.op.texts(), (std::vector<std::string>{"Invalid Field Strength",
                                                      "The Run has Ended. (Invalid Conditions)."}));
    EXPECT_EQ(b.lastMessageKind(), MessageKind::Warning);
    EXPECT_TRUE(b.results().empty());
    for (const auto& p : b.synthPackets()) {
        EXPECT_NE(driveCode(p), "80");
        EXPECT_NE(driveCode(p), "82");
    }
}

// With no calibration in memory every lookup would give the count 1 and the run would end unable
// to reach its set point. RUN and PRE-SCAN refuse before anything is sent: the defined warning,
// with the file, its folder and where to install one.
TEST(RunSequencer, NoCellDataInMemoryRefusesRunAndPreScanBeforeAnythingIsSent) {
    const std::string folder = ::testing::TempDir() + "no_cell_data";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string cellFile = folder + "/cell0001.csv";
    const std::string named = "Cell file \"cell0001.csv\" in the folder \"" + folder + "\"";
    const std::string install =
        ". Install the cell's characteristics with Configure, Cell Characteristics...";
    struct Case {
        const char* what;
        std::optional<std::string> fileText; // none: no file at all
        void (*start)(vx::Run&);
        std::string why;
    } cases[] = {
        {"RUN, no file", std::nullopt, startOrStopRun, named + " does not exist"},
        {"PRE-SCAN, no file", std::nullopt, startOrStopPreScan, named + " does not exist"},
        {"RUN, a refused file", "h\n100,0.5,0.4,1.2,2.0\n", startOrStopRun,
         named + " is refused at line 2: probe voltages do not rise from 0 V through F1 to F4 " +
             "(0.5, 0.4, 1.2, 2.0)"},
        {"PRE-SCAN, only a heading", "heading\n", startOrStopPreScan,
         named + " holds no calibration rows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(cellFile);
        if (c.fileText) std::ofstream(cellFile, std::ios::binary) << *c.fileText;
        RunBench b("", cellFile);
        b.standard("100", "200", "10", "5");
        c.start(b.st().run);

        ASSERT_EQ(b.op.shown().size(), 1u);
        const ShownItem& shown = b.op.shown()[0];
        EXPECT_EQ(shown.kind, MessageKind::Warning);
        EXPECT_EQ(shown.text, "Cell File is Missing or Corrupt! Please Re-Load.");
        EXPECT_EQ(shown.detail, c.why + install);
        EXPECT_EQ(b.st().run.values().startRefusal, c.why);
        for (const sim::WireEvent& e : b.inst->adapters.wireLog())
            EXPECT_TRUE(e.kind != sim::WireEvent::Kind::I2cWrite &&
                        e.kind != sim::WireEvent::Kind::WriteIo)
                << e.text();
        EXPECT_EQ(own(b.st().run).state, RunState::Idle);
        EXPECT_FALSE(own(b.st().run).running);
        EXPECT_EQ(own(b.st().run).display.runCaption, "RUN");
        EXPECT_EQ(own(b.st().run).display.preScanCaption, "PRE-SCAN");
        EXPECT_FALSE(b.st().setup.state().preScanAcquiring);
        EXPECT_TRUE(b.results().empty());
    }

    // A cell file put in place since is read at the next RUN, and the run goes ahead.
    std::filesystem::remove(cellFile);
    RunBench b("", cellFile);
    std::filesystem::copy_file(kVirtualCell, cellFile);
    b.standard("100", "200", "10", "5");
    b.run();
    EXPECT_EQ(b.op.texts(), std::vector<std::string>{"The Run has Ended. "});
    EXPECT_TRUE(b.st().run.values().startRefusal.empty());
    EXPECT_EQ(b.results().size(), 9u);
    std::filesystem::remove_all(folder);
}

// Cell data from an earlier load goes on serving when the file is later missing or refused: the
// run warns and measures with what is in memory.
TEST(RunSequencer, CellDataInMemoryServesARunWhoseReloadFails) {
    const std::string folder = ::testing::TempDir() + "cell_reload_fails";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string cellFile = folder + "/cell0001.csv";
    struct Case {
        const char* what;
        std::optional<std::string> laterText; // none: the file is gone
    } cases[] = {
        {"the file is gone", std::nullopt},
        {"the file is refused", "h\n100,0,0,0,0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(cellFile);
        std::filesystem::copy_file(kVirtualCell, cellFile);
        RunBench b("", cellFile);
        std::filesystem::remove(cellFile);
        if (c.laterText) std::ofstream(cellFile, std::ios::binary) << *c.laterText;
        b.standard("100", "200", "10", "5");
        b.run();
        EXPECT_EQ(b.op.texts(),
                  (std::vector<std::string>{"Cell File is Missing or Corrupt! Please Re-Load.",
                                            "The Run has Ended. "}));
        const auto r = b.results();
        ASSERT_EQ(r.size(), 9u);
        for (const auto& point : r) EXPECT_NEAR(point.level, 5.0, 5.0 * 0.015) << point.frequency;
    }
    std::filesystem::remove_all(folder);
}

TEST(RunSequencer, OutputOffBeforeEachUpwardBoundaryCrossing) {
    RunBench b;
    // Steps of 100 % are beyond what the setup panel accepts; a pre-scanned run replays its
    // setup as it stands, so the sweep runs as given.
    auto& st = b.st();
    own(st.setup).mode = TestMode::Standard;
    own(st.setup).values.startFrequency = 150;
    own(st.setup).values.finishFrequency = 1500;
    own(st.setup).values.step = 100;
    own(st.setup).values.field = 3;
    own(st.setup).values.preScanned = true;
    own(st.setup).state.setupValid = true;
    for (auto& e : own(st.results).preScans.entries) e.dacLevel = 2100;
    b.run();
    auto r = b.results();
    ASSERT_EQ(r.size(), 5u);
    const float points[] = {150, 300, 600, 1200, 1500};
    for (size_t i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(r[i].frequency, points[i]);

    // Output-off commands, with the time to the next synthesiser packet.
    struct Off {
        int64_t at, gap;
    };
    std::vector<Off> offs;
    std::vector<std::string> after;
    const auto& log = b.inst->adapters.wireLog();
    for (size_t i = 0; i < log.size(); ++i) {
        const auto& e = log[i];
        if (e.instance != 0 || e.kind != sim::WireEvent::Kind::I2cWrite) continue;
        const std::string p = formatPacketString(e.bytes.data(), int(e.bytes.size()));
        if (!isOutputOff(p)) continue;
        for (size_t j = i + 1; j < log.size(); ++j)
            if (log[j].instance == 0 && log[j].kind == sim::WireEvent::Kind::I2cWrite) {
                offs.push_back({e.timeMs, log[j].timeMs - e.timeMs});
                after.push_back(formatPacketString(log[j].bytes.data(), int(log[j].bytes.size())));
                break;
            }
    }
    // RUN's amplifier switch, 150 -> 300 (band split), 600 -> 1200 (1000 MHz) and its amplifier
    // switch, the end of the run.
    int crossings = 0;
    for (size_t i = 0; i < offs.size(); ++i)
        if (offs[i].gap >= 18 * 55 && offs[i].gap < 19 * 55 + 60 &&
            after[i].rfind("01,03,44,", 0) == 0)
            ++crossings;
    EXPECT_EQ(crossings, 2);
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
}

TEST(RunSequencer, CustomScanFollowsTheLogFrequencyLine) {
    RunBench b;
    // Two points on the line 5 V/m at 500 MHz, 10 V/m at 1000 MHz.
    b.custom({{"560", "5.8175"}, {"1000", "10"}}, "25");
    std::string targetAt700;
    b.onState(
        RunState::Dwell, [&](Station& st) { targetAt700 = own(st.run).display.targetFieldText; },
        [](Station& st) { return own(st.results).table.resultNumber == 2; });
    b.run();
    auto r = b.results();
    ASSERT_GE(r.size(), 3u);
    EXPECT_FLOAT_EQ(r[1].frequency, 700);
    EXPECT_EQ(targetAt700, "7.43");
    EXPECT_NEAR(r[1].level, 7.43, 7.43 * 0.015);
    for (const auto& x : r)
        EXPECT_NEAR(x.level, 5 + 5 * std::log(x.frequency / 500.0) / std::log(2.0), 0.2)
            << x.frequency;
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
}

TEST(RunSequencer, SingleFrequencyAutoIncreaseClimbsToTheEndLevel) {
    RunBench b;
    auto& st = b.st();
    auto& p = own(st.setup).panels;
    own(st.setup).mode = TestMode::SingleFrequency;
    p.singleFrequencyText = "100";
    p.singleLevelText = "3";
    p.useAutoIncrease = true;
    p.autoStartLevelText = "1";
    p.autoEndLevelText = "3";
    p.autoLevelStepText = "1";
    p.autoDwellText = "3";
    bool dwellEnabled = false;
    b.onState(RunState::Dwell,
              [&](Station& st) { dwellEnabled = own(st.run).display.dwellEnabled; });
    b.run();
    auto r = b.results();
    ASSERT_EQ(r.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(r[i].frequency, 100);
        EXPECT_NEAR(r[i].level, i + 1.0, (i + 1.0) * 0.015) << i;
    }
    EXPECT_TRUE(dwellEnabled);
    EXPECT_EQ(b.op.texts(), std::vector<std::string>{"The Run has Ended. "});
}

// With a dwell long enough for the chart to sample each level, the levels follow one another in
// the results with no empty entry between them.
TEST(RunSequencer, SingleFrequencyAutoIncreaseChartsEachLevelWithoutGaps) {
    RunBench b;
    auto& st = b.st();
    auto& p = own(st.setup).panels;
    own(st.setup).mode = TestMode::SingleFrequency;
    p.singleFrequencyText = "100";
    p.singleLevelText = "3";
    p.useAutoIncrease = true;
    p.autoStartLevelText = "1";
    p.autoEndLevelText = "3";
    p.autoLevelStepText = "1";
    p.autoDwellText = "10";
    b.run();
    const ResultsTable& t = st.results.table();
    uint32_t last = 0;
    for (uint32_t n = 1; n < ResultsTable::kEntries; ++n)
        if (t.entries[n].frequency != 0) last = n;
    ASSERT_GT(last, 6u) << "the chart sampled the dwells";
    double before = 0;
    for (uint32_t n = 1; n <= last; ++n) {
        EXPECT_FLOAT_EQ(t.entries[n].frequency, 100) << "entry " << n;
        // The field only climbs, a level at a time.
        EXPECT_GE(t.entries[n].level, before - 0.1) << "entry " << n;
        before = t.entries[n].level;
    }
    EXPECT_NEAR(t.entries[1].level, 1.0, 0.05);
    EXPECT_NEAR(t.entries[last].level, 3.0, 0.1);
    EXPECT_EQ(b.op.texts(), std::vector<std::string>{"The Run has Ended. "});
}

TEST(RunSequencer, SingleFrequencyHoldsUntilTheModulationChanges) {
    RunBench b;
    auto& st = b.st();
    own(st.setup).mode = TestMode::SingleFrequency;
    own(st.setup).panels.singleFrequencyText = "150";
    own(st.setup).panels.singleLevelText = "4";
    int64_t dwellFrom = 0;
    bool chartStarted = false, heldLong = false;
    b.onState(RunState::Dwell, [&](Station&) {
        dwellFrom = b.time.nowMs();
        b.watch([&](Station& st) {
            const int64_t in = b.time.nowMs() - dwellFrom;
            if (in > 3200 && own(st.run).singlePlotTimer->enabled()) chartStarted = true;
            if (in < 20000) return false;
            // Held well past the 5 s dwell, the chart sampling it; the operator picks 20 Hz pulse.
            heldLong =
                own(st.run).state == RunState::Dwell && own(st.results).table.resultNumber > 10;
            chooseSingleModulation(st.run, 2);
            b.onState(
                RunState::Dwell, [](Station& st) { startOrStopRun(st.run); },
                [](Station& st) { return !own(st.run).single.settingsChanged; });
            return true;
        });
    });
    b.run();
    EXPECT_TRUE(chartStarted);
    EXPECT_TRUE(heldLong);
    std::vector<std::string> dwellCodes;
    for (const auto& p : b.synthPackets()) {
        const auto c = driveCode(p);
        if (c == "83" || c == "23") dwellCodes.push_back(c);
    }
    EXPECT_EQ(dwellCodes, (std::vector<std::string>{"83", "23"}));
    // The strip chart sampled the held point once a second; every sample is at its frequency.
    const auto r = b.results();
    EXPECT_GT(r.size(), 15u);
    for (const auto& x : r) EXPECT_FLOAT_EQ(x.frequency, 150);
    EXPECT_EQ(b.lastMessage(), "The Run has been Stopped by User. ");
}

TEST(RunSequencer, ResultsLimitEndsTheRunAt1996) {
    RunBench b;
    b.standard("30", "3000", "0.2", "1");
    b.run();
    EXPECT_EQ(own(b.st().results).table.entries[1996].frequency != 0, true);
    EXPECT_EQ(own(b.st().results).table.entries[1997].frequency, 0);
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. (Maximum Results Allowed).");
    EXPECT_EQ(b.lastMessageKind(), MessageKind::Warning);
}

TEST(RunSequencer, TwoThousandResultsEndTheRunAtTheTopOfAPass) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    b.onState(RunState::Dwell, [](Station& st) { own(st.results).table.resultNumber = 2000; });
    b.run();
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. (Maximum Results Allowed).");
}

TEST(RunSequencer, EngineeringButtonsDriveThePhase) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    b.onState(RunState::Settle, [](Station& st) { engineeringEndRun(st.run); });
    engineeringStartRun(b.st().run);
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
    EXPECT_EQ(own(b.st().run).state, RunState::Idle);
    engineeringNextPhase(b.st().run);
    EXPECT_EQ(own(b.st().run).state, RunState::Start);
}

TEST(RunSequencer, ClosingTheWindowDuringARunEndsItOnce) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    bool mayClose = false;
    b.onState(RunState::Dwell, [&](Station& st) {
        b.op.queueAnswer(true);
        mayClose = mayCloseProgram(st.lifecycle);
    });
    b.run();
    EXPECT_TRUE(mayClose);
    EXPECT_EQ(b.countShown("The Run has been Stopped by User. "), 1);
    EXPECT_EQ(own(b.st().run).state, RunState::Idle);
    EXPECT_FALSE(own(b.st().run).running);
}

TEST(RunSequencer, AcquisitionStoresEachDriveWithoutDwelling) {
    RunBench b;
    b.standard("100", "200", "10", "5");
    auto& st = b.st();
    own(st.setup).state.preScanAcquiring = true;
    bool dwellEnabled = true;
    b.onState(RunState::Settle,
              [&](Station& st) { dwellEnabled = own(st.run).display.dwellEnabled; });
    b.run();
    // Each point's drive and the frequency it was reached at, in the pre-scan table.
    const auto r = b.results();
    ASSERT_EQ(r.size(), 9u);
    for (uint32_t i = 1; i <= 9; ++i) {
        EXPECT_GT(own(st.results).preScans.entries[i].dacLevel, 0) << i;
        EXPECT_FLOAT_EQ(own(st.results).preScans.entries[i].frequency, r[i - 1].frequency) << i;
    }
    EXPECT_EQ(own(st.results).preScans.entries[10].dacLevel, 0);
    for (const auto& p : b.synthPackets()) EXPECT_NE(driveCode(p), "83"); // no dwell
    EXPECT_FALSE(dwellEnabled);
    EXPECT_FALSE(own(st.setup).state.preScanAcquiring);
    EXPECT_TRUE(own(st.setup).state.preScanActive);
    EXPECT_EQ(own(st.setup).panels.testTypeIndex, 1);
    EXPECT_TRUE(own(st.setup).panels.plotPreScanVisible);
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
}

TEST(RunSequencer, PreScannedRunSkipsTheStartPositionWait) {
    RunBench b;
    // One drive for every point: it brings well over half of 1 V/m all the way to 200 MHz.
    b.standard("100", "200", "10", "1");
    auto& st = b.st();
    own(st.setup).values.preScanned = true;
    for (auto& e : own(st.results).preScans.entries) e.dacLevel = 2100;
    int64_t settleAt = -1, runAt = 0;
    b.onState(RunState::Settle, [&](Station&) { settleAt = b.time.nowMs(); });
    runAt = b.time.nowMs();
    standardValidation(st.setup); // the setup a pre-scan was made with
    b.run();
    EXPECT_GE(settleAt, 0);
    EXPECT_LT(settleAt - runAt, 9900);
    EXPECT_EQ(own(st.setup).mode, TestMode::PreScanStandard);
    // Every point is held at the stored drive, and the dwell codes have no bit 0.
    int holds = 0, dwells = 0;
    for (const auto& p : b.synthPackets()) {
        if (driveCode(p) == "81" && p.find(",08,34,") != std::string::npos) ++holds;
        if (driveCode(p) == "82") ++dwells;
        EXPECT_NE(driveCode(p), "83");
        EXPECT_NE(driveCode(p), "80");
    }
    EXPECT_GE(holds, 9 * 2);
    EXPECT_EQ(b.results().size(), 9u);
    EXPECT_EQ(b.lastMessage(), "The Run has Ended. ");
}

// Scans at the edges of the units' command definitions: the KX300's upper-VCO bit set just above
// 25 and 1550 MHz, the band byte just either side of the 200 MHz band split, and amplifier 1 kept
// for a scan that ends at or below 1050 MHz. Every point levels and the run ends normally.
struct EdgeScan {
    const char* name;
    const char* scenario;
    const char *start, *finish, *step;
    std::vector<float> points;
};

class EdgeScans : public ::testing::TestWithParam<EdgeScan> {};

TEST_P(EdgeScans, EveryPointLevelsAndTheRunEnds) {
    const EdgeScan& c = GetParam();
    RunBench b(c.scenario);
    b.standard(c.start, c.finish, c.step, "5");
    b.run();
    EXPECT_EQ(b.op.texts(), std::vector<std::string>{"The Run has Ended. "});
    auto r = b.results();
    ASSERT_EQ(r.size(), c.points.size());
    for (size_t i = 0; i < r.size(); ++i) {
        EXPECT_FLOAT_EQ(r[i].frequency, c.points[i]) << i;
        EXPECT_NEAR(r[i].level, 5.0, 5.0 * 0.015) << r[i].frequency;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Units, EdgeScans,
    ::testing::Values(
        EdgeScan{"Kx300Above25", "", "25.001", "25.1", "0.2", {25.001f, 25.051003f, 25.1f}},
        EdgeScan{"Kx300Above1550", "", "1550.001", "1550.1", "0.2", {1550.001f, 1550.1f}},
        EdgeScan{"Kx300BelowSplit", "", "199.999", "200.3", "0.2", {199.999f, 200.3f}},
        EdgeScan{"Kx200AboveSplit",
                 "adapter=0:0;adapter=1:8",
                 "200.001",
                 "200.5",
                 "0.2",
                 {200.001f, 200.401f, 200.5f}},
        EdgeScan{"Amplifier1To1040", "", "1001", "1040", "2", {1001, 1021.02f, 1040}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx::test
