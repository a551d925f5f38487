// The setup a headless run starts from: a setup-only file's text opened as File, Open, Setup Only
// opens it, its panel shown, then the validation of its mode that the run's start makes, on a
// station that found the virtual installation's units and loaded its cell. Whatever the file says,
// a setup the validation accepts lies inside what the cell and the unit can do, and writes back as
// a setup file that reads to the same setup.
#include "engine/instruments/frequency_control.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/results/file_menu.h"
#include "engine/setup/cell_file.h"
#include "engine/setup/setup_validation.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "fuzz_support.h"
#include "platform/sim_time.h"
#include "store/setup_block.h"
#include "store/text_file.h"
#include "virtual/installation.h"

#include <memory>
#include <string>

namespace {

using vx::fuzz::require;

// One station per process, as the headless run makes it; each input starts from the setup it had
// once the units were found, so that no input depends on the one before.
struct Bench {
    vx::SimTime time;
    // Questions are answered Yes, input boxes cancelled, as in a headless run.
    vx::ScriptedOperator op{vx::ScriptedOperator::Defaults{true, std::nullopt, std::nullopt}};
    vx::Diagnostics diag;
    std::unique_ptr<vx::sim::Installation> installation;
    std::unique_ptr<vx::Station> station;

    vx::TestSetup values;
    vx::TestMode mode = vx::TestMode::None;
    vx::SetupPanels panels;
    vx::SetupState state;

    Bench() {
        std::string error;
        installation = vx::sim::makeInstallation(
            "", [this] { return time.nowMs(); }, error);
        require(installation != nullptr, "the default virtual installation builds");
        station =
            std::make_unique<vx::Station>(vx::Services{time, op, installation->adapters, diag});
        vx::Station& st = *station;
        vx::programLoad(st.lifecycle);
        // Never the user's own settings file: nothing here writes it, and nothing reads it.
        own(st.setup).settings.path = vx::fuzz::scratchFolder() + "/Veltrix.INI";
        own(st.setup).settings.cellFilePath = VELTRIX_SOURCE_DIR "/data/virtual-cell.csv";
        identifyUnits(st.instruments);
        require(st.instruments.link().synthPresent(), "the virtual synthesiser answers");
        vx::loadCellFile(st.setup);
        require(own(st.setup).cell.rowCount > 0, "the virtual cell loads");
        own(st.setup).mode = vx::TestMode::Standard;
        values = own(st.setup).values;
        mode = own(st.setup).mode;
        panels = own(st.setup).panels;
        state = own(st.setup).state;
    }

    vx::Station& restored() {
        vx::Station& st = *station;
        own(st.setup).values = values;
        own(st.setup).mode = mode;
        own(st.setup).panels = panels;
        own(st.setup).state = state;
        vx::fieldCeiling(st.setup);
        op.clear();
        diag.clearLines();
        return st;
    }
};

std::string setupText(const vx::TestSetup& setup, vx::TestMode mode) {
    vx::TextWriter out;
    vx::writeSetupBlock(out, setup, mode);
    return out.text();
}

bool inside(float f, float low, float high) {
    return f > low && f <= high;
}

// What a valid setup promises the run: every frequency it will visit is one the unit makes and
// the cell has figures for, every field one the cell can give.
void checkAccepted(vx::Station& st) {
    const vx::Setup& setup = st.setup;
    const vx::TestSetup& s = setup.values();
    const float minF = st.instruments.link().minFrequency();
    const float maxF = setup.cell().maxFrequency;
    const float maxField = setup.cell().maxField;
    auto frequencyOk = [&](float f) {
        return inside(f, minF, maxF) && vx::synthesiserCovers(st.instruments, f);
    };
    switch (vx::baseMode(setup.mode())) {
    case vx::TestMode::Standard:
        require(frequencyOk(s.startFrequency) && frequencyOk(s.finishFrequency),
                "a valid sweep starts and finishes where the unit and the cell reach");
        require(s.finishFrequency > s.startFrequency, "a valid sweep rises");
        require(s.step >= 0.2f && s.step < 30, "a valid step");
        require(s.field > 0 && s.field <= maxField, "a valid field the cell can give");
        require(s.dwell >= 3, "a valid dwell of at least 3 s");
        break;
    case vx::TestMode::Custom:
        for (const vx::FrequencyLevel& p : s.customPoints) {
            if (p.frequency == 0 && p.level == 0) continue; // a blank row
            require(frequencyOk(p.frequency), "a valid custom point the unit and cell reach");
            require(p.level >= 0 && p.level < maxField, "a valid custom level");
        }
        require(s.dwell >= 3, "a valid dwell of at least 3 s");
        break;
    case vx::TestMode::SingleFrequency:
        require(s.currentFrequency >= minF && s.currentFrequency <= maxF &&
                    vx::synthesiserCovers(st.instruments, s.currentFrequency),
                "a valid single frequency the unit and the cell reach");
        require(s.singleLevel >= 0 && s.singleLevel <= maxField, "a valid single level");
        break;
    default:
        require(false, "a valid setup has a mode");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Bench bench;
    vx::Station& st = bench.restored();
    vx::LineReader in(std::string(reinterpret_cast<const char*>(data), size));
    if (!vx::openSetupOnly(st.results, in, "fuzz.STP")) {
        require(!bench.op.texts().empty(), "a refused setup file is told");
        return 0;
    }
    vx::validateForMode(st.setup);
    if (!own(st.setup).state.setupValid) return 0;
    checkAccepted(st);

    // Saved as Setup Only and opened again, the setup is the same.
    const std::string first = setupText(own(st.setup).values, own(st.setup).mode);
    vx::LineReader reread(first);
    vx::TestSetup again;
    vx::TestMode againMode = vx::TestMode::None;
    require(bool(vx::readSetupBlock(reread, again, againMode)), "a valid setup reads back");
    require(setupText(again, againMode) == first, "a valid setup survives a write and a read");
    return 0;
}
