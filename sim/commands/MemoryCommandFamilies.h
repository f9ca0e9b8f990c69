#pragma once
// The families of memory commands, each registered from its own source file by registerMemoryCommands,
// and the small request readers they share.

#include <cstdint>
#include <optional>
#include <span>

#include "sim/CommandTable.h"
#include "sim/SimTypes.h"

namespace zet::sim {

// Flash, EEPROM, NVRAM, FRAM, DI conditions and the interpreter table's first values.
void registerStorageCommands(CommandTable& table);
// FIFO records: count, sequence, one record, deletion.
void registerFifoCommands(CommandTable& table);
// BIOS blocks (command 3).
void registerBiosCommands(CommandTable& table);

namespace request {

inline std::uint32_t u16le(std::span<const std::uint8_t> a, std::size_t at) {
    return static_cast<std::uint32_t>(a[at] | a[at + 1] << 8);
}
inline std::uint32_t u32le(std::span<const std::uint8_t> a, std::size_t at) {
    return u16le(a, at) | u16le(a, at + 2) << 16;
}
inline std::uint32_t u32be(std::span<const std::uint8_t> a, std::size_t at) {
    return static_cast<std::uint32_t>(a[at]) << 24 | static_cast<std::uint32_t>(a[at + 1]) << 16 |
           static_cast<std::uint32_t>(a[at + 2]) << 8 | a[at + 3];
}

}  // namespace request

// Terminals with flash, FRAM and NVRAM: the 5.0 series and the 3.0 series. The 2.1 series has only its
// EEPROM; an Andon terminal only its FRAM, which holds its parameter block.
inline bool hasFlashMemories(Model model) { return model == Model::Zet50 || model == Model::Zet30; }
inline bool hasFram(Model model) { return hasFlashMemories(model) || model == Model::Andon; }

inline std::optional<SimAnswer> answerStatus(std::uint8_t status) { return statusOnly(status); }

}  // namespace zet::sim
