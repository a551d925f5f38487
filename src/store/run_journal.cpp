/*
 * Keeps a run's results in a text journal that survives a crash, and reads it back. RunJournalLock
 * holds a non-blocking exclusive flock on a ".lock" file beside the journal. RunJournalWriter
 * claims that lock, and create() writes the head under a temporary name, syncs it and hard-links
 * it into place. Each append call then adds one synced line that ends in the run's random tag.
 * readRunJournalFile loads the bytes within a size bound, and readRunJournal drops a torn last
 * line, checks the head and replays lines in order until the first line it cannot use.
 * keepRunJournalAside moves a journal to a time-stamped name without replacing any file.
 */
#include "store/run_journal.h"

#include "platform/formats.h"
#include "store/atomic_file.h"
#include "store/setup_block.h"
#include "store/text_file.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vx {

namespace {

// readHead compares this whole line, so changing it makes every existing journal read as "not a
// run journal".
const char* const kFirstLine = "Veltrix3 run journal";
const char* const kPointsLine = "Points";

// Shortest text that reads back as the same value.
template <class T> std::string exact(T v) {
    // std::to_chars without a format gives the shortest text that reads back exactly, far under 64
    // bytes for any float, double or integer; the result is not NUL-terminated, so r.ptr marks its
    // end.
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

// The whole text must be consumed, so "12x" and "" fail, and from_chars rejects a leading '+' or
// space; a value outside T's range fails too, so "300" read into a uint8_t is refused.
template <class T> bool readExact(std::string_view text, T& v) {
    if (text.empty()) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Gives, for example, Cannot open file "/x/y.lock": followed by the system's text for err.
std::string systemError(const char* what, const std::string& path, int err) {
    return std::string(what) + " \"" + path + "\": " + std::strerror(err);
}

// The reason names the step and the path; the error number goes with it.
Failure systemFailure(const char* what, const std::string& path, int err) {
    return failure(systemError(what, path, err), err);
}

// Splits on every ';' and keeps empty fields: "R;1;;" gives "R", "1", "", "", and a line without
// ';' gives one field.
std::vector<std::string_view> fields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    for (;;) {
        const size_t semi = line.find(';', start);
        out.push_back(line.substr(start, semi == std::string_view::npos ? semi : semi - start));
        if (semi == std::string_view::npos) return out;
        start = semi + 1;
    }
}

// A new or removed name lasts only once its folder is synced.
void syncFolderOf(const std::string& path) {
    // The folder keeps its trailing slash ("/a/b.journal" gives "/a/"), and a bare name syncs ".";
    // a folder that cannot be opened is simply not synced.
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    ::fsync(dir);
    ::close(dir);
}

// Tells a line that carries another run's tag (Foreign) from a merely malformed one: it must be
// exactly 16 lowercase hex digits.
bool looksLikeTag(std::string_view field) {
    return field.size() == 16 &&
           field.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// Returns empty both when the prefix is missing and when nothing follows it; readHead rejects both
// alike.
std::string afterPrefix(const std::string& line, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return line.compare(0, n, prefix) == 0 ? line.substr(n) : std::string();
}

} // namespace

RunJournalLock::~RunJournalLock() {
    release();
}

// Releases any lock already held first, so a second take leaves no descriptor open. The lock lasts
// exactly as long as fd_ stays open.
Result<RunJournalLock::Outcome> RunJournalLock::take(const std::string& journalPath) {
    release();
    const std::string path = journalPath + ".lock";
    // Never through a planted link; the file stays for good, as removing a lock file races.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return systemFailure("Cannot open file", path, errno);
    // flock locks belong to the open file description, so another RunJournalLock in this same
    // process also gets EWOULDBLOCK, reported as InUse.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) return Outcome::InUse;
        return systemFailure("Cannot lock file", path, err);
    }
    fd_ = fd;
    return Outcome::Taken;
}

void RunJournalLock::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

RunJournalWriter::~RunJournalWriter() {
    close();
}

// path_ is set only on Taken; InUse or a failure leaves the writer without a path, because close()
// has already dropped any earlier journal and lock.
Result<RunJournalLock::Outcome> RunJournalWriter::claim(const std::string& path) {
    close();
    Result<RunJournalLock::Outcome> outcome = lock_.take(path);
    if (outcome && outcome.value() == RunJournalLock::Outcome::Taken) path_ = path;
    return outcome;
}

Result<> RunJournalWriter::create(const std::string& path, const RunJournalHead& head) {
    // Reclaims when no lock is held or it is for another path; claim's close() then drops the open
    // journal.
    if (!lock_.held() || path_ != path) {
        const Result<RunJournalLock::Outcome> claimed = claim(path);
        if (!claimed) return Failure{claimed.reason(), claimed.systemError()};
        if (claimed.value() == RunJournalLock::Outcome::InUse)
            return failure("\"" + path + "\" is in use by another running program");
    }
    // Once this runs, a failure below leaves the lock held but no journal open, and append then
    // writes nothing and reports success.
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    // Without a random source the journal is written as before tags: still one run's, unchecked.
    tag_ = unpredictableHex().valueOr(std::string());
    TextWriter out;
    out.line(kFirstLine);
    out.line("Started;" + exact(head.startTime));
    // The title is one line of the journal whatever it holds.
    std::string title = head.title;
    for (char& c : title)
        if (c == '\r' || c == '\n') c = ' ';
    out.line("Title;" + title);
    out.line(std::string("Pre-Scan;") + (head.preScanAcquisition ? "1" : "0"));
    writeSetupBlock(out, head.setup, head.mode);
    // The head's last line carries the tag, which readHead takes from here to check every later
    // line.
    out.line(tag_.empty() ? std::string(kPointsLine) : std::string(kPointsLine) + ";" + tag_);

    // The head complete and synced under a name of its own, then given the journal's name only
    // if nothing is there: a journal left by another run is never replaced.
    const std::string temporary = path + "." + (tag_.empty() ? "head" : tag_) + ".tmp";
    // O_EXCL makes a leftover temporary of the same name fail instead of being reused. The tag in
    // the name keeps two runs apart; without a tag the name is path + ".head.tmp".
    const int fd = ::open(temporary.c_str(),
                          O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return systemFailure("Cannot create file", path, errno);
    // Closes and removes the temporary; the journal's own name was never made, and the reason
    // names path, not the temporary.
    auto discard = [&](const char* what, int err) {
        ::close(fd);
        ::unlink(temporary.c_str());
        return systemFailure(what, path, err);
    };
    if (Result<> written = writeWhole(fd, out.text()); !written)
        return discard("Cannot write file", written.systemError());
    if (::fsync(fd) != 0) return discard("Cannot write file", errno);
    // link fails with EEXIST when any file already holds the name, which is what stops a journal
    // being replaced. fd stays valid after the unlink because it now refers to the file named
    // path.
    if (::link(temporary.c_str(), path.c_str()) != 0) return discard("Cannot create file", errno);
    ::unlink(temporary.c_str());
    // Runs after both the link and the unlink, so the new name is durable before create returns.
    syncFolderOf(path);
    fd_ = fd;
    return {};
}

// Closes the descriptor but keeps the lock and path_: later appends write nothing, and remove()
// still deletes the file. path_ comes only from claim, so claim must come first.
void RunJournalWriter::adopt() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

Result<> RunJournalWriter::append(const std::string& line) {
    // With no open journal, success without writing, so callers may append whatever the state.
    if (fd_ < 0) return {};
    // One write per line: a line is torn only when the process dies inside it.
    const std::string text = (tag_.empty() ? line : line + ";" + tag_) + "\r\n";
    if (Result<> written = writeWhole(fd_, text); !written)
        return systemFailure("Cannot write file", path_, written.systemError());
    // Each line is on disk before the call returns, at the cost of one data sync per point.
    if (::fdatasync(fd_) != 0) return systemFailure("Cannot write file", path_, errno);
    return {};
}

Result<> RunJournalWriter::appendResult(uint32_t number, const ResultRecord& record) {
    // exact() keeps frequency and level bit-identical when replay reads them back.
    return append("R;" + std::to_string(number) + ";" + exact(record.frequency) + ";" +
                  exact(record.level) + ";" + std::to_string(record.eutStatus));
}

Result<> RunJournalWriter::appendPreScan(uint32_t number, uint16_t drive, uint8_t range) {
    return append("P;" + std::to_string(number) + ";" + std::to_string(drive) + ";" +
                  std::to_string(range));
}

Result<> RunJournalWriter::appendScroll(uint32_t points, uint32_t scroll) {
    return append("S;" + std::to_string(points) + ";" + std::to_string(scroll));
}

Result<> RunJournalWriter::appendEnd(uint8_t endCode) {
    return append("E;" + std::to_string(endCode));
}

// The lock is released last, after the descriptor is closed and the path forgotten.
void RunJournalWriter::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_.clear();
    lock_.release();
}

// A file already gone (ENOENT) counts as removed, and close() runs even when the unlink fails.
Result<> RunJournalWriter::remove() {
    if (!holds()) return {};
    const std::string path = path_;
    Result<> removed;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        removed = systemFailure("Cannot remove file", path, errno);
    else
        syncFolderOf(path);
    close();
    return removed;
}

namespace {

// Returns the error text, empty on success. isJournal is set as soon as the first line matches, so
// a caller can tell a damaged journal from some other file.
std::string readHead(LineReader& in, RunJournalContents& contents, std::string& tag) {
    RunJournalHead& head = contents.head;
    if (in.readLine() != kFirstLine) return "not a run journal";
    contents.isJournal = true;
    const std::string started = afterPrefix(in.readLine(), "Started;");
    if (!readExact(std::string_view(started), head.startTime) || head.startTime <= 0)
        return "line 2: no start time";
    const std::string titleLine = in.readLine();
    if (titleLine.compare(0, 6, "Title;") != 0) return "line 3: no title";
    // The title is everything after "Title;", including any ';' in it.
    head.title = titleLine.substr(6);
    const std::string kind = afterPrefix(in.readLine(), "Pre-Scan;");
    if (kind != "0" && kind != "1") return "line 4: not a run kind";
    head.preScanAcquisition = kind == "1";
    if (Result<> read = readSetupBlock(in, head.setup, head.mode); !read)
        return "setup: " + read.reason();
    const std::string points = in.readLine();
    // "Points" alone: a journal of a program from before the lines carried their run's tag.
    if (points != kPointsLine) {
        tag = afterPrefix(points, "Points;");
        // A tag that is empty or holds ';' is refused, so "Points;" and "Points;a;b" both fail;
        // replay compares only the last field.
        if (tag.empty() || tag.find(';') != std::string::npos)
            return "line " + std::to_string(in.lineNumber() - 1) + ": the setup does not end there";
    }
    return {};
}

enum class Replayed { Done, NotALine, Foreign };

// One point line into the tables.
Replayed replay(std::string_view line, const std::string& tag, RunJournalContents& c) {
    auto f = fields(line);
    if (!tag.empty()) {
        if (f.size() < 2) return Replayed::NotALine;
        // Example: "R;4;150;10;1;" followed by a different 16-hex-digit tag is Foreign, while
        // "R;4;150;10;1;junk" is NotALine.
        if (f.back() != tag) return looksLikeTag(f.back()) ? Replayed::Foreign : Replayed::NotALine;
        f.pop_back();
    }
    uint32_t a = 0, b = 0;
    if (f.size() == 5 && f[0] == "R") {
        ResultRecord r;
        // a may be 0 to 2000, so the scratch entry 0 is accepted as well.
        if (!readExact(f[1], a) || a >= ResultsTable::kEntries || !readExact(f[2], r.frequency) ||
            !readExact(f[3], r.level) || !readExact(f[4], r.eutStatus))
            return Replayed::NotALine;
        c.table.entries[a] = r;
        // Only a result line clears ended, so results after an "E" line mean the run went on.
        c.ended = false;
        return Replayed::Done;
    }
    if (f.size() == 4 && f[0] == "P") {
        uint16_t drive = 0;
        uint8_t range = 0;
        if (!readExact(f[1], a) || a >= PreScanTable::kEntries || !readExact(f[2], drive) ||
            !readExact(f[3], range))
            return Replayed::NotALine;
        c.preScans.entries[a].dacLevel = drive;
        c.preScans.entries[a].rangeCode = range;
        return Replayed::Done;
    }
    if (f.size() == 3 && f[0] == "S") {
        // Example: a=5, b=2 gives kept=3; entries 1..3 take 3..5 and entries 4..5 are cleared. i+b
        // never exceeds a, so the copy stays inside the table.
        if (!readExact(f[1], a) || !readExact(f[2], b) || a >= ResultsTable::kEntries || b > a)
            return Replayed::NotALine;
        // As the chart scrolled: the oldest go, the rest move down, the tail is cleared.
        auto& e = c.table.entries;
        const uint32_t kept = a - b;
        for (uint32_t i = 1; i <= kept; ++i) e[i] = e[i + b];
        for (uint32_t i = kept + 1; i <= a; ++i) e[i] = ResultRecord{};
        return Replayed::Done;
    }
    if (f.size() == 2 && f[0] == "E") {
        uint8_t code = 0;
        // The code must fit a uint8_t, so "256" is NotALine.
        if (!readExact(f[1], code)) return Replayed::NotALine;
        c.ended = true;
        c.endCode = code;
        return Replayed::Done;
    }
    return Replayed::NotALine;
}

} // namespace

// Opens without creating, so a missing lock file means not in use, and any other open error does
// too. The shared try-lock fails with EWOULDBLOCK only while an exclusive lock is held, and
// closing fd drops it again if it was taken.
bool runJournalInUse(const std::string& path) {
    const std::string lockPath = path + ".lock";
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

// text is taken by value and trimmed in place.
Result<> readRunJournal(std::string text, RunJournalContents& contents, const TestSetup& base) {
    contents = RunJournalContents{};
    contents.head.setup = base;
    // The last line is whole only with its line end; the writer died inside one that lacks it.
    if (!text.empty() && text.back() != '\n') {
        const size_t lastEnd = text.rfind('\n');
        text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
        contents.tornLastLine = true;
    }
    LineReader in(std::move(text));
    std::string tag;
    if (std::string error = readHead(in, contents, tag); !error.empty()) return failure(error);
    std::string problem;
    // Stops at the first line not replayed: earlier lines stay applied and later ones are never
    // read.
    while (!in.eof()) {
        const size_t number = in.lineNumber();
        const std::string line = in.readLine();
        const Replayed replayed = replay(line, tag, contents);
        if (replayed == Replayed::Done) continue;
        if (replayed == Replayed::Foreign) {
            contents.foreignLine = true;
            problem = "line " + std::to_string(number) +
                      ": written by another run: " + shortenedForMessage(line);
        } else {
            problem = "line " + std::to_string(number) +
                      ": not a journal line: " + shortenedForMessage(line);
        }
        break;
    }
    // Runs even after a failure, so partial contents still get points, pre-scan frequencies and
    // resultNumber, the highest entry holding a frequency (0 when none does).
    for (uint32_t i = 1; i < ResultsTable::kEntries; ++i) {
        const float f = contents.table.entries[i].frequency;
        contents.preScans.entries[i].frequency = f;
        if (f == 0) continue;
        ++contents.points;
        contents.table.resultNumber = i;
    }
    return failedIf(std::move(problem));
}

Result<> readRunJournalFile(const std::string& path, RunJournalContents& contents,
                            const TestSetup& base) {
    contents = RunJournalContents{};
    // The raw bytes: whether the last line has its line end matters here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return systemFailure("Cannot open file", path, errno);
    struct stat info {};
    // A directory, FIFO or device is refused before any read, so the read cannot block on one; an
    // fstat failure is reported the same way.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return failure("\"" + path + "\" is not a file");
    }
    if (info.st_size > kMaxRunJournalBytes) {
        ::close(fd);
        // Whole mebibytes, rounded down: a file of 70.5 MiB reports "(70 MB)".
        return failure("\"" + path + "\" is too large for a run journal (" +
                       std::to_string(info.st_size / (1024 * 1024)) + " MB)");
    }
    std::string text;
    // Reserved from the size fstat gave; the check inside the loop still bounds a file that grows.
    text.reserve(size_t(info.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            // A read interrupted by a signal is retried, not reported.
            if (errno == EINTR) continue;
            const int err = errno;
            ::close(fd);
            return systemFailure("Cannot read file", path, err);
        }
        text.append(buffer, size_t(n));
        // A file that grows while it is read is held to the same bound.
        if (long(text.size()) > kMaxRunJournalBytes) {
            ::close(fd);
            return failure("\"" + path + "\" is too large for a run journal");
        }
    }
    ::close(fd);
    return readRunJournal(std::move(text), contents, base);
}

Result<std::string> keepRunJournalAside(const std::string& path, double startTime) {
    namespace fs = std::filesystem;
    const fmt::DateTimeParts t = fmt::splitDateTime(startTime);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d.%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    const fs::path original(path);
    // std::filesystem splits at the last dot: "veltrix3-run.journal" gives stem "veltrix3-run" and
    // extension ".journal".
    const std::string stem = original.stem().string() + " " + stamp;
    const std::string extension = original.extension().string();
    // The first try has no number, then " (2)" up to " (999)"; when all are taken the call fails.
    for (int n = 1; n < 1000; ++n) {
        const fs::path target = original.parent_path() /
                                (stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + extension);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link counts as taken. A status error
        // counts as free, and the link below then decides.
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        // link + unlink: never replaces a file that appeared meanwhile.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return target.string();
        }
        // The name was taken between the check and the link, so the next number is tried.
        if (errno == EEXIST) continue;
        // A file system without hard links: the name was free a moment ago.
        if ((errno == EPERM || errno == ENOTSUP) && ::rename(path.c_str(), target.c_str()) == 0)
            return target.string();
        // Any other link error, or a rename fallback that fails, ends the search.
        return systemFailure("Cannot rename file", path, errno);
    }
    return failure("Cannot rename file \"" + path + "\": too many kept journals of that time");
}

} // namespace vx
