/*
 * Builds firmware images that pass the terminal's check, and reads the check value and identity
 * back out of an image. Offsets come from the BiosLayout passed in, so both series share the same
 * code. makeBiosImage works in a fixed order: program bytes, then the identity over them, then the
 * check value, because the check covers the identity.
 */
#include "sim/state/BiosImage.h"

#include <algorithm>

#include "core/protocol/Frame.h"
#include "sim/state/TerminalState.h"

namespace zet::sim {

namespace {

constexpr const char* kBiosName = "BIOS";

// Stands in for machine code: a fixed xorshift sequence, so every image of a version is the same and
// the check value covers bytes of every value.
void fillProgramBytes(std::span<std::uint8_t> bytes) {
    // The seed must not be zero, since shifts and XORs of zero would give only zeros.
    std::uint32_t x = 0x2545F491u;
    for (std::uint8_t& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x >> 24);
    }
}

}  // namespace

std::uint16_t biosCheckValue(std::span<const std::uint8_t> image, const BiosLayout& layout) {
    return Crc16(image.subspan(layout.firstOffset, layout.checkedEnd - layout.firstOffset));
}

bool biosImageValid(std::span<const std::uint8_t> image, const BiosLayout& layout) {
    // Low byte first: stored bytes 0x34, 0x12 read as 0x1234.
    const std::uint16_t stored =
        static_cast<std::uint16_t>(image[layout.checkValueAt] | image[layout.checkValueAt + 1] << 8);
    return stored == biosCheckValue(image, layout);
}

std::string biosIdentity(std::span<const std::uint8_t> image, const BiosLayout& layout) {
    const auto identity = image.subspan(layout.identityAt, kBiosIdentityLength);
    return std::string(identity.begin(), identity.end());
}

std::vector<std::uint8_t> makeBiosImage(const BiosLayout& layout, const std::string& version) {
    std::vector<std::uint8_t> image(kBiosBufferSize, 0);
    // A view into the image, so filling it writes the image itself.
    const auto loaded = std::span(image).subspan(layout.firstOffset, layout.endOffset - layout.firstOffset);
    fillProgramBytes(loaded);
    const std::string identity = identityText(kBiosName, version);
    std::copy(identity.begin(), identity.end(), image.begin() + static_cast<std::ptrdiff_t>(layout.identityAt));
    const std::uint16_t check = biosCheckValue(image, layout);
    // The check value lies past checkedEnd, so storing it does not alter the sum just computed.
    image[layout.checkValueAt] = static_cast<std::uint8_t>(check & 0xFF);
    image[layout.checkValueAt + 1] = static_cast<std::uint8_t>(check >> 8);
    return image;
}

std::vector<std::uint8_t> makeBiosImage50(const std::string& version) { return makeBiosImage(kBiosLayout50, version); }
std::vector<std::uint8_t> makeBiosImage21(const std::string& version) { return makeBiosImage(kBiosLayout21, version); }

std::vector<std::uint8_t> biosFileBytes(std::span<const std::uint8_t> image, const BiosLayout& layout) {
    // Keeps the bytes below firstOffset too, so file positions equal image offsets.
    const auto file = image.first(std::min(image.size(), layout.endOffset));
    return std::vector<std::uint8_t>(file.begin(), file.end());
}

}  // namespace zet::sim
