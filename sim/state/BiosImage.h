#pragma once
// Where a terminal's firmware (BIOS) sits in the image the PC loads, for each terminal series, and
// images to load in tests and demonstrations.
//
// The PC reads a "*.zet" file into a 131,073-byte zero-filled buffer and sends the loaded range in
// 64-byte blocks (command 3, the image offset first). The terminal keeps the blocks at their offsets:
//
//   series  loaded range     checked range    check value at   identity at
//   5.0     6144..61503      6144..61439      61440..61441     6400..6419
//   2.1     2048..7167       2048..7151       7154..7155       2304..2323
//
// The check value is CRC-16/ARC over the checked range, low byte first. The 20-character identity is
// the terminal's software identity once the image runs (name in characters 1..8, version in 9..13);
// it lies inside the checked range, so a damaged identity never runs.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zet::sim {

struct BiosLayout {
    std::size_t firstOffset;   // the first block's offset
    std::size_t endOffset;     // one past the last block's last byte
    std::size_t checkedEnd;    // one past the last checked byte
    std::size_t checkValueAt;  // the check value, low byte first
    std::size_t identityAt;    // the 20-character software identity

    std::size_t lastBlockOffset() const { return endOffset - kBiosBlockSize; }
    static constexpr std::size_t kBiosBlockSize = 64;
};

// 5.0 series (Zet50 and Zet30): the check value follows the checked bytes directly.
inline constexpr BiosLayout kBiosLayout50{6144, 61504, 61440, 61440, 6400};
// 2.1 series: the check value sits two bytes after the checked bytes.
inline constexpr BiosLayout kBiosLayout21{2048, 7168, 7152, 7154, 2304};

// The size of the buffer the PC reads BIOS files into.
inline constexpr std::size_t kBiosBufferSize = 0x20001;
inline constexpr std::size_t kBiosIdentityLength = 20;

// CRC-16/ARC over the checked range of `image`; the image must reach the end of the loaded range.
std::uint16_t biosCheckValue(std::span<const std::uint8_t> image, const BiosLayout& layout);
// Whether the check value stored in `image` matches its checked range.
bool biosImageValid(std::span<const std::uint8_t> image, const BiosLayout& layout);
// The software identity an image carries (20 bytes, code page 1254).
std::string biosIdentity(std::span<const std::uint8_t> image, const BiosLayout& layout);

// A valid image as the PC's buffer holds it after reading a BIOS file (kBiosBufferSize bytes): program
// bytes over the loaded range, the identity "BIOS" with `version`, the check value in place, zeros elsewhere.
std::vector<std::uint8_t> makeBiosImage(const BiosLayout& layout, const std::string& version);
std::vector<std::uint8_t> makeBiosImage50(const std::string& version);
std::vector<std::uint8_t> makeBiosImage21(const std::string& version);
// The bytes of the "*.zet" file for an image: the buffer up to the end of the loaded range.
std::vector<std::uint8_t> biosFileBytes(std::span<const std::uint8_t> image, const BiosLayout& layout);

}  // namespace zet::sim
