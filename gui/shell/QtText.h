#pragma once
// Core texts (UTF-8) as Qt strings.

#include <QString>

#include <string>

#include "core/shell/ProjectGlobals.h"
#include "core/shell/TextPair.h"

namespace zet {

inline QString qs(const std::string& utf8) { return QString::fromStdString(utf8); }
inline QString qtext(std::uint8_t languageIndex, const TextPair& pair) { return QString::fromUtf8(pair[languageIndex]); }
inline QString qtext(const ProjectGlobals& g, const TextPair& pair) { return qtext(g.languageIndex, pair); }

// A dialog text with CR as its line break, as a Qt label breaks lines.
inline QString displayLines(QString text) { return text.replace(QLatin1Char('\r'), QLatin1Char('\n')); }

}  // namespace zet
