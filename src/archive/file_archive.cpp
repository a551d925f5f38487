/*
 * Keeps finished runs and plan runs in the archive. A run's results, setup and pre-scan texts are
 * written into year and month folders under the archive folder of the data folder, named by the
 * UTC start time and the title; their SHA-256 digests are recorded, and a record is inserted into
 * the database. Most calls go through openDatabase, which first follows a folder change reported
 * by where_, reopens the connection when its write-ahead log is gone, and passes any set-aside
 * message to tellSetAside_. newStem claims a free name by creating one file exclusively, so two
 * programs never share it. importResults brings in results files found elsewhere, and verify
 * compares kept files with their recorded digests.
 */
#include "archive/file_archive.h"

#include "platform/paths.h"
#include "store/atomic_file.h"
#include "store/results_file.h"
#include "store/setup_block.h"
#include "store/text_file.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

namespace vx {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The title as part of a file name: what no file system or other installation would take (path
// separators, the characters Windows refuses, control characters) becomes "_", and it is cut to
// 60 characters.
std::string titleForName(const std::string& title) {
    // The length check comes before each byte is added, so at most 60 bytes are kept; a multi-byte
    // UTF-8 character can be cut there. Example: "  a/b:c. " becomes "a_b_c" once the refused
    // characters are replaced and the spaces and dots at both ends are dropped.
    std::string name;
    for (unsigned char c : title) {
        if (name.size() >= 60) break;
        const bool refused = c < 0x20 || c == 0x7f || std::strchr("/\\:*?\"<>|", c) != nullptr;
        name += refused ? '_' : char(c);
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '.')) name.pop_back();
    while (!name.empty() && (name.front() == ' ' || name.front() == '.')) name.erase(0, 1);
    return name.empty() ? "untitled" : name;
}

std::string sha256Of(const std::string& bytes) {
    // Gives the lower-case hex of the digest, the same form as fileSha256, so digests of texts and
    // of files compare as plain strings.
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Reserves path: created empty and exclusively, so that no other program keeping a run in the
// same second under the same title takes the same name. False when it exists.
Result<bool> reserve(const std::string& path) {
    // O_CREAT with O_EXCL fails with EEXIST when anything, even a symbolic link, already has the
    // name, so only one program can succeed. The descriptor is closed at once, leaving an empty
    // file for the later write to replace. Any other error becomes a Failure that carries errno.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        return Failure{"Cannot create file \"" + path + "\": " + std::strerror(errno), errno};
    }
    ::close(fd);
    return true;
}

// "2026-12-14T02:04:09Z" as "20261214T020409Z"; the year and month folders from it.
std::string compactUtc(const std::string& iso) {
    // Dropping every '-' and ':' turns the 20-character ISO form into 16 characters; newStem takes
    // the year from the first four and the month from the next two.
    std::string out;
    for (char c : iso)
        if (c != '-' && c != ':') out += c;
    return out;
}

// The date-time a results file carries ("7 March 2024 09:05", local time) in UTC; empty when it
// does not read as one.
std::string fileDateUtc(const std::string& text) {
    // The C locale reads English month names whatever the system language is. The parsed time is
    // local, so toUTC applies the machine's offset for that date: "7 March 2024 09:05" at UTC+1
    // gives "2024-03-07T08:05:00Z".
    const QDateTime local = QLocale::c().toDateTime(q(text), "d MMMM yyyy hh:mm");
    if (!local.isValid()) return {};
    return local.toUTC().toString("yyyy-MM-dd'T'HH:mm:ss'Z'").toStdString();
}

std::string utcOf(const QDateTime& when) {
    return when.toUTC().toString("yyyy-MM-dd'T'HH:mm:ss'Z'").toStdString();
}

} // namespace

Result<std::string> fileSha256(const std::string& path) {
    QFile file(q(path));
    if (!file.open(QIODevice::ReadOnly))
        return Failure{"Cannot read file \"" + path + "\": " + file.errorString().toStdString()};
    // addData reads from the open device, so the file is hashed without being loaded whole. A
    // failure to open or to read gives Qt's error text.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return Failure{"Cannot read file \"" + path + "\": " + file.errorString().toStdString()};
    return hash.result().toHex().toStdString();
}

std::string loginName() {
    // The effective user's entry in the password database comes first; USER is used only when
    // there is no entry, and it can give an empty name.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return entry->pw_name;
    const QString user = qEnvironmentVariable("USER");
    return user.toStdString();
}

