#pragma once
// Pieces the everyday command families share: answer helpers and the per-family
// registration that registerBasicCommands runs.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/CommandTable.h"
#include "sim/SimTypes.h"

namespace zet::sim::basic {

// The low-level channel refuses answers with more data than this, so every answer it may ask for
// stays within it.
constexpr std::size_t kMaxChannelAnswerData = 67;

inline std::optional<SimAnswer> reply(std::uint8_t status) { return statusOnly(status); }
inline std::optional<SimAnswer> replyData(std::vector<std::uint8_t> data) {
    return SimAnswer{kStatusOk, std::nullopt, std::move(data)};
}

// Appends `text` cut or padded with `pad` to exactly `width` bytes.
inline void appendFixed(std::vector<std::uint8_t>& out, const std::string& text, std::size_t width, char pad = ' ') {
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(i < text.size() ? text[i] : pad));
}

// Identity, IT version and serial number: 99, 175, 179, 182, 240.
void registerIdentityCommands(CommandTable& table);
// The real-time clock: 125, 163.
void registerClockCommands(CommandTable& table);
// Counter parameters and numbered parameters: 121, 122, 230, 233, 201, 207.
void registerParameterCommands(CommandTable& table);
// Poll, counters, inputs, outputs and serial port data: 70, 60, 89, 51, 80, 85.
void registerPollCommands(CommandTable& table);
// Display, keypad, working mode and the interpreter: 12, 73, 54, 57, 63, 25, 172.
void registerDisplayCommands(CommandTable& table);
// Andon address and function outputs: 250, 254.
void registerAndonCommands(CommandTable& table);

// Command 122 with first byte 16: start or stop a scrolling message (the display family owns it;
// the parameter family shares the command code).
std::optional<SimAnswer> scrollingText(SimTerminal& terminal, std::span<const std::uint8_t> args, const SimNow& now);

}  // namespace zet::sim::basic
