// The OSD unit's frames, byte for byte as the unit takes them (checksums computed by hand), the value
// list's number items, the screen definition and the blocks that send it, and the network test's
// screen step.

#include <gtest/gtest.h>

#include "core/formats/Uosd.h"
#include "core/pages/network/NetTestDevreyeAlma2.h"
#include "core/protocol/Frame.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The length byte counts the command and its payload, but not the start byte, itself or the
// checksum. The checksum is 0xFF minus the low byte of the sum of command and payload. For the
// restart, E1 + 52 + 53 + 54 is 0x1DA, so the last byte is 0xFF - 0xDA = 0x25.
TEST(OsdFrames, AreFramedWithLengthAndChecksum) {
    struct Case { const char* what; OsdFrame frame; Bytes expected; };
    const Case cases[] = {
        {"restart", osdRestart(), {0xCC, 0x04, 0xE1, 0x52, 0x53, 0x54, 0x25}},
        {"clear", osdClear(), {0xCC, 0x01, 0xB1, 0x4E}},
        {"show", osdShow(), {0xCC, 0x01, 0x83, 0x7C}},
        {"version request", osdVersionRequest(), {0xCC, 0x01, 0xC1, 0x3E}},
        {"screen set-up",
         osdScreenSetup({0x3F, 0, 0x30, 0, 0x0C, 0, 0x03, 0, 0x3F, 0, 0x3F, 0, 0x3F, 0, 0x3F, 0}),
         {0xCC, 0x11, 0x98, 0x3F, 0, 0x30, 0, 0x0C, 0, 0x03, 0, 0x3F, 0, 0x3F, 0, 0x3F, 0, 0x3F, 0, 0xED}},
        {"text", osdText(2, 0, 3, 0, "OSDZET TEST"),
         {0xCC, 0x10, 0x8C, 2, 0, 3, 0, 'O', 'S', 'D', 'Z', 'E', 'T', ' ', 'T', 'E', 'S', 'T', 0x35}},
        {"Turkish text in code page 1254", osdText(2, 0, 5, 2, "ÇALIŞIYOR"),
         {0xCC, 0x0E, 0x8C, 2, 0, 5, 2, 0xC7, 0x41, 0x4C, 0x49, 0xDE, 0x49, 0x59, 0x4F, 0x52, 0xAC}},
        {"field in window 2: size halved", osdFieldDefinition(2, 1, 5, 10, 1, true),
         {0xCC, 0x07, 0x93, 2, 1, 0, 5, 5, 0x50, 0xFF - ((0x93 + 2 + 1 + 5 + 5 + 0x50) & 0xFF)}},
        {"field in window 0", osdFieldDefinition(0, 1, 5, 10, 2, false),
         {0xCC, 0x07, 0x93, 0, 1, 0, 5, 10, 0x20, 0xFF - ((0x93 + 1 + 5 + 10 + 0x20) & 0xFF)}},
        {"screen block", osdScreenBlock(0x0120, Bytes{1, 2}),
         {0xCC, 0x06, 0x71, 0x00, 0x20, 0x01, 1, 2, 0xFF - ((0x71 + 0x20 + 0x01 + 1 + 2) & 0xFF)}},
        {"firmware block", osdFirmwareBlock(0x1234, Bytes{9}),
         {0xCC, 0x05, 0x99, 0x34, 0x12, 0x00, 9, 0xFF - ((0x99 + 0x34 + 0x12 + 9) & 0xFF)}},
    };
    // The rows also fix the payload layouts. A field of size 10 goes out as 5 in window 2 but as
    // 10 in window 0. Both block frames send the address low byte first, but the extra zero comes
    // before it in a screen block and after it in a firmware block.
    for (const Case& c : cases) EXPECT_EQ(c.frame, c.expected) << c.what;
    // Of the 40 bytes given, 32 are carried: start, length and command, three address bytes, the
    // data and the checksum make 39.
    EXPECT_EQ(osdScreenBlock(0, Bytes(40, 7)).size(), 3u + 3 + 32 + 1) << "a block carries at most 32 bytes";
    // 255 payload bytes and the command make 256, so the result is an empty frame instead of one
    // with a wrapped length.
    EXPECT_TRUE(osdFrame(0x8C, Bytes(255, 0)).empty()) << "the length byte cannot count 256";
}

