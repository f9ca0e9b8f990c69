// Decoding the tagged fields of an answer's data part.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/command/AnswerTags.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/ProjectGlobals.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Feeds hand-built data parts to the decoder and checks where each tagged field ends up: public
// values in g.result, internal ones in priv, and the tags met in tags. A data part is a run of
// fields, each a tag byte followed by data whose size is fixed, counted or ended by a NUL, so a
// wrong size for one field would make the decoder misread the next. Serial data also leaves a line
// in the operation log, which the tests read back from a temporary folder. The fixture declares
// dir and clock before g because g is built from them.
class AnswerTagsTest : public ::testing::Test {
protected:
    // Only tags is emptied between calls. g and priv keep their values, so a test that decodes
    // twice can tell a field left alone from one written again, and must itself reset what it
    // wants to see unchanged.
    std::uint8_t decode(const Bytes& data, std::uint8_t address = 9) {
        tags.clear();
        return decodeDataPart(data, address, g, priv, tags);
    }
    // The log file holds code page 1254 bytes; converted to UTF-8 they can be compared with the
    // Turkish literals of this source.
    std::string operationLog() { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    AnswerPrivateState priv;
    std::vector<std::uint8_t> tags;
};

// A braced part such as {32} is one byte of value 32, not 32 bytes, because a vector prefers its
// initializer-list constructor.
Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Adds no NUL at the end, and a literal passed here stops at its first NUL. Tests that need a NUL
// in the data therefore add {0} as a part of its own.
Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST_F(AnswerTagsTest, FixedSizeTagsFillTheirFields) {
    const Bytes data = concat({
        {5, 0x01, 0x00, 0x00, 0x00},
        {9, 0xFF, 0xFF, 0xFF, 0xFF},
        {16, 1, 2, 3, 4, 5, 6, 7, 8},
        {19, 0x34, 0x12, 0x56},
        {33, 0x10, 0x00, 0x00, 0x00},
        {40, 0x02, 0x01},
        {80},
        {83, 4, 0x00, 0x01, 0x00, 0x00},
        {87, 0x33},
        {101, 0x78, 0x56, 0x34, 0x12},
        {112, 0x01, 0x00, 0x00, 0x80},
    });
    ASSERT_EQ(decode(data), 0);
    // Numbers arrive low byte first: 0x34, 0x12 gives 0x1234. Tags 5 and 9 reach counter1 and
    // counter5, and four 0xFF bytes read as -1, so the counters are signed.
    EXPECT_EQ(g.result.counter1, 1);
    EXPECT_EQ(g.result.counter5, -1);
    EXPECT_EQ(g.result.nvramData, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(g.result.parameter1, 0x1234);
    EXPECT_EQ(g.result.parameter2, 0x56);
    EXPECT_EQ(priv.fifoSequence, 16);
    EXPECT_EQ(priv.fifoCount, 0x0102);
    // Tag 80 has no data; meeting it is the whole message.
    EXPECT_EQ(g.result.event80, 1);
    // The count is one more than the byte sent: 4 becomes 5. The four bytes after it are the
    // value, 0x00000100 or 256.
    EXPECT_EQ(g.result.event83Count, 5);
    EXPECT_EQ(g.result.event83Value, 256);
    EXPECT_EQ(g.result.event87Value, 0x33);
    // The index is the tag less 100, so tag 101 fills word 1 and tag 112 word 12.
    EXPECT_EQ(g.result.statusWords[1], 0x12345678);
    EXPECT_EQ(static_cast<std::uint32_t>(g.result.statusWords[12]), 0x80000001u);
    EXPECT_EQ(tags, (Bytes{5, 9, 16, 19, 33, 40, 80, 83, 87, 101, 112}));
}

TEST_F(AnswerTagsTest, IdentityTextsKeepAllTwentyCharactersInUtf8) {
    Bytes hw = text("KEYZET  5.0  ");
    hw.resize(20, 0);
    Bytes sw = text("BIOS    5.41 \xDE\xFD");  // Ş and ı in code page 1254
    sw.resize(20, ' ');
    ASSERT_EQ(decode(concat({{32}, hw, sw})), 0);
    // Nothing is trimmed: 13 characters and 7 NULs make the 20. The software text also has 20
    // characters but takes 22 bytes, as Ş and ı need two each in UTF-8.
    EXPECT_EQ(g.result.hardwareIdentity, std::string("KEYZET  5.0  ") + std::string(7, '\0'));
    EXPECT_EQ(g.result.softwareIdentity, "BIOS    5.41 Şı     ");
}

TEST_F(AnswerTagsTest, SerialNumberVersionAndScreenTexts) {
    Bytes it = text("IT 3.2");
    it.resize(20, ' ');
    // Tag 79 has four bytes before the nine digits, and they do not become part of the serial
    // number. Tag 65 takes 20 characters with their padding, while tag 73 gives its own length,
    // here 3.
    ASSERT_EQ(decode(concat({{79, 1, 2, 3, 4}, text("123456789"), {65}, it, {73, 3}, text("abc")})), 0);
    EXPECT_EQ(g.result.serialNumber, "123456789");
    EXPECT_EQ(g.result.itVersion, "IT 3.2              ");
    EXPECT_EQ(priv.screenText, "abc");
}

TEST_F(AnswerTagsTest, ExtendedParametersChangeOnlyTheFieldsTheMaskNames) {
    g.result.parameter1 = g.result.parameter2 = g.result.parameter3 = g.result.parameter4 = -1;
    // The field is 23 bytes whatever the mask says. Mask 0b0101 picks the first and third values,
    // 0x2710 = 10000 and 0x03E8 = 1000; the 7 and the 9 are stepped over, so parameters 2 and 4
    // stay at -1.
    Bytes field = {230, 0, 0b0101, 0x10, 0x27, 7, 0xE8, 0x03, 9};
    field.resize(23, 0);
    ASSERT_EQ(decode(field), 0);
    EXPECT_EQ(g.result.parameter1, 10000);
    EXPECT_EQ(g.result.parameter2, -1);
    EXPECT_EQ(g.result.parameter3, 1000);
    EXPECT_EQ(g.result.parameter4, -1);
}

TEST_F(AnswerTagsTest, TerminalClockIsPackedBcd) {
    // The order is second, minute, hour, day, month, year, and each hex digit is a decimal one:
    // 0x30 is 30 and the year 0x24 is 2024.
    ASSERT_EQ(decode({63, 0x30, 0x15, 0x09, 0x31, 0x12, 0x24}), 0);
    const DateTimeFields t = decodeDateTime(priv.terminalClock);
    EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}), (std::array{2024, 12, 31, 9, 15, 30}));

    // A date that does not exist is no decoding error. The call still returns 0, but the clock
    // value becomes 0 in place of the one decoded before.
    ASSERT_EQ(decode({63, 0x00, 0x00, 0x00, 0x31, 0x04, 0x24}), 0) << "31 April";
    EXPECT_EQ(priv.terminalClock, 0);
}

