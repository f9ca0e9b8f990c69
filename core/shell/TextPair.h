#pragma once
// A user text in both languages: [0] Turkish, [1] English.

#include <cstdint>

namespace zet {

struct TextPair {
    const char* tr;
    const char* en;
    // The column of a language index (0 Turkish, 1 English).
    constexpr const char* operator[](std::uint8_t languageIndex) const { return languageIndex == 1 ? en : tr; }
};

}  // namespace zet
