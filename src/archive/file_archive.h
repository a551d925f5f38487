#pragma once

#include "archive/archive_database.h"
#include "store/test_archive.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The test archive in the application data folder: every kept run's files under
// archive/YYYY/MM/ ("20261214T020409Z Radiated immunity.RF", with its .STP, and a .PSC for a
// pre-scan acquisition), written by the atomic writer and never replaced, and its record in
// archive.sqlite beside them. The database is opened at the first need; a database that cannot be
// opened or written leaves the files kept all the same.
namespace vx {

constexpr const char* kArchiveDatabaseName = "archive.sqlite";

// The SHA-256 of a file's bytes, in lower-case hex; fails naming the file when it cannot be read.
Result<std::string> fileSha256(const std::string& path);

// What verify found wrong with one record's file.
struct ArchiveFileProblem {
    int64_t id = 0;
    std::string file;
    std::string problem; // "missing" or "changed" (or why it could not be read)
};

// What an import did with each file found.
struct ImportOutcome {
    std::vector<std::pair<std::string, ArchiveRecord>> recorded; // file, its record
    std::vector<std::pair<std::string, int64_t>> alreadyKept;    // file, the record that holds it
    std::vector<std::pair<std::string, std::string>> refused;    // file, why it does not read
};

class FileArchive : public TestArchive {
public:
    // folder: the application data folder. delimiter: the settings' file delimiter, which an
    // imported file is first read with.
    explicit FileArchive(std::string folder, char delimiter = ',');
    ~FileArchive() override;

    // The folder is asked of where before every use: the settings may name another one since.
    void followFolder(std::function<std::string()> where) { where_ = std::move(where); }
    const std::string& folder() const { return folder_; }
    std::string databasePath() const;

    // Opens the database when it is not open yet. A database set aside on the way is told once
    // through the setAside callback (or, without one, kept in setAsideMessage()).
    Result<> openDatabase();
    ArchiveDatabase& database() { return database_; }
    void onSetAside(std::function<void(const std::string&)> tell) {
        tellSetAside_ = std::move(tell);
    }
    const std::string& setAsideMessage() const { return setAside_; }

    Result<KeptRun> keep(const RunToArchive& run) override;
    // A plan run's file is the plan file, kept as "<UTC start> <title>.VPL".
    Result<ArchiveRecord> beginPlan(const ArchiveRecord& plan,
                                    const std::string& planText) override;
    Result<> updatePlan(const ArchiveRecord& plan) override;
    Result<std::optional<ArchiveRecord>> recordById(int64_t id) override;
    Result<std::vector<ArchiveRecord>> runsOfPlan(int64_t planId) override;
    Result<std::optional<ArchiveRecord>> unfinishedPlan(const std::string& planSha256) override;
    std::string sha256(const std::string& bytes) const override;
    Result<std::vector<RunTiming>> recentRunTimings(int count) override;

    // Records every results file under folder (its name ending in .RF, any case), copied into the
    // archive with source "imported"; a file whose digest is already recorded is recorded once.
    // A file already in the archive's folder (a run kept before the database was set aside) is
    // recorded where it is, with the setup and pre-scan files beside it.
    // Fails only when the database cannot be opened or written.
    Result<ImportOutcome> importResults(const std::string& folder);

    // Every record's files read again and their digests compared with the record's.
    Result<std::vector<ArchiveFileProblem>> verify();
    // The same for one record.
    std::vector<ArchiveFileProblem> verify(const ArchiveRecord& record);

private:
    // A new file in the archive's month folder for startedUtc, named with it and title, for each
    // extension given; none of them exists yet. Returns the paths without extension.
    Result<std::string> newStem(const std::string& startedUtc, const std::string& title,
                                const char* reservedExtension = ".RF");
    Result<int64_t> record(ArchiveRecord& record);
    // The folder as where says now; the database of another folder is closed.
    void refreshFolder();

    std::string folder_;
    char delimiter_;
    ArchiveDatabase database_;
    std::string setAside_;
    std::function<void(const std::string&)> tellSetAside_;
    std::function<std::string()> where_;
};

// The login name of the user running the program, and the machine's host name.
std::string loginName();
std::string hostName();

} // namespace vx
