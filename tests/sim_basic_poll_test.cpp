// What a simulated terminal reports when polled: counters, inputs, keys, keypad entries, serial and
// PS/2 data and an Andon terminal's lamps; and the commands that feed them. Every answer goes through
// the PC's own decoder.

#include <gtest/gtest.h>

#include <set>

#include "core/command/AnswerTags.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimTerminal.h"
#include "support/TerminalBench.h"

namespace zet::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Every frame of this suite goes to address 12. The address tests start from it and compare
// against it to show that a refused command left the address alone.
constexpr std::uint8_t kAddress = 12;

// Each test plays both sides. exchange() sends a request as the PC and leaves the decoded answer
// in g.result, tags and last, while basic() reaches into the terminal's state to act as its
// operator, its inputs or the device on its port. A test therefore first sets up one side and then
// reads the result on the other.
class TerminalTest : public ::testing::Test, public test::TerminalBench {
protected:
    explicit TerminalTest(Model model = Model::Zet50) : TerminalBench(model, kAddress) {}

    // The PC's poll: clears what PollTerminal clears, then exchanges 70.
    void poll() {
        // With the flags cleared first, a flag found set after the exchange was set by this very
        // answer. The texts are not cleared, so inputText, rs232Data and ps2Data can still hold an
        // older value while their flag is 0.
        g.result.inputReceived = g.result.keyReceived = 0;
        g.result.rs232Received = g.result.ps2Received = 0;
        // A failed ASSERT leaves only poll() itself; the calling test goes on and its own checks
        // then run on old results.
        ASSERT_EQ(exchange({70}), kStatusOk);
    }

    BasicState& basic() { return terminal.state().basic; }
    // Parameter 2 through the mask write, as the parameter pages do it.
    void setParameter2(std::uint8_t p2) {
        // The new value is the sixth byte and zeros fill the request up to 23 bytes. The tests use
        // three values: 0x02 turns serial lines into keypad entries, 0x04 reports PS/2 text
        // without waiting for Enter, and 0x08 hands serial bytes over raw.
        Bytes request = {233, 0, 2, 0, 0, p2};
        request.resize(23, 0);
        ASSERT_EQ(exchange(request), kStatusOk);
    }
};

using PollCommand = TerminalTest;
using CounterAndIoCommands = TerminalTest;
using KeypadCommands = TerminalTest;
using SerialPortCommands = TerminalTest;

// The same bench with an Andon terminal, which knows commands 250 (address) and 254 (function
// outputs). A Zet50 answers both as unknown, as the last test of the file checks.
class AndonCommands : public TerminalTest {
protected:
    AndonCommands() : TerminalTest(Model::Andon) {}

    // The lamps the Andon pages light: lamp k is bit (k - 1) mod 24 of status word 1 + (k - 1) div 24.
    std::set<int> litLamps() const {
        std::set<int> lit;
        // Seven words of 24 bits make 168 lamps. Lamp 31, for example, is bit 30 mod 24 = 6 of
        // word 1 + 30 div 24 = 2. Word 0 is not looked at, nor are the bits of a word above the
        // 24th.
        for (int k = 1; k <= 168; ++k)
            if (g.result.statusWords[1 + (k - 1) / 24] >> ((k - 1) % 24) & 1) lit.insert(k);
        return lit;
    }
    // The count byte is taken from the image, so it matches the data by construction. A test that
    // needs a wrong count has to write its request out by hand.
    Bytes outputs(const Bytes& image) {
        Bytes request = {254, static_cast<std::uint8_t>(image.size())};
        request.insert(request.end(), image.begin(), image.end());
        return request;
    }
};

