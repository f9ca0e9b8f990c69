#pragma once
// The test card of the full test and the four steps that use it. The PC never talks to the card: a
// frame goes out through the terminal's serial port (command 85, port 1), the card acts on it and
// answers, and the answer comes back in the terminal's poll as serial data.
//
// Card frame:  0x01, L, command, data (L-1 bytes), check sum, CR, LF   (L counts command and data)
// Card answer: 0x06, L, command answered, data (L-1 bytes), 0x03

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/pages/hwtest/TestRun.h"

namespace zet {

using CardFrame = std::vector<std::uint8_t>;

// Card commands.
inline constexpr std::uint8_t kCardPs2Text = 0x80;     // types the text on the PS/2 port and answers it unchanged
inline constexpr std::uint8_t kCardSerialText = 0x83;  // answers the text with every byte complemented
inline constexpr std::uint8_t kCardReadOutputs = 0x8C; // answers the states of the terminal's two outputs
inline constexpr std::uint8_t kCardRelays = 0xB0;      // switches the relays on the terminal's inputs
inline constexpr std::uint8_t kCardPulses = 0xC1;      // gives pulses on one counter input

// A text the card answers: its bytes, at most 254 of them (further bytes are left out).
CardFrame BuildSerialTestFrame(std::string_view text);
CardFrame BuildPS2TestFrame(std::string_view text);
CardFrame BuildOutputQueryFrame();
// Relay k (0..4) closed when bit k of `bits` is set.
CardFrame BuildRelayFrame(std::uint8_t bits);
// `pulses` pulses on counter input `channel` (1..5) at `frequency` Hz; 0 Hz gives period 0.
CardFrame BuildPulseFrame(int channel, std::uint32_t pulses, float frequency);

// The steps of the full test that use the card; each returns okText(g) when passed, else what failed.
std::string TestRS232(StepContext& ctx);  // step 8: the serial port, both ways
std::string TestPS2(StepContext& ctx);    // step 9: the PS/2 port
std::string TestDO(StepContext& ctx);     // step 10: the two digital outputs
std::string TestDI(StepContext& ctx);     // step 11: the digital inputs and the five counters

}  // namespace zet
