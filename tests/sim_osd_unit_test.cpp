// The OSD unit behind a terminal's serial port: its frames (split, joined, damaged), the screen its
// text items write, the show and clear commands, the screen definition's check, and its version answer
// as the PC receives it through the terminal's polls. Frames are written out byte by byte here.

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>

#include "core/protocol/Frame.h"
#include "sim/devices/OsdUnit.h"
#include "support/TerminalBench.h"

namespace zet::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The left operand comes by value, so the constants below stay unchanged and chains such as kClear
// + kTextAB + kShow build a new byte stream. Bytes is a std::vector, so the operator is found
// through this namespace and not through the argument's own.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// CC, L, command, data, FF minus the sum from the command on.
const Bytes kClear = {0xCC, 0x01, 0xB1, 0x4E};
// L counts the command and its data but neither itself nor the checksum, so a frame without data
// has L = 1. Here the checksum is FF - 83 = 7C.
const Bytes kShow = {0xCC, 0x01, 0x83, 0x7C};
const Bytes kVersionRequest = {0xCC, 0x01, 0xC1, 0x3E};
// L is 4: the command and three letters. The sum E1 + 52 + 53 + 54 is 1DA; its low byte DA gives
// FF - DA = 25.
const Bytes kRestart = {0xCC, 0x04, 0xE1, 'R', 'S', 'T', 0x25};
// Window 1, row 2, column 3, attribute 7: "AB".
const Bytes kTextAB = {0xCC, 0x07, 0x8C, 0x01, 0x02, 0x03, 0x07, 'A', 'B', 0xE3};

// gtest builds a new fixture for each test, so every test starts with a blank unit and zero
// counters. The aliases below give the tests separate suite names over this one fixture.
class OsdUnitTest : public ::testing::Test {
protected:
    // The second argument is a default value throughout these tests: nothing checked here depends
    // on time. Bytes left from an unfinished frame stay in the unit, so several calls can feed one
    // frame.
    void feed(const Bytes& bytes) { unit.receive(bytes, {}); }
    // A text item written with the frame helper, for cases where the bytes themselves are not the point.
    void text(std::uint8_t window, std::uint8_t row, std::uint8_t column, std::uint8_t attribute, const std::string& s) {
        // The four position bytes come first and in this order; the characters follow with no
        // length of their own, as the frame's L already bounds them.
        Bytes data = {window, row, column, attribute};
        data.insert(data.end(), s.begin(), s.end());
        feed(osd::frame(osd::kText, data));
    }
    const OsdCounters& counters() const { return unit.counters(); }

    OsdUnit unit;
};

using OsdFrames = OsdUnitTest;
using OsdScreenCommands = OsdUnitTest;
using OsdStores = OsdUnitTest;

// Many tests below build their input with osd::frame, so it is first held against frames written
// by hand, one with data and one without.
TEST_F(OsdFrames, TheFrameHelperBuildsWhatTheUnitExpects) {
    EXPECT_EQ(osd::frame(0xE1, Bytes{'R', 'S', 'T'}), kRestart);
    EXPECT_EQ(osd::frame(0xB1), kClear);
}

TEST_F(OsdFrames, TakesFramesSplitAnywhereJoinedAndAfterNoise) {
    // The bytes between frames hold no CC, so none of them can open a frame. They must be skipped
    // without a count: badFrames stays 0 although four stray bytes pass.
    const Bytes stream = Bytes{0x00, 0x55, 0x13} + kTextAB + kShow + Bytes{0xFF} + kVersionRequest;
    for (std::uint8_t b : stream) feed({b});
    EXPECT_EQ(unit.rowText(1, 2), "   AB");
    EXPECT_EQ(unit.shownRowText(1, 2), "   AB");
    EXPECT_EQ(counters().goodFrames, 3u);
    EXPECT_EQ(counters().badFrames, 0u);

    // The same parser must also take several frames from a single call. The show comes last
    // because the shown screen takes the text as it stands at that moment.
    OsdUnit joined;
    joined.receive(kClear + kTextAB + kShow, {});
    EXPECT_EQ(joined.counters().goodFrames, 3u);
    EXPECT_EQ(joined.shownRowText(1, 2), "   AB");
    EXPECT_EQ(joined.count(osd::kText), 1u);
}

