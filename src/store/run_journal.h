#pragma once

#include "store/prescan_table.h"
#include "store/results_table.h"
#include "store/test_setup.h"

#include <cstdint>
#include <string>

// The run journal: what a run has recorded so far, on disk as it is recorded, so that a program
// that dies mid-run (power cut, kill, crash) loses nothing measured. A text file: a head with the
// run's start time, title and setup, then one line per change of a result or pre-scan point:
//   R;n;frequency;level;eut    result n as it now stands
//   P;n;drive;range            the pre-scan drive of point n
//   S;points;scroll            the single-frequency chart scrolled
// Replaying the lines in order gives the tables as the run held them.
namespace vx {

// The journal of the running program, in the application data folder.
constexpr const char* kRunJournalName = "veltrix3-run.journal";

struct RunJournalHead {
    double startTime = 0; // days since 30 December 1899, local time
    std::string title;
    TestSetup setup;
    TestMode mode = TestMode::Standard;
    bool preScanAcquisition = false; // the run acquired a pre-scan
};

// Appends to a journal, each line written and synced before the call returns. Errors are returned
// as text naming the file; after one the journal stays open for the next line.
class RunJournalWriter {
public:
    RunJournalWriter() = default;
    ~RunJournalWriter();
    RunJournalWriter(const RunJournalWriter&) = delete;
    RunJournalWriter& operator=(const RunJournalWriter&) = delete;

    // Replaces any file at path with a journal holding only the head (written as every file the
    // program saves, so the journal never exists without its whole head), and opens it. The open
    // journal is locked, so that another program starting meanwhile does not take it for one
    // left by a run that died.
    std::string create(const std::string& path, const RunJournalHead& head);
    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

    std::string appendResult(uint32_t number, const ResultRecord& record);
    std::string appendPreScan(uint32_t number, uint16_t drive, uint8_t range);
    std::string appendScroll(uint32_t points, uint32_t scroll);

    // Closes the journal and removes its file: the run's results are safe in memory.
    std::string remove();
    // Closes it and leaves the file.
    void close();

private:
    std::string append(const std::string& line);

    int fd_ = -1;
    std::string path_;
};

// Another running program has the journal at path open.
bool runJournalInUse(const std::string& path);

struct RunJournalContents {
    RunJournalHead head;
    ResultsTable table;        // resultNumber: the highest result holding a frequency
    PreScanTable preScans;     // frequencies as the results of the same numbers
    uint32_t points = 0;       // results holding a frequency
    bool tornLastLine = false; // the writer died in the middle of the last line, which is left out
};

// Reads a journal. Empty on success; otherwise why not, naming the line ("line 97: ..."), with
// what was read before it in contents. A last line without its line end was being written when
// the writer died: it is left out, not an error.
// The setup starts as base: the tolerances in force are kept, as when a results file is opened.
std::string readRunJournal(const std::string& text, RunJournalContents& contents,
                           const TestSetup& base = {});
std::string readRunJournalFile(const std::string& path, RunJournalContents& contents,
                               const TestSetup& base = {});

// The name a journal is kept under when its results are not taken back: the journal's own name
// with the run's start time, in the same folder ("veltrix3-run 2026-12-13 06.07.journal", with
// " (2)" and on when that exists already). Renames it and returns the new path, or an empty
// string with the reason in error.
std::string keepRunJournalAside(const std::string& path, double startTime, std::string& error);

} // namespace vx