TEST_F(AnswerTagsTest, MemoryBytesUpToSixtyFour) {
    Bytes flash = {35, 64};
    for (int i = 0; i < 64; ++i) flash.push_back(static_cast<std::uint8_t>(i));
    ASSERT_EQ(decode(flash), 0);
    // Index 63 is the last byte of the largest field allowed, so this catches a copy that stops
    // one short.
    EXPECT_EQ(g.result.flashData[63], 63);

    ASSERT_EQ(decode({253, 2, 0xAB, 0xCD}), 0);
    EXPECT_EQ(g.result.framData[0], 0xAB);
    EXPECT_EQ(g.result.framData[1], 0xCD);
}

// Counts and sizes the line sends are never trusted: nothing is read or copied past the data part.
TEST_F(AnswerTagsTest, FieldsThatDoNotFitAreDamaged) {
    struct Case { const char* what; Bytes data; };
    Bytes flash65 = {35, 65};
    // 67 bytes are the tag, the count and all 65 data bytes. Nothing is missing from the field, so
    // only the limit of 64 can make it fail.
    flash65.resize(67, 0x11);
    Bytes fram65 = {253, 65};
    fram65.resize(67, 0x11);
    const Case cases[] = {
        {"unknown tag 13", {13, 0, 0}},
        {"unknown tag 0", {0}},
        {"counter cut short", {5, 1, 2}},
        {"flash count 65", flash65},
        {"fram count 65", fram65},
        {"flash count past the data", {35, 10, 1, 2}},
        {"screen text past the data", {73, 200, 'a'}},
        {"raw serial past the data", {15, 5, 'a'}},
        {"keypad entry without its NUL", {12, 0, 'a', 'b'}},
        {"serial text without its NUL", {14, 1, 'a', 'b'}},
        {"identity cut short", {32, 'K', 'E'}},
        {"flexible record cut short", {39, 0, 0x0F, 20, 1, 2, 0, 0, 0, 0, 1, 2}},
        {"flexible text without end", {39, 0, 0x10, 20, 1, 2, 0, 0, 0, 0, 'a', 'b'}},
    };
    for (const Case& c : cases) {
        // Cleared for each case because g outlives the call. A zero afterwards shows that the
        // field was refused before copying: {35, 10, 1, 2} would otherwise leave a 1 in the first
        // byte.
        g.result.flashData.fill(0);
        g.result.framData.fill(0);
        EXPECT_EQ(decode(c.data), kDecodeDamaged) << c.what;
        EXPECT_EQ(g.result.flashData[0], 0) << c.what;
        EXPECT_EQ(g.result.framData[0], 0) << c.what;
    }
}

