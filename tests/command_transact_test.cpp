// The exchange with one terminal: framing, waiting, reading in both receive modes, checking and the
// packet dumps, against a scripted line on a virtual clock.

#include <gtest/gtest.h>

#include "core/protocol/Frame.h"
#include "core/command/ZET.h"
#include "core/serial/PosixSerialLine.h"
#include "core/shell/CodePage1254.h"
#include "support/PtyPeer.h"
#include "support/ScriptedLine.h"
#include "support/ScriptedPort.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using test::Delivery;
using Bytes = std::vector<std::uint8_t>;

using test::answerFrame;

// Tests on this fixture script the line, run an exchange and read the outcome from the returned
// code, from g and from the clock. A request with no answer queued meets a silent terminal. Time
// is virtual, so durations can be compared exactly instead of within a tolerance.
class TransactTest : public test::ScriptedPortTest {
protected:
    std::uint8_t transact(std::uint8_t address, const Bytes& request) { return zet.Transact(address, request); }
    // The log file is stored in code page 1254; converting it to UTF-8 lets the tests search it
    // with ordinary string literals.
    std::string operationLog() { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }
};

// The digits 1 to 9 are the standard check input of CRC-16/ARC, with the value 0xBB3D. The frame
// must end with 0x3D and then 0xBB, so swapping the two bytes fails here even when the calculation
// is right.
TEST(Frame, CheckValueIsCrc16ArcLowByteFirst) {
    const Bytes digits = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    EXPECT_EQ(Crc16(digits), 0xBB3D);
    const Bytes frame = buildRequestFrame(1, digits);
    EXPECT_EQ(frame[frame.size() - 2], 0x3D);
    EXPECT_EQ(frame[frame.size() - 1], 0xBB);
}

// Address 0xAA equals the start byte. The frame begins AA AA 55 (start, address, complement) and
// goes out as AA, AA AA, 55: the leading start byte stays single, and that is how a receiver tells
// a start from data.
TEST(Frame, StuffingDoublesEveryLaterStartByte) {
    const Bytes request = {70};
    const Bytes wire = stuffFrame(buildRequestFrame(0xAA, request));
    const Bytes head(wire.begin(), wire.begin() + 4);
    EXPECT_EQ(head, (Bytes{0xAA, 0xAA, 0xAA, 0x55}));
}

TEST_F(TransactTest, SendsTheFramedRequestAndCountsIt) {
    const Bytes request = {70};
    // The check value covers the request data alone, not the address or length bytes in front of
    // it.
    const std::uint16_t crc = Crc16(request);
    transact(7, request);
    ASSERT_EQ(script.written().size(), 1u);
    // 170 is the start byte, then come address 7 with its complement 248 and length 1 with its
    // complement 254. Each pair adds up to 255.
    EXPECT_EQ(script.written()[0], (Bytes{170, 7, 248, 1, 254, 70, static_cast<std::uint8_t>(crc & 0xFF),
                                          static_cast<std::uint8_t>(crc >> 8)}));
    EXPECT_EQ(g.sentCount, 1);
    // No answer was queued, so sending and answering are seen to be counted separately.
    EXPECT_EQ(g.answeredCount, 0);
}

// The length travels in one byte and zero is not a valid length, so a request has 1 to 255 bytes.
// Both 0 and 256 are refused with 133 before anything reaches the line; 256 cut to a byte would
// otherwise read as 0.
TEST_F(TransactTest, RefusesRequestsTheFrameCannotCarry) {
    EXPECT_EQ(transact(5, {}), 133);
    EXPECT_EQ(transact(5, Bytes(256, 1)), 133);
    EXPECT_TRUE(script.written().empty());
}

TEST_F(TransactTest, WaitGrowsWithTheBaseAndFallsSlightlyWithTheRate) {
    struct Case { int baudIndex; std::uint16_t base; std::uint16_t wait; };
    // At index 4 the wait is 1.2 times the base: 75 gives 90 and 3000 gives 3600. At base 75 the
    // slowest rate, index 0, doubles it to 150, while index 7 still needs 84, so a faster rate
    // shortens the wait only a little.
    for (const Case c : {Case{0, 75, 150}, Case{4, 75, 90}, Case{7, 75, 84}, Case{4, 3000, 3600}}) {
        g.baudIndex = c.baudIndex;
        g.waitBase = c.base;
        EXPECT_EQ(zet.answerWaitMs(), c.wait) << "baud index " << c.baudIndex << " base " << c.base;
    }
}

