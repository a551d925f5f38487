/*
 * Keeps the program's test archive as a SQLite file, one row per record in a records table plus a
 * plan_steps table for plan runs, read and written through a Qt SQL connection that each
 * ArchiveDatabase names for itself. open must succeed before any other call: it opens the file,
 * sets aside a file that is no archive of this program, refuses a newer schema, switches to WAL
 * journaling and migrates older schemas, and only then sets open_. kColumns, bindRecord and
 * readRecord must list the record's fields in one shared order, because writing binds by position
 * and reading takes values by index. Every write runs inside an immediate transaction that is
 * rolled back on any failure, so a record and its plan steps are stored together or not at all.
 */
#include "archive/archive_database.h"

#include "archive/archive_json.h"

#include <QAtomicInt>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <chrono>
#include <thread>

namespace vx {

namespace {

// Turns a standard string into the QString that Qt SQL binds and compares.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Reads any column value as text, as a standard string.
std::string s(const QVariant& v) {
    return v.toString().toStdString();
}

// Every record column, in the order the record's fields are listed; the first version's columns
// first.
const char* const kColumns[] = {"kind",
                                "started",
                                "ended",
                                "title",
                                "notes",
                                "mode",
                                "start_mhz",
                                "finish_mhz",
                                "points",
                                "eut_failures",
                                "eut_failure_bands",
                                "end_code",
                                "end_message",
                                "program_version",
                                "operator",
                                "host",
                                "virtual",
                                "synthesiser",
                                "orvid",
                                "cell_serial",
                                "cell_file",
                                "cell_sha256",
                                "setup_sha256",
                                "results_file",
                                "results_sha256",
                                "source",
                                "setup_file",
                                "prescan_file",
                                "prescan_sha256",
                                "level_vm",
                                "dwell_s",
                                "modulation",
                                "plan_id",
                                "plan_step",
                                "orientation",
                                "eut",
                                "criterion",
                                "verdict",
                                "plan_file"};
// The number of record columns, used to size bindRecord's array and the INSERT's list of
// placeholders.
constexpr int kColumnCount = int(sizeof kColumns / sizeof kColumns[0]);

// The column names joined as "kind, started, ended, ...", used both in INSERT and in SELECT "id, "
// + this, so reading and writing name the same columns in the same order.
QString columnList() {
    QStringList names;
    for (const char* c : kColumns) names << c;
    return names.join(", ");
}

// An end code equal to kEndCodeNone is stored as SQL NULL, and readRecord turns NULL back into
// kEndCodeNone; any other code is stored as its number.
QVariant endCodeValue(int code) {
    return code == kEndCodeNone ? QVariant() : QVariant(code);
}

// Binds one value per column by position, so each entry here must sit at the same index as its
// name in kColumns; an UPDATE adds the id after these.
void bindRecord(QSqlQuery& query, const ArchiveRecord& r) {
    // Bands are stored as JSON text, the installation flag as 0 or 1, and counts as 64-bit
    // integers.
    const QVariant values[kColumnCount] = {q(r.kind),
                                           q(r.started),
                                           q(r.ended),
                                           q(r.title),
                                           q(r.notes),
                                           q(r.mode),
                                           r.startMhz,
                                           r.finishMhz,
                                           qlonglong(r.points),
                                           qlonglong(r.eutFailures),
                                           q(bandsJson(r.eutFailureBands)),
                                           endCodeValue(r.endCode),
                                           q(r.endMessage),
                                           q(r.programVersion),
                                           q(r.operatorName),
                                           q(r.host),
                                           int(r.virtualInstallation),
                                           q(r.synthesiser),
                                           q(r.orvid),
                                           q(r.cellSerial),
                                           q(r.cellFile),
                                           q(r.cellSha256),
                                           q(r.setupSha256),
                                           q(r.resultsFile),
                                           q(r.resultsSha256),
                                           q(r.source),
                                           q(r.setupFile),
                                           q(r.preScanFile),
                                           q(r.preScanSha256),
                                           r.levelVm,
                                           qlonglong(r.dwellS),
                                           q(r.modulation),
                                           qlonglong(r.planId),
                                           r.planStep,
                                           q(r.orientation),
                                           q(r.eut),
                                           q(r.criterion),
                                           q(r.verdict),
                                           q(r.planFile)};
    // Positional binding: the first value fills the first "?", and so on.
    for (int i = 0; i < kColumnCount; ++i) query.addBindValue(values[i]);
}

// A row selected as "id, " + columnList().
ArchiveRecord readRecord(const QSqlQuery& query) {
    // Column 0 is the id; the columns after it follow kColumns, so i walks both in step.
    ArchiveRecord r;
    int i = 0;
    r.id = query.value(i++).toLongLong();
    r.kind = s(query.value(i++));
    r.started = s(query.value(i++));
    r.ended = s(query.value(i++));
    r.title = s(query.value(i++));
    r.notes = s(query.value(i++));
    r.mode = s(query.value(i++));
    r.startMhz = query.value(i++).toDouble();
    r.finishMhz = query.value(i++).toDouble();
    // Counts are read as 64-bit integers and narrowed to the 32-bit fields they were written from.
    r.points = uint32_t(query.value(i++).toLongLong());
    r.eutFailures = uint32_t(query.value(i++).toLongLong());
    r.eutFailureBands = bandsFromJson(s(query.value(i++)));
    const QVariant code = query.value(i++);
    // NULL means the run recorded no end code.
    r.endCode = code.isNull() ? kEndCodeNone : code.toInt();
    r.endMessage = s(query.value(i++));
    r.programVersion = s(query.value(i++));
    r.operatorName = s(query.value(i++));
    r.host = s(query.value(i++));
    // Any non-zero stored value reads as a virtual installation.
    r.virtualInstallation = query.value(i++).toInt() != 0;
    r.synthesiser = s(query.value(i++));
    r.orvid = s(query.value(i++));
    r.cellSerial = s(query.value(i++));
    r.cellFile = s(query.value(i++));
    r.cellSha256 = s(query.value(i++));
    r.setupSha256 = s(query.value(i++));
    r.resultsFile = s(query.value(i++));
    r.resultsSha256 = s(query.value(i++));
    r.source = s(query.value(i++));
    r.setupFile = s(query.value(i++));
    r.preScanFile = s(query.value(i++));
    r.preScanSha256 = s(query.value(i++));
    r.levelVm = query.value(i++).toDouble();
    r.dwellS = uint32_t(query.value(i++).toLongLong());
    r.modulation = s(query.value(i++));
    r.planId = query.value(i++).toLongLong();
    r.planStep = query.value(i++).toInt();
    r.orientation = s(query.value(i++));
    r.eut = s(query.value(i++));
    r.criterion = s(query.value(i++));
    r.verdict = s(query.value(i++));
    r.planFile = s(query.value(i++));
    return r;
}

// Builds "what: reason", for example "Cannot write: " followed by SQLite's text, putting "unknown
// error" in place of an empty driver text so the message never ends in a bare colon.
std::string sqlFailure(const std::string& what, const QSqlError& error) {
    std::string text = error.text().toStdString();
    if (text.empty()) text = "unknown error";
    return what + ": " + text;
}

// The first version's table. Later versions change it only by migration steps.
const char* const kSchemaVersion1 = R"(CREATE TABLE records (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    kind TEXT NOT NULL,
    started TEXT NOT NULL,
    ended TEXT NOT NULL,
    title TEXT NOT NULL DEFAULT '',
    notes TEXT NOT NULL DEFAULT '',
    mode TEXT NOT NULL DEFAULT '',
    start_mhz REAL,
    finish_mhz REAL,
    points INTEGER NOT NULL DEFAULT 0,
    eut_failures INTEGER NOT NULL DEFAULT 0,
    eut_failure_bands TEXT NOT NULL DEFAULT '[]',
    end_code INTEGER,
    end_message TEXT NOT NULL DEFAULT '',
    program_version TEXT NOT NULL DEFAULT '',
    operator TEXT NOT NULL DEFAULT '',
    host TEXT NOT NULL DEFAULT '',
    virtual INTEGER NOT NULL DEFAULT 0,
    synthesiser TEXT NOT NULL DEFAULT '',
    orvid TEXT NOT NULL DEFAULT '',
    cell_serial TEXT NOT NULL DEFAULT '',
    cell_file TEXT NOT NULL DEFAULT '',
    cell_sha256 TEXT NOT NULL DEFAULT '',
    setup_sha256 TEXT NOT NULL DEFAULT '',
    results_file TEXT NOT NULL DEFAULT '',
    results_sha256 TEXT NOT NULL DEFAULT '',
    source TEXT NOT NULL DEFAULT 'run'
))";

