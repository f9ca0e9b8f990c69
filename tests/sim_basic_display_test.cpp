// A simulated terminal's display as the PC reads it back (three screen parts), the scrolling message,
// keys pressed from the PC, the working mode and the interpreter switch.

#include <gtest/gtest.h>

#include "core/command/AnswerTags.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/DateTime.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimTerminal.h"
#include "support/TerminalBench.h"

namespace zet::sim {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kAddress = 3;
constexpr std::size_t kScreenLength = 160;

// GoogleTest builds a new fixture for each test, so a test never sees the display, clock or keys
// another one left. The aliases below are all this one type and only give the tests separate suite
// names.
class TerminalTest : public ::testing::Test, public test::TerminalBench {
protected:
    TerminalTest() : TerminalBench(Model::Zet50, kAddress) {}

    // ReadScreen: the three parts joined; empty when any part fails.
    std::string readScreen() {
        std::string screen;
        for (std::uint8_t part = 1; part <= 3; ++part) {
            // A failed part gives up the whole reading instead of returning a shorter screen, in
            // which later lines would sit at wrong offsets. The decoder's text holds one part at a
            // time, so it is appended before the next exchange.
            if (exchange({73, part}) != kStatusOk) return {};
            screen += priv.screenText;
        }
        return screen;
    }
    // Line n (1..8) of the screen as the remote-access page cuts it.
    std::string screenLine(int n) { return utf8Mid(readScreen(), 20 * (n - 1), 20); }

