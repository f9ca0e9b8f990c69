#include "core/protocol/Requests.h"

#include "core/protocol/ByteOrder.h"
#include "core/protocol/ProtocolCatalogue.h"

namespace zet {

std::vector<std::uint8_t> ParametersExtRequest(std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4) {
    std::uint8_t mask = 0;
    if (p1 != -1) mask |= 0x01;
    if (p2 != -1) mask |= 0x02;
    if (p3 != -1) mask |= 0x04;
    if (p4 != -1) mask |= 0x08;
    std::vector<std::uint8_t> r = {cmd::kWriteParametersExt, 0, mask};
    putU16(r, static_cast<std::uint32_t>(p1));
    r.push_back(static_cast<std::uint8_t>(p2));
    putU16(r, static_cast<std::uint32_t>(p3));
    r.push_back(static_cast<std::uint8_t>(p4));
    r.resize(kNumberedRequestLength, 0);
    return r;
}

std::string DisplayTranslate(const std::string& cp1254) {
    std::string out = cp1254;
    for (char& ch : out) {
        switch (static_cast<unsigned char>(ch)) {
        case 0xC7: ch = 'C'; break;                          // Ç
        case 0xD0: ch = 'G'; break;                          // Ğ
        case 0xD6: case 0xF6: ch = static_cast<char>(239); break;  // Ö ö
        case 0xDC: case 0xFC: ch = static_cast<char>(245); break;  // Ü ü
        case 0xDD: ch = 'I'; break;                          // İ
        case 0xDE: ch = 'S'; break;                          // Ş
        case 0xE7: ch = 'c'; break;                          // ç
        case 0xF0: ch = 'g'; break;                          // ğ
        case 0xFD: ch = static_cast<char>(173); break;       // ı
        case 0xFE: ch = 's'; break;                          // ş
        default: break;
        }
    }
    return out;
}

}  // namespace zet