TEST_F(AnswerTagsTest, FieldsBeforeADamagedOneKeepTheirNewValues) {
    // Tag 10 is complete and is stored before the unknown tag 13 ends the decoding. Nothing is
    // rolled back, and only the finished field is listed in tags.
    EXPECT_EQ(decode({10, 0x1F, 13}), kDecodeDamaged);
    EXPECT_EQ(g.result.inputs, 0x1F);
    EXPECT_EQ(tags, Bytes{10});
}

TEST_F(AnswerTagsTest, KeyAndKeypadEntry) {
    // The 13 after tag 11 is its key code, not the unknown tag 13, which holds only if tag 11
    // takes exactly two bytes. An empty keypad entry still counts as received.
    ASSERT_EQ(decode(concat({{11, 4, 13}, {12, 0, 0}})), 0);
    EXPECT_EQ(g.result.motor, 4);
    EXPECT_EQ(g.result.keyCode, 13);
    EXPECT_EQ(g.result.keyReceived, 1);
    EXPECT_EQ(g.result.inputText, "");
    EXPECT_EQ(g.result.inputReceived, 1);

    // The NUL belongs to the entry; if it were left behind it would be read as tag 0, and tag 10
    // would never be reached.
    ASSERT_EQ(decode(concat({{12, 0}, text("1234"), {0}, {10, 3}})), 0);
    EXPECT_EQ(g.result.inputText, "1234");
    EXPECT_EQ(g.result.inputs, 3);
}