    Bytes writeLine(std::uint8_t line, std::string text) {
        // The resize both pads and cuts, so the text field is 20 bytes whatever the caller passes
        // and the request is 22 bytes long. Tests that need another length change the finished
        // request.
        text.resize(20, ' ');
        Bytes request = {12, line};
        request.insert(request.end(), text.begin(), text.end());
        return request;
    }
    void pressRemotely(const Bytes& keys) {
        // A failed ASSERT returns from this helper only. The calling test goes on, and its own
        // checks then run on a sequence that was cut short.
        for (std::uint8_t key : keys) ASSERT_EQ(exchange({63, 255, key}), kStatusOk);
    }
};

using DisplayCommands = TerminalTest;
using ScrollingTextCommand = TerminalTest;
using RemoteKeys = TerminalTest;
using WorkingModeCommands = TerminalTest;
using ClockLine = TerminalTest;

TEST_F(DisplayCommands, ShowsEachWrittenLineInItsPlaceOfTheScreen) {
    ASSERT_EQ(exchange(writeLine(1, "FIRST")), kStatusOk);
    ASSERT_EQ(exchange(writeLine(4, "FOURTH")), kStatusOk);
    ASSERT_EQ(exchange(writeLine(8, "LAST LINE OF TWENTY!")), kStatusOk);
    const std::string screen = readScreen();
    // Checked before the cuts below, because substr throws when its start lies past the end and a
    // failed reading comes back empty.
    ASSERT_EQ(screen.size(), kScreenLength);
    EXPECT_EQ(screen.substr(0, 20), "FIRST               ");
    EXPECT_EQ(screen.substr(60, 20), "FOURTH              ");
    EXPECT_EQ(screen.substr(140, 20), "LAST LINE OF TWENTY!");
    EXPECT_EQ(screen.substr(20, 40), std::string(40, ' '));
}

TEST_F(DisplayCommands, SendsTheScreenInPartsOfWholeLines) {
    // Three lines, three lines and the remaining two: 60 + 60 + 40 = 160. No line is split between
    // two answers.
    const std::size_t expected[] = {60, 60, 40};
    for (std::uint8_t part = 1; part <= 3; ++part) {
        ASSERT_EQ(exchange({73, part}), kStatusOk);
        EXPECT_EQ(priv.screenText.size(), expected[part - 1]) << "part " << int(part);
        // This bounds the bytes of the answer itself, not the decoded text, so a full part of 60
        // characters has little room left for anything else.
        EXPECT_LE(last->data.size(), 67u);
    }
}

TEST_F(DisplayCommands, KeepsTheDisplayCharacterSetBytesAsSent) {
    // A translated line for the older displays: C, G and the display's own O umlaut.
    ASSERT_EQ(exchange(writeLine(2, "CG\xEF")), kStatusOk);
    // Byte 0xEF comes back as the character code page 1254 gives it, which takes two bytes in
    // UTF-8. The line is then 20 characters but 21 bytes long, which is why screenLine cuts by
    // characters and not by bytes.
    EXPECT_EQ(screenLine(2), utf8FromCp1254(std::string("CG\xEF") + std::string(17, ' ')));
}

TEST_F(DisplayCommands, RefusesLinesItDoesNotHaveAndTextsNotTwentyLong) {
    EXPECT_EQ(exchange(writeLine(0, "X")), kStatusBadParameter);
    EXPECT_EQ(exchange(writeLine(9, "X")), kStatusBadParameter);
    Bytes shortText = writeLine(1, "X");
    // Drops one padding blank, leaving 19 characters for a line that exists, so the length is the
    // only thing wrong.
    shortText.pop_back();
    EXPECT_EQ(exchange(shortText), kStatusBadParameter);
    EXPECT_EQ(exchange({73, 0}), kStatusBadParameter);
    EXPECT_EQ(exchange({73, 4}), kStatusBadParameter);
    EXPECT_EQ(exchange({73}), kStatusBadParameter);
}

TEST_F(DisplayCommands, AFourLineTerminalRefusesLinesFiveToEight) {
    terminal = SimTerminal(defaultTerminal(Model::Zet21, kAddress, 115200));
    EXPECT_EQ(exchange(writeLine(4, "X")), kStatusOk);
    EXPECT_EQ(exchange(writeLine(5, "X")), kStatusBadParameter);
}

TEST_F(DisplayCommands, EchoesAPasswordEntryAsStarsOnItsLine) {
    ASSERT_EQ(exchange({57, 1, 0, 2}), kStatusOk);
    pressRemotely({'4', '2', '7'});
    EXPECT_EQ(screenLine(1), "***                 ");
}

TEST_F(DisplayCommands, ARestartBlanksTheDisplay) {
    ASSERT_EQ(exchange(writeLine(3, "BEFORE")), kStatusOk);
    ASSERT_EQ(exchange({9}), kStatusOk);
    EXPECT_EQ(readScreen(), std::string(kScreenLength, ' '));
}

Bytes startScrolling(std::uint8_t line, std::uint8_t speed, const std::string& text) {
    // Seven leading bytes with the guard 170 third, then the text and 20 blanks. The length byte
    // counts the text alone, so "VELKA" gives 5 although 25 bytes follow the header.
    Bytes request = {122, 16, 170, line, speed, static_cast<std::uint8_t>(text.size()), 0};
    request.insert(request.end(), text.begin(), text.end());
    request.insert(request.end(), 20, ' ');
    return request;
}

TEST_F(ScrollingTextCommand, MovesTheMessageAlongItsLineAtTheGivenSpeed) {
    ASSERT_EQ(exchange(writeLine(3, "UNDERNEATH")), kStatusOk);
    ASSERT_EQ(exchange(startScrolling(3, 40, "VELKA")), kStatusOk);
    EXPECT_EQ(screenLine(3), "VELKA               ");
    // The clock moves only by what the test adds, so the steps are exact: one after 400 ms, three
    // after 1200 ms, and each takes one character off the front.
    clock.advance(400ms);  // speed 40: one step every 400 ms
    EXPECT_EQ(screenLine(3), "ELKA                ");
    clock.advance(800ms);
    EXPECT_EQ(screenLine(3), "KA                  ");
}

TEST_F(ScrollingTextCommand, StoppingGivesTheLineBack) {
    ASSERT_EQ(exchange(writeLine(3, "UNDERNEATH")), kStatusOk);
    ASSERT_EQ(exchange(startScrolling(3, 40, "VELKA")), kStatusOk);
    // Stopping uses the same command with zeros, and here no guard byte is needed. The text
    // written earlier was kept beneath the message and shows again without being resent.
    ASSERT_EQ(exchange({122, 16, 0, 0, 0, 0, 0}), kStatusOk);
    EXPECT_EQ(screenLine(3), "UNDERNEATH          ");
}

TEST_F(ScrollingTextCommand, RefusesAStartThatDoesNotAddUp) {
    Bytes lengthMismatch = startScrolling(3, 40, "VELKA");
    // Takes away one trailing blank, so the request no longer has the length that its count of 5
    // calls for.
    lengthMismatch.pop_back();
    Bytes noGuard = startScrolling(3, 40, "VELKA");
    noGuard[2] = 171;
    EXPECT_EQ(exchange(lengthMismatch), kStatusBadParameter);
    EXPECT_EQ(exchange(noGuard), kStatusBadParameter);
    EXPECT_EQ(exchange(startScrolling(9, 40, "VELKA")), kStatusBadParameter);
    EXPECT_EQ(exchange(startScrolling(3, 0, "VELKA")), kStatusBadParameter);
    // 229 characters still fit the length byte, so it is the message that is too long and not a
    // count that wrapped. With 7 header bytes and 20 blanks, 228 characters make a request of 255
    // bytes, and 229 would make 256.
    EXPECT_EQ(exchange(startScrolling(3, 40, std::string(229, 'x'))), kStatusBadParameter);
    EXPECT_EQ(exchange(startScrolling(3, 40, std::string(228, 'x'))), kStatusOk);
}

// Set-clock (125): second, minute, hour, day of week, day, month, year - 2000, BCD but the day of week.
constexpr std::uint8_t kSetClock = 125;

TEST_F(ClockLine, ShowsTheTerminalsOwnClockAsItRunsAndIsSet) {
    terminal.state().basic.clockLine = 8;
    ASSERT_EQ(exchange({kSetClock, 0x58, 0x59, 0x23, 4, 0x28, 0x02, 0x24}), kStatusOk);
    struct Step { std::chrono::milliseconds advance; Bytes setClock; const char* shown; };
    // The steps build on each other. After 999 ms the second has not changed, and one more
    // millisecond completes it. Two seconds later the clock has passed midnight into 29 February,
    // as 2024 is a leap year.
    const Step steps[] = {
        {0ms, {}, "28.02.2024  23:59:58"},
        {999ms, {}, "28.02.2024  23:59:58"},
        {1ms, {}, "28.02.2024  23:59:59"},
        {2s, {}, "29.02.2024  00:00:01"},
        {0ms, {kSetClock, 0x05, 0x04, 0x03, 2, 0x01, 0x12, 0x31}, "01.12.2031  03:04:05"},
        {61s, {}, "01.12.2031  03:05:06"},
    };
    for (const Step& s : steps) {
        clock.advance(s.advance);
        // An empty request means that the step only lets time pass. The advance comes first, so a
        // clock set in a step is read at the very moment it was set.
        if (!s.setClock.empty()) {
            ASSERT_EQ(exchange(s.setClock), kStatusOk);
        }
        const std::string screen = readScreen();
        EXPECT_EQ(screen.substr(140), s.shown);
        EXPECT_EQ(screen.substr(0, 140), std::string(140, ' ')) << "the other lines stay blank";
        // Read-clock answers the same moment the line shows.
        ASSERT_EQ(exchange({163}), kStatusOk);
        // The display puts two blanks between date and time, dateTimeText one. The date fills
        // indexes 0 to 9, so erasing index 10 removes one of the two blanks.
        EXPECT_EQ(dateTimeText(priv.terminalClock), std::string(s.shown).erase(10, 1)) << s.shown;
    }
}

TEST_F(ClockLine, GivesWayToWhatThePcPutsOnItsLineAndComesBackWhenThatGoes) {
    terminal.state().basic.clockLine = 4;
    ASSERT_EQ(exchange({kSetClock, 0x09, 0x07, 0x14, 3, 0x05, 0x03, 0x24}), kStatusOk);
    const std::string clockShown = "05.03.2024  14:07:09";
    struct Step { Bytes request; std::string shown; const char* what; };
    const Step steps[] = {
        {writeLine(4, "PRES 12"), "PRES 12             ", "text written on the line"},
        {writeLine(4, ""), clockShown, "the line written blank"},
        {writeLine(3, "ABOVE"), clockShown, "text on another line"},
        {writeLine(4, "DURUM"), "DURUM               ", "text again"},
        {{9}, clockShown, "a restart blanks the text but keeps the clock line"},
        {{57, 4, 0, 1}, std::string(20, ' '), "an entry echoed on the line"},
        {{9}, clockShown, "the entry dropped by a restart"},
        {startScrolling(4, 40, "VELKA"), "VELKA               ", "a message scrolling on the line"},
        {{122, 16, 0, 0, 0, 0, 0}, clockShown, "the message stopped"},
    };
    for (const Step& s : steps) {
        ASSERT_EQ(exchange(s.request), kStatusOk) << s.what;
        EXPECT_EQ(screenLine(4), s.shown) << s.what;
    }
    pressRemotely({43, 44, '8', '1', '9', '3', '0', '5', '1', '8', 13});
    EXPECT_EQ(screenLine(4), "Prm3: 0             ") << "the parameter screen covers the clock";
}

TEST_F(RemoteKeys, BothPressFormsReachAPendingKeyRead) {
    struct Case { Bytes press; std::uint8_t key; };
    // With 255 as the second byte the key is in the third, otherwise the second byte is the key
    // itself. Both rounds ask for a key first, and the 9 in that request comes back as the motor
    // number.
    const Case cases[] = {{{63, 255, 205}, 205}, {{63, 13, 1}, 13}};
    for (const Case& c : cases) {
        ASSERT_EQ(exchange({54, 9, 0, 0}), kStatusOk);
        ASSERT_EQ(exchange(c.press), kStatusOk);
        ASSERT_EQ(exchange({70}), kStatusOk);
        EXPECT_EQ(g.result.keyCode, c.key);
        EXPECT_EQ(g.result.motor, 9);
    }
}

TEST_F(RemoteKeys, TheAccessSequenceOpensTheParameterScreenUntilARestart) {
    pressRemotely({43, 44, '8', '1', '9', '3', '0', '5', '1', '8', 13});
    EXPECT_EQ(screenLine(1), "PARAMETRE EKRANI    ");
    ASSERT_EQ(exchange({9}), kStatusOk);
    EXPECT_EQ(screenLine(1), std::string(20, ' '));
}

TEST_F(RemoteKeys, AWrongAccessCodeLeavesTheScreenAlone) {
    // Only the last digit differs from the accepted sequence, 9 instead of 8, so a comparison that
    // stopped early would fail here.
    pressRemotely({43, 44, '8', '1', '9', '3', '0', '5', '1', '9', 13});
    EXPECT_EQ(screenLine(1), std::string(20, ' '));
}

TEST_F(RemoteKeys, RefusesAPressWithoutItsSecondByte) { EXPECT_EQ(exchange({63, 13}), kStatusBadParameter); }

TEST_F(WorkingModeCommands, TheSecondByteBecomesTheRunModeOfEveryAnswer) {
    ASSERT_EQ(exchange({25, 0, 1}), kStatusOk);
    ASSERT_EQ(exchange({6}), kStatusOk);
    // The mode sits in the high four bits of the status byte. exchange reports kStatusOk in either
    // mode, so its result leaves those bits out and the raw status has to be looked at.
    EXPECT_EQ(last->status >> 4, 1) << "OnSM after the monitor's Quantor button";
    ASSERT_EQ(exchange({25, 0, 0}), kStatusOk);
    ASSERT_EQ(exchange({6}), kStatusOk);
    EXPECT_EQ(last->status >> 4, 0) << "Single after its Tesora button";
}

TEST_F(WorkingModeCommands, RefusesModesItDoesNotHave) {
    EXPECT_EQ(exchange({25, 0, 4}), kStatusBadParameter);
    EXPECT_EQ(exchange({25, 1, 0}), kStatusBadParameter);
    EXPECT_EQ(exchange({25, 0}), kStatusBadParameter);
}

TEST_F(WorkingModeCommands, StopsTheInterpreterOnlyWithItsOwnByte) {
    ASSERT_EQ(exchange({172, 255}), kStatusOk);
    EXPECT_TRUE(terminal.state().basic.interpreterStopped);
    // The refusal alone would not show whether the interpreter is still stopped. The restart that
    // follows is what clears the flag.
    EXPECT_EQ(exchange({172, 7}), kStatusBadParameter);
    ASSERT_EQ(exchange({9}), kStatusOk);
    EXPECT_FALSE(terminal.state().basic.interpreterStopped) << "a restart starts the interpreter again";
}

}  // namespace
}  // namespace zet::sim
