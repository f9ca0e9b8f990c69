#pragma once
// Core texts (UTF-8) as Qt strings.

#include <QString>

#include <string>

#include "core/shell/ControlEscape.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/TextPair.h"

namespace zet {

inline QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }
// A text that came from a terminal, a device or a file (UTF-8), for a widget: its control characters
// escaped (escapeControls), so a line break, an escape sequence or a C1 control shows as what it is and
// no row of a grid grows a second line. Labels show it as plain text (plainLabel).
inline QString outsideText(const std::string& utf8) { return qs(escapeControls(utf8)); }
// A message the program breaks into lines itself (a dialog's text), which may hold such a text: every
// control but its line breaks escaped.
inline QString outsideMessage(const std::string& utf8) { return qs(escapeControlsButLineBreaks(utf8)); }
inline QString qtext(std::uint8_t languageIndex, const TextPair& pair) { return QString::fromUtf8(pair[languageIndex]); }
inline QString qtext(const ProjectGlobals& g, const TextPair& pair) { return qtext(g.languageIndex, pair); }

// A dialog text with CR as its line break, as a Qt label breaks lines.
inline QString displayLines(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

}  // namespace zet