TEST_F(OsdFrames, ADamagedFrameIsCountedAndTheNextOneStillWorks) {
    struct Case { const char* what; Bytes bad; };
    // Each bad piece is followed directly by a good text frame, and exactly one bad frame must be
    // counted. For the changed text the sum is 8C + 01 + 02 + 03 + 07 + 58 + 59 = 14A, so its
    // checksum would be B5, not E3. After the lone CC, the next frame's own CC is read as a length
    // of 204, which is refused; that second CC must then still be able to start the good frame.
    const Case cases[] = {
        {"the checksum of another text", {0xCC, 0x07, 0x8C, 0x01, 0x02, 0x03, 0x07, 'X', 'Y', 0xE3}},
        {"length 0", {0xCC, 0x00, 0x8C}},
        {"longer than the unit holds", {0xCC, 0x3E, 0x8C, 0x01, 0x02, 0x03}},
        {"a lone start byte", {0xCC}},
    };
    for (const Case& c : cases) {
        // A new unit for each case, so that the counts of 1 belong to that case alone.
        OsdUnit u;
        u.receive(c.bad + kTextAB, {});
        EXPECT_EQ(u.counters().badFrames, 1u) << c.what;
        EXPECT_EQ(u.counters().goodFrames, 1u) << c.what;
        EXPECT_EQ(u.rowText(1, 2), "   AB") << c.what;
    }
}

// After a failed checksum the search goes on right behind the false start byte, not behind the
// whole claimed frame. Skipping all five claimed bytes would lose the inner CC 01 B1, and the
// final 4E would be noise.
TEST_F(OsdFrames, FindsAFrameThatStartsInsideADamagedOne) {
    // CC 02 claims a frame of CC 01 with checksum B1 (it would be 32); the clear frame is found inside.
    text(0, 0, 0, 0, "OLD");
    feed({0xCC, 0x02, 0xCC, 0x01, 0xB1, 0x4E});
    EXPECT_EQ(counters().badFrames, 1u);
    EXPECT_EQ(unit.count(osd::kClear), 1u);
    EXPECT_EQ(unit.rowText(0, 0), "");
}

TEST_F(OsdFrames, WaitsForTheRestOfAFrame) {
    // Everything but the checksum: an unfinished frame is neither good nor bad, and its text must
    // not reach the screen before the checksum has confirmed it.
    feed(Bytes(kTextAB.begin(), kTextAB.end() - 1));
    EXPECT_EQ(counters().goodFrames + counters().badFrames, 0u);
    EXPECT_EQ(unit.rowText(1, 2), "");
    feed({kTextAB.back()});
    EXPECT_EQ(unit.rowText(1, 2), "   AB");
}

TEST_F(OsdFrames, CountsUnknownCommands) {
    // The frame itself is sound: FF - (42 + 00) = BD. It therefore counts as good and as unknown
    // at once, and the count for each command covers commands the unit does not know.
    feed({0xCC, 0x02, 0x42, 0x00, 0xBD});
    EXPECT_EQ(counters().goodFrames, 1u);
    EXPECT_EQ(counters().unknownCommands, 1u);
    EXPECT_EQ(unit.count(0x42), 1u);
}

TEST_F(OsdScreenCommands, ATextItemLandsInItsWindowRowAndColumnWithItsAttribute) {
    feed(kTextAB);
    const OsdScreen::Row& row = unit.screen().row(1, 2);
    // The stored row is always full width: 3 blanks, 2 letters and 27 blanks make 32. rowText
    // drops the blanks at the end, which is why the other tests compare with the short form.
    EXPECT_EQ(row.text, "   AB" + std::string(27, ' '));
    // Columns count from 0, so the text covers 3 and 4. Their neighbours 2 and 5 must keep
    // attribute 0.
    EXPECT_EQ(row.attributes[2], 0);
    EXPECT_EQ(row.attributes[3], 7);
    // Each written character gets the item's attribute, not just the first one.
    EXPECT_EQ(row.attributes[4], 7);
    EXPECT_EQ(row.attributes[5], 0);
    // Looks at every other row of every window, so a mix-up of window and row or a write that runs
    // on into the next row would show.
    for (std::size_t w = 0; w < OsdScreen::kWindows; ++w)
        for (std::size_t r = 0; r < OsdScreen::kRows; ++r)
            if (w != 1 || r != 2) {
                EXPECT_EQ(unit.rowText(w, r), "") << w << "," << r;
            }
    EXPECT_EQ(unit.shownRowText(1, 2), "") << "not shown before the show command";
}