// A plain answer in every receive mode and every way the bytes can arrive.
TEST_F(TransactTest, HeaderOnlyAnswerSucceedsInBothModesHoweverItArrives) {
    for (int mode : {0, 1}) {
        for (Delivery how : {Delivery::Whole, Delivery::Split, Delivery::OneByOne}) {
            g.receiveMode = static_cast<std::uint8_t>(mode);
            // Cleared so that the text left by the previous round cannot pass for a fresh decode.
            g.TerminalModeText.clear();
            script.answerNext({0xAA, 0x05, 0xFA, 0x00, 0xFF}, how);
            EXPECT_EQ(transact(5, {70}), 0) << "mode " << mode;
            EXPECT_EQ(g.TerminalModeText, "Single");
            EXPECT_EQ(g.result.answerAddress, 5);
        }
    }
    // Two modes times three deliveries make six answers, each counted once however many pieces it
    // came in.
    EXPECT_EQ(g.answeredCount, 6);
}

TEST_F(TransactTest, StatusByteGivesTheStatusCodeAndTheRunMode) {
    // One status byte carries two things: 0x31 yields the result code 1 and also the mode text,
    // where 0x00 gave "Single".
    script.answerNext(answerFrame(5, 0x31));
    EXPECT_EQ(transact(5, {70}), 1);
    EXPECT_EQ(g.TerminalModeText, "RSM");
    EXPECT_EQ(g.result.status, 1);
}

// The extra byte sits between the status complement and the length. A reader that missed it would
// take 0x2A for the length, so the input value 0x15 behind tag 10 is found only if the data part
// is shifted by one.
TEST_F(TransactTest, ExtraHeaderByteGoesToMotorAndMovesTheDataPart) {
    const std::uint8_t extra = 0x2A;
    const Bytes data = {10, 0x15};
    script.answerNext(stuffFrame(buildAnswerFrame(5, 0, &extra, data)), Delivery::OneByOne);
    EXPECT_EQ(transact(5, {70}), 0);
    EXPECT_EQ(g.result.motor, 0x2A);
    EXPECT_EQ(g.result.inputs, 0x15);
}

TEST_F(TransactTest, DecodesCountersAndInputsFromTheDataPart) {
    for (int mode : {0, 1}) {
        g.receiveMode = static_cast<std::uint8_t>(mode);
        g.result.counter1 = 0;
        // Tag 5 is followed by a four-byte counter, low byte first, so 01 00 00 00 is 1. Tag 10
        // follows with the one-byte inputs value 0x1F.
        script.answerNext(answerFrame(5, 0, {0x05, 0x01, 0x00, 0x00, 0x00, 0x0A, 0x1F}), Delivery::Split);
        EXPECT_EQ(transact(5, {70}), 0);
        EXPECT_EQ(g.result.counter1, 1);
        EXPECT_EQ(g.result.inputs, 0x1F);
    }
}

// Header faults are found in a fixed order; each yields its own code.
TEST_F(TransactTest, ReportsEachHeaderFaultWithItsCode) {
    struct Case { const char* what; Bytes bytes; std::uint8_t code; };
    // Each row starts from the good answer AA 05 FA 00 FF and spoils one thing. The row for
    // another terminal has a correct complement (06 and F9), so it must fail on the address
    // itself, with 48 and not 32.
    const Case cases[] = {
        {"not a start byte", {0x55, 0x05, 0xFA, 0x00, 0xFF}, 128},
        {"too short", {0xAA, 0x05, 0xFA, 0x00}, 112},
        {"another terminal", {0xAA, 0x06, 0xF9, 0x00, 0xFF}, 48},
        {"bad address complement", {0xAA, 0x05, 0xFB, 0x00, 0xFF}, 32},
        {"bad status complement", {0xAA, 0x05, 0xFA, 0x00, 0xFE}, 64},
        {"zero length", {0xAA, 0x05, 0xFA, 0x80, 0x7F, 0x00, 0xFF, 0x00, 0x00}, 80},
    };
    for (int mode : {0, 1}) {
        g.receiveMode = static_cast<std::uint8_t>(mode);
        for (const Case& c : cases) {
            script.answerNext(c.bytes);
            EXPECT_EQ(transact(5, {70}), c.code) << c.what << ", mode " << mode;
            // A rejected header must leave no status behind for a caller to mistake for the
            // terminal's.
            EXPECT_EQ(g.result.status, 0) << c.what;
        }
    }
    // Only the zero-length answers passed the header checks.
    EXPECT_EQ(g.answeredCount, 2);
}