TEST_F(AnswerTagsTest, SerialAndPs2DataAreKeptRawAndLogged) {
    // The byte after tag 14 chooses the destination: 3 is PS/2 and 1 is RS232. Tag 15 has a length
    // there instead, so its text needs no NUL and may contain one.
    ASSERT_EQ(decode(concat({{14, 3}, text("Ab"), {0}}), 12), 0);
    EXPECT_EQ(g.result.ps2Data, "Ab");
    EXPECT_EQ(g.result.ps2Received, 1);

    ASSERT_EQ(decode(concat({{14, 1}, {0}, text("x"), {0}}), 12), 0) << "the first character is taken even if NUL";
    // The length is passed because a string built from the literal alone would end at the leading
    // NUL and be empty.
    EXPECT_EQ(g.result.rs232Data, std::string("\0x", 2));

    ASSERT_EQ(decode({15, 3, 'O', 0, 'K'}, 12), 0);
    EXPECT_EQ(g.result.rs232Data, std::string("O\0K", 3));
    EXPECT_EQ(g.result.rs232Received, 1);

    const std::string log = operationLog();
    EXPECT_NE(log.find("PS/2 Veri(3)        Adres: 12 Sonuç:Tamam                         Ab ASCII:65-98-\r\n"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("RS232 Veri(1)       Adres: 12"), std::string::npos);
    EXPECT_NE(log.find("RS232(raw) Veri(3)  Adres: 12 Sonuç:Tamam                         O\\x00K ASCII:79-0-75-\r\n"),
              std::string::npos)
        << log;
}

TEST_F(AnswerTagsTest, SerialDataCannotForgeOperationLogLines) {
    // A device behind the terminal sends a line end, a whole fake log line and an escape sequence.
    const std::string forged = "\r\n01.01.2025 00:00:00 -> BIOS Yüklendi\x1B[2J";
    const std::string forgedBytes = cp1254FromUtf8(forged);
    ASSERT_EQ(decode(concat({{14, 1}, text(forgedBytes), {0}}), 12), 0);
    // The length byte counts code page 1254 bytes, where ü is one byte: 42 here, and the log line
    // shows the same number.
    ASSERT_EQ(decode(concat({{15, static_cast<std::uint8_t>(forgedBytes.size())}, text(forgedBytes)}), 12), 0);
    EXPECT_EQ(g.result.rs232Data, forgedBytes) << "the data itself is kept raw";

    const std::string log = operationLog();
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = log.find("\r\n", at)) != std::string::npos; at += 2) ++lines;
    EXPECT_EQ(lines, 2u) << log;
    // Counting bare line feeds as well catches one written without its carriage return, which the
    // search for the pair would miss.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
    EXPECT_EQ(log.find('\x1B'), std::string::npos) << log;
    const std::string shown = "\\r\\n01.01.2025 00:00:00 -> BIOS Yüklendi\\x1B[2J ASCII:13-10-48-";
    EXPECT_NE(log.find("RS232 Veri(1)       Adres: 12 Sonuç:Tamam                         " + shown), std::string::npos)
        << log;
    EXPECT_NE(log.find("Veri(" + std::to_string(forgedBytes.size()) + ")"), std::string::npos) << log;
}

TEST_F(AnswerTagsTest, NumberedParameterTextIsReadAsANumberOnlyForParameter20) {
    Bytes field = concat({{21}, text("42")});
    field.resize(21, 0);
    priv.expectedParameterNumber = 20;
    ASSERT_EQ(decode(field), 0);
    EXPECT_EQ(priv.parameterValue, 42);

    Bytes notANumber = concat({{21}, text("4x")});
    notANumber.resize(21, 0);
    ASSERT_EQ(decode(notANumber), 0);
    EXPECT_EQ(priv.parameterValue, 0);

    // With another number expected, the same text is stored as text only. The 7 put in beforehand
    // shows that the numeric value is not touched.
    priv.expectedParameterNumber = 13;
    priv.parameterValue = 7;
    ASSERT_EQ(decode(field), 0);
    EXPECT_EQ(priv.parameterValue, 7);
    EXPECT_EQ(priv.parameterText, "42");
}

// Builds tag 38, the status byte s and a 64-byte record. Numbers take four bytes, low byte first,
// so values[4] starts at 10 + 4 * 4 = 26. The last byte holds the low seven bits of the sum of
// bytes 0 to 54: here the sum is 1542, which leaves 6, and a bad record carries 7 instead.
Bytes fixedRecord(std::uint8_t s, bool goodSum) {
    Bytes b(64, 0);
    b[0] = 2;                                                // kind
    b[1] = 7;                                                // tag
    b[2] = 3;                                                // index
    b[3] = 0x45; b[4] = 0x30; b[5] = 0x14;                   // 14:30:45
    b[6] = 0x15; b[7] = 0x06; b[8] = 0x25;                   // 2025-06-15
    b[9] = 9;
    b[10] = 100;                                             // values[0]
    b[26] = 0xFF; b[27] = 0xFF; b[28] = 0xFF; b[29] = 0xFF;  // values[4] = -1
    b[30] = 30;
    b[31] = 'O'; b[32] = 'K';
    b[51] = 0x10;                                            // dataInt1
    unsigned sum = 0;
    for (int i = 0; i <= 54; ++i) sum += b[static_cast<std::size_t>(i)];
    b[63] = static_cast<std::uint8_t>((sum & 0x7F) ^ (goodSum ? 0 : 1));
    Bytes field = {38, s};
    field.insert(field.end(), b.begin(), b.end());
    return field;
}