// ZET replaces columns 6 to 8 of HELLO WORLD and leaves LD at 9 and 10. The last item starts at
// 29, so three of its six characters fit in 29 to 31; XYZ is dropped and does not wrap to another
// row.
TEST_F(OsdScreenCommands, OverwritesPartOfARowAndCutsTextAtItsEnd) {
    text(3, 7, 0, 1, "HELLO WORLD");
    text(3, 7, 6, 2, "ZET");
    text(3, 7, 29, 4, "\xDE\xDD\xDEXYZ");  // code page 1254 bytes kept as they are
    EXPECT_EQ(unit.rowText(3, 7), "HELLO ZETLD" + std::string(18, ' ') + "\xDE\xDD\xDE");
    const OsdScreen::Row& row = unit.screen().row(3, 7);
    EXPECT_EQ(row.text.size(), OsdScreen::kColumns);
    // Column 5 is the blank of the first text and keeps attribute 1; column 6 was overwritten and
    // takes the attribute of the second item.
    EXPECT_EQ(row.attributes[5], 1);
    EXPECT_EQ(row.attributes[6], 2);
    EXPECT_EQ(row.attributes[31], 4);
}

TEST_F(OsdScreenCommands, AnItemOutsideTheScreenIsABadItemAndChangesNothing) {
    struct Case { const char* what; Bytes data; };
    // Each value is the first one past its range: windows are 0..3, rows 0..7 and columns 0..31.
    // The last case has three data bytes, one short of the four that must come before the
    // characters.
    const Case cases[] = {
        {"window 4", {4, 0, 0, 1, 'A'}},
        {"row 8", {0, 8, 0, 1, 'A'}},
        {"column 32", {0, 0, 32, 1, 'A'}},
        {"no attribute", {0, 0, 0}},
    };
    for (const Case& c : cases) {
        OsdUnit u;
        u.receive(osd::frame(osd::kText, c.data), {});
        // The two counters judge different things: the frame passed its checksum and is good,
        // while its content was refused as an item.
        EXPECT_EQ(u.counters().goodFrames, 1u) << c.what;
        EXPECT_EQ(u.counters().badItems, 1u) << c.what;
        EXPECT_EQ(u.screen().row(0, 0).text, std::string(32, ' ')) << c.what;
    }
}

TEST_F(OsdScreenCommands, ShowKeepsWhatWasShownWhileTheWorkingScreenChanges) {
    // Show copies the working screen, so the clear that follows it empties the working copy and
    // leaves text and attributes of the shown one.
    feed(kTextAB + kShow + kClear);
    EXPECT_EQ(unit.rowText(1, 2), "");
    EXPECT_EQ(unit.screen().row(1, 2).attributes[3], 0) << "a clear takes the attributes too";
    EXPECT_EQ(unit.shownRowText(1, 2), "   AB");
    EXPECT_EQ(unit.shownScreen().row(1, 2).attributes[3], 7);
    text(0, 0, 0, 0, "NEXT");
    EXPECT_EQ(unit.shownRowText(0, 0), "");
    feed(kShow);
    EXPECT_EQ(unit.shownRowText(0, 0), "NEXT");
    // The second show replaces the whole shown screen; it does not merge. The row cleared in
    // between disappears now.
    EXPECT_EQ(unit.shownRowText(1, 2), "");
    EXPECT_EQ(counters().shows, 2u);
}

TEST_F(OsdScreenCommands, RestartBlanksTheScreenOnlyWithItsWord) {
    feed(kTextAB + kShow);
    // The frame is valid but its word is RSX, so it is a bad item and neither screen changes.
    feed(osd::frame(osd::kRestart, Bytes{'R', 'S', 'X'}));
    EXPECT_EQ(counters().restarts, 0u);
    EXPECT_EQ(counters().badItems, 1u);
    EXPECT_EQ(unit.rowText(1, 2), "   AB");
    feed(kRestart);
    EXPECT_EQ(counters().restarts, 1u);
    EXPECT_EQ(unit.rowText(1, 2), "");
    // Unlike a clear, a restart blanks the shown screen too, without a show command.
    EXPECT_EQ(unit.shownRowText(1, 2), "");
}

