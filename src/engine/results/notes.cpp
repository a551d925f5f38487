#include "engine/results/notes.h"

#include "engine/results/file_menu.h"
#include "engine/results/results.h"
#include "engine/results/results_writes.h"
#include "store/results_file.h"

namespace vx {

std::array<std::string, 8> notesForMemo(const Results& results) {
    std::array<std::string, 8> lines;
    for (size_t n = 0; n < lines.size(); ++n) lines[n] = results.identity().notes[n];
    return lines;
}

bool storeNotes(Results& results, const std::vector<std::string>& memoLines) {
    std::array<std::string, 8> notes;
    for (size_t n = 0; n < notes.size() && n < memoLines.size(); ++n) notes[n] = memoLines[n];
    // Checked here as well as on saving: a note found only then would cost the operator the
    // save at the end of a test.
    for (size_t n = 0; n < notes.size(); ++n) {
        if (std::string problem = testNoteProblem(int(n) + 1, notes[n]); !problem.empty()) {
            results.sv.op.message(MessageKind::Warning, problem);
            return false;
        }
    }
    for (size_t n = 0; n < notes.size(); ++n) {
        if (own(results).identity.notes[n] == notes[n]) continue;
        own(results).identity.notes[n] = notes[n];
        // Changed notes are part of what Save would write.
        if (holdsResults(results)) own(results).files.resultsUnsaved = true;
    }
    return true;
}

} // namespace vx
