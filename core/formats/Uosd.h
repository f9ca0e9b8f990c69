#pragma once
// Uosd: the frames of an OSD display unit (OsdZET). The unit hangs on the second serial port of an
// ordinary terminal; the PC sends each frame to that terminal as serial data and the terminal passes it
// on. These builders send nothing: each returns the complete frame, and the caller sends it.
//
// A frame: 0xCC, the length L of command and data, the command, the data, and a checksum of
// 0xFF − (sum of command and data bytes, modulo 256).

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace zet {

using OsdFrame = std::vector<std::uint8_t>;

namespace osd {
constexpr std::uint8_t kFrameStart = 0xCC;
constexpr std::uint8_t kScreenSetup = 0x98;
constexpr std::uint8_t kText = 0x8C;
constexpr std::uint8_t kFieldDefinition = 0x93;
constexpr std::uint8_t kFieldValues = 0x77;
constexpr std::uint8_t kScreenBlock = 0x71;
constexpr std::uint8_t kFirmwareBlock = 0x99;
constexpr std::uint8_t kShow = 0x83;
constexpr std::uint8_t kVersionRequest = 0xC1;
constexpr std::uint8_t kClear = 0xB1;
constexpr std::uint8_t kRestart = 0xE1;

// A block of a screen definition or of a firmware image carries at most this many bytes.
constexpr std::size_t kBlockBytes = 32;
// Screen definitions the unit takes: 21..317 bytes.
constexpr std::size_t kMinScreenDefinition = 21;
constexpr std::size_t kMaxScreenDefinition = 317;
// The block address that says every block of a definition went: the next frame carries its length
// and check value under kScreenTrailerAddress.
constexpr std::uint16_t kScreenBlocksDone = 0xFF00;
constexpr std::uint16_t kScreenTrailerAddress = 0xFFF0;
// The unit needs this long between two blocks of a screen definition; the caller waits it before
// each frame of nextScreenBlock.
constexpr auto kScreenBlockPause = std::chrono::milliseconds(50);
}  // namespace osd

// Any frame: command and data framed with start byte, length and checksum. Empty when command and
// data do not fit the length byte (more than 255 bytes).
OsdFrame osdFrame(std::uint8_t command, std::span<const std::uint8_t> data = {});

// 0x98: the screen set-up, 8 pairs of bytes.
OsdFrame osdScreenSetup(const std::array<std::uint8_t, 16>& pairs);
// 0x8C: a text item: four parameter bytes (window, row or 0x00, column or field, attribute) and the
// text, given in UTF-8 and sent in code page 1254.
OsdFrame osdText(std::uint8_t window, std::uint8_t row, std::uint8_t column, std::uint8_t attribute,
                 const std::string& text);

// 0x93: a field definition. Flags: bit 4 for type 1, bit 5 for type 2, bit 6 when the last option is
// 1; bits 0..3 carry `number`. In window 2 the size is halved before it is sent.
OsdFrame osdFieldDefinition(std::uint8_t window, std::uint8_t item, std::uint8_t position, std::uint8_t size,
                            int type, bool lastOption, std::uint8_t number = 0);

// A number in a value list: 0 as the byte 00; 1..255 as 01 and the byte; up to 65,535 as 02 and two
// bytes; up to 16,777,215 as 03 and three bytes; anything larger or negative as 04 and four bytes,
// most significant first.
std::vector<std::uint8_t> osdNumberItem(std::int64_t value);
// The test screen's value list: "KIRMIZI", "YEŞİL" and "MAVİ", each after its length byte, then the
// counter as a number item.
std::vector<std::uint8_t> osdTestValueList(std::int64_t counter);
// 0x77: field values: 00 00, then the value list.
OsdFrame osdFieldValues(std::span<const std::uint8_t> valueList);

// 0x71: one block of a screen definition: 00, the block address (low byte first), up to 32 bytes.
OsdFrame osdScreenBlock(std::uint16_t blockAddress, std::span<const std::uint8_t> bytes);
// 0x99: one block of a firmware image: the offset (low byte first), 00, up to 32 bytes.
OsdFrame osdFirmwareBlock(std::uint16_t offset, std::span<const std::uint8_t> bytes);

OsdFrame osdShow();            // 0x83
OsdFrame osdVersionRequest();  // 0xC1: the version comes back as the terminal's serial data
OsdFrame osdClear();           // 0xB1
OsdFrame osdRestart();         // 0xE1 "RST"

// A screen definition made of frames: AA 00, then each frame's length byte, command and data (its
// start byte and checksum left out). Empty when a frame does not start with 0xCC or the definition
// would be longer than 317 bytes.
std::vector<std::uint8_t> osdScreenDefinition(const std::vector<OsdFrame>& frames);

// The next frame that sends `definition`, from `blockAddress` (0 at the start; kept by the caller).
// Data blocks first, 32 bytes each; then, at kScreenBlocksDone, the trailer with the definition's
// length and CRC-16/ARC (both low byte first) under kScreenTrailerAddress, with `last` set (the block
// address then moves past kScreenBlocksDone). A
// definition outside 21..317 bytes gives no frame; so does a block address past kScreenBlocksDone,
// which also sets `last`.
std::optional<OsdFrame> nextScreenBlock(std::span<const std::uint8_t> definition, std::uint16_t& blockAddress,
                                        bool& last);

}  // namespace zet