TEST_F(OsdScreenCommands, KeepsTheSetupOfSixteenBytesOnly) {
    Bytes setup;
    for (std::uint8_t i = 0; i < 16; ++i) setup.push_back(static_cast<std::uint8_t>(0x10 + i));
    feed(osd::frame(osd::kSetup, setup));
    // Fifteen bytes are one short. The frame still counts as a setup command, but it must not
    // overwrite even part of the sixteen bytes kept from the frame before.
    feed(osd::frame(osd::kSetup, Bytes(15, 0xEE)));
    EXPECT_EQ(Bytes(unit.setup().begin(), unit.setup().end()), setup);
    EXPECT_EQ(unit.count(osd::kSetup), 2u);
    EXPECT_EQ(counters().badItems, 1u);
}

TEST_F(OsdStores, KeepsLayoutsValuesAndFirmwareBlocks) {
    feed(osd::frame(osd::kItemLayout, Bytes{0, 3, 0, 10, 5, 1}));
    // The first two data bytes are not part of the stored list: lastValues returns what follows
    // them, and each new list replaces the one before, here leaving just 9.
    feed(osd::frame(osd::kValues, Bytes{0, 0, 1, 2, 3}));
    feed(osd::frame(osd::kValues, Bytes{0, 0, 9}));
    feed(osd::frame(osd::kFirmwareBlock, Bytes{0x02, 0x01, 0x00, 0xA1, 0xA2}));  // offset 0x0102
    feed(osd::frame(osd::kFirmwareBlock, Bytes{0x00, 0x00, 0x00, 0xB1}));
    EXPECT_EQ(unit.count(osd::kItemLayout), 1u);
    EXPECT_EQ(unit.count(osd::kValues), 2u);
    EXPECT_EQ(unit.lastValues(), Bytes{9});
    // The higher block arrives first and sets the size: offset 0x102 plus 2 bytes gives 0x104. The
    // later block at 0 fills in its byte without shrinking the image, and bytes no block has
    // covered read FF.
    ASSERT_EQ(unit.firmwareImage().size(), 0x104u);
    EXPECT_EQ(unit.firmwareImage()[0], 0xB1);
    EXPECT_EQ(unit.firmwareImage()[1], 0xFF);
    EXPECT_EQ(unit.firmwareImage()[0x102], 0xA1);
    EXPECT_EQ(unit.firmwareImage()[0x103], 0xA2);
    EXPECT_EQ(counters().badItems, 0u);

    // A layout of five bytes instead of six, and a firmware block with 33 bytes behind its three
    // offset bytes: both frames are well formed, both items are refused.
    feed(osd::frame(osd::kItemLayout, Bytes{0, 3, 0, 10, 5}));
    feed(osd::frame(osd::kFirmwareBlock, Bytes(3 + 33, 0)));
    EXPECT_EQ(counters().badItems, 2u);
}

// "123456789" has the CRC-16/ARC BB3D.
TEST_F(OsdStores, ChecksTheScreenDefinitionAgainstItsLengthAndCrc) {
    struct Block { std::uint16_t address; std::string bytes; };
    struct Case { const char* what; std::vector<Block> blocks; Bytes check; bool valid; };
    // The check holds the length and then the CRC, each low byte first: 9, 0 is 9 and 3D, BB is
    // BB3D. In the gap case the blocks joined end to end would give the right nine bytes, and in
    // the overlap case laying them over each other would too. Both must fail, so the blocks have
    // to meet exactly, starting at address 0.
    const Case cases[] = {
        {"one block", {{0, "123456789"}}, {9, 0, 0x3D, 0xBB}, true},
        {"two blocks at their byte addresses, in any order", {{4, "56789"}, {0, "1234"}}, {9, 0, 0x3D, 0xBB}, true},
        {"a block sent again replaces it", {{0, "x"}, {0, "123456789"}}, {9, 0, 0x3D, 0xBB}, true},
        {"wrong CRC", {{0, "123456789"}}, {9, 0, 0x3E, 0xBB}, false},
        {"wrong length", {{0, "123456789"}}, {8, 0, 0x3D, 0xBB}, false},
        {"a gap", {{0, "1234"}, {5, "56789"}}, {9, 0, 0x3D, 0xBB}, false},
        {"an overlap", {{0, "1234"}, {3, "456789"}}, {9, 0, 0x3D, 0xBB}, false},
        {"no block 0", {{1, "123456789"}}, {9, 0, 0x3D, 0xBB}, false},
    };
    for (const Case& c : cases) {
        OsdUnit u;
        for (const Block& b : c.blocks) {
            // The byte address follows a leading 0, low byte first. Blocks are kept by that
            // address, so a second block at the same address replaces the first whole.
            Bytes data = {0, static_cast<std::uint8_t>(b.address), static_cast<std::uint8_t>(b.address >> 8)};
            data.insert(data.end(), b.bytes.begin(), b.bytes.end());
            u.receive(osd::frame(osd::kDefinitionBlock, data), {});
        }
        // Address FFF0 marks the check instead of a block of the definition. It counts as a
        // definition block command, hence the + 1 below, and a check that fails is a normal result
        // and no bad item.
        u.receive(osd::frame(osd::kDefinitionBlock, Bytes{0, 0xF0, 0xFF} + c.check), {});
        EXPECT_EQ(u.definitionValid(), c.valid) << c.what;
        EXPECT_EQ(u.count(osd::kDefinitionBlock), c.blocks.size() + 1) << c.what;
        EXPECT_EQ(u.counters().badItems, 0u) << c.what;
    }
}