std::string hostName() {
    return QSysInfo::machineHostName().toStdString();
}

FileArchive::FileArchive(std::string folder, char delimiter)
    : folder_(std::move(folder)), delimiter_(delimiter) {
    // An empty folder means the default application data folder.
    if (folder_.empty()) folder_ = defaultAppDataFolder();
}

FileArchive::~FileArchive() = default;

std::string FileArchive::databasePath() const {
    return joinPath(folder_, kArchiveDatabaseName);
}

void FileArchive::refreshFolder() {
    // With no where_ the folder never changes. An empty answer from where_ means the default
    // folder. A change closes the database, so the next openDatabase opens the one in the new
    // folder.
    if (!where_) return;
    std::string now = where_();
    if (now.empty()) now = defaultAppDataFolder();
    if (now == folder_) return;
    folder_ = now;
    database_.close();
}

Result<> FileArchive::openDatabase() {
    refreshFolder();
    // Opened anew, the connection takes its locks again and writes into a log on disk.
    if (database_.isOpen() && !database_.logInPlace()) database_.close();
    if (database_.isOpen()) return {};
    // The result of mkpath is not checked; what is returned is the result of the open.
    QDir().mkpath(q(folder_));
    std::string setAside;
    Result<> opened = database_.open(databasePath(), setAside);
    // The set-aside message is kept and passed on even when the open then failed.
    if (!setAside.empty()) {
        setAside_ = setAside;
        if (tellSetAside_) tellSetAside_(setAside);
    }
    return opened;
}

Result<std::string> FileArchive::newStem(const std::string& startedUtc, const std::string& title,
                                         const char* reservedExtension) {
    // With no start time the current UTC time names the folder. Example: "2026-12-14T02:04:09Z"
    // gives the folder 2026/12 and the base "20261214T020409Z " followed by the title. Names are
    // tried as the base, then "(2)" up to "(999)". A stem whose .STP or .PSC file exists is
    // skipped even when the reserved file is free.
    const std::string compact =
        compactUtc(startedUtc.empty() ? utcOf(QDateTime::currentDateTimeUtc()) : startedUtc);
    const std::string month =
        joinPath(joinPath(joinPath(folder_, kArchiveFolderName), compact.substr(0, 4)),
                 compact.substr(4, 2));
    if (!QDir().mkpath(q(month))) return Failure{"Cannot create folder \"" + month + "\""};
    const std::string base = joinPath(month, compact + " " + titleForName(title));
    for (int n = 1; n < 1000; ++n) {
        const std::string stem = n == 1 ? base : base + " (" + std::to_string(n) + ")";
        // The results file's (or plan file's) name is the one reserved; the others follow it.
        if (QFileInfo::exists(q(stem + ".STP")) || QFileInfo::exists(q(stem + ".PSC"))) continue;
        Result<bool> reserved = reserve(stem + reservedExtension);
        if (!reserved) return Failure{reserved.reason(), reserved.systemError()};
        if (reserved.value()) return stem;
    }
    return Failure{"No free name for \"" + base + reservedExtension + "\""};
}

Result<int64_t> FileArchive::record(ArchiveRecord& record) {
    // Opens the database if needed; a failure to open or to insert goes back to the caller.
    if (Result<> opened = openDatabase(); !opened) return Failure{opened.reason()};
    return database_.insert(record);
}