TEST_F(PollCommand, CarriesTheFiveCountersAndTheInputs) {
    // The values are chosen to go wrong in a narrow or unsigned decoder: -2 needs the sign, and
    // 300000 does not fit in 16 bits.
    basic().counters = {1, -2, 300000, 4, 5};
    basic().inputs = 0x15;
    poll();
    // Tags 5 to 9 carry the five counters and 10 the inputs. With no key, entry or port data
    // waiting, the answer holds nothing else.
    EXPECT_EQ(tags, (Bytes{5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(g.result.counter1, 1);
    EXPECT_EQ(g.result.counter2, -2);
    EXPECT_EQ(g.result.counter3, 300000);
    EXPECT_EQ(g.result.counter5, 5);
    EXPECT_EQ(g.result.inputs, 0x15);
    // The extra byte appears while a key read is pending, and here none was requested.
    EXPECT_FALSE(last->extra);
}

TEST_F(PollCommand, RefusesArguments) { EXPECT_EQ(exchange({70, 0}), kStatusBadParameter); }

TEST_F(CounterAndIoCommands, MinusOneKeepsACounter) {
    basic().counters = {7, 8, 9, 10, 11};
    // SetCounters(5, -1, -1, -1, -1) as the PC sends it.
    Bytes request = {60, 5, 0, 0, 0};
    // Each counter takes four bytes, low byte first: 5, 0, 0, 0 sets the first to 5, and sixteen
    // bytes of 255 are four times -1. Since -1 means "keep", this command cannot set a counter to
    // -1.
    request.insert(request.end(), 16, 255);
    ASSERT_EQ(exchange(request), kStatusOk);
    poll();
    EXPECT_EQ(g.result.counter1, 5);
    EXPECT_EQ(g.result.counter2, 8);
    EXPECT_EQ(g.result.counter5, 11);
}

TEST_F(CounterAndIoCommands, RefusesCountersOfTheWrongLength) {
    // The parentheses matter: this is 20 bytes of value 60, the first of which acts as the
    // command. The right length is 21, the command and five counters of four bytes, so the two
    // requests are one byte short and one byte long.
    EXPECT_EQ(exchange(Bytes(20, 60)), kStatusBadParameter);
    EXPECT_EQ(exchange(Bytes(22, 60)), kStatusBadParameter);
}

TEST_F(CounterAndIoCommands, AnswersTheInputByte) {
    basic().inputs = 0x1F;
    ASSERT_EQ(exchange({89}), kStatusOk);
    EXPECT_EQ(g.result.inputs, 0x1F);
}

TEST_F(CounterAndIoCommands, SwitchesOnlyTheOutputsTheHighNibbleSelects) {
    struct Step { std::uint8_t v; std::uint8_t outputs; };
    // The high nibble selects outputs and the low nibble gives their new states; an output not
    // selected keeps its state. After 0x32 the outputs are 0x02, and 0x23 then selects output 2
    // alone, so its low bit for output 1 is ignored and 0x02 remains. Each step builds on the one
    // before, so the order of the table counts.
    const Step steps[] = {{0x11, 0x01}, {0x22, 0x03}, {0x10, 0x02}, {0x31, 0x01}, {0x32, 0x02}, {0x23, 0x02},
                          {0x20, 0x00}, {0x33, 0x03}, {0x30, 0x00}};
    for (const Step& s : steps) {
        ASSERT_EQ(exchange({51, s.v, static_cast<std::uint8_t>(255 - s.v)}), kStatusOk);
        EXPECT_EQ(basic().outputs, s.outputs) << "after " << int(s.v);
    }
}

TEST_F(CounterAndIoCommands, RefusesAnOutputValueWithoutItsComplement) {
    ASSERT_EQ(exchange({0x33, 0x11, 0xEE}), kStatusOk);  // SetOutputs(17) as the PC sends it
    // The complement of 0x10 is 0xEF; 0xEE belongs to the 0x11 sent before.
    EXPECT_EQ(exchange({51, 0x10, 0xEE}), kStatusBadParameter);
    EXPECT_EQ(exchange({51, 0x10}), kStatusBadParameter);
    // 0xBB is the right complement of 0x44, so the refusal comes from the value and not from the
    // check byte.
    EXPECT_EQ(exchange({51, 0x44, 0xBB}), kStatusBadParameter) << "a third output does not exist";
    // Output 1 is still on from the first request. Had one of the refused 0x10 requests been
    // carried out, it would be off.
    EXPECT_EQ(basic().outputs, 0x01);
}

TEST_F(KeypadCommands, EchoesThePendingKeyReadAndReportsTheKeyOnce) {
    // The second byte is the id of the key read. Until a key arrives, each poll echoes it as the
    // extra byte, which tells the PC that the terminal is still waiting.
    ASSERT_EQ(exchange({54, 200, 0, 0}), kStatusOk);
    poll();
    EXPECT_EQ(last->extra, std::optional<std::uint8_t>(200));
    EXPECT_FALSE(g.result.keyReceived);

    basic().pressKey(200);
    poll();
    EXPECT_TRUE(g.result.keyReceived);
    EXPECT_EQ(g.result.keyCode, 200);
    // The id of the read comes back in motor. Here key and id are both 200; the next test uses
    // different values to tell the two apart.
    EXPECT_EQ(g.result.motor, 200);

    // Reporting the key ends the read, so neither the key nor the echo of the id comes a second
    // time.
    poll();
    EXPECT_FALSE(g.result.keyReceived);
    EXPECT_FALSE(last->extra);
}

TEST_F(KeypadCommands, KeepsAKeyPressedBeforeItWasAskedFor) {
    // No read is pending yet. The key is kept and stays out of the first poll, and the read
    // requested afterwards picks it up under its own id, 4.
    basic().pressKey('7');
    poll();
    EXPECT_FALSE(g.result.keyReceived);
    ASSERT_EQ(exchange({54, 4, 0, 0}), kStatusOk);
    poll();
    EXPECT_TRUE(g.result.keyReceived);
    EXPECT_EQ(g.result.keyCode, '7');
    EXPECT_EQ(g.result.motor, 4);
}

TEST_F(KeypadCommands, ARestartTellsThePcThatTheKeyItAwaitsIsForgotten) {
    ASSERT_EQ(exchange({54, 201, 0, 0}), kStatusOk);
    ASSERT_EQ(exchange({9}), kStatusOk);
    poll();
    // After the restart the extra byte is present with value 0, which differs from no extra byte
    // at all. The PC can tell from it that its read is gone and request it anew, as the next
    // exchange does.
    EXPECT_EQ(last->extra, std::optional<std::uint8_t>(0));
    ASSERT_EQ(exchange({54, 201, 0, 0}), kStatusOk);
    poll();
    EXPECT_EQ(last->extra, std::optional<std::uint8_t>(201));
}

TEST_F(KeypadCommands, HoldsATypedEntryUntilOneIsRequested) {
    // The finished entry waits inside the terminal. Command 57 releases it, and the poll that
    // carries it also uses it up.
    basic().typeEntry("1234");
    poll();
    EXPECT_FALSE(g.result.inputReceived);
    ASSERT_EQ(exchange({57, 2, 0, 0}), kStatusOk);
    poll();
    EXPECT_TRUE(g.result.inputReceived);
    EXPECT_EQ(g.result.inputText, "1234");
    poll();
    EXPECT_FALSE(g.result.inputReceived);
}

TEST_F(KeypadCommands, BuildsAnEntryFromKeysPressedOnTheTerminal) {
    ASSERT_EQ(exchange({57, 2, 0, 0}), kStatusOk);
    // The entry grows as "1", "12", then "1" after key 8 deletes a digit, then "15". Key 43 gives
    // it a minus sign, key 44 adds the decimal point and 7 completes "-15.7". Key 13 finishes it.
    for (std::uint8_t key : Bytes{'1', '2', 8, '5', 43, 44, '7'}) basic().pressKey(key);
    poll();
    EXPECT_FALSE(g.result.inputReceived) << "the entry is not finished before Enter";
    basic().pressKey(13);
    poll();
    EXPECT_TRUE(g.result.inputReceived);
    EXPECT_EQ(g.result.inputText, "-15.7");
}

TEST_F(KeypadCommands, ACancelledEntryArrivesEmpty) {
    ASSERT_EQ(exchange({57, 3, 0, 1}), kStatusOk);
    basic().pressKey('4');
    // Key 27 discards the typed 4 but still finishes the entry. An empty text with the flag set is
    // thus an answer of its own, and a reader has to go by the flag and not by the text.
    basic().pressKey(27);
    poll();
    EXPECT_TRUE(g.result.inputReceived);
    EXPECT_EQ(g.result.inputText, "");
}

// A key read and an entry request are both four bytes long. In the entry request, the second byte
// is the display line and the last one the kind of entry.
TEST_F(KeypadCommands, RefusesMalformedRequests) {
    EXPECT_EQ(exchange({54, 200, 0}), kStatusBadParameter);
    EXPECT_EQ(exchange({57, 2, 0, 3}), kStatusBadParameter) << "entry kind 3";
    EXPECT_EQ(exchange({57, 9, 0, 0}), kStatusBadParameter) << "display line 9";
    EXPECT_EQ(exchange({57, 2, 0}), kStatusBadParameter);
}

TEST_F(SerialPortCommands, ForwardsBytesAndReportsTheDevicesLineInALaterPoll) {
    // The loopback device sends back what it gets, so the bytes forwarded by command 85 return as
    // data received on the port. CR LF ends the line and is not part of the reported text.
    basic().serialDevice = std::make_shared<LoopbackDevice>();
    ASSERT_EQ(exchange({85, 'A', 'B', 'C', 0x0D, 0x0A}), kStatusOk);
    poll();
    EXPECT_TRUE(g.result.rs232Received);
    EXPECT_EQ(g.result.rs232Data, "ABC");
    // The log is stored in code page 1254 and is converted before the search. The entry shows that
    // the received line also reached the PC's operation log.
    EXPECT_NE(utf8FromCp1254(test::readFileBytes(g.home.operationLog())).find("RS232 Veri(2)"), std::string::npos);
}

TEST_F(SerialPortCommands, WaitsForTheEndOfALineInCookedMode) {
    basic().serialDevice = std::make_shared<LoopbackDevice>();
    // Two requests make up one line: "OK" stays in the terminal until the CR LF of the second
    // request completes it.
    ASSERT_EQ(exchange({80, 'O', 'K'}), kStatusOk);
    poll();
    EXPECT_FALSE(g.result.rs232Received);
    ASSERT_EQ(exchange({80, 0x0D, 0x0A}), kStatusOk);
    poll();
    EXPECT_EQ(g.result.rs232Data, "OK");
}

TEST_F(SerialPortCommands, EndsACookedLineAtTwentyEightCharacters) {
    basic().serialDevice = std::make_shared<LoopbackDevice>();
    Bytes request = {85};
    // The letters run from a to z and begin again, so the 29th and 30th characters are c and d.
    for (int i = 0; i < 30; ++i) request.push_back(static_cast<std::uint8_t>('a' + i % 26));
    ASSERT_EQ(exchange(request), kStatusOk);
    poll();
    // The request begins with the command byte, so positions 1 to 28 are the 28 characters of the
    // full line. The remaining "cd" waits for its own CR LF.
    EXPECT_EQ(g.result.rs232Data, std::string(request.begin() + 1, request.begin() + 29));
    ASSERT_EQ(exchange({85, 0x0D, 0x0A}), kStatusOk);
    poll();
    EXPECT_EQ(g.result.rs232Data, "cd");
}

TEST_F(SerialPortCommands, APollBringsTheLatestLineThePortReceived) {
    basic().serialDevice = std::make_shared<LoopbackDevice>();
    ASSERT_EQ(exchange({85, 'O', 'N', 'E', 0x0D, 0x0A}), kStatusOk);
    ASSERT_EQ(exchange({85, 'T', 'W', 'O', 0x0D, 0x0A}), kStatusOk);
    poll();
    EXPECT_EQ(g.result.rs232Data, "TWO");
    g.result.rs232Received = 0;
    poll();
    EXPECT_FALSE(g.result.rs232Received) << "the line before it was replaced, not queued";
}

TEST_F(SerialPortCommands, HandsRawBytesOverUnchangedNulsIncluded) {
    setParameter2(0x08);
    basic().serialDevice = std::make_shared<LoopbackDevice>();
    // There is no CR LF here, so a terminal in line mode would still be waiting. The 0x00 inside
    // shows that raw data is passed on by length.
    const Bytes card = {0x06, 0x01, 0xB0, 0x00, 0x03};
    Bytes request = {85};
    request.insert(request.end(), card.begin(), card.end());
    ASSERT_EQ(exchange(request), kStatusOk);
    poll();
    EXPECT_TRUE(g.result.rs232Received);
    // The expected string is built from iterators, which keeps the NUL; built from a C string it
    // would end there.
    EXPECT_EQ(g.result.rs232Data, std::string(card.begin(), card.end()));
}

TEST_F(SerialPortCommands, SplitsRawDataOverPollsAndDropsWhatOverflowsItsBuffer) {
    setParameter2(0x08);
    basic().serialDevice = std::make_shared<LoopbackDevice>();
    Bytes request = {85};
    // Sixty different bytes go out and the first 48 come back, so the last twelve are the ones
    // dropped. Different values also show a piece that is repeated or out of order.
    for (int i = 0; i < 60; ++i) request.push_back(static_cast<std::uint8_t>(i));
    ASSERT_EQ(exchange(request), kStatusOk);
    std::string received;
    for (int i = 0; i < 4; ++i) {
        poll();
        // rs232Data keeps its old content when a poll brings nothing, so adding it without looking
        // at the flag would count the last piece twice.
        if (g.result.rs232Received) received += g.result.rs232Data;
    }
    EXPECT_EQ(received, std::string(request.begin() + 1, request.begin() + 1 + 48));
}

TEST_F(SerialPortCommands, TurnsLinesIntoKeypadEntriesWhenTiedToTheInputCommand) {
    setParameter2(0x02);
    basic().serialDevice = std::make_shared<LoopbackDevice>();
    // The entry has to be requested as usual. The line from the port then takes the place of the
    // typed text and does not appear as serial data as well.
    ASSERT_EQ(exchange({57, 2, 0, 1}), kStatusOk);
    ASSERT_EQ(exchange({85, '4', '2', 0x0D, 0x0A}), kStatusOk);
    poll();
    EXPECT_FALSE(g.result.rs232Received);
    EXPECT_TRUE(g.result.inputReceived);
    EXPECT_EQ(g.result.inputText, "42");
}

TEST_F(SerialPortCommands, AnswersEvenWithNothingOnThePort) {
    // No device is attached. The terminal still accepts the bytes, so status OK says nothing about
    // anyone receiving them; an empty list of bytes is refused.
    EXPECT_EQ(exchange({85, 'X'}), kStatusOk);
    EXPECT_EQ(exchange({85}), kStatusBadParameter);
}

TEST_F(SerialPortCommands, ReportsPs2TextOnceEnterIsTyped) {
    const std::string typed = "TEST PS2 PORT";
    // The text is held until 0x0D arrives, and that byte is not reported with it.
    basic().receivePs2(Bytes(typed.begin(), typed.end()));
    poll();
    EXPECT_FALSE(g.result.ps2Received);
    basic().receivePs2(Bytes{0x0D});
    poll();
    EXPECT_TRUE(g.result.ps2Received);
    EXPECT_FALSE(g.result.rs232Received);
    EXPECT_EQ(g.result.ps2Data, typed);
}

TEST_F(SerialPortCommands, ReportsPs2TextAtOnceWhenParameterTwoSaysSo) {
    setParameter2(0x04);
    basic().receivePs2(Bytes{'A', 'B'});
    poll();
    EXPECT_EQ(g.result.ps2Data, "AB");
}

// A key, an entry, 40 raw bytes and 28 PS/2 bytes are all waiting before the first poll. What does
// not fit into one answer has to wait for a later one.
TEST_F(SerialPortCommands, KeepsEveryPollWithinTheChannelLimitAndLosesNothing) {
    setParameter2(0x08);
    basic().serialDevice = std::make_shared<LoopbackDevice>();
    ASSERT_EQ(exchange({54, 1, 0, 0}), kStatusOk);
    ASSERT_EQ(exchange({57, 2, 0, 1}), kStatusOk);
    basic().typeEntry(std::string(20, 'E'));
    basic().pressKey(205);
    Bytes request = {85};
    request.insert(request.end(), 40, 'r');
    ASSERT_EQ(exchange(request), kStatusOk);
    basic().receivePs2(Bytes(27, 'p'));
    basic().receivePs2(Bytes{0x0D});

    std::string raw, ps2;
    int entries = 0, keys = 0;
    for (int i = 0; i < 6; ++i) {
        poll();  // checks the limit on every answer
        if (g.result.rs232Received) raw += g.result.rs232Data;
        if (g.result.ps2Received) ps2 += g.result.ps2Data;
        // The flags are added up, so an entry or a key reported twice would give 2.
        entries += g.result.inputReceived;
        keys += g.result.keyReceived;
    }
    EXPECT_EQ(raw, std::string(40, 'r'));
    EXPECT_EQ(ps2, std::string(27, 'p'));
    EXPECT_EQ(entries, 1);
    EXPECT_EQ(keys, 1);
}

TEST_F(AndonCommands, LightsTheLampsOfTheFunctionOutputsItWasGiven) {
    // Machine 2, Andon Function 3: the page sends 254, 20, then 0, 4 and eighteen zeros.
    Bytes image(20, 0);
    // Each byte belongs to one machine and each of its bits to one function: byte 1 is machine 2,
    // and 4 is bit 2, function 3. Lamp 31 lies in the second status word, since a group of 32
    // lamps runs over the border of a 24-bit word.
    image[1] = 4;
    ASSERT_EQ(exchange(outputs(image)), kStatusOk);
    poll();
    // Bit 7 x (2 - 1) + (3 - 1) of the first group, and the buzzer of machine 2 (bit 30).
    EXPECT_EQ(litLamps(), (std::set<int>{10, 31}));
}

TEST_F(AndonCommands, LaysLampsOutByteByByteForTheSerialVariant) {
    basic().andonLayout = AndonLampLayout::MachineBytes;
    Bytes image(20, 0);
    image[1] = 0x01;
    // This is the far end of the layout: byte 20 of the lamps, bit 7, gives 20 x 8 + 8 = 168, the
    // last lamp the seven words can hold. Lamps 1 and 8 are the same bits, 0 and 7, in the buzzer
    // row.
    image[19] = 0x80;
    ASSERT_EQ(exchange(outputs(image)), kStatusOk);
    poll();
    // Byte 0 is the buzzer row, byte m the lamps of machine m.
    EXPECT_EQ(litLamps(), (std::set<int>{1, 8, 17, 168}));
}

TEST_F(AndonCommands, PutsTheLastGroupsLampsInTheSeventhWord) {
    Bytes image(20, 0);
    image[19] = 0x40;  // machine 20, Andon Function 7
    ASSERT_EQ(exchange(outputs(image)), kStatusOk);
    poll();
    // Machine 20 is the fourth of the fifth group, which starts after lamp 128. Its function 7 is
    // lamp 156 and its buzzer lamp 157, bits 11 and 12 of word 7.
    EXPECT_EQ(litLamps(), (std::set<int>{128 + 7 * 3 + 7, 128 + 29}));
    // Six tags are the usual counters and inputs, and the other seven are the status words.
    EXPECT_EQ(tags.size(), 6u + 7u);
}

TEST_F(AndonCommands, RefusesAnOutputImageWhoseCountDoesNotMatch) {
    // The count byte says 65 and 65 bytes follow, so this image is refused for its size. The next
    // two requests fail because the count is wrong or absent.
    Bytes tooMany(65, 0);
    EXPECT_EQ(exchange(outputs(tooMany)), kStatusBadParameter);
    EXPECT_EQ(exchange({254, 3, 1, 2}), kStatusBadParameter);
    EXPECT_EQ(exchange({254}), kStatusBadParameter);
}

TEST_F(AndonCommands, TakesANewAddressAndAnswersFromTheOldOne) {
    Bytes request = {250, 0, 17};
    request.insert(request.end(), 9, ' ');
    // respond() gives the answer as it goes on the wire, where byte 1 is the sender's address. The
    // answer to the change still carries 12, the address the PC asked, although the terminal is at
    // 17 by then.
    const std::optional<Bytes> wire = terminal.respond(request, {clock.now(), clock.wallNow()});
    ASSERT_TRUE(wire);
    EXPECT_EQ((*wire)[1], kAddress);
    EXPECT_EQ(terminal.address(), 17);
}

TEST_F(AndonCommands, TakesTheAddressGivenWithItsOwnSerialNumberOnly) {
    const std::string own = terminal.state().serialNumber;
    Bytes matching = {250, 3, 40};
    matching.insert(matching.end(), own.begin(), own.end());
    Bytes other = {250, 3, 41};
    other.insert(other.end(), 9, '9');
    // The wrong serial number goes first, while the address is still 12, so the check below can
    // show that nothing changed.
    EXPECT_EQ(exchange(other), kStatusImpossible);
    EXPECT_EQ(terminal.address(), kAddress);
    EXPECT_EQ(exchange(matching), kStatusOk);
    EXPECT_EQ(terminal.address(), 40);
}

TEST_F(AndonCommands, DrawsARandomAddressNoHigherThanTheOneGiven) {
    for (int i = 0; i < 20; ++i) {
        // Mode 2 takes the highest address allowed. The test checks the range of 1 to 5 on twenty
        // draws, not how the draws are spread.
        ASSERT_EQ(exchange({250, 2, 5}), kStatusOk);
        EXPECT_GE(terminal.address(), 1);
        EXPECT_LE(terminal.address(), 5);
        clock.advance(std::chrono::milliseconds(7));
    }
}

TEST_F(AndonCommands, RefusesUnknownModesAndAddressZero) {
    // Mode 1 is unknown. The other requests have a known mode but address 0, no serial number or
    // no address, and none of them may move the terminal.
    EXPECT_EQ(exchange({250, 1, 5}), kStatusBadParameter);
    EXPECT_EQ(exchange({250, 0, 0}), kStatusBadParameter);
    EXPECT_EQ(exchange({250, 3, 5}), kStatusBadParameter) << "mode 3 without a serial number";
    EXPECT_EQ(exchange({250, 0}), kStatusBadParameter);
    EXPECT_EQ(terminal.address(), kAddress);
}

TEST_F(PollCommand, OtherTerminalsDoNotKnowTheAndonCommands) {
    EXPECT_EQ(exchange({250, 0, 17}), kStatusUnknownCommand);
    EXPECT_EQ(exchange({254, 1, 1}), kStatusUnknownCommand);
    EXPECT_EQ(terminal.address(), kAddress);
}

}  // namespace
}  // namespace zet::sim