TEST_F(TransactTest, WrongCheckValueDecodesNothing) {
    Bytes frame = answerFrame(5, 0, {0x05, 0x09, 0x00, 0x00, 0x00});
    // One flipped bit in the last check byte leaves the header and length valid, so the failure
    // can come only from the check value.
    frame.back() ^= 0x01;
    script.answerNext(frame);
    // The frame carries 9 for this counter; 77 surviving shows that nothing is decoded before the
    // check value has been accepted.
    g.result.counter1 = 77;
    EXPECT_EQ(transact(5, {70}), 96);
    EXPECT_EQ(g.result.counter1, 77);
}

TEST_F(TransactTest, FramedReaderStopsAtAWrongLengthComplement) {
    // Length 5 with complement 0xFF: the reader ends there and the missing data fails the check value.
    script.answerNext({0xAA, 0x05, 0xFA, 0x80, 0x7F, 0x05, 0xFF, 0x05, 0x01, 0, 0, 0, 0x10, 0x20}, Delivery::OneByOne);
    // A wrong length complement has no code of its own here: it ends as 96, the same as a wrong
    // check value.
    EXPECT_EQ(transact(5, {70}), 96);
}

TEST_F(TransactTest, AnswerCutShortBeforeItsCheckValueIsDamaged) {
    // Data of five zero bytes would check as 00 00 against a zero-filled buffer; it was never received.
    const Bytes full = answerFrame(5, 0, {0, 0, 0, 0, 0});
    for (int mode : {0, 1}) {
        g.receiveMode = static_cast<std::uint8_t>(mode);
        // Seven bytes are the five header bytes plus the length and its complement, so the answer
        // promises five data bytes and delivers none.
        script.answerNext(Bytes(full.begin(), full.begin() + 7));
        EXPECT_EQ(transact(5, {70}), 96) << "mode " << mode;
    }
}

TEST_F(TransactTest, StartBytesInsideTheAnswerArriveDoubledAndAreTakenOnce) {
    // Address 0xAA, a counter of 0xAAAAAAAA: every 0xAA after the first byte is doubled on the wire.
    const Bytes data = {0x05, 0xAA, 0xAA, 0xAA, 0xAA};
    for (int mode : {0, 1}) {
        g.receiveMode = static_cast<std::uint8_t>(mode);
        g.result.counter1 = 0;
        script.answerNext(answerFrame(0xAA, 0, data), Delivery::OneByOne);
        EXPECT_EQ(transact(0xAA, {70}), 0) << "mode " << mode;
        // Compared as unsigned because the top bit of 0xAAAAAAAA is set, which a signed counter
        // would show as a negative number.
        EXPECT_EQ(static_cast<std::uint32_t>(g.result.counter1), 0xAAAAAAAAu);
    }
}

TEST_F(TransactTest, SilentTerminalCostsTheWholeWaitAndCountsNoAnswer) {
    struct Case { int mode; Clock::duration cost; };
    // Framed reading starts 10 ms after the request, then watches the 90 ms wait of base 75 at 115,200.
    for (const Case c : {Case{1, 100ms}, Case{0, 90ms}}) {
        g.receiveMode = static_cast<std::uint8_t>(c.mode);
        const auto before = clock.now();
        EXPECT_EQ(transact(5, {70}), 16);
        EXPECT_EQ(clock.now() - before, c.cost) << "mode " << c.mode;
    }
    EXPECT_EQ(g.sentCount, 2);
    EXPECT_EQ(g.answeredCount, 0);
}

