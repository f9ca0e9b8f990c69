#pragma once
// The version line of the About box.

#include <optional>
#include <string>

namespace zet {

// ": V" and the program's file version (four numbers joined by dots): "3.1.0.6" reads
// ": V3.1.0  (Build 6)". A text that does not hold exactly three dots between its second and its
// second-to-last character is shown whole after ": V". Without a version: ": -".
std::string AboutVersionText(const std::optional<std::string>& fileVersion);

}  // namespace zet
