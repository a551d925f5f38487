/*
 * Turns test data into the archive's text. It gives a test mode's display name, converts a local
 * day count into a UTC ISO 8601 stamp, and decides a plan run's verdict from its steps and the
 * runs made for them.
 */
#include "store/test_archive.h"

#include "platform/formats.h"

#include <cstdio>
#include <ctime>

namespace vx {

std::string testModeName(TestMode mode) {
    std::string name;
    switch (baseMode(mode)) {
    case TestMode::SingleFrequency:
        name = "Single Frequency";
        break;
    case TestMode::Custom:
        name = "Custom";
        break;
    case TestMode::None:
        name = "None";
        break;
    default:
        name = "Standard";
        break;
    }
    // The pre-scanned flag only prefixes the base name, so a pre-scanned custom mode gives
    // "Pre-Scanned Custom".
    return isPreScanned(mode) ? "Pre-Scanned " + name : name;
}

std::string utcIsoText(double localDays) {
    const fmt::DateTimeParts p = fmt::splitDateTime(localDays);
    std::tm local{};
    local.tm_year = p.year - 1900;
    local.tm_mon = p.month - 1;
    local.tm_mday = p.day;
    local.tm_hour = p.hour;
    local.tm_min = p.minute;
    local.tm_sec = p.second;
    // A value of -1 lets mktime decide whether daylight saving applied at that local time.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    std::tm utc{};
    if (when == std::time_t(-1) || !gmtime_r(&when, &utc)) return {};
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string planVerdict(const std::vector<PlanStepRecord>& steps,
                        const std::vector<ArchiveRecord>& stepRuns) {
    // A failure seen in any run decides "fail" before step statuses are looked at, and a plan with
    // no steps is "incomplete".
    for (const ArchiveRecord& run : stepRuns)
        if (run.eutFailures > 0) return "fail";
    for (const PlanStepRecord& step : steps)
        if (step.status != "completed") return "incomplete";
    return steps.empty() ? "incomplete" : "pass";
}

} // namespace vx
