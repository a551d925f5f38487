#include "analogue/analogue_store.h"

#include "store/atomic_file.h"
#include "store/text_file.h"

#include <cmath>

namespace vx {

std::string openAnalogueValues(AnalogueStore& store, const std::string& path, char delimiter) {
    LineReader in;
    if (Result<> opened = in.open(path); !opened) return opened.reason();
    // Read into a copy: a refused file must leave the points being shown.
    AnalogueChannels read = store.data;
    if (Result<AnalogueReadStatus> taken = readAnalogueValues(in, read, delimiter); !taken)
        return "\"" + path + "\": " + taken.reason();
    store.data = std::move(read);
    store.fileName = path;
    return {};
}

std::string saveAnalogueValues(const AnalogueStore& store, const std::string& path,
                               const std::string& clockText) {
    TextWriter out;
    writeAnalogueValues(out, store.data, clockText);
    return writeFileAtomically(path, out.text()).reason();
}

void takeIdentifiedStart(AnalogueStore& store, float minFrequency) {
    store.auxStartFrequency = std::round(minFrequency);
}

} // namespace vx

namespace vx {

FileDialogSpec analogueOpenDialog() {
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
    const std::optional<std::string> path = op.saveFileName(analogueSaveDialog());
    if (!path) return false;
    if (std::string error = saveAnalogueValues(store, *path, clockText); !error.empty()) {
        op.message(MessageKind::Error, error);
        return false;
    }
    return true;
}

} // namespace vx