// Each step takes the schema from version n - 1 to n; index 0 is version 1.
const std::vector<std::vector<const char*>> kMigrations = {
    {kSchemaVersion1},
    {"ALTER TABLE records ADD COLUMN setup_file TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE records ADD COLUMN prescan_file TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE records ADD COLUMN prescan_sha256 TEXT NOT NULL DEFAULT ''",
     "CREATE INDEX records_started ON records (started)",
     "CREATE INDEX records_results_sha256 ON records (results_sha256)"},
    {"ALTER TABLE records ADD COLUMN level_vm REAL NOT NULL DEFAULT 0",
     "ALTER TABLE records ADD COLUMN dwell_s INTEGER NOT NULL DEFAULT 0",
     "ALTER TABLE records ADD COLUMN modulation TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE records ADD COLUMN plan_id INTEGER NOT NULL DEFAULT 0",
     "ALTER TABLE records ADD COLUMN plan_step INTEGER NOT NULL DEFAULT 0",
     "ALTER TABLE records ADD COLUMN orientation TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE records ADD COLUMN eut TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE records ADD COLUMN criterion TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE records ADD COLUMN verdict TEXT NOT NULL DEFAULT ''",
     "ALTER TABLE records ADD COLUMN plan_file TEXT NOT NULL DEFAULT ''",
     R"(CREATE TABLE plan_steps (
    plan_id INTEGER NOT NULL,
    step INTEGER NOT NULL,
    orientation TEXT NOT NULL DEFAULT '',
    setup TEXT NOT NULL DEFAULT '',
    level_vm REAL NOT NULL DEFAULT 0,
    modulation TEXT NOT NULL DEFAULT '',
    status TEXT NOT NULL DEFAULT 'not run',
    record_id INTEGER NOT NULL DEFAULT 0,
    PRIMARY KEY (plan_id, step)
))",
     "CREATE INDEX records_plan_id ON records (plan_id)"},
};
// Fails to compile when the schema version changes, so a new version cannot be declared without a
// migration step for it in kMigrations.
static_assert(kArchiveSchemaVersion == 3);