Result<KeptRun> FileArchive::keep(const RunToArchive& run) {
    refreshFolder();
    KeptRun kept;
    ArchiveRecord& r = kept.record;
    // kept.record starts as the run's record; the file names, digests, operator, host and id are
    // filled in below.
    r = run.record;
    // A journal read back again (recovered, then kept aside; or recovered twice) makes the same
    // results file: it is recorded once.
    if (r.source == "recovered" && openDatabase()) {
        // The lookup runs only when the database opens. A failed lookup, or an id with no record,
        // falls through, and the run is kept as a new one.
        const Result<int64_t> id = database_.idOfResultsDigest(sha256Of(run.resultsText));
        if (id && id.value() != 0) {
            const Result<std::optional<ArchiveRecord>> earlier = database_.record(id.value());
            if (earlier && earlier.value()) {
                // The earlier record is returned as it is: no files are written, and recordProblem
                // stays empty.
                r = *earlier.value();
                return kept;
            }
        }
    }
    const Result<std::string> stem = newStem(r.started, r.title);
    if (!stem) return Failure{stem.reason()};
    r.resultsFile = stem.value() + ".RF";
    r.setupFile = stem.value() + ".STP";
    // A pre-scan file is written only when there is pre-scan text; a partial one gets the name
    // stem " (partial).PSC".
    if (!run.preScanText.empty())
        r.preScanFile = stem.value() + (run.preScanPartial ? " (partial).PSC" : ".PSC");
    const std::pair<const std::string*, const std::string*> files[] = {
        {&r.resultsFile, &run.resultsText},
        {&r.setupFile, &run.setupText},
        {&r.preScanFile, &run.preScanText}};
    // Files are written in the order results, setup, pre-scan; an empty path, meaning no pre-scan,
    // is skipped.
    for (const auto& [path, text] : files) {
        if (path->empty()) continue;
        if (Result<> written = writeFileAtomically(*path, *text, PathNamedBy::Program); !written) {
            // Nothing half kept: the name reserved and any file of this run already written go.
            for (const auto& [done, ignored] : files)
                if (!done->empty()) QFile::remove(q(*done));
            return Failure{written.reason()};
        }
    }
    // The digests are of the texts just written, not of the files read back from disk.
    r.resultsSha256 = sha256Of(run.resultsText);
    r.setupSha256 = sha256Of(run.setupText);
    if (!r.preScanFile.empty()) r.preScanSha256 = sha256Of(run.preScanText);
    // The cell file is read from disk; if it cannot be read, its digest is recorded empty and the
    // keep goes on.
    if (!r.cellFile.empty()) r.cellSha256 = fileSha256(r.cellFile).valueOr(std::string());
    if (r.operatorName.empty()) r.operatorName = loginName();
    if (r.host.empty()) r.host = hostName();
    // A database failure does not remove the written files: the run stays kept on disk, the caller
    // gets the reason in recordProblem, and id keeps the value run.record gave it.
    const Result<int64_t> id = record(r);
    if (id)
        r.id = id.value();
    else
        kept.recordProblem = id.reason();
    return kept;
}

Result<ArchiveRecord> FileArchive::beginPlan(const ArchiveRecord& plan,
                                             const std::string& planText) {
    refreshFolder();
    // Unlike keep, the database must open before anything is written, since the plan's id is what
    // links its steps.
    if (Result<> opened = openDatabase(); !opened) return Failure{opened.reason()};
    ArchiveRecord r = plan;
    r.kind = "plan";
    // The plan file is the one reserved here, and its path is kept in setupFile.
    const Result<std::string> stem = newStem(r.started, r.title, ".VPL");
    if (!stem) return Failure{stem.reason()};
    r.setupFile = stem.value() + ".VPL";
    if (Result<> written = writeFileAtomically(r.setupFile, planText, PathNamedBy::Program);
        !written) {
        // Removing setupFile also removes the empty file that newStem reserved.
        QFile::remove(q(r.setupFile));
        return Failure{written.reason()};
    }
    r.setupSha256 = sha256Of(planText);
    if (!r.cellFile.empty()) r.cellSha256 = fileSha256(r.cellFile).valueOr(std::string());
    if (r.operatorName.empty()) r.operatorName = loginName();
    if (r.host.empty()) r.host = hostName();
    const Result<int64_t> id = database_.insert(r);
    if (!id) {
        // A plan run the archive cannot record is not run: its steps could not be linked.
        QFile::remove(q(r.setupFile));
        return Failure{id.reason()};
    }
    r.id = id.value();
    return r;
}

Result<> FileArchive::updatePlan(const ArchiveRecord& plan) {
    // A failure to open is passed back unchanged.
    if (Result<> opened = openDatabase(); !opened) return opened;
    return database_.update(plan);
}

Result<std::optional<ArchiveRecord>> FileArchive::recordById(int64_t id) {
    if (Result<> opened = openDatabase(); !opened) return Failure{opened.reason()};
    return database_.record(id);
}

Result<std::optional<ArchiveRecord>> FileArchive::unfinishedPlan(const std::string& planSha256) {
    if (Result<> opened = openDatabase(); !opened) return Failure{opened.reason()};
    // Two queries: first the id, then the record. An id of 0 gives an empty optional, not a
    // failure.
    const Result<int64_t> id = database_.unfinishedPlanId(planSha256);
    if (!id) return Failure{id.reason()};
    if (id.value() == 0) return std::optional<ArchiveRecord>();
    return database_.record(id.value());
}

