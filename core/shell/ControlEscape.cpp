#include "core/shell/ControlEscape.h"

#include "core/shell/CodePage1254.h"

namespace zet {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr unsigned char kDelete = 0x7F;
// U+0080..U+009F are encoded as C2 80..C2 9F.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1Last = 0x9F;

// High nibble first: 0x1B gives "1B".
std::string hexByte(unsigned char b) { return {kHexDigits[b >> 4], kHexDigits[b & 0x0F]}; }

std::string escaped(std::string_view text, bool keepLineBreaks) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b < 0x80) {
            if ((b == '\r' || b == '\n') && keepLineBreaks) out += static_cast<char>(b);
            else if (b == '\r') out += "\\r";
            else if (b == '\n') out += "\\n";
            else if (b == '\t') out += "\\t";
            else if (b < 0x20 || b == kDelete) out += "\\x" + hexByte(b);
            else out += static_cast<char>(b);
            ++i;
            continue;
        }
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0) {
            out += "\\x" + hexByte(b);
            ++i;
        } else if (b == kC1Lead && static_cast<unsigned char>(text[i + 1]) <= kC1Last) {
            out += "\\u00" + hexByte(static_cast<unsigned char>(text[i + 1]));
            i += length;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    return out;
}

}  // namespace

std::string escapeControls(std::string_view text) { return escaped(text, false); }

std::string escapeControlsButLineBreaks(std::string_view text) { return escaped(text, true); }

}  // namespace zet
