#pragma once
// Pictures of the main window, the message dialog, the About box and every page built so far, filled
// from the demo line, for review without clicking.

#include <QString>

#include <cstdint>
#include <functional>

class QWidget;

namespace zet {

// Writes one PNG per window into `dir` (made when missing). Returns false, with `error` set, when a
// picture cannot be written.
bool RenderPages(const QString& dir, std::uint8_t languageIndex, QString& error);

// Called with each window once it is shown and laid out, under the name its picture has; returns
// false, with `error` set, to stop.
using WindowVisitor = std::function<bool(QWidget& window, const QString& name, QString& error)>;

// Builds the same windows as RenderPages, in the same states, and hands each to `visit`: checks of
// the windows see exactly what the pictures show. Every page of the page index (gui/catalog/PageIndex)
// is among them, under its form's name; a page missing is an error.
bool VisitPages(std::uint8_t languageIndex, const WindowVisitor& visit, QString& error);

}  // namespace zet
