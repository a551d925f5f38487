#pragma once

namespace vx {

// The names the program gives itself: organisation, application and version. No display name:
// Qt would add it to the caption of every window and dialog, and the captions are the program's
// own (the message boxes already carry the application title).
void setApplicationIdentity();

} // namespace vx