Result<std::vector<ArchiveRecord>> FileArchive::runsOfPlan(int64_t planId) {
    if (Result<> opened = openDatabase(); !opened) return Failure{opened.reason()};
    ArchiveFilter filter;
    // The filter's planId selects only the runs made as steps of that plan, newest first.
    filter.planId = planId;
    return database_.list(filter);
}

Result<std::vector<RunTiming>> FileArchive::recentRunTimings(int count) {
    if (Result<> opened = openDatabase(); !opened) return Failure{opened.reason()};
    return database_.recentRunTimings(count);
}

std::string FileArchive::sha256(const std::string& bytes) const {
    // Gives the same digest form as the recorded digests, so a caller can compare a text with a
    // record.
    return sha256Of(bytes);
}

Result<ImportOutcome> FileArchive::importResults(const std::string& folder) {
    if (Result<> opened = openDatabase(); !opened) return Failure{opened.reason()};
    ImportOutcome outcome;
    QStringList found;
    // Walks every file, hidden ones too, in every subfolder. Only names ending in .RF, in any
    // case, are taken, and they are sorted by path, so a folder always imports in the same order.
    QDirIterator it(q(folder), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".RF", Qt::CaseInsensitive)) found << path;
    }
    found.sort();
    // The canonical path is empty when the archive folder does not exist, and then no file counts
    // as kept.
    const QString own = QDir(q(joinPath(folder_, kArchiveFolderName))).canonicalPath();
    for (const QString& file : found) {
        const std::string path = file.toStdString();
        // A run the archive kept before its database was set aside is recorded again where it
        // is; one still recorded is found by its digest below.
        const bool kept =
            !own.isEmpty() && QFileInfo(file).canonicalFilePath().startsWith(own + "/");
        QFile in(file);
        // The size is checked before reading, so a file over LineReader::kMaxFileBytes is never
        // loaded.
        if (in.size() > LineReader::kMaxFileBytes) {
            outcome.refused.push_back({path, "larger than any results file"});
            continue;
        }
        if (!in.open(QIODevice::ReadOnly)) {
            outcome.refused.push_back({path, in.errorString().toStdString()});
            continue;
        }
        const QByteArray bytes = in.readAll();
        const std::string text(bytes.constData(), size_t(bytes.size()));
        LineReader reader(text);
        ResultsTable table;
        TestIdentity identity;
        TestSetup setup;
        TestMode mode = TestMode::Standard;
        const Result<ResultsReadStatus> read =
            readResultsFile(reader, table, identity, setup, mode, delimiter_);
        // A file that cannot be read or parsed goes into refused and the loop goes on. Only
        // database and write failures end the import, and the files recorded before such a failure
        // stay recorded.
        if (!read) {
            outcome.refused.push_back({path, read.reason()});
            continue;
        }
        const std::string digest = sha256Of(text);
        const Result<int64_t> existing = database_.idOfResultsDigest(digest);
        if (!existing) return Failure{existing.reason()};
        // A file whose digest is already recorded goes into alreadyKept with that record's id.
        if (existing.value() != 0) {
            outcome.alreadyKept.push_back({path, existing.value()});
            continue;
        }
        ArchiveRecord r;
        r.kind = "run";
        const std::string written = utcOf(QFileInfo(file).lastModified());
        // The start comes from the date written inside the file, and the file's modification time
        // is used when that does not parse. The end is always the modification time.
        r.started = fileDateUtc(identity.dateTime);
        if (r.started.empty()) r.started = written;
        r.ended = written;
        r.title = identity.title;
        for (size_t i = 0; i < 8; ++i)
            if (!identity.notes[i].empty())
                r.notes += (r.notes.empty() ? "" : "\n") + identity.notes[i];
        r.mode = testModeName(mode);
        // Custom mode starts at the first point and finishes at the last point with a frequency
        // above 0, in row order: points 80, 200, 1000, 0 give 80 to 1000.
        if (isSingleFrequency(mode)) {
            r.startMhz = r.finishMhz = setup.currentFrequency;
        } else if (isCustom(mode)) {
            r.startMhz = r.finishMhz = setup.customPoints[0].frequency;
            for (const FrequencyLevel& row : setup.customPoints)
                if (row.frequency > 0) r.finishMhz = row.frequency;
        } else {
            r.startMhz = setup.startFrequency;
            r.finishMhz = setup.finishFrequency;
        }
        const ResultsSummary summary = summariseResults(table);
        r.points = summary.points;
        r.eutFailures = summary.eutFailures;
        r.eutFailureBands = summary.eutFailureBands;
        // A results file does not say how its run ended.
        r.endCode = kEndCodeNone;
        r.source = "imported";
        if (kept) {
            r.resultsFile = path;
            r.resultsSha256 = digest;
            // Dropping three characters removes ".RF" in any case. The neighbouring .STP and .PSC
            // names are looked for in upper case, and a .PSC file makes the record a pre-scan.
            const std::string stem = path.substr(0, path.size() - 3);
            if (QFileInfo::exists(q(stem + ".STP"))) {
                r.setupFile = stem + ".STP";
                r.setupSha256 = fileSha256(r.setupFile).valueOr(std::string());
            }
            if (QFileInfo::exists(q(stem + ".PSC"))) {
                r.kind = "prescan";
                r.preScanFile = stem + ".PSC";
                r.preScanSha256 = fileSha256(r.preScanFile).valueOr(std::string());
            }
            const Result<int64_t> id = database_.insert(r);
            if (!id) return Failure{id.reason()};
            r.id = id.value();
            outcome.recorded.push_back({path, r});
            continue;
        }
        // A file from outside the archive is copied in under a new stem. Its setup file is written
        // from the parsed setup, not copied.
        const Result<std::string> stem = newStem(r.started, r.title);
        if (!stem) return Failure{stem.reason()};
        r.resultsFile = stem.value() + ".RF";
        r.setupFile = stem.value() + ".STP";
        TextWriter setupOut;
        writeSetupBlock(setupOut, setup, mode);
        // The file as it was, byte for byte: its digest is the original's.
        if (Result<> copied = writeFileAtomically(r.resultsFile, text, PathNamedBy::Program);
            !copied)
            return Failure{copied.reason()};
        if (Result<> written =
                writeFileAtomically(r.setupFile, setupOut.text(), PathNamedBy::Program);
            !written)
            return Failure{written.reason()};
        r.resultsSha256 = digest;
        r.setupSha256 = sha256Of(setupOut.text());
        const Result<int64_t> id = database_.insert(r);
        if (!id) return Failure{id.reason()};
        r.id = id.value();
        outcome.recorded.push_back({path, r});
    }
    return outcome;
}

