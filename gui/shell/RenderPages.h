#pragma once
// Pictures of the main window, the message dialog, the About box and every page built so far, filled
// from the demo line, for review without clicking.

#include <QString>

#include <cstdint>

namespace zet {

// Writes one PNG per window into `dir` (made when missing). Returns false, with `error` set, when a
// picture cannot be written.
bool RenderPages(const QString& dir, std::uint8_t languageIndex, QString& error);

}  // namespace zet