// A free name beside path for a file set aside: "archive.sqlite.set-aside-20261214T020409Z",
// with "-2" and on when that is taken.
QString setAsideName(const QString& path) {
    // The UTC time of the moment, to the second, makes the name; a clash within that second moves
    // on to "-2", "-3" and so on.
    const QString stamp = QDateTime::currentDateTimeUtc().toString("yyyyMMdd'T'HHmmss'Z'");
    QString name = path + ".set-aside-" + stamp;
    // A name counts as taken when either the file or its "-wal" journal exists, because open
    // renames the journal files to the same name plus their suffix.
    for (int n = 2; QFileInfo::exists(name) || QFileInfo::exists(name + "-wal"); ++n)
        name = path + ".set-aside-" + stamp + "-" + QString::number(n);
    return name;
}

} // namespace

// Returns an empty string for a valid date and a message otherwise; both the length and Qt's parse
// must pass, so any text not exactly ten characters long is refused even when Qt would read it.
std::string archiveDateProblem(const std::string& date) {
    const QDate d = QDate::fromString(q(date), "yyyy-MM-dd");
    if (date.size() != 10 || !d.isValid())
        return "\"" + date + "\" is not a date of the form YYYY-MM-DD";
    return {};
}

// Each instance takes the next number from a counter shared by all instances, giving connection
// names "archive-0", "archive-1" and so on, so two archives open at once never share a Qt SQL
// connection.
ArchiveDatabase::ArchiveDatabase() {
    static QAtomicInt next;
    connection_ = "archive-" + QString::number(next.fetchAndAddRelaxed(1));
}

// Closing here releases the Qt SQL connection this instance registered under its name.
ArchiveDatabase::~ArchiveDatabase() {
    close();
}

// Does nothing when no connection of this name is registered, so it can be called before open or
// twice.
void ArchiveDatabase::close() {
    if (!QSqlDatabase::contains(connection_)) return;
    {
        // The handle lives only inside this block: Qt removes a connection cleanly only when no
        // QSqlDatabase copy of it is still alive.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
    open_ = false;
}

// Runs one statement without bound values; a failure message starts with at most the first 60
// characters of the statement.
Result<> ArchiveDatabase::exec(const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec(statement))
        return Failure{sqlFailure(statement.left(60).toStdString(), query.lastError())};
    return {};
}