TEST_F(TransactTest, FramedReadingEndsWithTheLastCheckByteNotTheWait) {
    const Bytes frame = answerFrame(5, 0, {0x0A, 0x01});
    script.answerNext(frame, Delivery::OneByOne, 20ms);
    const auto before = clock.now();
    // The frame is 11 bytes long: five of header, two of length, two of data and two of check
    // value. The last one lands at 20 + 10 = 30 ms, well before the 100 ms window would close.
    EXPECT_EQ(transact(5, {70}), 0);
    // The last byte arrives 20 ms + 1 ms per byte after the request.
    EXPECT_EQ(clock.now() - before, 20ms + std::chrono::milliseconds(frame.size() - 1));
}

TEST_F(TransactTest, FramedReadingWatchesFromTheWriteWithinTheSameAnswerWindow) {
    // Base 75 at 115,200: the window closes 10 ms + 90 ms after the request was written.
    struct Case { Clock::duration arrives; std::uint8_t result; Clock::duration cost; };
    const Case cases[] = {
        {1ms, 0, 1ms},      // a quick terminal costs its own time, no head start
        {99ms, 0, 99ms},    // the last moment of the window still counts
        {101ms, 16, 100ms}, // after the window: no answer, and exactly the window's cost
    };
    for (const Case c : cases) {
        script.answerNext(answerFrame(5, 0), Delivery::Whole, c.arrives);
        const auto before = clock.now();
        EXPECT_EQ(transact(5, {70}), c.result) << "answer after " << c.arrives.count() << " ns";
        EXPECT_EQ(clock.now() - before, c.cost);
        // The step also outlasts the gap kept after an answer, about 0.3 ms, which would otherwise
        // be added to the next case's cost.
        clock.advance(10ms);  // a late answer lands before the next case and is discarded then
    }
}

// The answer is there after 2 ms but is first looked for at 10 ms, so the exchange costs 10 ms.
// The silent exchange after it still costs 100 ms, not 110, because the head start is spent inside
// the window.
TEST_F(TransactTest, ConfiguredHeadStartDelaysTheFirstLookButNotTheWindow) {
    zet.setExchangeHeadStart(10ms);
    script.answerNext(answerFrame(5, 0), Delivery::Whole, 2ms);
    auto before = clock.now();
    EXPECT_EQ(transact(5, {70}), 0);
    EXPECT_EQ(clock.now() - before, 10ms);
    clock.advance(1ms);  // past the gap after an answer
    before = clock.now();
    EXPECT_EQ(transact(5, {70}), 16);
    EXPECT_EQ(clock.now() - before, 100ms) << "the window is not moved by the head start";
}

TEST_F(TransactTest, NextRequestKeepsThreeAndAHalfCharactersAfterAnAnswer) {
    // 35 bit times at 115,200 bit/s, rounded up to the nanosecond.
    EXPECT_EQ(zet.interFrameGap(), std::chrono::nanoseconds(303820));
    script.answerNext(answerFrame(5, 0), Delivery::Whole, 2ms);
    ASSERT_EQ(transact(5, {70}), 0);
    // The gap counts from the end of the answered exchange, so this moment is the reference for
    // the second write.
    const auto answered = clock.now();
    ASSERT_EQ(transact(5, {70}), 16);  // silent
    ASSERT_EQ(transact(5, {70}), 16);
    const auto& at = script.writeTimes();
    ASSERT_EQ(at.size(), 3u);
    EXPECT_EQ(at[1] - answered, zet.interFrameGap());
    // The second exchange got no answer, so the third request follows as soon as its 100 ms window
    // has closed.
    EXPECT_EQ(at[2] - at[1], 100ms) << "after silence there is nothing to wait for";
    // At 9,600 bit/s the gap is 3.65 ms.
    ASSERT_EQ(zet.OpenPort(1, 0), 0);
    // 35 / 9,600 s is 3,645,833.3 ns, again rounded up. Opening the port at another rate must
    // therefore renew the gap.
    EXPECT_EQ(zet.interFrameGap(), std::chrono::nanoseconds(3645834));
}

TEST_F(TransactTest, StaleInputIsDiscardedBeforeTheRequest) {
    // The stale frame is well formed and comes from the right address, so only discarding it keeps
    // it from being taken as the answer. Its status 0x03 differs from the real answer's 0x00,
    // which makes a mix-up visible in the result.
    script.putStale(answerFrame(5, 0x03));
    script.answerNext(answerFrame(5, 0x00));
    EXPECT_EQ(transact(5, {70}), 0);
    EXPECT_GE(script.flushes(), 1);
}

