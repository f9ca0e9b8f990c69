// A simulated terminal's counter parameters (both command families, chosen by firmware) and its
// numbered parameters, read back through the PC's own answer decoder.

#include <gtest/gtest.h>

#include "core/command/AnswerTags.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimTerminal.h"
#include "support/TerminalBench.h"

namespace zet::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAddress = 9;

class TerminalTest : public ::testing::Test, public test::TerminalBench {
protected:
    TerminalTest() : TerminalBench(Model::Zet50, kAddress) {}

    // The test changes only the identity text, and the same terminal then offers other commands.
    // The version is therefore taken from this text when a command arrives and not fixed when the
    // terminal is built.
    void setFirmware(const std::string& version) { terminal.state().softwareIdentity = identityText("BIOS", version); }

    // 201 20, 0, 0 as the FIFO viewer sends it, with what its operation sets beforehand.
    std::int32_t readFifoIndex() {
        // Zeroed first so that a value left by an earlier read cannot pass for this one. The
        // expected number has to be set before the exchange, because the decoder handles the
        // answer during it.
        priv.parameterValue = 0;
        priv.expectedParameterNumber = 20;
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_EQ(exchange({201, 20, 0, 0}), kStatusOk);
        return priv.parameterValue;
    }

    // What the PC's operations clear before they read parameters.
    void forgetParameters() {
        // None of the tests writes -1 as a real value, so a field that is still -1 after a read
        // was not in the answer.
        g.result.parameter1 = g.result.parameter2 = g.result.parameter3 = g.result.parameter4 = -1;
    }
};

using ParameterCommands = TerminalTest;
using NumberedParameterCommands = TerminalTest;

// 233: 0, mask, p1 low, p1 high, p2, p3 low, p3 high, p4, zeros up to 23 bytes; -1 flags a parameter absent.
Bytes writeExt(int p1, int p2, int p3, int p4) {
    std::uint8_t mask = 0;
    if (p1 != -1) mask |= 1;
    if (p2 != -1) mask |= 2;
    if (p3 != -1) mask |= 4;
    if (p4 != -1) mask |= 8;
    // Parameters 1 and 3 go low byte first, so 0x1234 is sent as 0x34, 0x12. An absent parameter
    // still fills its place with 255 bytes, and only its clear mask bit keeps the terminal from
    // storing them.
    Bytes request = {233, 0, mask, static_cast<std::uint8_t>(p1), static_cast<std::uint8_t>(p1 >> 8),
                     static_cast<std::uint8_t>(p2), static_cast<std::uint8_t>(p3), static_cast<std::uint8_t>(p3 >> 8),
                     static_cast<std::uint8_t>(p4)};
    // Nine bytes are filled so far and fourteen zeros follow. A request of 22 bytes is refused.
    request.resize(23, 0);
    return request;
}

TEST_F(ParameterCommands, ReadsBackAllFourParametersWrittenWithTheMask) {
    ASSERT_EQ(exchange(writeExt(0x1234, 0x56, 0x0A1F, 8)), kStatusOk);
    forgetParameters();
    ASSERT_EQ(exchange({230}), kStatusOk);
    EXPECT_EQ(g.result.parameter1, 0x1234);
    EXPECT_EQ(g.result.parameter2, 0x56);
    EXPECT_EQ(g.result.parameter3, 0x0A1F);
    EXPECT_EQ(g.result.parameter4, 8);
}

TEST_F(ParameterCommands, KeepsEveryParameterWhoseMaskBitIsClear) {
    // The zeros are real values here, since only -1 means absent. All four mask bits are set and
    // every parameter has a known value before the partial write.
    ASSERT_EQ(exchange(writeExt(100, 0, 0, 8)), kStatusOk);
    const Bytes onlySecond = writeExt(-1, 3, -1, -1);
    // Makes sure that the request really selects parameter 2 alone. Its other fields are full of
    // 255s, which would show up in the reads below if the mask were ignored.
    ASSERT_EQ(onlySecond[2], 2);
    ASSERT_EQ(exchange(onlySecond), kStatusOk);
    ASSERT_EQ(exchange({230}), kStatusOk);
    EXPECT_EQ(g.result.parameter1, 100);
    EXPECT_EQ(g.result.parameter2, 3);
    EXPECT_EQ(g.result.parameter3, 0);
    EXPECT_EQ(g.result.parameter4, 8);
}

