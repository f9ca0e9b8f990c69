// What an Andon terminal's words and bytes mean, in both page variants: lamps in the status words, the
// output check boxes in the output image, and the parameter block byte for byte.

#include <gtest/gtest.h>

#include "core/pages/parameters/AndonLayout.h"

namespace zet {
namespace {

// Every other word stays zero, because the braces clear the whole array, so a lamp lit in the
// tests can only come from this one word.
AndonLampWords wordsWith(int word, std::int32_t value) {
    AndonLampWords words{};
    words[static_cast<std::size_t>(word)] = value;
    return words;
}

// Lamp n is bit (n - 1) % 24 of word (n - 1) / 24. For word 2 with bit 7 set that gives lamp 2 *
// 24 + 7 + 1 = 56, and the seven words end at lamp 168.
TEST(AndonLayout, LampsAreOneBitStreamOfTheLow24BitsOfEachWord) {
    const struct {
        int word;
        std::int32_t value;
        int litLamp;
    } cases[] = {{0, 1, 1}, {1, 1, 25}, {0, 1 << 23, 24}, {6, 1 << 23, 168}, {2, 1 << 7, 56}};
    for (const auto& c : cases) {
        const AndonLampWords words = wordsWith(c.word, c.value);
        // All 168 lamps are checked for each case, so a lamp lit in the wrong place fails as well
        // as the right one staying dark.
        for (int lamp = 1; lamp <= 168; ++lamp)
            EXPECT_EQ(andonLampLit(words, lamp), lamp == c.litLamp) << "word " << c.word << " lamp " << lamp;
    }
    EXPECT_FALSE(andonLampLit(wordsWith(0, static_cast<std::int32_t>(0xFF000000u)), 25)) << "the upper byte means nothing";
}

TEST(AndonLayout, GroupsAreThirtyTwoLampWordsOrLampBytes) {
    AndonLampWords words{};
    // Word 1 holds lamps 25..48, so its bits 8..23 are the low half of Zet group 1 (lamps 33..64).
    // In Seri, group 4 is lamps 33..40 and group 3, lamps 25..32, stays dark.
    words[1] = 0x00FFFF00;  // lamps 33..48
    EXPECT_EQ(andonGroupCount(AndonVariant::Zet), 5);
    EXPECT_EQ(andonGroupCount(AndonVariant::Seri), 21);
    EXPECT_EQ(andonGroupValue(AndonVariant::Zet, words, 0), 0u);
    EXPECT_EQ(andonGroupValue(AndonVariant::Zet, words, 1), 0xFFFFu);
    EXPECT_EQ(andonGroupValue(AndonVariant::Seri, words, 4), 0xFFu);
    EXPECT_EQ(andonGroupValue(AndonVariant::Seri, words, 3), 0u);
}

// A role is machine, then function, with function 0 for a Zet buzzer. Each Zet group of 32 has
// four machines of seven functions, then four buzzers in falling machine order: lamp 29 is machine
// 4, lamp 32 machine 1.
TEST(AndonLayout, EachLampBelongsToAMachineAndAFunctionOrBuzzer) {
    const struct {
        AndonVariant variant;
        int lamp;
        AndonLampRole role;
    } cases[] = {
        {AndonVariant::Zet, 1, {1, 1}},    {AndonVariant::Zet, 7, {1, 7}},   {AndonVariant::Zet, 8, {2, 1}},
        {AndonVariant::Zet, 28, {4, 7}},   {AndonVariant::Zet, 29, {4, 0}},  {AndonVariant::Zet, 32, {1, 0}},
        {AndonVariant::Zet, 33, {5, 1}},   {AndonVariant::Zet, 160, {17, 0}}, {AndonVariant::Zet, 157, {20, 0}},
        {AndonVariant::Seri, 1, {0, 1}},   {AndonVariant::Seri, 8, {0, 8}},  {AndonVariant::Seri, 9, {1, 1}},
        {AndonVariant::Seri, 168, {20, 8}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(andonLampRole(c.variant, c.lamp), c.role) << (c.variant == AndonVariant::Zet ? "Zet" : "Seri") << " lamp " << c.lamp;
}

TEST(AndonLayout, OutputBoxesSetTheirBitOfTheirMachinesByte) {
    AndonOutputImage image{};
    setAndonOutput(image, AndonVariant::Zet, 7 * (2 - 1) + 3, true);  // machine 2, function 3
    AndonOutputImage expected{};
    expected[1] = 4;
    EXPECT_EQ(image, expected);
    setAndonOutput(image, AndonVariant::Zet, 140, true);
    expected[19] = 1 << 6;
    EXPECT_EQ(image, expected);
    setAndonOutput(image, AndonVariant::Zet, 10, false);
    expected[1] = 0;
    EXPECT_EQ(image, expected);
    // Zet has 20 * 7 = 140 boxes. Box 141 would fall in byte 20, past the last machine, and must
    // leave the image alone.
    setAndonOutput(image, AndonVariant::Zet, 141, true);
    EXPECT_EQ(image, expected) << "no box 141";

    AndonOutputImage seri{};
    setAndonOutput(seri, AndonVariant::Seri, 9, true);
    // Seri counts eight boxes to a byte, so box 9 starts byte 1; in Zet the same box is bit 1
    // there.
    EXPECT_EQ(andonOutputBit(AndonVariant::Seri, 9), (AndonOutputBit{1, 0}));
    EXPECT_EQ(seri[1], 1);
    EXPECT_EQ(andonOutputBit(AndonVariant::Seri, 160), (AndonOutputBit{19, 7}));
}

TEST(AndonLayout, TheDefaultParametersMakeTheBlockTheTerminalExpects) {
    const std::array<std::uint8_t, 28> expected = {1,    2, 3,    4, 5,    6, 7,    0, 0x2C, 1, 0x2C, 1, 0x2C, 1,
                                                   0x2C, 1, 0x2C, 1, 0x2C, 1, 0x2C, 1, 0,    0, 0xE8, 3, 0xE8, 3};
    EXPECT_EQ(andonParameterBlock(AndonParameters{}), expected);

    AndonParameters p;
    p.melody = {0, 7, 1, 2, 3, 4, 5};
    p.timeoutSeconds = {1, 60000, 65000, 2, 3, 4, 5};
    p.melodyMs = 65535;
    p.flipFlopMs = 250;
    const auto block = andonParameterBlock(p);
    std::vector<std::uint8_t> readBack(block.begin(), block.end());
    readBack.resize(32, 0xFF);
    EXPECT_EQ(andonParametersFromBlock(readBack), p);

    // A number past the list is taken as typed; a text that is no number gives the function's own; a
    // number no byte holds is refused.
    const struct {
        const char* text;
        int function;
        std::optional<std::uint8_t> melody;
    } melodies[] = {{"0", 3, 0},   {"7", 1, 7},          {"8", 2, 8},           {"255", 2, 255},  {" 12 ", 1, 12},
                    {"", 4, 4},    {"x", 5, 5},          {"3x", 7, 7},          {"256", 6, std::nullopt},
                    {"-1", 6, std::nullopt},             {"99999999999999999999", 1, std::nullopt}};
    for (const auto& m : melodies) EXPECT_EQ(andonMelodyFromText(m.text, m.function), m.melody) << "'" << m.text << "'";
}

}  // namespace
}  // namespace zet
