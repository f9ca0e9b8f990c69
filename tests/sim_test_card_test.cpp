// The production test of a new 5.0 terminal as the simulator plays it: the test card behind the
// terminal's serial port, driven as the PC drives it (card frames through command 85 or 80, the card's
// answers read from the polls of a terminal in its usual line mode), on a virtual clock; and the
// terminal faults and the keypad tester the test has to meet.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "sim/devices/TestCard.h"
#include "support/TerminalBench.h"

namespace zet::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using std::chrono::milliseconds;

// The left operand is taken by value, so the sum is built in a copy and the frame constants can be
// joined without being changed.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Frames written out byte by byte; the checksum bytes are whatever the PC sent, the card does not check them.
const Bytes kSerialAZ = {0x01, 0x03, 0x83, 'A', 'Z', 0x77, 0x0D, 0x0A};
// The second byte counts the command and its data, but not the checksum or CR LF: 1 here, 3 for
// kSerialAZ (0x83, A, Z) and 6 for the relays (0xB0 and five characters).
const Bytes kOutputQuery = {0x01, 0x01, 0x8C, 0x8C, 0x0D, 0x0A};
const Bytes kRelays10100 = {0x01, 0x06, 0xB0, '1', '0', '1', '0', '0', 0x00, 0x0D, 0x0A};

// Channel '2', period 1000 ms, 10 edges: five pulses.
Bytes pulseFrame(char channel, std::uint32_t edges) {
    // Numbers go low byte first: 0xE8, 0x03 is 1000, and 10 edges become 0x0A, 0, 0, 0. The
    // channel is sent as a character, '2' and not 2.
    return card::frame(card::kPulses, Bytes{static_cast<std::uint8_t>(channel), 0xE8, 0x03, static_cast<std::uint8_t>(edges),
                                            static_cast<std::uint8_t>(edges >> 8), static_cast<std::uint8_t>(edges >> 16),
                                            static_cast<std::uint8_t>(edges >> 24)});
}

// The PC's side of the production test. send() passes a frame to the card through the terminal's
// port, poll() fetches what the card answered, and setOutputs() and readInputs() work the
// terminal's pins that the card is wired to.
class CardBench : public ::testing::Test, public test::TerminalBench {
protected:
    CardBench() : TerminalBench(Model::Zet50, 10) { attach(); }

    void attach(TestCardFaults faults = {}) {
        // A new card starts without half-received frames or pending pulses. The test and the
        // terminal share it, so the test can ask it directly what it has taken.
        card = std::make_shared<TestCard>(faults);
        terminal.state().basic.serialDevice = card;
    }
    // Command 85 is the usual port and 80 the second one; the card behind them is the same.
    void send(const Bytes& bytes, std::uint8_t command = 85) { ASSERT_EQ(exchange(Bytes{command} + bytes), kStatusOk); }
    // The serial line one poll carried, empty when none; the PS/2 text it carried goes to `ps2`.
    Bytes poll() {
        g.result.rs232Received = g.result.ps2Received = 0;
        EXPECT_EQ(exchange({70}), kStatusOk);
        // A text left from an earlier poll must not count as new, so ps2 is emptied when the flag
        // is not set.
        ps2 = g.result.ps2Received ? g.result.ps2Data : "";
        return g.result.rs232Received ? text(g.result.rs232Data) : Bytes{};
    }
    void setOutputs(std::uint8_t states) {
        // The 0x3 in the high nibble selects both outputs, so `states` replaces them together.
        // States 0x02 gives 0x32 with complement 0xCD. The cast below is needed because ~ works on
        // an int.
        const auto v = static_cast<std::uint8_t>(0x30 | states);
        ASSERT_EQ(exchange({51, v, static_cast<std::uint8_t>(~v)}), kStatusOk);
    }
    std::uint8_t readInputs() {
        EXPECT_EQ(exchange({89}), kStatusOk);
        return g.result.inputs;
    }
    // The clock moves on to `ms` after the last startOver().
    void at(int ms) { clock.advance(base_ + milliseconds(ms) - clock.elapsed()); }
    // Sets the zero point for at(), which advances the clock by the difference to the time asked
    // for. Times after one startOver() therefore have to rise.
    void startOver() { base_ = clock.elapsed(); }

    std::shared_ptr<TestCard> card;
    std::string ps2;

private:
    Clock::duration base_{};
};

