/*
 * Maps between the flat numbering used for lamps, check boxes and parameters and the bits and
 * bytes that hold them. Lamp queries go through one bit reader over the 24-bit words, so a group
 * may straddle two words without its caller noticing. Lamp and box numbers start at 1 while groups
 * and bit positions start at 0, and the variant picks the arithmetic. The parameter block is
 * packed and unpacked with the same offsets, so both directions must change together. No state is
 * kept between calls.
 */
#include "core/pages/parameters/AndonLayout.h"

#include <charconv>
#include <string_view>

namespace zet {

namespace {

constexpr int kZetGroupBits = 32;
constexpr int kZetMachinesPerGroup = 4;
constexpr int kZetFunctionBits = kZetMachinesPerGroup * kAndonFunctions;  // 28; the buzzers follow
constexpr int kSeriOutputsPerMachine = 8;

// Bit `index` (0-based) of the lamp stream.
bool streamBit(const AndonLampWords& words, int index) {
    // Lamp 0 arrives here as index -1; it reads as unlit instead of reaching outside the array.
    if (index < 0 || index >= kAndonLampWords * kAndonLampsPerWord) return false;
    const auto word = static_cast<std::uint32_t>(words[static_cast<std::size_t>(index / kAndonLampsPerWord)]);
    return (word >> (index % kAndonLampsPerWord) & 1u) != 0;
}

// Collects bit by bit because a group need not start on a word: Zet group 1 starts at stream bit
// 32, which is bit 8 of words[1], and takes 16 bits there and 16 from words[2]. `count` may be at
// most 32, the width of the result.
std::uint32_t streamBits(const AndonLampWords& words, int first, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        if (streamBit(words, first + i)) value |= 1u << i;
    return value;
}

void putU16(std::span<std::uint8_t> out, std::size_t at, std::uint16_t value) {
    out[at] = static_cast<std::uint8_t>(value & 0xFF);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

std::uint16_t u16At(std::span<const std::uint8_t> in, std::size_t at) {
    return static_cast<std::uint16_t>(in[at] | in[at + 1] << 8);
}

// Block layout: melodies at 0..6, time-outs at 8..21, melody time at 24, flip/flop time at 26.
constexpr std::size_t kTimeoutsAt = 8;
constexpr std::size_t kMelodyMsAt = 24;
constexpr std::size_t kFlipFlopMsAt = 26;

}  // namespace

int andonLampCount(AndonVariant variant) { return variant == AndonVariant::Zet ? 160 : 168; }
int andonOutputsPerMachine(AndonVariant variant) {
    return variant == AndonVariant::Zet ? kAndonFunctions : kSeriOutputsPerMachine;
}
int andonOutputCount(AndonVariant variant) { return kAndonMachines * andonOutputsPerMachine(variant); }

bool andonLampLit(const AndonLampWords& words, int lamp) { return streamBit(words, lamp - 1); }

int andonGroupCount(AndonVariant variant) {
    return variant == AndonVariant::Zet ? andonLampCount(variant) / kZetGroupBits : andonLampCount(variant) / 8;
}

std::uint32_t andonGroupValue(AndonVariant variant, const AndonLampWords& words, int group) {
    const int bits = variant == AndonVariant::Zet ? kZetGroupBits : 8;
    return streamBits(words, group * bits, bits);
}

AndonLampRole andonLampRole(AndonVariant variant, int lamp) {
    const int index = lamp - 1;
    if (variant == AndonVariant::Seri) return {index / 8, index % 8 + 1};
    const int group = index / kZetGroupBits;
    const int bit = index % kZetGroupBits;
    // Zet lamp 40: index 39, group 1, bit 7, so machine 4 + 1 + 1 = 6, function 1.
    if (bit < kZetFunctionBits) return {group * kZetMachinesPerGroup + bit / kAndonFunctions + 1, bit % kAndonFunctions + 1};
    // Bits 28..31: the buzzers of the group's machines 4, 3, 2, 1.
    return {group * kZetMachinesPerGroup + kZetMachinesPerGroup - (bit - kZetFunctionBits), 0};
}

AndonOutputBit andonOutputBit(AndonVariant variant, int box) {
    const int perMachine = andonOutputsPerMachine(variant);
    // Box 8 is byte 1, bit 0 with seven outputs a machine, but byte 0, bit 7 with eight.
    return {(box - 1) / perMachine, (box - 1) % perMachine};
}

void setAndonOutput(AndonOutputImage& image, AndonVariant variant, int box, bool on) {
    // The box number becomes an array index below, so one outside the variant's range changes
    // nothing.
    if (box < 1 || box > andonOutputCount(variant)) return;
    const AndonOutputBit at = andonOutputBit(variant, box);
    std::uint8_t& byte = image[static_cast<std::size_t>(at.byte)];
    const auto mask = static_cast<std::uint8_t>(1u << at.bit);
    byte = on ? static_cast<std::uint8_t>(byte | mask) : static_cast<std::uint8_t>(byte & ~mask);
}

std::optional<std::uint8_t> andonMelodyFromText(const std::string& text, int function) {
    std::string_view digits = text;
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    while (!digits.empty() && digits.back() == ' ') digits.remove_suffix(1);
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is removed first.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    long long value = 0;
    const char* end = digits.data() + digits.size();
    const auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    // Must come before the next test, which would turn this error into the function's own number.
    if (ec == std::errc::result_out_of_range) return std::nullopt;  // all digits, but far too many
    // Comparing `ptr` with `end` catches trailing characters: "12a" parses as 12 but stops early.
    if (digits.empty() || ec != std::errc() || ptr != end) return static_cast<std::uint8_t>(function);
    if (value < 0 || value > kAndonLargestMelodyByte) return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

std::array<std::uint8_t, kAndonParameterWriteBytes> andonParameterBlock(const AndonParameters& p) {
    std::array<std::uint8_t, kAndonParameterWriteBytes> block{};
    // Index 2, the third function, has its melody at byte 2 and its time-out at bytes 12 and 13.
    // Bytes 7, 22 and 23 belong to no field and stay zero.
    for (std::size_t f = 0; f < kAndonFunctions; ++f) {
        block[f] = p.melody[f];
        putU16(block, kTimeoutsAt + 2 * f, p.timeoutSeconds[f]);
    }
    putU16(block, kMelodyMsAt, p.melodyMs);
    putU16(block, kFlipFlopMsAt, p.flipFlopMs);
    return block;
}

AndonParameters andonParametersFromBlock(std::span<const std::uint8_t> block) {
    AndonParameters p;
    // A short block yields the default parameters, not an error; bytes past the 28th are ignored.
    if (block.size() < kAndonParameterWriteBytes) return p;
    for (std::size_t f = 0; f < kAndonFunctions; ++f) {
        p.melody[f] = block[f];
        p.timeoutSeconds[f] = u16At(block, kTimeoutsAt + 2 * f);
    }
    p.melodyMs = u16At(block, kMelodyMsAt);
    p.flipFlopMs = u16At(block, kFlipFlopMsAt);
    return p;
}

}  // namespace zet
