#include "core/formats/FifoRecord.h"

#include <algorithm>

#include "core/protocol/ByteOrder.h"
#include "core/shell/CodePage1254.h"

namespace zet {

namespace {

constexpr std::size_t kFifoTextLength = 20;

// The record's bytes from its tag byte on; reads are bounds-checked before each field.
using Field = std::span<const std::uint8_t>;

std::string textOf(Field f, std::size_t at, std::size_t count) {
    return utf8FromCp1254({reinterpret_cast<const char*>(f.data() + at), count});
}

}  // namespace

DateTimeValue bcdDateTime(std::uint8_t year, std::uint8_t month, std::uint8_t day, std::uint8_t hour,
                          std::uint8_t minute, std::uint8_t second) {
    return encodeDateTime(2000 + BcdToInt(year), BcdToInt(month), BcdToInt(day), BcdToInt(hour), BcdToInt(minute),
                          BcdToInt(second))
        .value_or(0);
}

// The flexible FIFO record layout (tag 39).
std::size_t parseFlexibleFifoRecord(Field f, FifoRecord& rec) {
    if (f.size() < 2) return 0;
    const std::uint8_t flags = f[1];
    rec.error = 0;
    rec.dataStr1.clear();
    rec.dataStr2.clear();
    rec.dataInt1 = rec.dataInt2 = rec.dataInt3 = rec.dataInt4 = -1;
    if (flags & 0x01) rec.error = 1;
    if (flags & 0x02) rec.error = 2;
    rec.liveFlag = (flags & 0x10) ? 0 : 1;
    if (rec.error != 0) return 2;

    std::size_t at = 2;
    if (f.size() < at + 8) return 0;
    const std::uint8_t mask = f[at];
    const int length = f[at + 1];
    if (length > kMaxFlexibleRecord || length < kMinFlexibleRecord) rec.error = 3;
    rec.tag = f[at + 2];
    rec.index = f[at + 3];
    const std::int32_t seconds = int32At(f, at + 4);
    // Seconds counted from 2000-01-01 00:00:00.
    rec.time = *encodeDateTime(2000, 1, 1, 0, 0, 0) + seconds / 86400.0;
    at += 8;

    std::int32_t* ints[] = {&rec.dataInt1, &rec.dataInt2, &rec.dataInt3, &rec.dataInt4};
    for (int bit = 0; bit < 4; ++bit) {
        if (!(mask & (1 << bit))) continue;
        if (f.size() < at + 4) return 0;
        *ints[bit] = int32At(f, at);
        at += 4;
    }
    std::string* texts[] = {&rec.dataStr1, &rec.dataStr2};
    for (int bit = 4; bit < 6; ++bit) {
        if (!(mask & (1 << bit))) continue;
        // Up to 20 bytes; a NUL ends the text and is consumed with it.
        std::size_t n = 0;
        bool nul = false;
        while (n < kFifoTextLength) {
            if (at + n >= f.size()) return 0;
            if (f[at + n] == 0) {
                nul = true;
                break;
            }
            ++n;
        }
        *texts[bit - 4] = textOf(f, at, n);
        at += n + (nul ? 1 : 0);
    }
    if (length != static_cast<int>(at) - 2) rec.error = 4;
    return at;
}

// The fixed FIFO record layout (tag 38): s, then 64 record bytes.
void parseFixedFifoRecord(Field f, FifoRecord& rec) {
    const std::uint8_t s = f[1];
    const Field b = f.subspan(2, 64);
    rec.error = s;
    if (s == 0) {
        unsigned sum = 0;
        for (std::size_t i = 0; i <= 54; ++i) sum += b[i];
        if ((sum & 0x7F) != b[63]) rec.error = kFifoCheckError;
    }
    if (rec.error != 0) return;
    rec.kind = b[0];
    rec.tag = b[1];
    rec.index = b[2];
    rec.time = bcdDateTime(b[8], b[7], b[6], b[5], b[4], b[3]);
    rec.value9 = b[9];
    for (std::size_t i = 0; i < 5; ++i) rec.values[i] = int32At(b, 10 + 4 * i);
    rec.value30 = b[30];
    const Field text = b.subspan(31, kFifoTextLength);  // up to its first NUL
    rec.dataStr1 = textOf(text, 0, static_cast<std::size_t>(std::find(text.begin(), text.end(), 0) - text.begin()));
    rec.dataInt1 = int32At(b, 51);
}

}  // namespace zet