// Why the open database is no archive of ours, in problem; a failure when it could not be asked.
Result<> ArchiveDatabase::check(std::string& problem) {
    // Takes the connection without opening it again; open has opened it already.
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    // Reading anything at all finds a file that is not a database. Only SQLite's own word that
    // the file is no database, or a damaged one, sets it aside: a full disk, a folder that cannot
    // be written or a file that cannot be opened is a failure of this open, not of the archive.
    if (!query.exec("PRAGMA quick_check") || !query.next()) {
        const QSqlError error = query.lastError();
        bool isNumber = false;
        // SQLite's extended error codes keep the primary code in the low byte, so masking with
        // 0xff compares the primary code only; an error without a numeric code counts as a failure
        // of this open.
        const int code = error.nativeErrorCode().toInt(&isNumber) & 0xff;
        constexpr int kSqliteCorrupt = 11, kSqliteNotADatabase = 26;
        if (!isNumber || (code != kSqliteCorrupt && code != kSqliteNotADatabase))
            return Failure{sqlFailure("Cannot read it", error)};
        // A readable answer, not a failure: the caller sets the file aside.
        problem = "it is not a readable SQLite database (" + error.text().toStdString() + ")";
        return {};
    }
    // quick_check answers with the single row "ok" when it finds nothing wrong.
    if (query.value(0).toString() != "ok") {
        problem = "it fails the integrity check (" + s(query.value(0)) + ")";
        return {};
    }
    // One statement, so one look at the file: another program making the archive at this moment
    // commits its table and its id together.
    if (!query.exec("SELECT application_id, (SELECT count(*) FROM sqlite_master) "
                    "FROM pragma_application_id") ||
        !query.next())
        return Failure{sqlFailure("Cannot read the application id", query.lastError())};
    // An application id of 0 with no objects is a new, empty file that migrate will stamp as an
    // archive; an id of 0 on a file holding tables is someone else's database.
    const int32_t id = query.value(0).toInt();
    const int64_t objects = query.value(1).toLongLong();
    if (id != kArchiveApplicationId && (id != 0 || objects > 0))
        problem = "it is not a test archive of this program (another program's database)";
    return {};
}

// Returns a failure when the archive cannot be used; when the file at path was moved aside and a
// new archive started in its place, setAside holds the message to show and the open still
// succeeds.
Result<> ArchiveDatabase::open(const std::string& path, std::string& setAside) {
    close();
    setAside.clear();
    path_ = path;
    const QString file = q(path);
    // At most two passes: the first may move an unusable file aside, and the second opens a new,
    // empty file at the same path.
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", connection_);
            if (!db.isValid())
                return Failure{"The SQLite driver of Qt SQL (QSQLITE) is not installed"};
            db.setDatabaseName(file);
            // Makes SQLite wait up to the timeout for another program's lock before answering
            // "busy".
            db.setConnectOptions("QSQLITE_BUSY_TIMEOUT=" + QString::number(kArchiveBusyTimeoutMs));
            if (!db.open())
                return Failure{
                    sqlFailure("Cannot open the test archive \"" + path + "\"", db.lastError())};
        }
        std::string problem;
        // A failure to read the file at all stops the open, and the file is left where it is.
        if (Result<> checked = check(problem); !checked) {
            close();
            return Failure{"The test archive \"" + path + "\": " + checked.reason()};
        }
        if (problem.empty()) break;
        // Not ours to write or delete: moved out of the way, with its journal files.
        close();
        const QString aside = setAsideName(file);
        if (!QFile::rename(file, aside))
            return Failure{"The test archive \"" + path + "\" cannot be used: " + problem +
                           "; and it cannot be set aside"};
        // The journal files follow the main file under the new name; a failure to move them does
        // not stop the open.
        for (const char* companion : {"-wal", "-shm"})
            if (QFileInfo::exists(file + companion))
                QFile::rename(file + companion, aside + companion);
        setAside = "The test archive \"" + path + "\" cannot be used: " + problem +
                   ". It is kept as \"" + aside.toStdString() +
                   "\" and a new archive is started; the runs kept before are recorded in it "
                   "again by veltrix3 archive import \"" +
                   QFileInfo(file).absolutePath().toStdString() + "/archive\".";
    }
    // A newer program's archive is not ours to change, not even its journal mode.
    {
        // The version is read before anything is written, so a newer program's file is left
        // untouched, including its journal mode.
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        if (!query.exec("PRAGMA user_version") || !query.next()) {
            const std::string why =
                sqlFailure("Cannot read the archive's schema version", query.lastError());
            // The query is released before close so that no statement is still using the
            // connection when it is removed.
            query = QSqlQuery();
            close();
            return Failure{why};
        }
        if (const int version = query.value(0).toInt(); version > kArchiveSchemaVersion) {
            query = QSqlQuery();
            close();
            return Failure{"The test archive \"" + path +
                           "\" was written by a newer program (schema " + std::to_string(version) +
                           "); it is left as it is"};
        }
    }
    // WAL mode is set before migrating, so the migration is already written through the WAL
    // journal.
    if (Result<> wal = enterWalMode(); !wal) {
        close();
        return wal;
    }
    if (Result<> migrated = migrate(); !migrated) {
        close();
        return migrated;
    }
    // Only now do the reading and writing methods accept calls.
    open_ = true;
    return {};
}

