#pragma once

#include <string>
#include <string_view>

namespace vx {

// The one way the program saves a file. The content goes to a temporary file of a unique name in
// the target's folder, is synced, and is renamed over the target; the folder is synced after. An
// existing target keeps its permissions; a link is followed and the file it points to replaced. A
// target that exists but is not a regular file (a folder, a device) is refused.
//
// Returns an empty string on success, otherwise the reason ("Cannot create file \"PATH\": <system
// error text>", "Cannot write file ...", "Cannot replace file ..."); the previous file is then
// untouched and no temporary file is left. When systemError is given it receives the system's error
// number of the step that failed, or 0.
std::string writeFileAtomically(const std::string& path, std::string_view content,
                                int* systemError = nullptr);

} // namespace vx
