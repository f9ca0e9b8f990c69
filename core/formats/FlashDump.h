#pragma once
// The text file a flash read leaves: the header " Adres    Veri " (English "Address   Data "), the rule
// "-------   -----", then one line per byte: "[", the byte's flash address right-aligned in 6, "] = ",
// its value right-aligned in 3. Every line ends with CR LF, as technicians open the file on Windows too.
//
//    Adres    Veri
//   -------   -----
//   [   128] =  65

#include <cstdint>
#include <span>
#include <string>

namespace zet {

// The two header lines in the language of `languageIndex`, each with its CR LF.
std::string flashDumpHeader(std::uint8_t languageIndex);
// "[   128] =  65" and CR LF.
std::string flashDumpLine(std::uint32_t address, std::uint8_t value);
// One line per byte of `bytes`, the first at `firstAddress`.
std::string flashDumpLines(std::uint32_t firstAddress, std::span<const std::uint8_t> bytes);

}  // namespace zet
