#include "core/shell/CodePage1254.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zet {

namespace {

// Code points of the bytes 0x80..0xFF. From 0xA0 on the page is Latin-1 except for the six Turkish
// letters. The bytes the code page leaves undefined (0x81, 0x8D, 0x8E, 0x8F, 0x90, 0x9D, 0x9E) stand
// for the C1 control of the same value, so any byte a terminal or an old file holds survives a round trip.
constexpr std::array<char32_t, 128> kHighHalf = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x008E, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0  Ğ
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,  // D8  İ Ş
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0  ğ
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,  // F8  ı ş
};

constexpr char kReplacement = '?';

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        // Every code point of the table is below U+10000.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

struct Decoded {
    char32_t codePoint;
    std::size_t length;  // bytes taken
};

// Decodes one well-formed UTF-8 sequence at `pos`; nullopt for anything else (stray continuation,
// truncated, overlong, surrogate, above U+10FFFF), so callers can decide what a bad byte becomes.
std::optional<Decoded> decodeAt(std::string_view s, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(s[pos]);
    if (lead < 0x80) return Decoded{lead, 1};

    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > s.size()) return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if (!isContinuation(b)) return std::nullopt;
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return Decoded{cp, length};
}

std::optional<char> cp1254Byte(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighHalf.size(); ++i) {
        if (kHighHalf[i] == cp) return static_cast<char>(0x80 + i);
    }
    return std::nullopt;
}

// Byte offset of character `index`; the text's size when it has fewer characters. A character starts
// at every byte that is not a continuation byte, which keeps this safe on damaged text too.
std::size_t byteOffsetOf(std::string_view utf8, std::size_t index) {
    std::size_t pos = 0;
    std::size_t seen = 0;
    while (pos < utf8.size()) {
        if (!isContinuation(static_cast<unsigned char>(utf8[pos]))) {
            if (seen == index) return pos;
            ++seen;
        }
        ++pos;
    }
    return utf8.size();
}

}  // namespace

std::string utf8FromCp1254(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        appendUtf8(out, b < 0x80 ? char32_t{b} : kHighHalf[b - 0x80]);
    }
    return out;
}

std::string cp1254FromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        const auto decoded = decodeAt(utf8, pos);
        if (!decoded) {
            out += kReplacement;
            ++pos;
            continue;
        }
        out += cp1254Byte(decoded->codePoint).value_or(kReplacement);
        pos += decoded->length;
    }
    return out;
}

bool isValidUtf8(std::string_view bytes) {
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto decoded = decodeAt(bytes, pos);
        if (!decoded) return false;
        pos += decoded->length;
    }
    return true;
}

std::size_t utf8SequenceLength(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return 0;
    const auto decoded = decodeAt(text, pos);
    return decoded ? decoded->length : 0;
}

std::size_t utf8Length(std::string_view utf8) {
    std::size_t count = 0;
    for (char c : utf8) {
        if (!isContinuation(static_cast<unsigned char>(c))) ++count;
    }
    return count;
}

std::string utf8Left(std::string_view utf8, std::size_t count) {
    return std::string(utf8.substr(0, byteOffsetOf(utf8, count)));
}

std::string utf8Mid(std::string_view utf8, std::size_t first, std::size_t count) {
    const std::size_t begin = byteOffsetOf(utf8, first);
    const std::string_view rest = utf8.substr(begin);
    return std::string(rest.substr(0, byteOffsetOf(rest, count)));
}

std::string utf8Right(std::string_view utf8, std::size_t count) {
    const std::size_t length = utf8Length(utf8);
    return length <= count ? std::string(utf8) : std::string(utf8.substr(byteOffsetOf(utf8, length - count)));
}

}  // namespace zet
