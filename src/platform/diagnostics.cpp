/*
 * Holds the log list, the panel of named values and an optional log file. append stores a line,
 * drops the oldest past kMaxLines, copies the line to the file while one is open, and then
 * notifies the observer. setValue notifies the same way.
 */
#include "platform/diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vx {

Diagnostics::~Diagnostics() {
    if (log_) std::fclose(log_);
}

void Diagnostics::append(const std::string& line) {
    lines_.push_back(line);
    // Each call adds exactly one line, so dropping one keeps the size at most kMaxLines.
    if (lines_.size() > kMaxLines) lines_.pop_front();
    if (log_) writeLogLine(line);
    if (onChange_) onChange_();
}

void Diagnostics::writeLogLine(const std::string& line) {
    const bool written = std::fwrite(line.data(), 1, line.size(), log_) == line.size() &&
                         std::fputc('\n', log_) != EOF && std::fflush(log_) == 0;
    if (written) return;
    // A full disk must not stop a run: say so once, and carry on with the list alone.
    const int code = errno;
    // errno is saved before fclose, which may overwrite it. Nulling log_ makes append skip the
    // file afterwards, so the warning prints once.
    std::fclose(log_);
    log_ = nullptr;
    std::fprintf(stderr,
                 "veltrix3: the log file %s cannot be written any more (%s); logging to it stops\n",
                 logPath_.c_str(), std::strerror(code));
    std::fflush(stderr);
}

bool Diagnostics::contains(const std::string& line) const {
    return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
}

void Diagnostics::setValue(const std::string& name, const std::string& value) {
    values_[name] = value;
    if (onChange_) onChange_();
}

std::string Diagnostics::value(const std::string& name) const {
    auto it = values_.find(name);
    return it == values_.end() ? std::string() : it->second;
}

Result<> Diagnostics::openLogFile(const std::string& path) {
    // The new file is opened before the old one is closed, so a failed open leaves the previous
    // log in use. "ab" keeps earlier contents.
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return failure(std::strerror(errno), errno);
    if (log_) std::fclose(log_);
    log_ = f;
    logPath_ = path;
    return {};
}

} // namespace vx