using TestCardFrames = CardBench;
using TestCardIo = CardBench;
using TerminalHardwareFaults = CardBench;

TEST_F(TestCardFrames, AnswersEachFrameByteForByteAndLeavesWhatItDoesNotUnderstand) {
    struct Case { const char* what; Bytes frame; Bytes answer; };
    // An answer is 0x06, the length, the command, the data and 0x03. In the serial test A (0x41)
    // comes back as 0xBE and Z (0x5A) as 0xA5, each pair adding up to 0xFF. An empty answer stands
    // for a frame the card ignores.
    const Case cases[] = {
        {"serial test: each byte complemented", kSerialAZ, {0x06, 0x03, 0x83, 0xBE, 0xA5, 0x03}},
        {"serial test of a longer text keeps its L", card::frame(card::kSerialTest, text("Hello")),
         {0x06, 0x06, 0x83, 0xB7, 0x9A, 0x93, 0x93, 0x90, 0x03}},
        {"PS/2 test: the text unchanged", card::frame(card::kPs2Test, text("12")), {0x06, 0x03, 0x80, '1', '2', 0x03}},
        {"output query: output 2 on", kOutputQuery, {0x06, 0x03, 0x8C, '0', '1', 0x03}},
        {"relays", kRelays10100, {0x06, 0x01, 0xB0, 0x03}},
        {"pulses are not answered", pulseFrame('2', 10), {}},
        {"an unknown command", card::frame(0x90, text("A")), {}},
        {"relays of four characters", card::frame(card::kRelays, text("1010")), {}},
        {"relays of other characters", card::frame(card::kRelays, text("10201")), {}},
        {"an output query with data", card::frame(card::kOutputQuery, text("1")), {}},
        {"pulses on channel 6", pulseFrame('6', 10), {}},
        {"no start byte", Bytes(kSerialAZ.begin() + 1, kSerialAZ.end()), {}},
        {"a length that does not lead to CR LF", {0x01, 0x04, 0x83, 'A', 'Z', 0x77, 0x0D, 0x0A}, {}},
    };
    for (const Case& c : cases) {
        // With a fresh card, the remains of a frame it did not understand cannot run into the next
        // case.
        attach();
        // Output 2 alone is on, which the card reports as '0', '1': output 1 comes first.
        setOutputs(0x02);
        send(c.frame);
        EXPECT_EQ(poll(), c.answer) << c.what;
        EXPECT_EQ(poll(), Bytes{}) << c.what << ": answered once";
    }
}

TEST_F(TestCardFrames, TakesFramesSplitAnywhereJoinedAndAmongNoise) {
    // The 0x01, 0x09 before the relay frame looks like a start with a length of nine that leads to
    // no CR LF. The card has to give up that start without losing the real frame behind it.
    const Bytes stream = Bytes{0x55, 0x0D} + kSerialAZ + Bytes{0x01, 0x09} + kRelays10100 + kOutputQuery;
    const std::vector<Bytes> answers = {{0x06, 0x03, 0x83, 0xBE, 0xA5, 0x03}, {0x06, 0x01, 0xB0, 0x03}, {0x06, 0x03, 0x8C, '0', '0', 0x03}};
    struct Case { const char* what; std::size_t chunk; };
    for (const Case c : {Case{"byte by byte", 1}, Case{"in threes", 3}, Case{"all in one", stream.size()}}) {
        attach();
        // The last piece is cut off at the end of the stream. Its 29 bytes in threes make ten
        // requests, the last with two bytes.
        for (std::size_t at = 0; at < stream.size(); at += c.chunk)
            send(Bytes(stream.begin() + at, stream.begin() + std::min(stream.size(), at + c.chunk)));
        // Three frames taken means that neither the noise nor the false start was counted as a
        // frame.
        EXPECT_EQ(card->framesTaken(), answers.size()) << c.what;
        // The terminal keeps the latest line its port received: the poll brings the last answer.
        EXPECT_EQ(poll(), answers.back()) << c.what;
        EXPECT_EQ(poll(), Bytes{}) << c.what;
        // The relays 10100 close the first and the third, which are bits 0 and 2 of the inputs,
        // 0x05. The relay frame in the middle was therefore carried out, although its answer was
        // replaced.
        EXPECT_EQ(readInputs(), 0x05) << c.what;
    }
}