// True while the archive is open and SQLite's "-wal" journal file exists beside it.
bool ArchiveDatabase::logInPlace() const {
    return open_ && QFileInfo::exists(q(path_) + "-wal");
}

Result<> ArchiveDatabase::enterWalMode() {
    // The switch needs the file to itself for a moment. While another program opens or writes it,
    // SQLite answers "locked" at once rather than waiting, so this waits as a write would.
    const auto giveUp =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kArchiveBusyTimeoutMs);
    // Retries every 20 ms until the busy timeout has passed; any error other than busy or locked
    // fails at once.
    for (;;) {
        QSqlError error;
        {
            QSqlQuery query(QSqlDatabase::database(connection_, false));
            // Setting journal_mode returns a row naming the mode, so a successful exec is followed
            // by a row to read.
            if (query.exec("PRAGMA journal_mode=WAL") && query.next()) return {};
            error = query.lastError();
        }
        constexpr int kSqliteBusy = 5, kSqliteLocked = 6;
        // The primary result code, taken from the low byte of SQLite's extended code.
        const int code = error.nativeErrorCode().toInt() & 0xff;
        if ((code != kSqliteBusy && code != kSqliteLocked) ||
            std::chrono::steady_clock::now() >= giveUp)
            return Failure{
                sqlFailure("Cannot put the test archive \"" + path_ + "\" in WAL mode", error)};
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

Result<> ArchiveDatabase::migrate() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // Immediate: two programs opening a new archive at once migrate it once.
    if (Result<> begun = exec("BEGIN IMMEDIATE"); !begun) return begun;
    QSqlQuery query(db);
    // The version is read while holding the write lock, so it is the version left by any other
    // program's migration that has committed.
    if (!query.exec("PRAGMA user_version") || !query.next()) {
        ignoreFailure(exec("ROLLBACK"));
        return Failure{sqlFailure("Cannot read the archive's schema version", query.lastError())};
    }
    const int version = query.value(0).toInt();
    query.finish();
    // This is checked again under the lock because the file may have changed since open read its
    // version.
    if (version > kArchiveSchemaVersion) {
        ignoreFailure(exec("ROLLBACK"));
        return Failure{"The test archive \"" + path_ +
                       "\" was written by a newer program (schema " + std::to_string(version) +
                       "); it is left as it is"};
    }
    // From version v, steps v up to the current version minus one run in turn; for example, a new
    // file at version 0 runs all three, and a file at version 2 runs only index 2.
    for (int step = version; step < kArchiveSchemaVersion; ++step) {
        for (const char* statement : kMigrations[size_t(step)]) {
            if (Result<> done = exec(statement); !done) {
                ignoreFailure(exec("ROLLBACK"));
                return Failure{"Cannot bring the test archive to schema " +
                               std::to_string(step + 1) + ": " + done.reason()};
            }
        }
    }
    // The ids are stamped only when a migration ran, inside the same transaction, so a failed
    // migration leaves both the schema and its version as they were.
    if (version < kArchiveSchemaVersion) {
        if (Result<> set = exec("PRAGMA application_id=" + QString::number(kArchiveApplicationId));
            !set) {
            ignoreFailure(exec("ROLLBACK"));
            return set;
        }
        if (Result<> set = exec("PRAGMA user_version=" + QString::number(kArchiveSchemaVersion));
            !set) {
            ignoreFailure(exec("ROLLBACK"));
            return set;
        }
    }
    if (Result<> done = exec("COMMIT"); !done) {
        ignoreFailure(exec("ROLLBACK"));
        return done;
    }
    return {};
}

