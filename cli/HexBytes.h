#pragma once
// Request bytes typed in hex on the command line.

#include <cstdint>
#include <string>
#include <vector>

namespace zet::cli {

// Each word is one or more bytes in hex, with or without 0x: "46", "0x46", "4601ff".
// Returns false with `error` set for a word that is not whole bytes of hex digits.
bool parseHexBytes(const std::vector<std::string>& words, std::vector<std::uint8_t>& out, std::string& error);

}  // namespace zet::cli