// An item is a count byte and then the value, high byte first, without leading zero bytes. 300 is
// 0x012C and gives 02 01 2C; zero is the count alone. A negative value takes all four bytes of its
// two's complement form.
TEST(OsdFrames, NumberItemsTakeTheFewestBytes) {
    struct Case { std::int64_t value; Bytes expected; };
    const Case cases[] = {
        {0, {0x00}},
        {1, {0x01, 0x01}},
        {255, {0x01, 0xFF}},
        {300, {0x02, 0x01, 0x2C}},
        {65535, {0x02, 0xFF, 0xFF}},
        {65536, {0x03, 0x01, 0x00, 0x00}},
        {16777215, {0x03, 0xFF, 0xFF, 0xFF}},
        {16777216, {0x04, 0x01, 0x00, 0x00, 0x00}},
        {-1, {0x04, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) EXPECT_EQ(osdNumberItem(c.value), c.expected) << c.value;

    // Each text is preceded by its length and written in code page 1254, where Ş is 0xDE and İ is
    // 0xDD. The number closes the list as an item of its own.
    const Bytes list = {7, 'K', 'I', 'R', 'M', 'I', 'Z', 'I', 5, 0x59, 0x45, 0xDE, 0xDD, 0x4C, 4, 0x4D, 0x41, 0x56, 0xDD,
                        0x02, 0x01, 0x2C};
    EXPECT_EQ(osdTestValueList(300), list);
    const OsdFrame values = osdFieldValues(list);
    // The command is followed by two zero bytes and the 22-byte list, so the length byte is 25 and
    // the frame is 28 bytes long.
    ASSERT_EQ(values.size(), 3u + 2 + list.size() + 1);
    EXPECT_EQ(Bytes(values.begin(), values.begin() + 5), (Bytes{0xCC, static_cast<std::uint8_t>(3 + list.size()), 0x77, 0, 0}));
}

TEST(OsdScreenDefinition, PacksFramesWithoutStartAndChecksum) {
    // After the two leading bytes AA 00, each frame keeps its length byte, command and payload.
    // The clear shrinks from four bytes to two, and the text from ten to eight.
    EXPECT_EQ(osdScreenDefinition({osdClear(), osdText(0, 1, 2, 3, "AB")}),
              (Bytes{0xAA, 0x00, 0x01, 0xB1, 0x07, 0x8C, 0, 1, 2, 3, 'A', 'B'}));
    EXPECT_TRUE(osdScreenDefinition({Bytes{0xCD, 0x01, 0xB1, 0x4E}}).empty()) << "not a frame";
    // 2 + 13 × 24 = 314 bytes fit, one more frame does not.
    std::vector<OsdFrame> frames(13, osdText(0, 0, 0, 0, std::string(18, 'x')));
    // Each text packs to 24 bytes: the length byte, the command, four position bytes and 18
    // characters.
    EXPECT_EQ(osdScreenDefinition(frames).size(), 314u);
    // A clear adds only two bytes, so both are needed to get from 314 to 318.
    frames.push_back(osdClear());
    frames.push_back(osdClear());
    EXPECT_TRUE(osdScreenDefinition(frames).empty()) << "318 bytes";
}

// The caller keeps the address and the last flag between calls, and nextScreenBlock advances both.
// The data blocks come first, then one trailer block to 0xFFF0, and the flag is set with that
// trailer, not with the last data block.
TEST(OsdScreenDefinition, GoesOutIn32ByteBlocksThenItsLengthAndCheckValue) {
    Bytes definition(70);
    // Each byte equals its position, so a block cut at the wrong place cannot compare equal.
    for (std::size_t i = 0; i < definition.size(); ++i) definition[i] = static_cast<std::uint8_t>(i);
    std::uint16_t address = 0;
    bool last = false;
    std::vector<OsdFrame> frames;
    while (!last) {
        const auto frame = nextScreenBlock(definition, address, last);
        ASSERT_TRUE(frame);
        frames.push_back(*frame);
        // Bounds the loop, so a walk that does not end fails the test instead of hanging it.
        ASSERT_LT(frames.size(), 10u);
    }
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], osdScreenBlock(0, std::span(definition).first(32)));
    EXPECT_EQ(frames[1], osdScreenBlock(32, std::span(definition).subspan(32, 32)));
    EXPECT_EQ(frames[2], osdScreenBlock(64, std::span(definition).subspan(64)));
    const std::uint16_t crc = Crc16(definition);
    // The trailer is the length in two bytes and the CRC of the whole definition in two, both low
    // byte first.
    EXPECT_EQ(frames[3], osdScreenBlock(0xFFF0, Bytes{70, 0, static_cast<std::uint8_t>(crc & 0xFF),
                                                        static_cast<std::uint8_t>(crc >> 8)}));
    EXPECT_FALSE(nextScreenBlock(definition, address, last)) << "nothing after the trailer";
    EXPECT_TRUE(last);

    // 20 bytes are too few and 318 too many. Both are turned down on the first call, before any
    // block goes out.
    for (std::size_t size : {std::size_t{20}, std::size_t{318}}) {
        std::uint16_t start = 0;
        EXPECT_FALSE(nextScreenBlock(Bytes(size, 1), start, last)) << size;
    }
    std::uint16_t start = 0;
    EXPECT_TRUE(nextScreenBlock(Bytes(21, 1), start, last)) << "21 bytes go";
    // After the last data block the address is no longer an offset: 0xFF00 marks that the trailer
    // is due next.
    EXPECT_EQ(start, 0xFF00) << "one block holds them all";
}

