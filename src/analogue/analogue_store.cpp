/*
 * Reads and writes the analogue points held in an AnalogueStore, works out the scale and name a
 * channel's graph is drawn with, and wraps opening and saving in the operator's file dialogs.
 * Opening reads into a copy and only stores it when the read succeeds, so the points and the
 * caption change together or not at all. The choose-and functions pass any error string from the
 * plain open and save functions to the operator. They return false both when the dialog is
 * cancelled and when the operation fails.
 */
#include "analogue/analogue_store.h"

#include "store/atomic_file.h"
#include "store/text_file.h"

#include <algorithm>
#include <cmath>

namespace vx {

std::string openAnalogueValues(AnalogueStore& store, const std::string& path, char delimiter) {
    LineReader in;
    // A file that will not open returns the opener's reason alone; a file that opens but fails to
    // read returns the quoted path followed by the reason.
    if (Result<> opened = in.open(path); !opened) return opened.reason();
    // Read into a copy: a refused file must leave the points being shown.
    AnalogueChannels read = store.data;
    if (Result<AnalogueReadStatus> taken = readAnalogueValues(in, read, delimiter); !taken)
        return "\"" + path + "\": " + taken.reason();
    // The only point where the store changes: the points and the caption together.
    store.data = std::move(read);
    store.fileName = path;
    return {};
}

std::string saveAnalogueValues(const AnalogueStore& store, const std::string& path,
                               const std::string& clockText) {
    TextWriter out;
    writeAnalogueValues(out, store.data, clockText);
    // The whole text is built in memory before any write, and callers take an empty reason as
    // success.
    return writeFileAtomically(path, out.text()).reason();
}

ChannelScale channelScale(const AnalogueChannels& data, int channel) {
    const AnalogueChannel& ch = data.channels[size_t(channel)];
    // Any scale whose two ends differ counts as set, even a reversed one, and is returned as it
    // stands.
    if (ch.scaleMax != ch.scaleMin) return {ch.scaleMin, ch.scaleMax, false};
    const int n = std::min<int>(data.count, AnalogueChannels::kMaxPoints);
    double low = 0, high = 0;
    bool any = false;
    for (int i = 1; i <= n; ++i) {
        const double v = data.reading(channel, i);
        // Only finite readings count: NaN and infinities are skipped.
        if (!std::isfinite(v)) continue;
        low = any ? std::min(low, v) : v;
        high = any ? std::max(high, v) : v;
        any = true;
    }
    // Readings 2..12 give a margin of 0.5 and a band of 1.5..12.5. A constant 5 gives a margin of
    // 0, then 0.5, so the band is 4.5..5.5. With no finite reading the band is -1..1.
    double margin = (high - low) / 20;
    if (!(margin > 0)) margin = std::abs(low) > 0 ? std::abs(low) / 10 : 1.0;
    const auto bottom = float(low - margin), top = float(high + margin);
    // Readings so close that a float cannot part them still get a band to be drawn in.
    if (!(top > bottom)) return {float(low) - 1, float(high) + 1, true};
    return {bottom, top, true};
}

std::string channelName(const AnalogueChannels& data, int channel) {
    const std::string& name = data.channels[size_t(channel)].name;
    // An unnamed channel 3 shows as "chan 3".
    return name.empty() ? "chan " + std::to_string(channel) : name;
}

void takeIdentifiedStart(AnalogueStore& store, float minFrequency) {
    // std::round sends halves away from zero, so 19.5 becomes 20. The end of the window is left
    // alone.
    store.auxStartFrequency = std::round(minFrequency);
}

} // namespace vx

namespace vx {

FileDialogSpec analogueOpenDialog() {
    // The open dialog sets only the filter and leaves the title empty.
    FileDialogSpec spec;
    spec.filterName = "Auxiliary Files";
    spec.filterPattern = "*.TXT";
    return spec;
}

FileDialogSpec analogueSaveDialog() {
    FileDialogSpec spec;
    spec.title = "Auxiliary Files";
    spec.filterName = "Text Files";
    spec.filterPattern = "*.TXT";
    spec.defaultExtension = "TXT";
    return spec;
}

// Returns false on cancel, with no message, and on a failed read, with an error box; in both cases
// the store is as it was.
bool chooseAndOpenAnalogueValues(AnalogueStore& store, Operator& op, char delimiter) {
    const std::optional<std::string> path = op.openFileName(analogueOpenDialog());
    if (!path) return false;
    if (std::string error = openAnalogueValues(store, *path, delimiter); !error.empty()) {
        op.message(MessageKind::Error, error);
        return false;
    }
    return true;
}

bool chooseAndSaveAnalogueValues(const AnalogueStore& store, Operator& op,
                                 const std::string& clockText) {
    // A cancel or a failed write returns false; only the failure gets a message.
    const std::optional<std::string> path = op.saveFileName(analogueSaveDialog());
    if (!path) return false;
    if (std::string error = saveAnalogueValues(store, *path, clockText); !error.empty()) {
        op.message(MessageKind::Error, error);
        return false;
    }
    return true;
}

} // namespace vx