TEST_F(TransactTest, WithoutAnOpenPortAnExchangeEndsWithNoAnswer) {
    zet.ClosePort();
    // Closing a port that is already closed must be harmless.
    zet.ClosePort();
    // The result is the same 16 as for a silent terminal, and the attempt still counts as sent.
    EXPECT_EQ(transact(5, {70}), 16);
    EXPECT_EQ(g.sentCount, 1);
}

TEST_F(TransactTest, BulkReadTakesNoMoreThanTheBufferHolds) {
    g.receiveMode = 0;
    script.answerNext(answerFrame(5, 0));
    // The line claims a million queued bytes while holding one short answer. The bulk reader must
    // limit its request to its own buffer and not trust the claim.
    script.overstateQueued(1'000'000);
    EXPECT_EQ(transact(5, {70}), 0);
}

// Every 0xAA is followed by 0x01 instead of a second 0xAA, so it reads as a new start and not as
// doubled data. The 80,000 bytes thus keep abandoning frames; the reader has to stop within its
// storage, and any failure code will do.
TEST_F(TransactTest, EndlessLoneStartBytesDoNotOverrunTheReader) {
    Bytes junk;
    for (int i = 0; i < 40000; ++i) {
        junk.push_back(0xAA);
        junk.push_back(0x01);
    }
    script.answerNext(junk);
    EXPECT_NE(transact(5, {70}), 0);
}

TEST_F(TransactTest, LongestDataPartIsReadWhole) {
    // 255 data bytes: tag 73 with 253 characters.
    Bytes data = {73, 253};
    for (int i = 0; i < 253; ++i) data.push_back(static_cast<std::uint8_t>('A' + i % 26));
    for (int mode : {0, 1}) {
        g.receiveMode = static_cast<std::uint8_t>(mode);
        // Emptied for each mode, so the text read in the first cannot satisfy the second.
        zet.priv.screenText.clear();
        script.answerNext(answerFrame(5, 0, data), Delivery::Split);
        EXPECT_EQ(transact(5, {73}), 0) << "mode " << mode;
        EXPECT_EQ(zet.priv.screenText.size(), 253u);
    }
}

// Dumps list the bytes in decimal, each followed by a dash. The line end in the second pattern
// proves that nothing was logged after the five bytes of the answer.
TEST_F(TransactTest, PacketDumpsShowTheWireBytes) {
    g.packetLogging = 1;
    const Bytes answer = answerFrame(7, 0);
    script.answerNext(answer);
    transact(7, {70});
    const std::string log = operationLog();
    const std::string crcLow = std::to_string(Crc16(Bytes{70}) & 0xFF);
    EXPECT_NE(log.find(" -> PC  to ZET 7:170-7-248-1-254-70-" + crcLow + "-"), std::string::npos) << log;
    EXPECT_NE(log.find(" -> ZET to PC  7:170-7-248-0-255-\r\n"), std::string::npos) << log;
}

TEST_F(TransactTest, BulkPacketDumpShowsBytesBeforeDestuffing) {
    g.packetLogging = 1;
    g.receiveMode = 0;
    script.answerNext(answerFrame(0xAA, 0));
    transact(0xAA, {70});
    // The three 170s are the start byte and the doubled address, and 85 is the complement of 170.
    // After destuffing only two 170s would be left.
    EXPECT_NE(operationLog().find("ZET to PC  170:170-170-170-85-0-255-\r\n"), std::string::npos);
}

TEST_F(TransactTest, DamagedTagIsReportedAfterTheFieldsBeforeIt) {
    // Tag 10 sets the inputs to 7 before tag 13 is refused. Decoding is not undone: a result of 15
    // can come with fields already changed.
    script.answerNext(answerFrame(5, 0, {0x0A, 0x07, 13, 0}));
    EXPECT_EQ(transact(5, {70}), 15);
    EXPECT_EQ(g.result.inputs, 7);
}