TEST(OsdTestScreen, FullRedrawThenMovingTextAndMarker) {
    OsdScreenState state;
    const OsdStepFrames first = osdTestScreenStep(state, true, true);
    // Five redraw frames (clear, set-up and three colour names), one counter text, three for the
    // running text and the marker, and the closing show.
    ASSERT_EQ(first.frames.size(), 5u + 1 + 3 + 1);
    EXPECT_EQ(first.frames[0], osdClear());
    EXPECT_EQ(first.frames[1], osdScreenSetup({48, 0, 12, 0, 3, 0, 63, 0, 34, 0, 60, 0, 15, 0, 51, 0}));
    EXPECT_EQ(first.frames[2], osdText(2, 0, 0, 0, "KIRMIZI"));
    EXPECT_EQ(first.frames[4], osdText(2, 2, 0, 6, "MAVİ"));
    EXPECT_EQ(first.frames[5], osdText(2, 3, 0, 10, "SAYAÇ:1"));
    EXPECT_EQ(first.frames[6], osdText(0, 1, 6, 13, "TEST EKRANI ÇALIŞIYOR"));
    EXPECT_EQ(first.frames[7], osdText(0, 5, 0, 14, " "));
    // The marker is a single character code, 187, so the frame is spelled out in bytes instead of
    // being built from UTF-8 text.
    EXPECT_EQ(first.frames[8], (Bytes{0xCC, 0x06, 0x8C, 0, 1, 0, 14, 187, 0xFF - ((0x8C + 1 + 14 + 187) & 0xFF)}));
    EXPECT_EQ(first.frames[9], osdShow());
    EXPECT_EQ(first.versionRequest, osdVersionRequest());
    for (const auto& frame : first.frames) EXPECT_LT(frame.size(), 64u) << "one serial-data command each";

    // The running text skips row 3; the marker runs to column 31 and turns back with the other sign.
    const OsdStepFrames second = osdTestScreenStep(state, false, false);
    // Without the redraw and the counter, the three moving frames and the show remain.
    EXPECT_EQ(second.frames.size(), 4u);
    EXPECT_TRUE(second.versionRequest.empty());
    EXPECT_EQ(state.textRow, 2);
    osdTestScreenStep(state, false, false);
    EXPECT_EQ(state.textRow, 4);
    while (state.markerColumn != 31) osdTestScreenStep(state, false, false);
    // The turn is made in the step that reaches column 31, so the direction and the sign have
    // already changed there and the next step goes to 30.
    EXPECT_EQ(state.direction, -1);
    EXPECT_EQ(state.marker, 186);
    const OsdStepFrames back = osdTestScreenStep(state, false, true);
    // With no redraw the counter text comes first. It reads 2 although many steps have passed,
    // because only steps with the last argument true count.
    EXPECT_EQ(back.frames[0], osdText(2, 3, 0, 10, "SAYAÇ:2"));
    EXPECT_EQ(state.markerColumn, 30);
}

// The length is judged on what stands before the first control character, so V1 followed by a zero
// byte has two characters and is refused. The unit's bytes are code page 1254 and the result is
// UTF-8, and a longer text is cut to 68 characters.
TEST(OsdVersionText, EndsAtTheFirstControlAndNeedsThreeCharacters) {
    EXPECT_EQ(osdVersionOf("OSDZET 1.05\r"), "OSDZET 1.05");
    EXPECT_EQ(osdVersionOf(std::string("V1\0xyz", 6)), std::nullopt);
    EXPECT_EQ(osdVersionOf("ab"), std::nullopt);
    EXPECT_EQ(osdVersionOf("\xC7" "OK\n"), "ÇOK");
    EXPECT_EQ(osdVersionOf(std::string(80, 'v'))->size(), 68u);
}

}  // namespace
}  // namespace zet
