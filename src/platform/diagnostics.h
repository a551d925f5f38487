#pragma once

#include "platform/result.h"

#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <string>

namespace vx {

// The program's log (the Diagnostics window's list) and its panel of live values ("TX String",
// "Probe Value", ...). Every line can also go straight to a log file, flushed at once, so the
// traffic log survives even if the program dies.
class Diagnostics {
public:
    Diagnostics() = default;
    ~Diagnostics();
    Diagnostics(const Diagnostics&) = delete;
    Diagnostics& operator=(const Diagnostics&) = delete;

    void append(const std::string& line);
    const std::deque<std::string>& lines() const { return lines_; }
    bool contains(const std::string& line) const;
    void clearLines() { lines_.clear(); }

    // Named values of the panel; names are the captions beside them ("TX String", "Probe Value").
    void setValue(const std::string& name, const std::string& value);
    std::string value(const std::string& name) const;
    const std::map<std::string, std::string>& values() const { return values_; }

    // Appends every later line to path; fails with the system's reason when it cannot be opened.
    // A write that fails later (disk full) is told once on stderr and ends the file's logging.
    Result<> openLogFile(const std::string& path);

    // Notified after each change, so an open window can show it.
    void onChange(std::function<void()> f) { onChange_ = std::move(f); }

    // The list keeps this many lines, dropping the oldest; the log file keeps everything.
    static constexpr size_t kMaxLines = 200000;

private:
    void writeLogLine(const std::string& line);

    std::deque<std::string> lines_;
    std::map<std::string, std::string> values_;
    std::FILE* log_ = nullptr;
    std::string logPath_;
    std::function<void()> onChange_;
};

} // namespace vx
