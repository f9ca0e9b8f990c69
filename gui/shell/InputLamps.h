#pragma once
// The five digital-input lamps of the pages that watch a terminal: round lamps 5 4 3 2 1 from the
// left, each with its number above it ("lblDI1".."lblDI5"), named "ShapeDI1".."ShapeDI5".

#include <array>
#include <cstddef>

class QGridLayout;
class QLabel;
class QWidget;

namespace zet {

inline constexpr std::size_t kInputLamps = 5;
// The width and height of a round lamp.
inline constexpr int kLampSize = 18;
using InputLampRow = std::array<QLabel*, kInputLamps>;  // lamp 1 first

// A grid of the five lamps, unlit, made in `parent`; `lamps` receives them.
QGridLayout* makeInputLampRow(QWidget* parent, InputLampRow& lamps);
// Red while the input is on, the colour of a button while it is off. The property "lit" carries the
// state for whoever reads the page.
void paintLamp(QLabel* lamp, bool lit);

}  // namespace zet