// Inside a transaction: the record's row (a new one when id is 0, which then gets the new id) and
// a plan run's steps.
Result<> ArchiveDatabase::writeRecord(const ArchiveRecord& record, int64_t& id) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery query(db);
    if (id == 0) {
        QStringList marks;
        // One "?" for each column, in kColumns order, matching bindRecord.
        for (int i = 0; i < kColumnCount; ++i) marks << "?";
        query.prepare("INSERT INTO records (" + columnList() + ") VALUES (" + marks.join(", ") +
                      ")");
        bindRecord(query, record);
    } else {
        QStringList sets;
        for (const char* c : kColumns) sets << QString(c) + " = ?";
        query.prepare("UPDATE records SET " + sets.join(", ") + " WHERE id = ?");
        bindRecord(query, record);
        // The id fills the final "?" of "WHERE id = ?", after every column's value.
        query.addBindValue(qlonglong(id));
    }
    if (!query.exec()) return Failure{sqlFailure("Cannot write", query.lastError())};
    // An insert hands back SQLite's new row id; an update that changed no row means the id does
    // not exist.
    if (id == 0)
        id = query.lastInsertId().toLongLong();
    else if (query.numRowsAffected() != 1)
        return Failure{"Cannot write: no record has the id " + std::to_string(id)};
    // The record's statement is finished before the steps are written on the same connection.
    query.finish();
    // Only plan records have steps; for any other kind the steps table is not touched.
    if (record.kind != "plan") return {};
    QSqlQuery steps(db);
    // The plan's steps are replaced as a whole: the old rows are deleted, then every step in the
    // record is inserted, so a step dropped from the record disappears from the table.
    steps.prepare("DELETE FROM plan_steps WHERE plan_id = ?");
    steps.addBindValue(qlonglong(id));
    if (!steps.exec()) return Failure{sqlFailure("Cannot write", steps.lastError())};
    steps.prepare("INSERT INTO plan_steps (plan_id, step, orientation, setup, level_vm, "
                  "modulation, status, record_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    // The one prepared statement is executed once for each step, with its eight values bound
    // afresh each time.
    for (const PlanStepRecord& step : record.planSteps) {
        steps.addBindValue(qlonglong(id));
        steps.addBindValue(step.step);
        steps.addBindValue(q(step.orientation));
        steps.addBindValue(q(step.setup));
        steps.addBindValue(step.levelVm);
        steps.addBindValue(q(step.modulation));
        steps.addBindValue(q(step.status));
        steps.addBindValue(qlonglong(step.recordId));
        if (!steps.exec()) return Failure{sqlFailure("Cannot write", steps.lastError())};
    }
    return {};
}

// Returns the new record's id; on any failure the transaction is rolled back and nothing is
// stored.
Result<int64_t> ArchiveDatabase::insert(const ArchiveRecord& record) {
    if (!open_) return Failure{"The test archive is not open"};
    if (Result<> begun = exec("BEGIN IMMEDIATE"); !begun)
        return Failure{"Cannot write to the test archive \"" + path_ + "\": " + begun.reason()};
    int64_t id = 0;
    if (Result<> written = writeRecord(record, id); !written) {
        ignoreFailure(exec("ROLLBACK"));
        return Failure{"The test archive \"" + path_ + "\": " + written.reason()};
    }
    if (Result<> done = exec("COMMIT"); !done) {
        ignoreFailure(exec("ROLLBACK"));
        return Failure{"Cannot write to the test archive \"" + path_ + "\": " + done.reason()};
    }
    return id;
}

