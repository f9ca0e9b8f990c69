// A simulated terminal's identity, IT version, serial number and clock, read back through the PC's
// own answer decoder.

#include <gtest/gtest.h>

#include "core/command/AnswerTags.h"
#include "core/shell/DateTime.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimTerminal.h"
#include "support/TerminalBench.h"

namespace zet::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAddress = 5;

// One terminal and the PC's view of its answers.
class TerminalTest : public ::testing::Test, public test::TerminalBench {
protected:
    TerminalTest() : TerminalBench(Model::Zet50, kAddress) {}
};

using IdentityCommands = TerminalTest;
using SerialNumberCommands = TerminalTest;
using ClockCommands = TerminalTest;

TEST_F(IdentityCommands, AnswersHardwareAndSoftwareIdentityInTwentyCharactersEach) {
    ASSERT_EQ(exchange({99}), kStatusOk);
    EXPECT_EQ(g.result.hardwareIdentity, "KEYZET  5.0         ");
    EXPECT_EQ(g.result.softwareIdentity, "BIOS    5.41        ");
}

TEST_F(IdentityCommands, PadsAShortIdentityAndCutsALongOneToTwentyCharacters) {
    terminal.state().hardwareIdentity = "KEYZET";
    // The stored identities may have any length, but the answer gives each exactly 20 characters:
    // 6 letters get 14 blanks, and of 25 letters the last 5 are lost.
    terminal.state().softwareIdentity = std::string(25, 'S');
    ASSERT_EQ(exchange({99}), kStatusOk);
    EXPECT_EQ(g.result.hardwareIdentity, "KEYZET" + std::string(14, ' '));
    EXPECT_EQ(g.result.softwareIdentity, std::string(20, 'S'));
}

TEST_F(IdentityCommands, AnswersTheLoadedItVersion) {
    ASSERT_EQ(exchange({175}), kStatusOk);
    EXPECT_EQ(g.result.itVersion, "IT 1.07 2024.11.04  ");
}

TEST_F(IdentityCommands, AnswersErrorAndFifteenSpacesWithoutAnInterpreterTable) {
    // An empty version stands for a terminal without a table. The command still succeeds, so the
    // PC can tell this case only by the text, whose 5 + 15 characters keep the usual length of 20.
    terminal.state().itVersion.clear();
    ASSERT_EQ(exchange({175}), kStatusOk);
    EXPECT_EQ(g.result.itVersion, "ERROR" + std::string(15, ' '));
}

TEST_F(IdentityCommands, RefusesArgumentsItDoesNotTake) {
    EXPECT_EQ(exchange({99, 0}), kStatusBadParameter);
    EXPECT_EQ(exchange({175, 1}), kStatusBadParameter);
    EXPECT_EQ(exchange({179, 0}), kStatusBadParameter);
}

// The serial-number page's payload: "2", 1, 0, 0, the fixed part, the running number.
Bytes serialPayload(const std::string& nineDigits) {
    // Four leading bytes and nine digits make the 13 bytes the terminal expects. Only the nine
    // digits come back when the number is read.
    Bytes payload = {0x32, 0x01, 0x00, 0x00};
    payload.insert(payload.end(), nineDigits.begin(), nineDigits.end());
    return payload;
}

// Neither length nor check byte is verified here, so that tests can also build requests the
// terminal has to refuse.
Bytes writeSerialRequest(const Bytes& payload, std::uint8_t check) {
    Bytes request = {182};
    request.insert(request.end(), payload.begin(), payload.end());
    request.push_back(check);
    return request;
}

std::uint8_t checkByteOf(const Bytes& payload) {
    std::uint8_t c = 0;
    // Adding 1 before each XOR makes zero bytes count too, and the cast keeps the sum within one
    // byte. Thirteen zeros give 13. The bytes 1, 2, 3 give (0 + 1) ^ 1 = 0, then 1 ^ 2 = 3, then 4
    // ^ 3 = 7.
    for (std::uint8_t d : payload) c = static_cast<std::uint8_t>((c + 1) ^ d);
    return c;
}

TEST_F(SerialNumberCommands, AnswersTheFactorySerialNumber) {
    ASSERT_EQ(exchange({179}), kStatusOk);
    EXPECT_EQ(g.result.serialNumber, "K50000005");
}

TEST_F(SerialNumberCommands, KeepsTheWrittenSerialNumberAndAnswersItBack) {
    // Differs from the factory number, so reading it back proves that the write was stored.
    const Bytes payload = serialPayload("502401007");
    ASSERT_EQ(exchange(writeSerialRequest(payload, checkByteOf(payload))), kStatusOk);
    ASSERT_EQ(exchange({179}), kStatusOk);
    EXPECT_EQ(g.result.serialNumber, "502401007");
}

TEST_F(SerialNumberCommands, AcceptsOnlyTheRightCheckByte) {
    struct Case { Bytes payload; std::uint8_t check; std::uint8_t status; };
    Bytes counting(13);
    for (std::size_t i = 0; i < counting.size(); ++i) counting[i] = static_cast<std::uint8_t>(i + 1);
    // The check bytes are written out instead of computed with checkByteOf, so an error shared by
    // helper and terminal would show. Neither payload starts with the page's four leading bytes,
    // so the terminal accepts others there. The last two rows are off by one.
    const Case cases[] = {
        {Bytes(13, 0), 13, kStatusOk},
        {counting, 32, kStatusOk},
        {Bytes(13, 0), 12, kStatusBadParameter},
        {counting, 33, kStatusBadParameter},
    };
    for (const Case& c : cases) EXPECT_EQ(exchange(writeSerialRequest(c.payload, c.check)), c.status) << int(c.check);
}

