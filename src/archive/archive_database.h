#pragma once

#include "platform/result.h"
#include "store/test_archive.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The archive's database: one SQLite file (archive.sqlite in the application data folder) through
// Qt SQL, one table of records. Opened in WAL mode with a busy timeout, so that several programs
// can read while one writes and a writer waits its turn instead of failing; every write is one
// immediate transaction.
//
// At open the file is checked: a file that is not an SQLite database, fails SQLite's integrity
// check, or is another program's database (its application id is not ours, or it holds tables but
// no id) is set aside under a new name, never written, and a new database is made in its place;
// the caller is told so in setAside. A database of an older schema is migrated step by step from
// the first version on; one written by a newer program is refused, untouched.
namespace vx {

// "VLTX": the SQLite application id of an archive database.
constexpr int32_t kArchiveApplicationId = 0x564c5458;
// The schema this program writes: 1 the first, 2 added the setup and pre-scan files' columns and
// the indexes, 3 the level, dwell and modulation, and the plan runs with their steps.
constexpr int kArchiveSchemaVersion = 3;
// How long a write waits for another program's write to finish.
constexpr int kArchiveBusyTimeoutMs = 5000;

// What the list shows; empty fields filter nothing.
struct ArchiveFilter {
    std::string since; // "YYYY-MM-DD": started on or after that day (UTC)
    std::string until; // "YYYY-MM-DD": started on or before that day (UTC)
    std::string text;  // found in the title, notes, mode or end message (case-insensitive)
    bool failedOnly = false;
    int64_t planId = 0; // nonzero: only the runs made as steps of that plan run
};

// Why a date given to a filter is not one; empty when it is "YYYY-MM-DD" of a real day.
std::string archiveDateProblem(const std::string& date);

class ArchiveDatabase {
public:
    ArchiveDatabase();
    ~ArchiveDatabase();
    ArchiveDatabase(const ArchiveDatabase&) = delete;
    ArchiveDatabase& operator=(const ArchiveDatabase&) = delete;

    // Opens (or creates) the database at path, checked and migrated as above. setAside gets the
    // message about a file set aside (empty when none was).
    Result<> open(const std::string& path, std::string& setAside);
    bool isOpen() const { return open_; }
    // The open database's write-ahead log is still on disk. Another program closing the archive
    // as what it takes for its last user (this process's locks on it lost: a file of the archive
    // opened and closed beside SQLite drops them all) checkpoints it and deletes the log; what
    // this connection wrote after would go into the deleted file and be lost.
    bool logInPlace() const;
    const std::string& path() const { return path_; }

    void close();

    // Writes the record (a plan run's with its steps); returns its id.
    Result<int64_t> insert(const ArchiveRecord& record);
    // Writes a record again over the one with its id, a plan run's steps with it.
    Result<> update(const ArchiveRecord& record);
    // The latest completed sweeps' timings, as TestArchive::recentRunTimings.
    Result<std::vector<RunTiming>> recentRunTimings(int count);
    // The newest plan run whose plan file has this digest and that has not ended (an empty
    // digest: the newest one left with a step running, by a program that stopped during it); 0
    // for none.
    Result<int64_t> unfinishedPlanId(const std::string& planSha256);
    // Records matching filter, newest first.
    Result<std::vector<ArchiveRecord>> list(const ArchiveFilter& filter = {});
    Result<std::optional<ArchiveRecord>> record(int64_t id);
    // The id of a record whose results file has this digest, or 0.
    Result<int64_t> idOfResultsDigest(const std::string& sha256);
    // The number of records.
    Result<int64_t> count();

private:
    Result<> check(std::string& problem);
    Result<> migrate();
    Result<> enterWalMode();
    Result<> exec(const QString& statement);
    Result<> writeRecord(const ArchiveRecord& record, int64_t& id);
    Result<> readPlanSteps(ArchiveRecord& record);

    QString connection_;
    std::string path_;
    bool open_ = false;
};

} // namespace vx
