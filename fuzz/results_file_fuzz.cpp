// The results file with each delimiter path: the first byte picks the delimiter (";", ",", blank,
// tab, or the byte itself), the rest is the file.
#include "fuzz_support.h"
#include "store/results_file.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    if (size < 1) return 0;
    static const char common[] = {';', ',', ' ', '\t'};
    const char delimiter = data[0] < 0xC0 ? common[data[0] % 4] : char(data[0]);
    vx::LineReader in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));

    static vx::ResultsTable table; // large; one per process, as the program has one
    table.clear();
    table.resultNumber = 7;
    vx::TestIdentity identity;
    vx::TestSetup setup;
    vx::TestMode mode = vx::TestMode::None;
    const vx::Result<vx::ResultsReadStatus> read =
        vx::readResultsFile(in, table, identity, setup, mode, delimiter);
    require(table.resultNumber < vx::ResultsTable::kEntries, "result number inside the table");
    // A read that fails stops in the header or the setup, before any record.
    const vx::ResultsReadStatus status = read.valueOr({});
    require(status.dataLines - status.droppedLines == table.resultNumber,
            "every data line loaded or counted as dropped");
    if (!read) return 0;

    vx::TextWriter first;
    const std::string problem =
        vx::writeResultsFile(first, table, identity, setup, mode, delimiter).reason();
    // A file the writer refuses is one it could not read back; it writes none of it.
    require(problem == vx::resultsFileProblem(identity, delimiter),
            "the writer's refusal says why");
    require(problem.empty() || first.text().empty(), "a refused file is not written at all");
    if (!problem.empty()) return 0;
    // The program's own files read back to what was saved, with the delimiters it offers.
    if (delimiter != ';' && delimiter != ',' && delimiter != ' ' && delimiter != '\t') return 0;
    const uint32_t records = table.resultNumber;
    vx::LineReader reread(first.text());
    vx::TestIdentity againIdentity;
    vx::TestSetup againSetup;
    vx::TestMode againMode = vx::TestMode::None;
    const vx::Result<vx::ResultsReadStatus> again =
        vx::readResultsFile(reread, table, againIdentity, againSetup, againMode, delimiter);
    require(bool(again), "written results file reads back");
    require(table.resultNumber == records, "written results file keeps its records");
    require(again.value().incompleteRecords == 0, "every written record reads back whole");
    for (int n = 0; n < 8; ++n)
        require(againIdentity.notes[size_t(n)] == identity.notes[size_t(n)], "notes read back");
    vx::TextWriter second;
    require(
        bool(vx::writeResultsFile(second, table, againIdentity, againSetup, againMode, delimiter)),
        "a file read back writes again");
    require(second.text() == first.text(), "results file survives a write and a read");
    return 0;
}