// The verdict belongs to the blocks as they were at the check. Any later block withdraws it, even
// though the blocks already checked are still held.
TEST_F(OsdStores, ABlockAfterTheCheckNeedsANewCheck) {
    feed(osd::frame(osd::kDefinitionBlock, Bytes{0, 0, 0} + Bytes{'1', '2', '3', '4', '5', '6', '7', '8', '9'}));
    feed(osd::frame(osd::kDefinitionBlock, Bytes{0, 0xF0, 0xFF, 9, 0, 0x3D, 0xBB}));
    ASSERT_TRUE(unit.definitionValid());
    feed(osd::frame(osd::kDefinitionBlock, Bytes{0, 1, 0, 'X'}));
    EXPECT_FALSE(unit.definitionValid());
    // The blocks at addresses 0 and 1; the check itself is not stored among them.
    EXPECT_EQ(unit.definitionBlocks().size(), 2u);
    feed(osd::frame(osd::kDefinitionBlock, Bytes{0, 0xF0, 0xFF, 9, 0}));
    EXPECT_EQ(counters().badItems, 1u) << "a check without its CRC";
}

// Firmware as the loader sends it: the image, its CRC-16/ARC (low byte first) and a zero, in blocks.
void sendFirmware(OsdUnit& u, Bytes image, std::uint16_t crcAdjust = 0) {
    const std::uint16_t crc = static_cast<std::uint16_t>(Crc16(image) + crcAdjust);
    image.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    image.push_back(static_cast<std::uint8_t>(crc >> 8));
    image.push_back(0);
    for (std::size_t at = 0; at <= image.size(); at += osd::kMaxBlock) {
        const std::size_t n = std::min(osd::kMaxBlock, image.size() - at);
        // The third offset byte is fixed at 0, so this helper reaches offsets up to FFFF.
        Bytes data = {static_cast<std::uint8_t>(at & 0xFF), static_cast<std::uint8_t>(at >> 8), 0};
        data.insert(data.end(), image.begin() + static_cast<std::ptrdiff_t>(at),
                    image.begin() + static_cast<std::ptrdiff_t>(at + n));
        u.receive(osd::frame(osd::kFirmwareBlock, data), {});
    }
}

