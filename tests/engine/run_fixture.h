#pragma once

// A station on simulated time with a virtual installation built from a scenario, set up the way
// the start-up sequence leaves it, ready for RUN.

#include "engine/lifecycle/lifecycle.h"
#include "engine/results/results_writes.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/run_writes.h"
#include "engine/setup/cell_file.h"
#include "engine/setup/setup_validation.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "link/packet_string.h"
#include "platform/sim_time.h"
#include "virtual/installation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace vx::test {

constexpr const char* kVirtualCell = VELTRIX_TEST_DATA "/../../data/virtual-cell.csv";

class RunBench {
public:
    SimTime time;
    ScriptedOperator op;
    Diagnostics diag;
    std::unique_ptr<sim::Installation> inst;
    std::unique_ptr<Station> station;

    // cellFile: the cell file the start-up sequence loads.
    explicit RunBench(const std::string& scenario = "",
                      const std::string& cellFile = kVirtualCell) {
        std::string error;
        inst = sim::makeInstallation(
            scenario, [this] { return time.nowMs(); }, error);
        if (!inst) {
            ADD_FAILURE() << "scenario: " << error;
            return;
        }
        station = std::make_unique<Station>(Services{time, op, inst->adapters, diag});
        Station& st = *station;
        programLoad(st.lifecycle);
        own(st.setup).settings.cellFilePath = cellFile;
        // The close question writes the settings first: never the user's own file.
        own(st.setup).settings.path = ::testing::TempDir() + "run_test_Veltrix.INI";
        identifyUnits(st.instruments);
        loadCellFile(st.setup);
        own(st.setup).mode = TestMode::Standard;
        op.clear();
        diag.clearLines();
        inst->adapters.clearWireLog();
    }

    Station& st() { return *station; }

    void standard(const char* start, const char* finish, const char* step, const char* field,
                  const char* dwell = "3") {
        auto& p = own(st().setup).panels;
        own(st().setup).mode = TestMode::Standard;
        p.startFrequencyText = start;
        p.finishFrequencyText = finish;
        p.stepText = step;
        p.fieldText = field;
        p.dwellText = dwell;
    }

    // Rows of the custom grid, frequency and level.
    void custom(const std::vector<std::pair<const char*, const char*>>& rows,
                const char* step = "10", const char* dwell = "3") {
        auto& p = own(st().setup).panels;
        own(st().setup).mode = TestMode::Custom;
        p.stepText = step;
        p.fieldText = "5";
        p.dwellText = dwell;
        for (size_t r = 0; r < rows.size(); ++r) {
            p.customGridCells[0][r + 1] = rows[r].first;
            p.customGridCells[1][r + 1] = rows[r].second;
        }
    }

    // A click at a simulated moment, as the operator would make it during the run.
    void at(int64_t ms, std::function<void()> event) { time.at(ms, std::move(event)); }

    void run() { startOrStopRun(st().run); }

    // Looks at the station every 50 ms of the run until check returns true, as an operator
    // watching the window would.
    void watch(std::function<bool(Station&)> check) {
        watcher_ = std::move(check);
        time.at(time.nowMs() + 50, [this] { look(); });
    }
    // Once, the first time the run is in state s (and when is true).
    void onState(RunState s, std::function<void(Station&)> action,
                 std::function<bool(Station&)> when = nullptr) {
        watch([s, action, when](Station& st) {
            if (own(st.run).state != s || (when && !when(st))) return false;
            action(st);
            return true;
        });
    }

    std::vector<std::string> synthPackets() const { return inst->adapters.writtenPackets(0); }

    // Recorded results 1..n with a frequency.
    std::vector<ResultRecord> results() {
        std::vector<ResultRecord> r;
        for (uint32_t i = 1; i < ResultsTable::kEntries; ++i)
            if (own(st().results).table.entries[i].frequency != 0)
                r.push_back(own(st().results).table.entries[i]);
        return r;
    }

    // The last message box shown.
    std::string lastMessage() const {
        const auto& shown = op.shown();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->type == ShownItem::Type::Message) return it->text;
        return "";
    }
    MessageKind lastMessageKind() const {
        const auto& shown = op.shown();
        for (auto it = shown.rbegin(); it != shown.rend(); ++it)
            if (it->type == ShownItem::Type::Message) return it->kind;
        return MessageKind::Plain;
    }

    int count(const std::string& text) const {
        auto t = op.texts();
        return int(std::count(t.begin(), t.end(), text));
    }

private:
    std::function<bool(Station&)> watcher_;
    void look() {
        if (!watcher_) return;
        // The check may hand over to a new watcher; that one then carries on.
        auto check = std::move(watcher_);
        watcher_ = nullptr;
        const bool done = check(st());
        if (watcher_) return;
        if (!done) {
            watcher_ = std::move(check);
            time.at(time.nowMs() + 50, [this] { look(); });
        }
    }

public:
    int countShown(const std::string& text) const {
        auto t = op.texts();
        return int(std::count(t.begin(), t.end(), text));
    }
};

// Drive command code of a packet ("01,0E,41,82,..." gives "82"); empty for other packets.
inline std::string driveCode(const std::string& packet) {
    if (packet.rfind("01,0E,41,", 0) != 0 && packet.rfind("01,0B,41,", 0) != 0) return "";
    return packet.substr(9, 2);
}

inline bool isOutputOff(const std::string& packet) {
    return packet == "01,0E,41,81,FF,00,00,00,00,00,00,00,00,00,00,04" ||
           packet == "01,0B,41,81,FF,00,00,00,00,00,00,00,04";
}

} // namespace vx::test