TEST_F(SerialNumberCommands, KeepsTheOldNumberWhenTheCheckByteIsWrong) {
    const Bytes payload = serialPayload("502401007");
    // Flipping the lowest bit always gives a wrong check byte, whatever the right one is.
    ASSERT_EQ(exchange(writeSerialRequest(payload, checkByteOf(payload) ^ 1)), kStatusBadParameter);
    ASSERT_EQ(exchange({179}), kStatusOk);
    EXPECT_EQ(g.result.serialNumber, "K50000005");
}

TEST_F(SerialNumberCommands, RefusesAPayloadOfTheWrongLength) {
    const Bytes shortPayload(12, '1');
    // The check byte is right for these 12 bytes, which leaves the length as the only reason to
    // refuse.
    EXPECT_EQ(exchange(writeSerialRequest(shortPayload, checkByteOf(shortPayload))), kStatusBadParameter);
}

TEST_F(SerialNumberCommands, ClearingLeavesABlankSerialNumber) {
    ASSERT_EQ(exchange({240, 15}), kStatusOk);
    ASSERT_EQ(exchange({179}), kStatusOk);
    // A cleared number is nine blanks and not an empty text, so the answer keeps its length.
    EXPECT_EQ(g.result.serialNumber, std::string(9, ' '));
}

TEST_F(SerialNumberCommands, ClearsOnlyWithItsConfirmationByte) {
    EXPECT_EQ(exchange({240, 14}), kStatusBadParameter);
    EXPECT_EQ(exchange({240}), kStatusBadParameter);
    // Reading the number after both refusals shows that neither a wrong nor a missing confirmation
    // byte cleared anything.
    ASSERT_EQ(exchange({179}), kStatusOk);
    EXPECT_EQ(g.result.serialNumber, "K50000005");
}

DateTimeValue at(int year, int month, int day, int hour, int minute, int second) {
    // The result is dereferenced without a check, so callers must pass a date and time that exist.
    return *encodeDateTime(year, month, day, hour, minute, second);
}

TEST_F(ClockCommands, ReadsBackTheTimeItWasSet) {
    // 2024-03-05, a Tuesday, 14:07:09 as the PC sends it.
    ASSERT_EQ(exchange({125, 0x09, 0x07, 0x14, 3, 0x05, 0x03, 0x24}), kStatusOk);
    // The digits of each hex byte are the decimal digits: 0x14 is hour 14, and 0x24 is the year
    // 2000 + 24. The day of week is a plain number, 3 for this Tuesday.
    ASSERT_EQ(exchange({163}), kStatusOk);
    EXPECT_EQ(priv.terminalClock, at(2024, 3, 5, 14, 7, 9));
}

TEST_F(ClockCommands, KeepsRunningAfterItWasSet) {
    ASSERT_EQ(exchange({125, 0x09, 0x07, 0x14, 3, 0x05, 0x03, 0x24}), kStatusOk);
    // 61 seconds carry from seconds into minutes: 14:07:09 becomes 14:08:10.
    clock.advance(61s);
    ASSERT_EQ(exchange({163}), kStatusOk);
    EXPECT_EQ(priv.terminalClock, at(2024, 3, 5, 14, 8, 10));
}

TEST_F(ClockCommands, RunsIntoTheLeapDay) {
    // One second before midnight on 28 February 2024. Two seconds later it is 00:00:01 on the
    // 29th, where a common year would already be in March.
    ASSERT_EQ(exchange({125, 0x59, 0x59, 0x23, 4, 0x28, 0x02, 0x24}), kStatusOk);
    clock.advance(2s);
    ASSERT_EQ(exchange({163}), kStatusOk);
    EXPECT_EQ(priv.terminalClock, at(2024, 2, 29, 0, 0, 1));
}

TEST_F(ClockCommands, RefusesTimesThatDoNotExistAndKeepsItsClock) {
    // A valid time that none of the refused requests contains. The bench clock is not advanced
    // afterwards, so the final reading must match it to the second.
    ASSERT_EQ(exchange({125, 0x00, 0x00, 0x12, 1, 0x01, 0x06, 0x25}), kStatusOk);
    struct Case { Bytes request; const char* what; };
    // The first two rows have valid digits and fail only as calendar dates, the next three go one
    // past a limit, and 0x0A has a digit above 9. The day of week runs from 1 to 7, so both
    // neighbours are tried.
    const Case cases[] = {
        {{125, 0x00, 0x00, 0x12, 3, 0x31, 0x04, 0x24}, "31 April"},
        {{125, 0x00, 0x00, 0x12, 5, 0x29, 0x02, 0x23}, "29 February of a common year"},
        {{125, 0x00, 0x00, 0x12, 3, 0x05, 0x13, 0x24}, "month 13"},
        {{125, 0x00, 0x00, 0x24, 3, 0x05, 0x03, 0x24}, "hour 24"},
        {{125, 0x60, 0x00, 0x12, 3, 0x05, 0x03, 0x24}, "second 60"},
        {{125, 0x0A, 0x00, 0x12, 3, 0x05, 0x03, 0x24}, "a nibble that is no digit"},
        {{125, 0x00, 0x00, 0x12, 0, 0x05, 0x03, 0x24}, "day of week 0"},
        {{125, 0x00, 0x00, 0x12, 8, 0x05, 0x03, 0x24}, "day of week 8"},
        {{125, 0x00, 0x00, 0x12, 3, 0x05, 0x03}, "a missing year"},
    };
    for (const Case& c : cases) EXPECT_EQ(exchange(c.request), kStatusBadParameter) << c.what;
    ASSERT_EQ(exchange({163}), kStatusOk);
    EXPECT_EQ(priv.terminalClock, at(2025, 6, 1, 12, 0, 0));
}

}  // namespace
}  // namespace zet::sim
