#pragma once
// Text that came from outside (a terminal, a device behind one, a file) may hold control characters:
// written as they are, a CR or LF starts a forged log line and an ESC drives the technician's terminal.
// Every such text passes through here before it reaches a log line or the screen.

#include <string>
#include <string_view>

namespace zet {

// `text` (UTF-8) with each control character written out visibly: CR, LF and TAB as \r, \n, \t, the
// other bytes below 0x20 and DEL as \xHH (e.g. \x1B), and the C1 controls U+0080..U+009F (what code
// page 1254 gives for its undefined bytes, which some terminals obey as commands) as \u0080..\u009F.
// Everything else, backslashes included, stays as it is, so texts without controls do not change.
std::string escapeControls(std::string_view text);

}  // namespace zet
