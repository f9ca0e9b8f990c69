#pragma once
// The commands a simulated terminal understands, by command code. Each family of commands
// registers its handlers in its own source file.

#include <array>
#include <functional>
#include <optional>
#include <span>

#include "sim/SimTypes.h"

namespace zet::sim {

class SimTerminal;

// Handles one request: `args` are the request bytes after the command code. Returns the answer,
// or nullopt when the terminal stays silent.
using CommandHandler =
    std::function<std::optional<SimAnswer>(SimTerminal& terminal, std::span<const std::uint8_t> args, const SimNow& now)>;

class CommandTable {
public:
    void add(std::uint8_t code, CommandHandler handler) { handlers_[code] = std::move(handler); }
    const CommandHandler* find(std::uint8_t code) const { return handlers_[code] ? &handlers_[code] : nullptr; }

private:
    std::array<CommandHandler, 256> handlers_{};
};

// Identity and versions, poll, counters, inputs and outputs, clock, display, keypad, parameters,
// serial numbers, serial port data, working mode, Andon.
void registerBasicCommands(CommandTable& table);
// Flash, EEPROM, NVRAM, FRAM, FIFO records, BIOS blocks, DI condition blocks, initial values.
void registerMemoryCommands(CommandTable& table);

}  // namespace zet::sim