Result<> ArchiveDatabase::update(const ArchiveRecord& record) {
    if (!open_) return Failure{"The test archive is not open"};
    // An id of 0 would make writeRecord insert a new row, so it is refused here.
    if (record.id == 0) return Failure{"Cannot write a record without its id"};
    if (Result<> begun = exec("BEGIN IMMEDIATE"); !begun)
        return Failure{"Cannot write to the test archive \"" + path_ + "\": " + begun.reason()};
    int64_t id = record.id;
    if (Result<> written = writeRecord(record, id); !written) {
        ignoreFailure(exec("ROLLBACK"));
        return Failure{"The test archive \"" + path_ + "\": " + written.reason()};
    }
    if (Result<> done = exec("COMMIT"); !done) {
        ignoreFailure(exec("ROLLBACK"));
        return Failure{"Cannot write to the test archive \"" + path_ + "\": " + done.reason()};
    }
    return {};
}

// Fills record.planSteps from the table, ordered by step number; for a record that is not a plan,
// the list is left empty.
Result<> ArchiveDatabase::readPlanSteps(ArchiveRecord& record) {
    record.planSteps.clear();
    if (record.kind != "plan") return {};
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    query.prepare("SELECT step, orientation, setup, level_vm, modulation, status, record_id FROM "
                  "plan_steps WHERE plan_id = ? ORDER BY step");
    query.addBindValue(qlonglong(record.id));
    if (!query.exec())
        return Failure{
            sqlFailure("Cannot read the test archive \"" + path_ + "\"", query.lastError())};
    while (query.next()) {
        PlanStepRecord step;
        step.step = query.value(0).toInt();
        step.orientation = s(query.value(1));
        step.setup = s(query.value(2));
        step.levelVm = query.value(3).toDouble();
        step.modulation = s(query.value(4));
        step.status = s(query.value(5));
        step.recordId = query.value(6).toLongLong();
        record.planSteps.push_back(std::move(step));
    }
    return {};
}

// Returns at most count timings from the newest qualifying runs, each with its points, dwell and
// elapsed seconds.
Result<std::vector<RunTiming>> ArchiveDatabase::recentRunTimings(int count) {
    if (!open_) return Failure{"The test archive is not open"};
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    // A record before schema 3 has no dwell, so it tells nothing of a point's time.
    query.prepare("SELECT points, dwell_s, started, ended, virtual FROM records WHERE kind = 'run' "
                  "AND source = 'run' AND end_code = 0 AND points > 0 AND dwell_s > 0 AND mode IN "
                  "('Standard', 'Custom') "
                  "ORDER BY id DESC");
    if (!query.exec())
        return Failure{
            sqlFailure("Cannot read the test archive \"" + path_ + "\"", query.lastError())};
    std::vector<RunTiming> timings;
    // Empty until the first qualifying row is read; that newest row decides whether only virtual
    // or only real installations' runs are gathered, so the two kinds of timing are not mixed.
    std::optional<bool> kind;
    while (query.next() && int(timings.size()) < count) {
        const bool isVirtual = query.value(4).toInt() != 0;
        if (!kind) kind = isVirtual;
        if (isVirtual != *kind) continue;
        const QDateTime started = QDateTime::fromString(query.value(2).toString(), Qt::ISODate);
        const QDateTime ended = QDateTime::fromString(query.value(3).toString(), Qt::ISODate);
        // Rows with times that cannot be parsed, or that end before they start, give no timing;
        // for example, a start at 10:00:00 and an end at 10:05:30 give 330 seconds.
        if (!started.isValid() || !ended.isValid() || ended < started) continue;
        timings.push_back({uint32_t(query.value(0).toLongLong()),
                           uint32_t(query.value(1).toLongLong()), double(started.secsTo(ended))});
    }
    return timings;
}

// Returns the id of the newest plan record that has not ended, or 0 when there is none.
Result<int64_t> ArchiveDatabase::unfinishedPlanId(const std::string& planSha256) {
    if (!open_) return Failure{"The test archive is not open"};
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    // Without a digest, only a plan with a step still marked "running" counts; with a digest, only
    // a plan whose setup_sha256 equals it.
    if (planSha256.empty()) {
        query.prepare("SELECT id FROM records WHERE kind = 'plan' AND ended = '' AND id IN "
                      "(SELECT plan_id FROM plan_steps WHERE status = 'running') "
                      "ORDER BY id DESC LIMIT 1");
    } else {
        query.prepare("SELECT id FROM records WHERE kind = 'plan' AND ended = '' AND "
                      "setup_sha256 = ? ORDER BY id DESC LIMIT 1");
        query.addBindValue(q(planSha256));
    }
    if (!query.exec())
        return Failure{
            sqlFailure("Cannot read the test archive \"" + path_ + "\"", query.lastError())};
    return query.next() ? int64_t(query.value(0).toLongLong()) : int64_t(0);
}