TEST_F(ParameterCommands, TakesParameterOneHighByteFirstInTheOldWrite) {
    setFirmware("5.30");
    // Here 0x12, 0x34 means 0x1234, the opposite byte order to the mask write. 170 is the guard
    // byte and the last byte is parameter 2.
    ASSERT_EQ(exchange({122, 0, 170, 0x12, 0x34, 0x56}), kStatusOk);
    forgetParameters();
    ASSERT_EQ(exchange({121}), kStatusOk);
    EXPECT_EQ(g.result.parameter1, 0x1234);
    EXPECT_EQ(g.result.parameter2, 0x56);
    // Command 121 answers only the first two parameters, so the third keeps the -1 it was given
    // before.
    EXPECT_EQ(g.result.parameter3, -1);
}

TEST_F(ParameterCommands, BothFamiliesShareTheSameParameters) {
    ASSERT_EQ(exchange({122, 0, 170, 0x01, 0x02, 0x03}), kStatusOk);
    ASSERT_EQ(exchange({230}), kStatusOk);
    EXPECT_EQ(g.result.parameter1, 0x0102);
    EXPECT_EQ(g.result.parameter2, 3);
}

// The pages read with 230 on 5.41 and later and on 5.25..5.29; every firmware answers 121, which the
// pages use to change parameter 1 or 2 alone.
TEST_F(ParameterCommands, OffersTheFourParameterCommandsOnlyOnFirmwareThatHasThem) {
    // One expected status serves both the read and the mask write, as a firmware has either both
    // or neither. The rows sit on each side of the limits: 5.24 and 5.25, 5.29 and 5.30, 5.40 and
    // 5.41.
    struct Case { const char* firmware; std::uint8_t ext; };
    const Case cases[] = {
        {"5.20", kStatusUnknownCommand}, {"5.24", kStatusUnknownCommand}, {"5.25", kStatusOk},
        {"5.29", kStatusOk},             {"5.30", kStatusUnknownCommand}, {"5.40", kStatusUnknownCommand},
        {"5.41", kStatusOk},             {"5.67", kStatusOk},
    };
    for (const Case& c : cases) {
        setFirmware(c.firmware);
        EXPECT_EQ(exchange({230}), c.ext) << c.firmware;
        EXPECT_EQ(exchange(writeExt(1, 2, 3, 4)), c.ext) << c.firmware;
        EXPECT_EQ(exchange({121}), kStatusOk) << c.firmware;
    }
}

TEST_F(ParameterCommands, AnOlderTerminalKeepsItsParametersWhenAskedWithTheNewCommand) {
    terminal = SimTerminal(defaultTerminal(Model::Zet21, kAddress, 115200));
    // Gives the parameters values unlike those in the refused write. A terminal that stored first
    // and refused afterwards would answer 1 and 2 instead of 7 and 9.
    ASSERT_EQ(exchange({122, 0, 170, 0x00, 0x07, 0x09}), kStatusOk);
    EXPECT_EQ(exchange(writeExt(1, 2, 3, 4)), kStatusUnknownCommand);
    ASSERT_EQ(exchange({121}), kStatusOk);
    EXPECT_EQ(g.result.parameter1, 7);
    EXPECT_EQ(g.result.parameter2, 9);
}

TEST_F(ParameterCommands, RefusesMalformedWrites) {
    Bytes highMask = writeExt(1, 2, 3, 4);
    // 0x1F sets bit 4 besides the four valid bits. Like the two requests below, it is a good
    // request with a single change.
    highMask[2] = 0x1F;
    Bytes notLeadingZero = writeExt(1, 2, 3, 4);
    notLeadingZero[1] = 1;
    Bytes shortExt = writeExt(1, 2, 3, 4);
    shortExt.pop_back();
    struct Case { Bytes request; const char* what; };
    const Case cases[] = {
        {{122, 0, 171, 0, 1, 2}, "122 without its guard byte"},
        {{122, 0, 170, 0, 1}, "122 without parameter 2"},
        {{122, 7, 170, 0, 1, 2}, "122 with an unknown selector"},
        {{122}, "122 without arguments"},
        {highMask, "a mask bit for a fifth parameter"},
        {notLeadingZero, "233 not starting with 0"},
        {shortExt, "233 shorter than 23 bytes"},
        {{121, 0}, "121 with an argument"},
    };
    for (const Case& c : cases) EXPECT_EQ(exchange(c.request), kStatusBadParameter) << c.what;
    // The parameters start at zero, so a value stored by any refused request would be visible
    // here.
    ASSERT_EQ(exchange({230}), kStatusOk);
    EXPECT_EQ(g.result.parameter1, 0);
    EXPECT_EQ(g.result.parameter4, 0);
}

