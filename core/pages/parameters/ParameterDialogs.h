#pragma once
// What the parameter 2 and 3 dialogs do with a terminal when they are opened for one terminal of the
// network scan (standalone): read the value to start from, and write the composed value alone.

#include <cstdint>

#include "core/command/ZET.h"

namespace zet {

// Parameter 2 to start from: identifies the terminal; hardware 50 with software above 520 reads
// parameters 1-2 (command 121), any other terminal starts from 0. Returns the identify or read result;
// `value` is set only on 0.
std::uint8_t readParameter2ForDialog(ZET& zet, std::uint8_t address, std::int32_t& value);

// Parameter 3 to start from: identifies the terminal; hardware 50 with software above 540 reads
// parameters 1-4 (command 230), any other terminal gives -1 (undetermined). Returns the identify or
// read result; `value` is set only on 0.
std::uint8_t readParameter3ForDialog(ZET& zet, std::uint8_t address, std::int32_t& value);

// Writes parameter 2 alone (121 read back of parameter 1, then 122; nothing is sent when that read
// fails) and logs "Set Parametre2" with "Parametre 2:" and the value. Returns the write's result.
std::uint8_t applyParameter2(ZET& zet, std::uint8_t address, std::uint8_t value);

// Writes parameter 3 alone (command 233 with mask bit 2) and logs "Set Parametre3" with "Parametre 3:"
// and the value. Returns the command's result.
std::uint8_t applyParameter3(ZET& zet, std::uint8_t address, std::uint16_t value);

}  // namespace zet
