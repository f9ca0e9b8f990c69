#include "cli/JsonText.h"

namespace zet::cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";
constexpr unsigned char kDelete = 0x7F;
// U+0080..U+009F are encoded as C2 80..C2 9F; a dump is well-formed UTF-8, so C2 always leads.
constexpr unsigned char kC1Lead = 0xC2;
constexpr unsigned char kC1First = 0x80;
constexpr unsigned char kC1Last = 0x9F;

std::string unicodeEscape(unsigned char code) {
    return {'\\', 'u', '0', '0', kHexDigits[code >> 4], kHexDigits[code & 0x0F]};
}

}  // namespace

std::string jsonText(const nlohmann::ordered_json& value) {
    const std::string dumped = value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::string out;
    out.reserve(dumped.size());
    for (std::size_t i = 0; i < dumped.size(); ++i) {
        const auto b = static_cast<unsigned char>(dumped[i]);
        const auto next = i + 1 < dumped.size() ? static_cast<unsigned char>(dumped[i + 1]) : 0;
        if (b == kDelete) {
            out += unicodeEscape(b);
        } else if (b == kC1Lead && next >= kC1First && next <= kC1Last) {
            out += unicodeEscape(next);
            ++i;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

}  // namespace zet::cli