TEST_F(TestCardFrames, APollBringsTheLatestAnswerTheTerminalReceived) {
    // Two frames before a poll, as the input step sends its relays: the second answer replaces the first.
    send(kSerialAZ);
    send(kOutputQuery);
    EXPECT_EQ(poll(), (Bytes{0x06, 0x03, 0x8C, '0', '0', 0x03}));
    EXPECT_EQ(poll(), Bytes{}) << "the first answer is gone";
    // An answer the PC did not poll gives way to the next one too.
    send(kSerialAZ);
    send(kRelays10100);
    EXPECT_EQ(poll(), (Bytes{0x06, 0x01, 0xB0, 0x03}));
}

TEST_F(TestCardFrames, AShortBetweenRxAndTxEchoesEveryFrameInsteadOfAnswering) {
    attach({.rxTxShort = true});
    send(kSerialAZ);
    EXPECT_EQ(poll(), Bytes(kSerialAZ.begin(), kSerialAZ.end() - 2)) << "the frame came back; the line's CR LF ended it";
    EXPECT_EQ(poll(), Bytes{}) << "and no answer follows";
    send(kRelays10100);
    // Three bytes are missing from the echo: CR and LF end the line, and the checksum 0x00 is
    // dropped by the terminal in line mode.
    EXPECT_EQ(poll(), Bytes(kRelays10100.begin(), kRelays10100.end() - 3)) << "the terminal drops the NUL checksum";
}

TEST_F(TestCardIo, RelaysDriveTheInputsExceptADeadOne) {
    struct Case { int deadRelay; const char* relays; std::uint8_t inputs; };
    // The first character is relay 1 and drives bit 0, so "10101" gives 0x15. With relay 3 dead,
    // "11111" gives 0x1F less bit 2, which is 0x1B.
    const Case cases[] = {
        {0, "10101", 0x15}, {0, "01010", 0x0A}, {0, "00000", 0x00},
        {3, "11111", 0x1B}, {3, "00100", 0x00}, {1, "11000", 0x02}, {5, "00001", 0x00},
    };
    for (const Case& c : cases) {
        attach({.deadRelay = c.deadRelay});
        // All inputs start switched on, so a 0 afterwards shows that the card switched the input
        // off, and did not merely leave it alone.
        terminal.state().basic.inputs = 0x1F;
        send(card::frame(card::kRelays, text(c.relays)));
        EXPECT_EQ(readInputs(), c.inputs) << c.relays << " with dead relay " << c.deadRelay;
    }
}

TEST_F(TestCardIo, PulsesCountOneEveryHalfSecondFromHalfASecondAfterTheFrame) {
    struct Check { int ms; std::int32_t count; };
    struct Case { int missesPulseOn; char channel; std::uint32_t edges; std::vector<Check> checks; };
    // Two edges make one pulse, so 10 edges count five and 3 edges count one. A channel that
    // misses a pulse loses the first: nothing at 500 ms, 1 at 1000 ms and 4 at the end. The checks
    // at 499 and 500 ms pin down the moment, and those at 9000 ms show that nothing follows.
    const Case cases[] = {
        {0, '2', 10, {{499, 0}, {500, 1}, {999, 1}, {1000, 2}, {2499, 4}, {2500, 5}, {9000, 5}}},
        {0, '5', 10, {{2500, 5}}},
        {0, '1', 3, {{400, 0}, {5000, 1}}},
        {2, '2', 10, {{499, 0}, {500, 0}, {1000, 1}, {2500, 4}, {9000, 4}}},
        {2, '3', 10, {{2500, 5}}},
    };
    for (const Case& c : cases) {
        attach({.missesPulseOn = c.missesPulseOn});
        terminal.state().basic.counters = {};
        startOver();
        // The frame goes out at 1000 ms, so the times in the table count from there and are added
        // to 1000 below.
        at(1000);
        send(pulseFrame(c.channel, c.edges));
        const std::size_t counter = static_cast<std::size_t>(c.channel - '1');
        for (const Check& check : c.checks) {
            at(1000 + check.ms);
            poll();
            const std::int32_t counted[] = {g.result.counter1, g.result.counter2, g.result.counter3, g.result.counter4,
                                            g.result.counter5};
            EXPECT_EQ(counted[counter], check.count)
                << "channel " << c.channel << " at " << check.ms << " ms, missing on " << c.missesPulseOn;
        }
        // A pulse that was missed is used up like the others and does not stay pending.
        EXPECT_EQ(card->pulsesPending(), 0u);
    }
}

