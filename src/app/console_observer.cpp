/*
 * Prints a console stream's view of a run: on each change of the controls, RunProgress reports the
 * newest recorded entry and that entry becomes one progress line, unless quiet; journal trouble is
 * printed in every case.
 */
#include "app/console_observer.h"

#include "platform/formats.h"

#include <string>

namespace vx {

ConsoleObserver::ConsoleObserver(Station& station, std::FILE* console, bool quiet)
    : st_(station), console_(console), quiet_(quiet) {}

void ConsoleObserver::controlsChanged() {
    if (quiet_) return;
    // A result of zero prints nothing; any other value is the results-table entry to report.
    if (const uint32_t n = progress_.follow(st_)) report(n);
}

void ConsoleObserver::runJournalUnavailable() {
    std::fprintf(console_, "[Journal] %s\n", st_.results.journal().problem.c_str());
    std::fflush(console_);
}

void ConsoleObserver::report(uint32_t n) {
    const RunProgress::Figures& f = progress_.figures();
    const ResultRecord& r = st_.results.table().entries[n];
    std::string line = "[Progress] " + std::to_string(f.done) + "/" + std::to_string(f.expected) +
                       " " + fmt::fixed(r.frequency, 0, 3) + " MHz " + fmt::fixed(r.level, 0, 2) +
                       " V/m";
    if (r.eutStatus == 1) line += " EUT OK";
    if (r.eutStatus == 2) line += " EUT FAULT";
    if (f.secondsLeft) line += ", about " + fmt::hhmmss(*f.secondsLeft) + " left";
    std::fprintf(console_, "%s\n", line.c_str());
    std::fflush(console_);
}

} // namespace vx