TEST_F(OsdStores, ARestartRunsAGoodImageAndReportsItsVersion) {
    const Bytes image = osd::makeFirmware("OSDZET 1.06", 500);
    ASSERT_EQ(image.size(), 500u);
    // Bytes 10 and 11 hold the image's own length, low byte first: 500 is 1F4, stored as F4 01.
    // The image's bytes add up to a multiple of 256.
    EXPECT_EQ(image[10] | image[11] << 8, 500);
    EXPECT_EQ(std::accumulate(image.begin(), image.end(), 0u) % 256, 0u);

    struct Case { const char* what; Bytes image; std::uint16_t crcAdjust; bool taken; };
    Bytes badSum = image;
    // One flipped bit moves the sum by 1 while sendFirmware computes a matching CRC, so the sum
    // alone must cause the refusal.
    badSum[100] ^= 1;
    // The last image is cut to 400 bytes while its header still says 500. With the three trailing
    // bytes the blocks end at 403, before the place where its check value would have to be.
    const Case cases[] = {
        {"a good image", image, 0, true},
        {"a wrong check value", image, 1, false},
        {"a wrong sum (with its own check value)", badSum, 0, false},
        {"a length past the blocks", Bytes(image.begin(), image.begin() + 400), 0, false},
    };
    for (const Case& c : cases) {
        OsdUnit u;
        sendFirmware(u, c.image, c.crcAdjust);
        // The blocks are merely collected until now; the restart is what checks them and either
        // takes over the version or keeps the old one.
        u.receive(kRestart, {});
        EXPECT_EQ(u.version(), c.taken ? "OSDZET 1.06" : osd::kDefaultVersion) << c.what;
        EXPECT_EQ(u.counters().firmwareLoads, c.taken ? 1u : 0u) << c.what;
        EXPECT_EQ(u.counters().firmwareRefusals, c.taken ? 0u : 1u) << c.what;
    }

    // The image stays to be looked at; the next load starts a new one, and a plain restart changes nothing.
    sendFirmware(unit, image);
    feed(kRestart);
    // 500 image bytes, two of CRC and the closing zero.
    EXPECT_EQ(unit.firmwareImage().size(), 503u);
    feed(kRestart);
    EXPECT_EQ(counters().firmwareLoads + counters().firmwareRefusals, 1u);
    sendFirmware(unit, osd::makeFirmware("OSDZET 1.07", 100));
    // The first block after a restart begins from an empty image. Written over the old one, the
    // size would have stayed 503 instead of 100 + 3.
    EXPECT_EQ(unit.firmwareImage().size(), 103u);
    feed(kRestart);
    EXPECT_EQ(unit.version(), "OSDZET 1.07");
    feed(kVersionRequest);
    EXPECT_EQ(unit.transmit({}), (Bytes{'O', 'S', 'D', 'Z', 'E', 'T', ' ', '1', '.', '0', '7', 0x0D, 0x0A}));
}

// A definition of a text and two fields (a text and a number), sent in one block with its check.
TEST_F(OsdStores, AValidDefinitionIsDrawnAndItsFieldsTakeTheValues) {
    const Bytes text = osd::frame(osd::kText, Bytes{1, 2, 0, 0, 'O', 'K'});
    const Bytes textField = osd::frame(osd::kItemLayout, Bytes{2, 1, 0, 6, 16, 0x20});
    const Bytes numberField = osd::frame(osd::kItemLayout, Bytes{2, 2, 0, 8, 16, 0x50});
    Bytes definition = {0xAA, 0x00};
    // Inside a definition the items stand without start byte and checksum, hence the cut at both
    // ends. Each takes 8 bytes, so with the two leading bytes the definition has 26 and fits one
    // block. The number field goes in before the text field to show that the order here does not
    // matter.
    for (const Bytes* f : {&text, &numberField, &textField}) definition.insert(definition.end(), f->begin() + 1, f->end() - 1);
    feed(osd::frame(osd::kDefinitionBlock, Bytes{0, 0, 0} + definition));
    EXPECT_EQ(unit.fieldCount(), 0u) << "nothing drawn before the check";
    const std::uint16_t crc = Crc16(definition);
    // The length's high byte is written as 0, so the definition must stay under 256 bytes here.
    feed(osd::frame(osd::kDefinitionBlock, Bytes{0, 0xF0, 0xFF, static_cast<std::uint8_t>(definition.size()), 0,
                                                 static_cast<std::uint8_t>(crc), static_cast<std::uint8_t>(crc >> 8)}));
    ASSERT_TRUE(unit.definitionValid());
    // The successful check draws the text straight onto the shown screen; no show command was
    // sent.
    EXPECT_EQ(unit.shownRowText(1, 2), "OK");
    EXPECT_EQ(unit.fieldCount(), 2u);

    struct Case { Bytes number; std::string shown; };
    // Each value starts with its byte count and has its high byte first: 02 01 2C is 1 * 256 + 44
    // = 300. No bytes at all mean 0. Three bytes of FF stay positive, while four fill a signed
    // 32-bit number and give -1.
    const Case cases[] = {
        {{0x00}, "0"}, {{0x01, 0xFF}, "255"}, {{0x02, 0x01, 0x2C}, "300"}, {{0x03, 0xFF, 0xFF, 0xFF}, "16777215"},
        {{0x04, 0xFF, 0xFF, 0xFF, 0xFF}, "-1"},
    };
    for (const Case& c : cases) {
        // Values carry no field numbers; they are handed out by field number, so ABC goes to field
        // 1 although field 2 was defined first.
        feed(osd::frame(osd::kValues, Bytes{0, 0, 3, 'A', 'B', 'C'} + c.number));
        EXPECT_EQ(unit.fieldText(1), "ABC");
        EXPECT_EQ(unit.fieldText(2), c.shown);
    }
    // A list that ends inside an item leaves that field as it was.
    feed(osd::frame(osd::kValues, Bytes{0, 0, 2, 'X', 'Y', 0x02, 0x01}));
    EXPECT_EQ(unit.fieldText(1), "XY");
    EXPECT_EQ(unit.fieldText(2), "-1");
    EXPECT_EQ(unit.fieldText(9), "");
}