TEST_F(TestCardIo, TheOutputsAreReadWhenTheQueryArrives) {
    setOutputs(0x01);
    send(kOutputQuery);
    // The outputs change after the query and before the poll. The answer still shows '1', '0', the
    // state when the query arrived.
    setOutputs(0x02);
    EXPECT_EQ(poll(), (Bytes{0x06, 0x03, 0x8C, '1', '0', 0x03}));
    send(kOutputQuery);
    EXPECT_EQ(poll(), (Bytes{0x06, 0x03, 0x8C, '0', '1', 0x03}));
    setOutputs(0x03);
    send(kOutputQuery, 80);
    EXPECT_EQ(poll(), (Bytes{0x06, 0x03, 0x8C, '1', '1', 0x03})) << "through port 2 as well";
}

TEST_F(TestCardIo, ThePs2TestTypesItsTextOnTheTerminal) {
    send(card::frame(card::kPs2Test, text("ZET 50")), 80);
    // The length 7 counts the command and the six characters. The answer on the serial port and
    // the text on the PS/2 port arrive in the same poll, which the late card of the next test
    // takes apart.
    EXPECT_EQ(poll(), (Bytes{0x06, 0x07, 0x80} + text("ZET 50") + Bytes{0x03}));
    EXPECT_EQ(ps2, "ZET 50") << "a whole text, ended by the card's CR";
    poll();
    EXPECT_EQ(ps2, "");
}

TEST_F(TestCardIo, ASlowPs2SideTypesItsTextAPollAfterTheAnswer) {
    attach({.latePs2 = true});
    send(card::frame(card::kPs2Test, text("ZET 50")));
    EXPECT_EQ(poll(), (Bytes{0x06, 0x07, 0x80} + text("ZET 50") + Bytes{0x03}));
    EXPECT_EQ(ps2, "") << "not yet typed";
    EXPECT_EQ(poll(), Bytes{});
    EXPECT_EQ(ps2, "ZET 50");
}

TEST_F(TerminalHardwareFaults, AStuckFlashAddressLineMakesTwoAddressesOneCell) {
    const auto readByte = [this](std::uint32_t address) {
        EXPECT_EQ(exchange({118, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                            static_cast<std::uint8_t>(address >> 16), 0, 1}),
                  kStatusOk);
        // The byte read stands third in the answer's data. at() throws if the answer is shorter,
        // so a missing byte cannot pass as a value.
        return last->data.at(2);
    };
    // Returns the status without checking it, because with a stuck line one of the writes is
    // expected to fail.
    const auto writeByte = [this](std::uint32_t address, std::uint8_t value) {
        return exchange({123, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8),
                         static_cast<std::uint8_t>(address >> 16), 0, value});
    };
    // -1 stands for a memory without a fault; 0 and 18 are the lowest and highest address lines
    // the test covers.
    for (const int line : {-1, 0, 6, 7, 12, 18}) {
        MemoryState& memory = terminal.state().memory;
        // Flash cells keep what was programmed into them, so each round needs a new memory or its
        // writes would meet the bytes of the round before.
        memory = MemoryState{};
        if (line >= 0) memory.stuckFlashAddressLine = static_cast<unsigned>(line);
        // What the PC's test does: a distinct byte at 0 and at every power of two, then read them back.
        std::vector<int> wrong;
        for (int k = -1; k <= 18; ++k) {
            const std::uint32_t address = k < 0 ? 0 : 1u << k;
            // k = -1 puts 0x7F at address 0, and k = 0 to 18 put 0x80 to 0x92 at the powers of
            // two. No two are equal, so a byte read from the wrong cell shows.
            const auto value = static_cast<std::uint8_t>(0x80 + k);
            if (writeByte(address, value) != kStatusOk) wrong.push_back(k);
        }
        for (int k = -1; k <= 18; ++k)
            if (readByte(k < 0 ? 0 : 1u << k) != static_cast<std::uint8_t>(0x80 + k)) wrong.push_back(k);
        EXPECT_EQ(wrong, line < 0 ? std::vector<int>{} : std::vector<int>({line, line}))
            << "line " << line << ": the write to its power of two finds the cell of address 0 programmed, and the "
            << "read there gives address 0's byte";

        // Erasing the sector at 4096 clears address 0 only when line 12 makes them one cell.
        ASSERT_EQ(exchange({139, 32, 0, 32, 0}), kStatusOk);
        EXPECT_EQ(readByte(0), line == 12 ? 0xFF : 0x7F) << "line " << line;
        EXPECT_EQ(readByte(4096), 0xFF) << "line " << line;
    }
}