TEST_F(AnswerTagsTest, FixedFifoRecordIsCheckedThenDecoded) {
    ASSERT_EQ(decode(fixedRecord(0, true)), 0);
    const FifoRecord& r = priv.fifoRecord;
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.tag, 7);
    EXPECT_EQ(r.index, 3);
    const DateTimeFields t = decodeDateTime(r.time);
    EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}), (std::array{2025, 6, 15, 14, 30, 45}));
    EXPECT_EQ(r.value9, 9);
    EXPECT_EQ(r.values[0], 100);
    EXPECT_EQ(r.values[4], -1);
    EXPECT_EQ(r.value30, 30);
    EXPECT_EQ(r.dataStr1, "OK");
    EXPECT_EQ(r.dataInt1, 16);

    priv.fifoRecord.kind = 55;
    // A failed sum is reported in the record's error, not in the return value, so a caller has to
    // look at both.
    ASSERT_EQ(decode(fixedRecord(0, false)), 0);
    EXPECT_EQ(priv.fifoRecord.error, 1);
    EXPECT_EQ(priv.fifoRecord.kind, 55) << "a record failing its sum leaves the fields";

    // The sum is right this time; the error is the status byte itself.
    ASSERT_EQ(decode(fixedRecord(6, true)), 0);
    EXPECT_EQ(priv.fifoRecord.error, 6);
}

TEST_F(AnswerTagsTest, FlexibleFifoRecordWithErrorFlagIsTwoBytes) {
    priv.fifoRecord.dataStr1 = "old";
    // Flags 0x03 give error 2 and end the record there, so 10, 0x07 is read as the inputs field.
    // Unlike a fixed record with a bad sum, this one resets the old contents: the text is emptied
    // and the number becomes -1.
    ASSERT_EQ(decode({39, 0x03, 10, 0x07}), 0) << "the next field follows the two bytes";
    EXPECT_EQ(priv.fifoRecord.error, 2);
    EXPECT_EQ(priv.fifoRecord.dataStr1, "");
    EXPECT_EQ(priv.fifoRecord.dataInt1, -1);
    EXPECT_EQ(g.result.inputs, 7);
}

TEST_F(AnswerTagsTest, FlexibleFifoRecordReadsTheFieldsItsMaskNames) {
    // mask: dataInt2, dataStr1 ("AB" + NUL), dataStr2 (20 characters, no NUL); N = size - 2.
    const Bytes twenty = text("ABCDEFGHIJKLMNOPQRST");
    // Ten bytes run from the tag to the end of the time, then come 4, 3 and 20 for the named
    // fields: 37 in all, so the length byte is 35. A text ends at its NUL or at 20 characters,
    // whichever comes first.
    const std::uint8_t size = 10 + 4 + 3 + 20;
    Bytes field = concat({{39, 0x10, 0b110010, static_cast<std::uint8_t>(size - 2), 5, 6},
                          {0x3C, 0, 0, 0},  // 60 s after 2000-01-01
                          {0x2A, 0, 0, 0},
                          text("AB"), {0},
                          twenty});
    ASSERT_EQ(decode(field), 0);
    const FifoRecord& r = priv.fifoRecord;
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.liveFlag, 0);
    EXPECT_EQ(r.tag, 5);
    EXPECT_EQ(r.index, 6);
    EXPECT_EQ(decodeDateTime(r.time).minute, 1);
    // The mask does not name this field, so it keeps the -1 that marks it as absent.
    EXPECT_EQ(r.dataInt1, -1);
    EXPECT_EQ(r.dataInt2, 42);
    EXPECT_EQ(r.dataStr1, "AB");
    EXPECT_EQ(r.dataStr2, "ABCDEFGHIJKLMNOPQRST");

    field[3] = static_cast<std::uint8_t>(size - 1);
    ASSERT_EQ(decode(field), 0);
    EXPECT_EQ(priv.fifoRecord.error, 4) << "length byte differs from the size";

    field[3] = 65;
    ASSERT_EQ(decode(field), 0);
    EXPECT_EQ(priv.fifoRecord.error, 4) << "a length over 64 is error 3, then the mismatch makes it 4";
}

}  // namespace
}  // namespace zet