// The unit on a terminal's serial port, driven as the PC drives it: command 85 with the frame bytes,
// then polls. Parameter 2 keeps the port raw, so the unit's bytes reach the PC as they are.
class OsdBehindATerminal : public ::testing::Test, public test::TerminalBench {
protected:
    // EXPECT and not ASSERT: gtest's fatal assertions return from the function, which a
    // constructor does not allow.
    OsdBehindATerminal() : TerminalBench(Model::Zet50, 2) {
        Bytes rawPort = {233, 0, 2, 0, 0, kP2SerialRaw};
        rawPort.resize(23, 0);
        EXPECT_EQ(exchange(rawPort), kStatusOk);
    }
    // The terminal and the test share the unit, so a test can read its counters and screen while
    // the terminal drives it.
    void attach(const std::string& version) {
        unit = std::make_shared<OsdUnit>(version);
        terminal.state().basic.serialDevice = unit;
    }
    std::uint8_t send(const Bytes& osdBytes) { return exchange(Bytes{85} + osdBytes); }
    // What the poll carried from the port, "" when nothing.
    std::string poll() {
        // The result is emptied first, so that what is returned can have come only from this poll.
        g.result.rs232Received = 0;
        g.result.rs232Data.clear();
        EXPECT_EQ(exchange({70}), kStatusOk);
        return g.result.rs232Received ? g.result.rs232Data : "";
    }

    std::shared_ptr<OsdUnit> unit;
};

// The answer waits in the terminal until a poll fetches it, and it is handed over once: the second
// poll is empty.
TEST_F(OsdBehindATerminal, AnswersTheVersionRequestInTheNextPoll) {
    attach("OSDZET 1.05");
    ASSERT_EQ(send(kVersionRequest), kStatusOk);
    EXPECT_TRUE(last->data.empty()) << "the command's own answer carries nothing from the port";
    EXPECT_EQ(poll(), "OSDZET 1.05\r\n");
    EXPECT_EQ(poll(), "");
    EXPECT_EQ(unit->counters().versionRequests, 1u);
}

// The attached name is three characters too long and is cut to the limit. What remains must arrive
// with its CR LF in a single poll, not spread over two.
TEST_F(OsdBehindATerminal, ALongestVersionFitsOnePoll) {
    const std::string version(osd::kMaxVersionLength, 'V');
    attach(version + "cut");
    ASSERT_EQ(send(kVersionRequest), kStatusOk);
    EXPECT_EQ(poll(), version + "\r\n");
}

TEST_F(OsdBehindATerminal, TakesAFrameSentOverTwoCommands) {
    attach("OSDZET 1.05");
    // The cut falls after CC 07 8C 01, in the middle of the text item. The unit has to keep those
    // four bytes from one command to the next.
    ASSERT_EQ(send(Bytes(kTextAB.begin(), kTextAB.begin() + 4)), kStatusOk);
    ASSERT_EQ(send(Bytes(kTextAB.begin() + 4, kTextAB.end()) + kShow), kStatusOk);
    EXPECT_EQ(unit->shownRowText(1, 2), "   AB");
    EXPECT_EQ(poll(), "") << "the unit answers only the version request";
}

}  // namespace
}  // namespace zet::sim