TEST_F(NumberedParameterCommands, ReadsBackTheFifoIndexInBothWriteForms) {
    // In this form the index follows a 0 and zeros fill the request up to 23 bytes. The short form
    // further down sends the index twice and then a 0.
    Bytes padded = {207, 20, 0, 3};
    padded.resize(23, 0);
    ASSERT_EQ(exchange(padded), kStatusOk);
    EXPECT_EQ(readFifoIndex(), 3);
    ASSERT_EQ(exchange({207, 20, 2, 2, 0}), kStatusOk);
    EXPECT_EQ(readFifoIndex(), 2);
}

TEST_F(NumberedParameterCommands, RefusesAFifoIndexOutOfRangeOrWithMismatchedBytes) {
    EXPECT_EQ(exchange({207, 20, 0, 5}), kStatusBadParameter);
    // The two index bytes are both in range but differ, so the terminal cannot take either of
    // them.
    EXPECT_EQ(exchange({207, 20, 1, 2, 0}), kStatusBadParameter);
    EXPECT_EQ(exchange({207, 20, 0}), kStatusBadParameter);
}

Bytes writeNumberedText(std::uint8_t n, const std::string& text) {
    // Byte 255 selects the text form, followed by the parameter number, the digits and a closing
    // NUL. For parameter 13 and "-42" this is 207, 21, 255, 13, '-', '4', '2', 0.
    Bytes request = {207, 21, 255, n};
    request.insert(request.end(), text.begin(), text.end());
    request.push_back(0);
    return request;
}

TEST_F(NumberedParameterCommands, ReadsBackANumberedParameterAsDecimalText) {
    ASSERT_EQ(exchange(writeNumberedText(13, "-42")), kStatusOk);
    ASSERT_EQ(exchange({201, 21, 255, 13}), kStatusOk);
    EXPECT_EQ(priv.parameterText, "-42");
}

TEST_F(NumberedParameterCommands, TheMonitorsByteFormSetsNumberedParameterOne) {
    // 77 is written first so that the 0 read back below must come from the byte form and not from
    // a value that was never set.
    ASSERT_EQ(exchange(writeNumberedText(1, "77")), kStatusOk);
    Bytes monitor = {207, 21, 0, 1, 0};
    monitor.resize(23, 0);
    ASSERT_EQ(exchange(monitor), kStatusOk);
    ASSERT_EQ(exchange({201, 21, 255, 1}), kStatusOk);
    EXPECT_EQ(priv.parameterText, "0");
}

TEST_F(NumberedParameterCommands, RefusesUnknownNumbersAndTextsThatAreNoNumber) {
    Bytes withoutNul = {207, 21, 255, 1, '5'};
    struct Case { Bytes request; const char* what; };
    // Valid numbers are 1 to 13, so 0 and 14 are the nearest wrong ones. The text must be a number
    // as a whole, as "4x" is refused in spite of its leading digit.
    const Case cases[] = {
        {writeNumberedText(0, "1"), "parameter 0"},
        {writeNumberedText(14, "1"), "parameter 14"},
        {writeNumberedText(2, "4x"), "a text that is no number"},
        {writeNumberedText(2, ""), "an empty text"},
        {withoutNul, "a text without its NUL"},
        {{201, 21, 255, 14}, "reading parameter 14"},
        {{201, 21, 0, 1}, "reading in an unknown form"},
        {{201, 20, 0}, "a short read"},
        {{207, 22, 0, 1, 0}, "an unknown parameter group"},
    };
    for (const Case& c : cases) EXPECT_EQ(exchange(c.request), kStatusBadParameter) << c.what;
}

}  // namespace
}  // namespace zet::sim
