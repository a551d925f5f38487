// The cell characteristics file from its text, as the program reads it from the file, followed by
// the conversions a run makes with what was loaded.
#include "fuzz_support.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "store/cell_characteristics.h"
#include "store/text_file.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    vx::LineReader in(std::string(reinterpret_cast<const char*>(data), size));
    // One operator and one Diagnostics per process, as the program has; emptied for each input.
    static vx::ScriptedOperator op;
    static vx::Diagnostics diag;
    op.clear();
    diag.clearLines();
    uint16_t probeScale = 26214;
    vx::CellCharacteristics cell(probeScale, op, diag);
    ignoreFailure(cell.load(in, "cell0010.csv", 100));
    require(cell.rowCount >= 0 && cell.rowCount <= vx::CellCharacteristics::kMaxRows,
            "row count inside the table");
    require(cell.fieldRange >= 1 && cell.fieldRange <= 4, "field range one of the four");
    for (int i = 1; i <= cell.rowCount; ++i) {
        const vx::CellRow& row = cell.rows[size_t(i)];
        require(row.frequency > 0 &&
                    (i == 1 || row.frequency >= cell.rows[size_t(i - 1)].frequency),
                "rows in frequency order");
        // Equal neighbours are a flat (saturated) segment, which loads; falling never does.
        require(row.volts[0] > 0 && row.volts[0] <= row.volts[1] && row.volts[1] <= row.volts[2] &&
                    row.volts[2] <= row.volts[3],
                "probe voltages never falling through the breakpoints");
    }

    vx::CellLookupContext ctx;
    for (float frequency : {20.0f, 150.0f, 200.0f, 999.0f, 1000.0f, 2500.0f, 4000.0f}) {
        ctx.currentFrequency = frequency;
        for (float field : {0.5f, 3.0f, 10.0f, 19.0f, 35.0f, 60.0f}) {
            const uint16_t count = cell.cellLookup(field, frequency, ctx);
            require(count >= 1, "probe target count at least 1");
            const double back = cell.probeToField(count, field);
            require(!std::isnan(back), "probe reading converts to a number");
        }
    }
    return 0;
}
