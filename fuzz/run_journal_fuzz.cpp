// The run journal a program that died mid-run left behind: the whole text, as the recovery at
// start-up and `veltrix3 recover` read it.
#include "fuzz_support.h"
#include "store/run_journal.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    static vx::RunJournalContents contents; // large; one per process, as the program has one
    contents = vx::RunJournalContents{};
    const std::string text(reinterpret_cast<const char*>(data), size);
    const vx::Result<> read = vx::readRunJournal(text, contents);
    const vx::ResultsTable& table = contents.table;
    require(table.resultNumber < vx::ResultsTable::kEntries, "result number inside the table");
    require(contents.points <= table.resultNumber, "points counted inside the results");
    uint32_t held = 0;
    for (uint32_t i = 1; i <= table.resultNumber; ++i)
        if (table.entries[i].frequency != 0) ++held;
    require(held == contents.points, "every point counted once");
    // A torn last line is left out, never an error by itself.
    if (contents.tornLastLine && read) {
        const size_t lastBreak = text.find_last_of('\n');
        require(lastBreak != std::string::npos, "a torn line follows a whole one");
    }
    return 0;
}
