#pragma once
// What an Andon terminal's words and bytes mean: the lamps in its status words, the function outputs the
// PC sets, and the parameter block in its FRAM. An Andon terminal serves up to 20 machines, each with
// seven Andon Functions (a lamp, a melody and a time-out each) and a buzzer.
//
// Two page variants exist in the field and lay lamps and outputs out differently:
//   Zet   160 lamps in five groups of 32 (four machines a group: function f of the group's machine m is
//         bit 7 (m - 1) + f - 1, bits 28..31 the buzzers of machines 4, 3, 2, 1); 7 outputs a machine.
//   Seri  168 lamps a byte at a time (byte 0 the buzzers, byte m machine m); 8 outputs a machine.
// The lamps come as one bit stream in the low 24 bits of status words 1..7 (lamp k is bit (k - 1) mod 24
// of word 1 + (k - 1) div 24); the word's upper byte means nothing.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace zet {

enum class AndonVariant { Zet, Seri };

constexpr int kAndonMachines = 20;
constexpr int kAndonFunctions = 7;
constexpr int kAndonLampWords = 7;
constexpr int kAndonLampsPerWord = 24;

using AndonLampWords = std::array<std::int32_t, kAndonLampWords>;

// The function outputs a machine has: 7 (Zet) or 8 (Seri).
int andonOutputsPerMachine(AndonVariant variant);
// Lamps and output check boxes of a variant: 160 and 140 (Zet), 168 and 160 (Seri).
int andonLampCount(AndonVariant variant);
int andonOutputCount(AndonVariant variant);

// Whether lamp `lamp` (1-based) is lit.
bool andonLampLit(const AndonLampWords& words, int lamp);
// The groups the page repaints as a whole when their value changed: five 32-bit words (Zet) or 21 bytes
// (Seri), group 0 first.
int andonGroupCount(AndonVariant variant);
std::uint32_t andonGroupValue(AndonVariant variant, const AndonLampWords& words, int group);

// What a lamp shows: machine 1..20 and function 1..7 (Zet) or output bit 1..8 (Seri); function 0 is the
// buzzer (of that machine in Zet; Seri's buzzer byte gives machine 0 and the buzzer bit as function).
struct AndonLampRole {
    int machine = 0;
    int function = 0;
    bool operator==(const AndonLampRole&) const = default;
};
AndonLampRole andonLampRole(AndonVariant variant, int lamp);

// The bit an output check box (1-based) sets in the output image: byte 0..19 (machine 1..20), bit 0..7.
struct AndonOutputBit {
    int byte = 0;
    int bit = 0;
    bool operator==(const AndonOutputBit&) const = default;
};
AndonOutputBit andonOutputBit(AndonVariant variant, int box);

// The function output image: a byte a machine, all clear when a page opens. Every change is sent whole
// (command 254, 20 bytes), so the first change also switches off whatever the image does not hold.
using AndonOutputImage = std::array<std::uint8_t, kAndonMachines>;
void setAndonOutput(AndonOutputImage& image, AndonVariant variant, int box, bool on);

// The parameter block the page writes at FRAM address 100 (28 bytes) and reads back from there (32).
constexpr std::uint16_t kAndonParameterAddress = 100;
constexpr std::size_t kAndonParameterWriteBytes = 28;
constexpr std::size_t kAndonParameterReadBytes = 32;

struct AndonParameters {
    std::array<std::uint8_t, kAndonFunctions> melody{1, 2, 3, 4, 5, 6, 7};
    std::array<std::uint16_t, kAndonFunctions> timeoutSeconds{300, 300, 300, 300, 300, 300, 300};
    std::uint16_t melodyMs = 1000;    // how long a melody plays
    std::uint16_t flipFlopMs = 1000;  // a flashing lamp's on and off time

    bool operator==(const AndonParameters&) const = default;
};

// What the parameter fields take: melodies 0..7 from the lists (any byte typed), time-outs 1..60000 s
// for function 1 and 1..65000 s for the others, the two times 1..65535 ms.
constexpr int kAndonHighestMelody = 7;
constexpr int kAndonLargestMelodyByte = 255;
constexpr int kAndonLongestFirstTimeout = 60000;
constexpr int kAndonLongestTimeout = 65000;
constexpr int kAndonLongestMs = 65535;

// A melody field's text: the lists offer 0..7, and a number typed past them is taken as typed (the
// terminal may know more melodies); a text that is not a number gives the function's own number (1..7).
// None for a number that does not fit the block's byte (below 0 or above 255).
std::optional<std::uint8_t> andonMelodyFromText(const std::string& text, int function);

std::array<std::uint8_t, kAndonParameterWriteBytes> andonParameterBlock(const AndonParameters& p);
// The fields of a block read back (at least 28 bytes); 16-bit values low byte first.
AndonParameters andonParametersFromBlock(std::span<const std::uint8_t> block);

}  // namespace zet