// The message shown for a port that does not open gives its reason in the program's language.
TEST(OpenPort, FailureMessageGivesTheReasonInTheProgramsLanguage) {
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    PosixSerialOpener opener;
    ZET zet{g, opener};
    // Port 3 maps to a path that does not exist in the fresh folder, so the real opener fails on
    // it. Port 2 has no mapping at all. Both end at step 1, and only the reason text tells them
    // apart.
    g.portMap.set(3, (dir.path() / "ttyUSB7").string());
    struct Case {
        std::uint8_t language;
        int port;
        const char* reason;
    };
    for (const Case& c : {Case{0, 3, "böyle bir aygıt yok"}, Case{1, 3, "no such device"},
                          Case{0, 2, "COM 2 bir aygıta eşlenmemiş"}, Case{1, 2, "COM 2 is not mapped to a device"}}) {
        // The language changes on the same ZET object, so it must not be fixed when the object is
        // built.
        g.languageIndex = c.language;
        const std::uint8_t step = zet.OpenPort(static_cast<std::uint8_t>(c.port), 4);
        ASSERT_EQ(step, 1);
        const std::string message = PortOpenFailureMessage(zet, c.port, step);
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

TEST(OpenPort, ReportsTheFailedStepAndKeepsAHalfSetUpPortOpen) {
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    test::ScriptedLine script{clock};
    test::ScriptedOpener opener{script};
    ZET zet{g, opener};
    g.portMap.set(3, "/dev/ttyUSB7");

    EXPECT_EQ(zet.OpenPort(2, 4), 1) << "COM 2 is not mapped";
    EXPECT_FALSE(zet.isOpen());
    EXPECT_FALSE(zet.openFailureReason().empty());

    // The returned code names the step that failed. A failure at this late step leaves the line
    // open, unlike step 1, so a nonzero result alone does not mean the port is closed.
    opener.failAt = OpenStep::RaiseDtr;
    EXPECT_EQ(zet.OpenPort(3, 7), 7);
    EXPECT_EQ(opener.lastDevice, "/dev/ttyUSB7");
    EXPECT_EQ(opener.lastBaud, 1382400u);
    EXPECT_TRUE(zet.isOpen());
    EXPECT_EQ(zet.deviceName(), "COM3:");

    // Index 7 was accepted above and 8 is the first one outside. The opener is still set to fail
    // with 7, so the 4 comes from the rate.
    EXPECT_EQ(zet.OpenPort(3, 8), 4) << "baud index past the table";
}

// Pages reopen the port at another rate without closing it first. With the real opener's exclusive
// lock, the open line must be let go before the device is opened again, or the port is "in use" by
// this program itself.
TEST(OpenPort, ReopensItsOwnPortWithoutClosingItFirst) {
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    // The peer answers nothing, since only opening is tested and no request is sent.
    test::PtyPeer peer([](const RequestFrameReader::Request&) { return Bytes{}; });
    PosixSerialOpener opener;
    ZET zet{g, opener};
    g.portMap.set(3, peer.devicePath());

    ASSERT_EQ(zet.OpenPort(3, kBaudIndex115200), 0) << zet.openFailureReason();
    EXPECT_EQ(zet.OpenPort(3, 1), 0) << zet.openFailureReason();
    // Opening by device path must release the held line just as opening by port number does.
    EXPECT_EQ(zet.OpenPortDevice(peer.devicePath(), 0), 0) << zet.openFailureReason();
    EXPECT_TRUE(zet.isOpen());

    // A separate opener in the same process is refused too, so the lock does not depend on which
    // object or program asks.
    const OpenResult other = PosixSerialOpener().open(peer.devicePath(), 115200);
    EXPECT_EQ(other.failedStep, OpenStep::Open) << "the reopened line holds the lock again";
}

TEST(OpenPort, FailureMessageJoinsPortNameCodeAndText) {
    VirtualClock clock;
    // The message needs nothing from the home folder, so a missing one is enough here.
    ProjectGlobals g{DataHome::inFolder("/nonexistent"), clock};
    EXPECT_EQ(PortOpenFailureText(g, 3, 1), "COM 3[1]Açılamadı");
    g.languageIndex = 1;
    EXPECT_EQ(PortOpenFailureText(g, 3, 1), "COM 3[1]Can not Open");
}

}  // namespace
}  // namespace zet
