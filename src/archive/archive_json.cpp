/*
 * Turns archive records into JSON text and into label and value pairs, and reads the database's
 * band text back into bands. The JSON is built by hand rather than through QJsonDocument, so keys
 * keep a fixed order and floats print with the fewest digits that read back as the same float:
 * quoted escapes each string, and frequency trims the digits. recordJson writes the same fields
 * for every record and adds the plan fields and steps only when the kind is "plan"; recordsJson
 * puts one such object on each line. recordFields gives the readable labels and uses the same kind
 * test to choose between plan and run fields. Only bandsFromJson uses Qt's JSON parser.
 */
#include "archive/archive_json.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cmath>
#include <cstdio>

namespace vx {

namespace {

// Escapes the quote, the backslash and the control characters, as JSON requires; bytes from 0x80
// up pass through unchanged here and are made valid UTF-8 at the end.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += char(c);
            }
        }
    }
    // Text that is not UTF-8 (an old file's 8-bit title) still makes valid JSON.
    const QByteArray utf8 = QString::fromUtf8(out.data(), qsizetype(out.size())).toUtf8();
    // fromUtf8 turns each invalid sequence into U+FFFD, so utf8 holds only valid UTF-8. The
    // escapes added above are ASCII and come through unchanged, and the closing quote is added
    // after the round trip.
    return std::string(utf8.constData(), size_t(utf8.size())) + "\"";
}

// A band's ends are floats: shown as the float they are, not as its widened digits.
std::string frequency(float mhz) {
    char text[32];
    // Tries 6 to 9 significant digits and keeps the first text that strtof reads back as exactly
    // mhz. Nine digits are always enough for a float. Example: 150.1f widened to double is
    // 150.100006103515625, but "%.6g" gives "150.1", which reads back as the same float, so
    // "150.1" is kept.
    for (int digits = 6; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, double(mhz));
        if (std::strtof(text, nullptr) == mhz) break;
    }
    return text;
}

} // namespace

// Each band becomes a two-element array, with commas and no spaces; this is the form that
// bandsFromJson reads. No bands gives "[]".
std::string bandsJson(const std::vector<FrequencyBand>& bands) {
    std::string out = "[";
    for (size_t i = 0; i < bands.size(); ++i) {
        if (i) out += ",";
        out += "[" + frequency(bands[i].fromMhz) + "," + frequency(bands[i].toMhz) + "]";
    }
    return out + "]";
}

std::vector<FrequencyBand> bandsFromJson(const std::string& text) {
    std::vector<FrequencyBand> bands;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text));
    for (const QJsonValue& band : doc.array()) {
        const QJsonArray ends = band.toArray();
        if (ends.size() != 2) continue;
        bands.push_back({float(ends[0].toDouble()), float(ends[1].toDouble())});
    }
    return bands;
}

std::string recordJson(const ArchiveRecord& r, int indent) {
    const std::string pad(size_t(indent), ' ');
    // Every value is already JSON text: strings through quoted, the MHz and level values narrowed
    // to float and printed by frequency, end_code as null for kEndCodeNone, and integers through
    // std::to_string. The order of this list is the order of the output.
    std::vector<std::pair<const char*, std::string>> fields = {
        {"id", std::to_string(r.id)},
        {"kind", quoted(r.kind)},
        {"started", quoted(r.started)},
        {"ended", quoted(r.ended)},
        {"title", quoted(r.title)},
        {"notes", quoted(r.notes)},
        {"mode", quoted(r.mode)},
        {"start_mhz", frequency(float(r.startMhz))},
        {"finish_mhz", frequency(float(r.finishMhz))},
        {"points", std::to_string(r.points)},
        {"eut_failures", std::to_string(r.eutFailures)},
        {"eut_failure_bands", bandsJson(r.eutFailureBands)},
        {"end_code", r.endCode == kEndCodeNone ? "null" : std::to_string(r.endCode)},
        {"end_message", quoted(r.endMessage)},
        {"program_version", quoted(r.programVersion)},
        {"operator", quoted(r.operatorName)},
        {"host", quoted(r.host)},
        {"virtual", r.virtualInstallation ? "true" : "false"},
        {"synthesiser", quoted(r.synthesiser)},
        {"orvid", quoted(r.orvid)},
        {"cell_serial", quoted(r.cellSerial)},
        {"cell_file", quoted(r.cellFile)},
        {"cell_sha256", quoted(r.cellSha256)},
        {"setup_file", quoted(r.setupFile)},
        {"setup_sha256", quoted(r.setupSha256)},
        {"results_file", quoted(r.resultsFile)},
        {"results_sha256", quoted(r.resultsSha256)},
        {"prescan_file", quoted(r.preScanFile)},
        {"prescan_sha256", quoted(r.preScanSha256)},
        {"source", quoted(r.source)},
        {"level_vm", frequency(float(r.levelVm))},
        {"dwell_s", std::to_string(r.dwellS)},
        {"modulation", quoted(r.modulation)},
        {"plan_id", std::to_string(r.planId)},
        {"plan_step", std::to_string(r.planStep)},
        {"orientation", quoted(r.orientation)},
    };
    // Only plan records carry the EUT, criterion, verdict, plan file and steps. Each step is an
    // inline object, and the steps array stays on one line whatever the indent.
    if (r.kind == "plan") {
        fields.push_back({"eut", quoted(r.eut)});
        fields.push_back({"criterion", quoted(r.criterion)});
        fields.push_back({"verdict", quoted(r.verdict)});
        fields.push_back({"plan_file", quoted(r.planFile)});
        std::string steps = "[";
        for (size_t i = 0; i < r.planSteps.size(); ++i) {
            const PlanStepRecord& step = r.planSteps[i];
            steps += std::string(i ? ", " : "") + "{\"step\": " + std::to_string(step.step) +
                     ", \"orientation\": " + quoted(step.orientation) +
                     ", \"setup\": " + quoted(step.setup) +
                     ", \"level_vm\": " + frequency(float(step.levelVm)) +
                     ", \"modulation\": " + quoted(step.modulation) +
                     ", \"status\": " + quoted(step.status) +
                     ", \"record_id\": " + std::to_string(step.recordId) + "}";
        }
        fields.push_back({"steps", steps + "]"});
    }
    std::string out = "{";
    for (size_t i = 0; i < fields.size(); ++i) {
        out += (i ? "," : "");
        // With indent 0 the object is one line with fields separated by ", ". With indent n, each
        // field goes on its own line at n+2 spaces and the closing brace at n spaces. Example:
        // indent 2 gives "{", then lines like four spaces and "\"id\": 5", then two spaces and
        // "}".
        out += indent ? "\n" + pad + "  " : (i ? " " : "");
        out += std::string("\"") + fields[i].first + "\": " + fields[i].second;
    }
    out += indent ? "\n" + pad + "}" : "}";
    return out;
}

