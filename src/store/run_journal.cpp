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

const char* const kFirstLine = "Veltrix3 run journal";
const char* const kPointsLine = "Points";

// Shortest text that reads back as the same value.
template <class T> std::string exact(T v) {
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, r.ptr);
}

template <class T> bool readExact(std::string_view text, T& v) {
    if (text.empty()) return false;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

std::string systemError(const char* what, const std::string& path, int err) {
    return std::string(what) + " \"" + path + "\": " + std::strerror(err);
}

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

std::string afterPrefix(const std::string& line, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return line.compare(0, n, prefix) == 0 ? line.substr(n) : std::string();
}

} // namespace

RunJournalWriter::~RunJournalWriter() {
    close();
}

std::string RunJournalWriter::create(const std::string& path, const RunJournalHead& head) {
    close();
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
    out.line(kPointsLine);
    if (std::string error = writeFileAtomically(path, out.text()); !error.empty()) return error;
    fd_ = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd_ < 0) return systemError("Cannot open file", path, errno);
    ::flock(fd_, LOCK_EX | LOCK_NB);
    path_ = path;
    return {};
}

std::string RunJournalWriter::append(const std::string& line) {
    if (fd_ < 0) return {};
    // One write per line: a line is torn only when the process dies inside it.
    const std::string text = line + "\r\n";
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return systemError("Cannot write file", path_, errno);
        }
        p += n;
        left -= size_t(n);
    }
    if (::fdatasync(fd_) != 0) return systemError("Cannot write file", path_, errno);
    return {};
}

std::string RunJournalWriter::appendResult(uint32_t number, const ResultRecord& record) {
    return append("R;" + std::to_string(number) + ";" + exact(record.frequency) + ";" +
                  exact(record.level) + ";" + std::to_string(record.eutStatus));
}

std::string RunJournalWriter::appendPreScan(uint32_t number, uint16_t drive, uint8_t range) {
    return append("P;" + std::to_string(number) + ";" + std::to_string(drive) + ";" +
                  std::to_string(range));
}

std::string RunJournalWriter::appendScroll(uint32_t points, uint32_t scroll) {
    return append("S;" + std::to_string(points) + ";" + std::to_string(scroll));
}

void RunJournalWriter::close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

std::string RunJournalWriter::remove() {
    if (fd_ < 0) return {};
    close();
    if (::unlink(path_.c_str()) != 0 && errno != ENOENT)
        return systemError("Cannot remove file", path_, errno);
    return {};
}

namespace {

std::string readHead(LineReader& in, RunJournalHead& head) {
    if (in.readLine() != kFirstLine) return "not a run journal";
    const std::string started = afterPrefix(in.readLine(), "Started;");
    if (!readExact(std::string_view(started), head.startTime) || head.startTime <= 0)
        return "line 2: no start time";
    const std::string titleLine = in.readLine();
    if (titleLine.compare(0, 6, "Title;") != 0) return "line 3: no title";
    head.title = titleLine.substr(6);
    const std::string kind = afterPrefix(in.readLine(), "Pre-Scan;");
    if (kind != "0" && kind != "1") return "line 4: not a run kind";
    head.preScanAcquisition = kind == "1";
    if (std::string error = readSetupBlock(in, head.setup, head.mode); !error.empty())
        return "setup: " + error;
    if (in.readLine() != kPointsLine)
        return "line " + std::to_string(in.lineNumber() - 1) + ": the setup does not end there";
    return {};
}

// One point line into the tables; false when it is no such line.
bool replay(std::string_view line, RunJournalContents& c) {
    const auto f = fields(line);
    uint32_t a = 0, b = 0;
    if (f.size() == 5 && f[0] == "R") {
        ResultRecord r;
        if (!readExact(f[1], a) || a >= ResultsTable::kEntries || !readExact(f[2], r.frequency) ||
            !readExact(f[3], r.level) || !readExact(f[4], r.eutStatus))
            return false;
        c.table.entries[a] = r;
        return true;
    }
    if (f.size() == 4 && f[0] == "P") {
        uint16_t drive = 0;
        uint8_t range = 0;
        if (!readExact(f[1], a) || a >= PreScanTable::kEntries || !readExact(f[2], drive) ||
            !readExact(f[3], range))
            return false;
        c.preScans.entries[a].dacLevel = drive;
        c.preScans.entries[a].rangeCode = range;
        return true;
    }
    if (f.size() == 3 && f[0] == "S") {
        if (!readExact(f[1], a) || !readExact(f[2], b) || a >= ResultsTable::kEntries || b > a)
            return false;
        // As the chart scrolled: the oldest go, the rest move down, the tail is cleared.
        auto& e = c.table.entries;
        const uint32_t kept = a - b;
        for (uint32_t i = 1; i <= kept; ++i) e[i] = e[i + b];
        for (uint32_t i = kept + 1; i <= a; ++i) e[i] = ResultRecord{};
        return true;
    }
    return false;
}

} // namespace

bool runJournalInUse(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

std::string readRunJournal(const std::string& text, RunJournalContents& contents,
                           const TestSetup& base) {
    contents = RunJournalContents{};
    contents.head.setup = base;
    // The last line is whole only with its line end; the writer died inside one that lacks it.
    size_t whole = text.size();
    if (!text.empty() && text.back() != '\n') {
        const size_t lastEnd = text.rfind('\n');
        whole = lastEnd == std::string::npos ? 0 : lastEnd + 1;
        contents.tornLastLine = true;
    }
    LineReader in(text.substr(0, whole));
    if (std::string error = readHead(in, contents.head); !error.empty()) return error;
    std::string problem;
    while (!in.eof()) {
        const size_t number = in.lineNumber();
        const std::string line = in.readLine();
        if (!replay(line, contents)) {
            problem = "line " + std::to_string(number) + ": not a journal line: " + line;
            break;
        }
    }
    for (uint32_t i = 1; i < ResultsTable::kEntries; ++i) {
        const float f = contents.table.entries[i].frequency;
        contents.preScans.entries[i].frequency = f;
        if (f == 0) continue;
        ++contents.points;
        contents.table.resultNumber = i;
    }
    return problem;
}

std::string readRunJournalFile(const std::string& path, RunJournalContents& contents,
                               const TestSetup& base) {
    // The raw bytes: whether the last line has its line end matters here.
    std::string text;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return systemError("Cannot open file", path, errno);
    char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
    const bool failed = std::ferror(f);
    std::fclose(f);
    if (failed) return systemError("Cannot read file", path, EIO);
    return readRunJournal(text, contents, base);
}

std::string keepRunJournalAside(const std::string& path, double startTime, std::string& error) {
    namespace fs = std::filesystem;
    const fmt::DateTimeParts t = fmt::splitDateTime(startTime);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d.%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    const fs::path original(path);
    const std::string stem = original.stem().string() + " " + stamp;
    const std::string extension = original.extension().string();
    for (int n = 1; n < 1000; ++n) {
        const fs::path target = original.parent_path() /
                                (stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + extension);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) continue;
        // link + unlink: never replaces a file that appeared meanwhile.
        if (::link(path.c_str(), target.c_str()) == 0) {
            ::unlink(path.c_str());
            return target.string();
        }
        if (errno == EEXIST) continue;
        // A file system without hard links: the name was free a moment ago.
        if ((errno == EPERM || errno == ENOTSUP) && ::rename(path.c_str(), target.c_str()) == 0)
            return target.string();
        error = systemError("Cannot rename file", path, errno);
        return {};
    }
    error = "Cannot rename file \"" + path + "\": too many kept journals of that time";
    return {};
}

} // namespace vx
