#pragma once

#include <array>
#include <string>
#include <vector>

// The Notes window's operations on the eight note lines kept with the results.
namespace vx {

struct Results;

// The memo's lines when the window opens: the 8 notes.
std::array<std::string, 8> notesForMemo(const Results& results);

// "Exit": memo lines 1 to 8 become the notes, a missing line an empty note; lines after the
// eighth are dropped. A line the results file could not carry (the notes' end marker, a control
// character) is refused with a warning and the notes stay as they were; false then, so the window
// stays open for the line to be put right.
bool storeNotes(Results& results, const std::vector<std::string>& memoLines);

} // namespace vx
