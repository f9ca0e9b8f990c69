#pragma once
// Text that came from outside (a terminal, a device behind one, a file) may hold control characters:
// written as they are, a CR or LF starts a forged log line or list row, an ESC or a C1 control drives
// the technician's terminal. Every such text passes through here before it reaches a log line, a file
// or the screen.

#include <string>
#include <string_view>

namespace zet {

// `text` (UTF-8) with each control character written out visibly: CR, LF and TAB as \r, \n, \t, the
// other bytes below 0x20 and DEL as \xHH (e.g. \x1B), and the C1 controls U+0080..U+009F (what code
// page 1254 gives for its undefined bytes, which some terminals obey as commands) as \u0080..\u009F.
// A byte that is no part of a well-formed UTF-8 character (a raw 0x9B is CSI to an 8-bit terminal) is
// written as \xHH too. Everything else, backslashes included, stays as it is, so texts without controls
// do not change and a text escaped once does not change again.
std::string escapeControls(std::string_view text);

// The same except that CR and LF stay: for a message whose lines the program breaks itself (a dialog's
// or a prompt's text), shown where a new line forges nothing.
std::string escapeControlsButLineBreaks(std::string_view text);

}  // namespace zet
