/*
 * Copies text byte by byte, replacing control characters with visible escapes. Bytes from 0x80 up
 * pass unchanged unless they form a two-byte C1 control, so other UTF-8 characters stay intact.
 */
#include "core/shell/ControlEscape.h"

namespace zet {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// High nibble first: 0x1B gives "1B".
std::string hexByte(unsigned char b) { return {kHexDigits[b >> 4], kHexDigits[b & 0x0F]}; }

}  // namespace

std::string escapeControls(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // An index is needed because the C1 case looks one byte ahead and consumes both bytes.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        if (b == '\r') {
            out += "\\r";
        } else if (b == '\n') {
            out += "\\n";
        } else if (b == '\t') {
            out += "\\t";
        } else if (b < 0x20 || b == 0x7F) {
            out += "\\x" + hexByte(b);
        } else if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080..U+009F are encoded as C2 80..C2 9F.
            out += "\\u00" + hexByte(static_cast<unsigned char>(text[++i]));
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

}  // namespace zet
