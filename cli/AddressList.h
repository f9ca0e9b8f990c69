#pragma once
// Terminal addresses typed on the command line: "5", "1,3,5-9".

#include <cstdint>
#include <string>
#include <vector>

namespace zet::cli {

// Addresses 0..255 in the order given, each once. Returns false with `error` set for anything else.
bool parseAddressList(const std::string& text, std::vector<std::uint8_t>& out, std::string& error);

// The help of the ADDR argument of the commands that work on one terminal.
inline constexpr const char* kOneAddressUsage = "terminal address 1..255 (one terminal)";

// Why `text` is not exactly one address (for the commands that work on one terminal); empty when it is.
std::string singleAddressProblem(const std::string& text);
// The same for the commands that test a terminal: address 0 (the line's broadcast) is refused too.
std::string singleTerminalProblem(const std::string& text);

}  // namespace zet::cli