std::vector<ArchiveFileProblem> FileArchive::verify(const ArchiveRecord& r) {
    std::vector<ArchiveFileProblem> problems;
    const std::pair<const std::string*, const std::string*> files[] = {
        {&r.resultsFile, &r.resultsSha256},
        {&r.setupFile, &r.setupSha256},
        {&r.preScanFile, &r.preScanSha256}};
    for (const auto& [path, digest] : files) {
        // Each named file is reported as "missing", as the read failure's reason, or as "changed"
        // when its digest differs from the recorded one. An empty path is skipped.
        if (path->empty()) continue;
        if (!QFileInfo::exists(q(*path))) {
            problems.push_back({r.id, *path, "missing"});
            continue;
        }
        const Result<std::string> now = fileSha256(*path);
        if (!now)
            problems.push_back({r.id, *path, now.reason()});
        else if (now.value() != *digest)
            problems.push_back({r.id, *path, "changed"});
    }
    return problems;
}

Result<std::vector<ArchiveFileProblem>> FileArchive::verify() {
    if (Result<> opened = openDatabase(); !opened) return Failure{opened.reason()};
    const Result<std::vector<ArchiveRecord>> records = database_.list();
    if (!records) return Failure{records.reason()};
    std::vector<ArchiveFileProblem> problems;
    for (const ArchiveRecord& r : records.value()) {
        std::vector<ArchiveFileProblem> found = verify(r);
        problems.insert(problems.end(), found.begin(), found.end());
    }
    // std::sort is not stable, so the problems of one record can come in any order among
    // themselves.
    std::sort(problems.begin(), problems.end(),
              [](const ArchiveFileProblem& a, const ArchiveFileProblem& b) { return a.id < b.id; });
    return problems;
}

} // namespace vx
