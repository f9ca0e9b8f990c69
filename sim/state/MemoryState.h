#pragma once
// A terminal's memories and what it keeps of a firmware load: flash, EEPROM, NVRAM, FRAM, the FIFO
// records and the BIOS loading state.

#include <cstdint>
#include <vector>

#include "sim/SimTypes.h"

namespace zet::sim {

struct MemoryState {
    static constexpr std::size_t kFlashSize = 512 * 1024;
    static constexpr std::size_t kFlashSectorSize = 128;
    static constexpr std::size_t kEepromSize = 8 * 1024;
    static constexpr std::size_t kNvramSize = 8;
    static constexpr std::size_t kFramSize = 8 * 1024;

    std::vector<std::uint8_t> flash = std::vector<std::uint8_t>(kFlashSize, 0xFF);  // erased bytes are 0xFF
    std::vector<std::uint8_t> eeprom = std::vector<std::uint8_t>(kEepromSize, 0xFF);
    std::vector<std::uint8_t> nvram = std::vector<std::uint8_t>(kNvramSize, 0);
    std::vector<std::uint8_t> fram = std::vector<std::uint8_t>(kFramSize, 0);

    // What a restart (command 9) does to the memories and the loading state.
    void restart();
};

}  // namespace zet::sim
