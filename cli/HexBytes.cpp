/*
 * Turns words of hex digits into bytes, decoding each word into its own buffer that joins the
 * output only when the whole word is valid.
 */
#include "cli/HexBytes.h"

#include <cctype>

namespace zet::cli {

namespace {
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}
}  // namespace

bool parseHexBytes(const std::vector<std::string>& words, std::vector<std::uint8_t>& out, std::string& error) {
    for (const std::string& word : words) {
        std::string digits = word;
        // The prefix is removed only if something follows it: "0x4601" gives the bytes 70 and 1,
        // while a bare "0x" stays and fails at the x.
        if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) digits.erase(0, 2);
        bool ok = !digits.empty() && digits.size() % 2 == 0;
        std::vector<std::uint8_t> bytes;
        for (std::size_t i = 0; ok && i < digits.size(); i += 2) {
            const int hi = hexDigit(digits[i]), lo = hexDigit(digits[i + 1]);
            ok = hi >= 0 && lo >= 0;
            if (ok) bytes.push_back(static_cast<std::uint8_t>(hi << 4 | lo));
        }
        if (!ok) {
            error = "'" + word + "' is not bytes in hex (two digits a byte, such as 46 or 0x4601)";
            return false;
        }
        // Bytes of earlier words are already in the output when a later word fails.
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return true;
}

}  // namespace zet::cli