std::string recordsJson(const std::vector<ArchiveRecord>& records) {
    // An empty list gives "[]\n" rather than an empty pair of bracket lines. Otherwise each record
    // is written with indent 0, so it takes one line, led by two spaces, with a comma on every
    // line but the last.
    if (records.empty()) return "[]\n";
    std::string out = "[\n";
    for (size_t i = 0; i < records.size(); ++i)
        out += "  " + recordJson(records[i]) + (i + 1 < records.size() ? ",\n" : "\n");
    return out + "]\n";
}

std::vector<std::pair<std::string, std::string>> recordFields(const ArchiveRecord& r) {
    std::string bands;
    for (const FrequencyBand& band : r.eutFailureBands)
        bands += (bands.empty() ? "" : ", ") + bandText(band);
    // Frequencies are shown with three decimals: 150.1 gives "150.100 MHz".
    auto mhz = [](double v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.3f MHz", v);
        return std::string(text);
    };
    // For a plan run the setup-file columns hold the plan file that beginPlan writes, so their
    // labels change to "Plan file" and "Plan SHA-256".
    const bool plan = r.kind == "plan";
    std::vector<std::pair<std::string, std::string>> fields = {
        {"Record", std::to_string(r.id)},
        {"Kind", plan                  ? "Test plan"
                 : r.kind == "prescan" ? "Pre-scan acquisition"
                                       : "Run"},
        {"Started (UTC)", r.started},
        {"Ended (UTC)", r.ended},
        {"Title", r.title},
        {"Notes", r.notes},
        {"Test mode", r.mode},
        {"Start frequency", mhz(r.startMhz)},
        {"Finish frequency", mhz(r.finishMhz)},
        {"Points", std::to_string(r.points)},
        {"EUT failures", std::to_string(r.eutFailures)},
        {"EUT failure bands", bands.empty() ? "none" : bands},
        {"End code", r.endCode == kEndCodeNone ? "none" : std::to_string(r.endCode)},
        {"End message", r.endMessage},
        {"Program version", r.programVersion},
        {"Operator", r.operatorName},
        {"Host", r.host},
        {"Virtual installation", r.virtualInstallation ? "yes" : "no"},
        {"Synthesiser", r.synthesiser},
        {"Orvid unit", r.orvid},
        {"Cell serial", r.cellSerial},
        {"Cell file", r.cellFile},
        {"Cell file SHA-256", r.cellSha256},
        {plan ? "Plan file" : "Setup file", r.setupFile},
        {plan ? "Plan SHA-256" : "Setup SHA-256", r.setupSha256},
        {"Results file", r.resultsFile},
        {"Results SHA-256", r.resultsSha256},
        {"Pre-scan file", r.preScanFile},
        {"Pre-scan SHA-256", r.preScanSha256},
        {"Source", r.source},
    };
    if (plan) {
        fields.push_back({"EUT", r.eut});
        fields.push_back({"Criterion", r.criterion});
        // An empty verdict is shown as "not ended". Each step gives its orientation and status,
        // then ", record 12" when its record id is 12, with nothing added for id 0. A plan record
        // returns here, without level, dwell or modulation.
        fields.push_back({"Verdict", r.verdict.empty() ? "not ended" : r.verdict});
        fields.push_back({"Plan file run", r.planFile});
        for (const PlanStepRecord& step : r.planSteps)
            fields.push_back(
                {"Step " + std::to_string(step.step),
                 step.orientation + ", " + step.status +
                     (step.recordId ? ", record " + std::to_string(step.recordId) : "")});
        return fields;
    }
    char level[32];
    // The level is shown with two decimals: 10 gives "10.00 V/m".
    std::snprintf(level, sizeof level, "%.2f V/m", r.levelVm);
    fields.push_back({"Level", level});
    fields.push_back({"Dwell", std::to_string(r.dwellS) + " s"});
    fields.push_back({"Modulation", r.modulation});
    // A nonzero planId marks a run made as a step of a plan run; it names that plan's record, the
    // step number and the orientation.
    if (r.planId != 0) {
        fields.push_back({"Test plan", "record " + std::to_string(r.planId) + ", step " +
                                           std::to_string(r.planStep)});
        fields.push_back({"Orientation", r.orientation});
    }
    return fields;
}

} // namespace vx