// Records that match every filter that is set, newest start first, with equal start times ordered
// by id, each returned with its plan steps.
Result<std::vector<ArchiveRecord>> ArchiveDatabase::list(const ArchiveFilter& filter) {
    if (!open_) return Failure{"The test archive is not open"};
    QString sql = "SELECT id, " + columnList() + " FROM records";
    QStringList where;
    QVariantList values;
    if (!filter.since.empty()) {
        where << "started >= ?";
        values << q(filter.since);
    }
    if (!filter.until.empty()) {
        // Up to the end of that day: every time of it sorts before the next day.
        where << "started < ?";
        // The until date is moved to the next day and compared as text: day D becomes D+1, and any
        // start time on D, such as "DT23:59:59", sorts below "D+1". The date is parsed in the form
        // archiveDateProblem accepts.
        values << QDate::fromString(q(filter.until), "yyyy-MM-dd").addDays(1).toString(Qt::ISODate);
    }
    // The text is matched below: SQLite's lower() knows only ASCII letters.
    if (filter.failedOnly) where << "eut_failures > 0";
    if (filter.planId != 0) {
        where << "plan_id = ?";
        values << qlonglong(filter.planId);
    }
    if (!where.isEmpty()) sql += " WHERE " + where.join(" AND ");
    sql += " ORDER BY started DESC, id DESC";
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& v : values) query.addBindValue(v);
    if (!query.exec())
        return Failure{
            sqlFailure("Cannot read the test archive \"" + path_ + "\"", query.lastError())};
    std::vector<ArchiveRecord> records;
    const QString text = q(filter.text);
    // Qt compares case-insensitively beyond ASCII; a record passes when any one of these six
    // fields contains the text.
    auto holdsText = [&](const ArchiveRecord& r) {
        for (const std::string* field :
             {&r.title, &r.notes, &r.mode, &r.endMessage, &r.orientation, &r.eut})
            if (q(*field).contains(text, Qt::CaseInsensitive)) return true;
        return false;
    };
    while (query.next()) {
        ArchiveRecord r = readRecord(query);
        if (text.isEmpty() || holdsText(r)) records.push_back(std::move(r));
    }
    // The query is finished before readPlanSteps runs its own query on the same connection.
    query.finish();
    // Steps are read after all the rows are collected; a failure here drops the whole list and
    // returns only the reason.
    for (ArchiveRecord& r : records)
        if (Result<> read = readPlanSteps(r); !read) return Failure{read.reason()};
    return records;
}

// Returns an empty optional when no record has the id, which is not a failure.
Result<std::optional<ArchiveRecord>> ArchiveDatabase::record(int64_t id) {
    if (!open_) return Failure{"The test archive is not open"};
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare("SELECT id, " + columnList() + " FROM records WHERE id = ?");
    query.addBindValue(qlonglong(id));
    if (!query.exec())
        return Failure{
            sqlFailure("Cannot read the test archive \"" + path_ + "\"", query.lastError())};
    if (!query.next()) return std::optional<ArchiveRecord>();
    ArchiveRecord r = readRecord(query);
    query.finish();
    if (Result<> read = readPlanSteps(r); !read) return Failure{read.reason()};
    return std::optional<ArchiveRecord>(std::move(r));
}

// Returns the oldest record whose results file has this SHA-256 digest, or 0 when there is none.
Result<int64_t> ArchiveDatabase::idOfResultsDigest(const std::string& sha256) {
    if (!open_) return Failure{"The test archive is not open"};
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.prepare("SELECT id FROM records WHERE results_sha256 = ? ORDER BY id LIMIT 1");
    query.addBindValue(q(sha256));
    if (!query.exec())
        return Failure{
            sqlFailure("Cannot read the test archive \"" + path_ + "\"", query.lastError())};
    return query.next() ? int64_t(query.value(0).toLongLong()) : int64_t(0);
}

// The number of rows in the records table, plans included.
Result<int64_t> ArchiveDatabase::count() {
    if (!open_) return Failure{"The test archive is not open"};
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!query.exec("SELECT count(*) FROM records") || !query.next())
        return Failure{
            sqlFailure("Cannot read the test archive \"" + path_ + "\"", query.lastError())};
    return int64_t(query.value(0).toLongLong());
}

} // namespace vx
