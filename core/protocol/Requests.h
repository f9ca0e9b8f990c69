#pragma once
// Request layouts that the command interface and the low-level channel both send, laid out once.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zet {

// A display line: 20 characters, cut or padded with spaces.
constexpr std::size_t kDisplayWidth = 20;
// The numbered-parameter writes (207) and the parameters request (233) are padded to this length.
constexpr std::size_t kNumberedRequestLength = 23;

// Command 233: the parameters with a mask of those given; -1 marks one absent (sent as its low bytes,
// its mask bit clear). Padded to kNumberedRequestLength bytes.
std::vector<std::uint8_t> ParametersExtRequest(std::int32_t p1, std::int32_t p2, std::int32_t p3, std::int32_t p4);

// Code page 1254 text translated to the character set of the displays before the 5.0 series, which
// lack the Turkish letters: Ç Ğ İ Ş ç ğ ş become C G I S c g s; Ö ö, Ü ü and ı get codes of their own.
std::string DisplayTranslate(const std::string& cp1254);

}  // namespace zet
