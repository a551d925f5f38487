#pragma once

#include "platform/result.h"
#include "store/prescan_table.h"
#include "store/results_table.h"
#include "store/test_setup.h"

#include <cstdint>
#include <string>

// The run journal: what a run has recorded so far, on disk as it is recorded, so that a program
// that dies mid-run (power cut, kill, crash), or a run whose results file cannot be written, loses
// nothing measured. A text file: a head with the run's start time, title and setup ending in
// "Points;TAG", then one line per change of a result or pre-scan point, each ending in the head's
// TAG (a random number the journal was created with), so that a line written by another run is
// never taken for one of this run's:
//   R;n;frequency;level;eut;TAG    result n as it now stands
//   P;n;drive;range;TAG            the pre-scan drive of point n
//   S;points;scroll;TAG            the single-frequency chart scrolled
//   E;code;TAG                     the run ended with that end code; its results were not yet saved
// Replaying the lines in order gives the tables as the run held them. Journals written before the
// tag was added (a head ending in "Points", lines without the tag) are still read.
//
// One program at a time keeps the journal: it holds an exclusive lock on the lock file beside it
// (kRunJournalName + ".lock", never removed) for as long as it creates, writes, keeps aside,
// recovers or removes the journal. Another program finding the lock held leaves the journal alone.
namespace vx {

// The journal of the running program, in the application data folder.
constexpr const char* kRunJournalName = "veltrix3-run.journal";
// A journal larger than this was not written by a run (a day of single-frequency chart is a few
// megabytes); it is refused before it is read.
constexpr long kMaxRunJournalBytes = 64L * 1024 * 1024;

// The lock that makes one program the keeper of the journal at a path. Taken without waiting;
// released when the object goes (or the program dies).
class RunJournalLock {
public:
    enum class Outcome { Taken, InUse };
    RunJournalLock() = default;
    ~RunJournalLock();
    RunJournalLock(const RunJournalLock&) = delete;
    RunJournalLock& operator=(const RunJournalLock&) = delete;

    // InUse when another program (or another lock of this one) holds it; fails when the lock file
    // cannot be made, opened or locked.
    Result<Outcome> take(const std::string& journalPath);
    bool held() const { return fd_ >= 0; }
    void release();

private:
    int fd_ = -1;
};

struct RunJournalHead {
    double startTime = 0; // days since 30 December 1899, local time
    std::string title;
    TestSetup setup;
    TestMode mode = TestMode::Standard;
    bool preScanAcquisition = false; // the run acquired a pre-scan
};

// Appends to a journal, each line written and synced before the call returns. A failure's reason
// names the file; after one the journal stays open for the next line.
class RunJournalWriter {
public:
    RunJournalWriter() = default;
    ~RunJournalWriter();
    RunJournalWriter(const RunJournalWriter&) = delete;
    RunJournalWriter& operator=(const RunJournalWriter&) = delete;

    // Takes the journal's lock for path (see RunJournalLock); create and adopt need it.
    Result<RunJournalLock::Outcome> claim(const std::string& path);
    bool claimed() const { return lock_.held(); }

    // Creates the journal at the claimed path holding only the head, and opens it. The head is
    // written and synced under a temporary name and linked into place only when the name is free,
    // so the journal never exists without its whole head and never replaces a file. Claims the
    // path first when it is not claimed yet.
    Result<> create(const std::string& path, const RunJournalHead& head);
    // Keeps the journal already at the claimed path (its results were taken back) without writing
    // to it, so that remove() takes it away once they are safe.
    void adopt();
    bool isOpen() const { return fd_ >= 0; }
    // Holds a journal: created or adopted, not yet removed or closed.
    bool holds() const { return lock_.held() && !path_.empty(); }
    const std::string& path() const { return path_; }

    Result<> appendResult(uint32_t number, const ResultRecord& record);
    Result<> appendPreScan(uint32_t number, uint16_t drive, uint8_t range);
    Result<> appendScroll(uint32_t points, uint32_t scroll);
    Result<> appendEnd(uint8_t endCode);

    // Removes the journal's file and lets go of it: its results are safe on disk. It is let go of
    // even when the file cannot be removed.
    Result<> remove();
    // Lets go of it and leaves the file.
    void close();

private:
    Result<> append(const std::string& line);

    RunJournalLock lock_;
    int fd_ = -1;
    std::string path_;
    std::string tag_;
};

// Another running program keeps the journal at path.
[[nodiscard]] bool runJournalInUse(const std::string& path);

struct RunJournalContents {
    RunJournalHead head;
    ResultsTable table;        // resultNumber: the highest result holding a frequency
    PreScanTable preScans;     // frequencies as the results of the same numbers
    uint32_t points = 0;       // results holding a frequency
    bool tornLastLine = false; // the writer died in the middle of the last line, which is left out
    bool isJournal = false;    // the file begins as a run journal does
    bool foreignLine = false;  // a line carries another run's tag: the journal is not one run's
    bool ended = false;        // the run ended (an "E" line); its results were not saved
    uint8_t endCode = 0;
};

// Reads a journal into contents. A failure says why, naming the line ("line 97: ..."), with what
// was read before it in contents. A last line without its line end was being written when the
// writer died: it is left out, not an error.
// The setup starts as base: the tolerances in force are kept, as when a results file is opened.
Result<> readRunJournal(std::string text, RunJournalContents& contents, const TestSetup& base = {});
Result<> readRunJournalFile(const std::string& path, RunJournalContents& contents,
                            const TestSetup& base = {});

// The name a journal is kept under when its results are not taken back: the journal's own name
// with the run's start time, in the same folder ("veltrix3-run 2026-12-13 06.07.journal", with
// " (2)" and on when that exists already). Renames it and returns the new path.
Result<std::string> keepRunJournalAside(const std::string& path, double startTime);

} // namespace vx
