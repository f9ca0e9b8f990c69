#pragma once
// How zetctl writes a JSON value: on one line, with every control character of its texts escaped, so
// that a text from a terminal or a file can neither break the line nor drive the screen.

#include <string>

#include <nlohmann/json.hpp>

namespace zet::cli {

// `value` as one line of JSON. Bytes that are no UTF-8 become U+FFFD; besides the controls below
// U+0020 that JSON escapes itself, DEL and the C1 controls U+0080..U+009F are written as \u007f and
// \u0080..\u009f (the same texts to a JSON reader, no raw control on the screen).
std::string jsonText(const nlohmann::ordered_json& value);

}  // namespace zet::cli
