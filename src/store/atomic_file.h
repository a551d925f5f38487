#pragma once

#include "platform/result.h"

#include <string>
#include <string_view>

namespace vx {

// Who chose the name a file is saved under, which decides what happens to a symbolic link there.
enum class PathNamedBy {
    // The operator named the path (a save dialog, the command line, the settings file): a link
    // there is the operator's own, so the file it points to is replaced and the link stays.
    User,
    // The program made the name up itself (tempprescan.psc, the installed cell file in the
    // application data folder): whatever sits at the name is replaced by the new regular file, a
    // link included, and whatever the link pointed to is left untouched. Nothing is ever written
    // through a link someone planted there.
    Program,
};

// The one way the program saves a file. The content goes to a temporary file created afresh
// (exclusively, under an unpredictable name) in the target's folder, is synced, and is renamed
// over the target; the folder is synced after. An existing regular file keeps its permissions. A
// target that exists but is not a regular file (a folder, a device, a pipe) is refused; a link is
// handled as namedBy says.
//
// A failure gives the reason ("Cannot create file \"PATH\": <system error text>", "Cannot write
// file ...", "Cannot replace file ...") and the system's error number of the step that failed; the
// previous file is then untouched and no temporary file is left, except when only the folder's
// sync failed: the new file is then in place, but not known to last.
Result<> writeFileAtomically(const std::string& path, std::string_view content,
                             PathNamedBy namedBy);

// A path the operator named.
inline Result<> writeFileAtomically(const std::string& path, std::string_view content) {
    return writeFileAtomically(path, content, PathNamedBy::User);
}

// 64 bits from the system's random source as 16 hexadecimal digits: a name nobody can foresee and
// plant something at before the program makes it. Fails when the system has no random source.
Result<std::string> unpredictableHex();

// Writes all of content to fd, going on after interruptions. A failure carries the system's error
// number and text.
Result<> writeWhole(int fd, std::string_view content);

} // namespace vx