TEST_F(TerminalHardwareFaults, AnNvramByteThatDoesNotHoldReadsBackWrong) {
    // The faulty positions 0 and 7 hold 0x00 and 0xFF, so a fault that merely read as one of these
    // values would go unseen in one of the rounds.
    const Bytes written = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0xFF};
    for (const int faulty : {-1, 0, 3, 7}) {
        MemoryState& memory = terminal.state().memory;
        memory = MemoryState{};
        if (faulty >= 0) memory.nvramByteDoesNotHold = static_cast<std::size_t>(faulty);
        ASSERT_EQ(exchange(Bytes{108, 0} + written), kStatusOk);
        ASSERT_EQ(exchange({108, 1}), kStatusOk);
        for (std::size_t i = 0; i < written.size(); ++i) {
            const bool held = static_cast<int>(i) != faulty;
            // The data begins with one byte ahead of the eight, hence 1 + i. The other seven bytes
            // have to be right, so the fault must stay in its own cell.
            EXPECT_EQ(last->data.at(1 + i) == written[i], held) << "byte " << i << ", faulty " << faulty;
        }
    }
}

TEST_F(TerminalHardwareFaults, TheKeypadTesterPressesTheKeyAskedForUnlessItIsDead) {
    struct Case { const char* what; bool follows; std::optional<std::uint8_t> deadKey; std::uint8_t asked; bool pressed; };
    const Case cases[] = {
        {"the tester presses Enter", true, std::nullopt, 13, true},
        {"and a digit while another key is dead", true, 43, '7', true},
        {"but not the dead key", true, 43, 43, false},
        {"no tester, no key", false, std::nullopt, 13, false},
    };
    for (const Case& c : cases) {
        // A new terminal for each case carries over no pending read, held key or operator from the
        // case before.
        SimTerminal fresh(defaultTerminal(Model::Zet50, 10, 115200));
        terminal = std::move(fresh);
        OperatorScript tester;
        tester.followsKeyPrompts = c.follows;
        terminal.setOperator(tester);
        terminal.state().basic.deadKey = c.deadKey;
        startOver();
        const auto pollAt = [&](int ms) {
            at(ms);
            // Brings the terminal up to the present before the poll, so that a key press due at
            // this moment has already happened.
            terminal.advanceTo(now());
            g.result.keyReceived = 0;
            EXPECT_EQ(exchange({70}), kStatusOk);
            return g.result.keyReceived != 0;
        };
        // Starts the terminal's time at 0, before the key is asked for.
        pollAt(0);
        ASSERT_EQ(exchange({54, c.asked, 0, 0}), kStatusOk);
        // The tester presses 300 ms after the prompt, so one millisecond earlier the poll must
        // still be empty.
        EXPECT_FALSE(pollAt(299)) << c.what << ": not yet";
        const bool arrived = pollAt(300);
        EXPECT_EQ(arrived, c.pressed) << c.what;
        if (arrived) {
            EXPECT_EQ(g.result.keyCode, c.asked) << c.what;
            EXPECT_EQ(g.result.motor, c.asked) << c.what << ": reported under the read's id";
        }
        // The read is over and the tester has no prompt to follow, so a long wait brings no second
        // key.
        EXPECT_FALSE(pollAt(2000)) << c.what << ": pressed once";
    }
}

TEST_F(TerminalHardwareFaults, ARemotePressOfADeadKeyStillArrives) {
    terminal.state().basic.deadKey = 43;
    ASSERT_EQ(exchange({54, 1, 0, 0}), kStatusOk);
    // Command 63 presses the key from the PC's side and does not pass through the keypad, so the
    // dead key does not stop it. A keypad test therefore cannot rely on a remote press to find a
    // dead key.
    ASSERT_EQ(exchange({63, 43, 1}), kStatusOk);
    g.result.keyReceived = 0;
    ASSERT_EQ(exchange({70}), kStatusOk);
    EXPECT_TRUE(g.result.keyReceived);
    EXPECT_EQ(g.result.keyCode, 43);
}

}  // namespace
}  // namespace zet::sim
