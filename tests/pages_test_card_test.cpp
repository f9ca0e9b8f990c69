// The test card: its frames byte for byte, and the four full-test steps that use it against a
// scripted terminal: the requests they send, the waits between them, the answers that pass, and the
// text each failure gives (flags and counts left by earlier polls included).

#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <functional>
#include <optional>

#include "core/pages/hwtest/TestKart.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/UDil.h"
#include "support/ScriptedPort.h"
#include "support/ScriptedUi.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Answers = std::deque<std::optional<Bytes>>;
using std::chrono::milliseconds;

constexpr std::uint8_t kAddress = 5;

using test::requestOf;

// Cuts the closing CR and LF, giving the frame as the terminal hands it back when the card's lines
// are joined. The frame must have at least two bytes.
Bytes withoutLineEnd(const Bytes& frame) { return Bytes(frame.begin(), frame.end() - 2); }

TEST(CardFrames, AreBuiltByteForByte) {
    struct Row {
        const char* what;
        CardFrame built;
        Bytes expected;
    };
    // A frame is 0x01, a length, a command, its data, a checksum, CR and LF. The length counts
    // command and data, and the checksum is their sum modulo 256: for relays 5, 0xB0 plus the five
    // digits is 0x1A2, so 0xA2. Relay digits start with bit 0, hence 10100 for 5. A pulse frame
    // carries the channel digit, 2000 / Hz - 1 rounded in two bytes, and twice the pulse count in
    // four, low bytes first. At 2 Hz that is 999, or E7 03, and 5 pulses give 10 edges.
    const Row rows[] = {
        {"serial text", BuildSerialTestFrame("TEST SERI PORT"),
         {0x01, 0x0F, 0x83, 'T', 'E', 'S', 'T', ' ', 'S', 'E', 'R', 'I', ' ', 'P', 'O', 'R', 'T', 0x7B, 0x0D, 0x0A}},
        {"PS/2 text", BuildPS2TestFrame("TEST PS2 PORT"),
         {0x01, 0x0E, 0x80, 'T', 'E', 'S', 'T', ' ', 'P', 'S', '2', ' ', 'P', 'O', 'R', 'T', 0x1A, 0x0D, 0x0A}},
        {"output query", BuildOutputQueryFrame(), {0x01, 0x01, 0x8C, 0x8C, 0x0D, 0x0A}},
        {"relays 5", BuildRelayFrame(5), {0x01, 0x06, 0xB0, '1', '0', '1', '0', '0', 0xA2, 0x0D, 0x0A}},
        {"relays 0", BuildRelayFrame(0), {0x01, 0x06, 0xB0, '0', '0', '0', '0', '0', 0xA0, 0x0D, 0x0A}},
        {"relays 31", BuildRelayFrame(31), {0x01, 0x06, 0xB0, '1', '1', '1', '1', '1', 0xA5, 0x0D, 0x0A}},
        {"relay bit 5 has no relay", BuildRelayFrame(32), {0x01, 0x06, 0xB0, '0', '0', '0', '0', '0', 0xA0, 0x0D, 0x0A}},
        {"5 pulses at 2 Hz", BuildPulseFrame(3, 5, 2.0f),
         {0x01, 0x08, 0xC1, '3', 0xE7, 0x03, 0x0A, 0x00, 0x00, 0x00, 0xE8, 0x0D, 0x0A}},
        {"0 Hz", BuildPulseFrame(1, 5, 0.0f), {0x01, 0x08, 0xC1, '1', 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFC, 0x0D, 0x0A}},
        {"665.67 rounds up", BuildPulseFrame(2, 3, 3.0f),
         {0x01, 0x08, 0xC1, '2', 0x9A, 0x02, 0x06, 0x00, 0x00, 0x00, 0x95, 0x0D, 0x0A}},
        {"1.5 rounds to even", BuildPulseFrame(4, 0, 800.0f),
         {0x01, 0x08, 0xC1, '4', 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7, 0x0D, 0x0A}},
        {"edge count low byte first", BuildPulseFrame(5, 0x01020304, 2.0f),
         {0x01, 0x08, 0xC1, '5', 0xE7, 0x03, 0x08, 0x06, 0x04, 0x02, 0xF4, 0x0D, 0x0A}},
    };
    for (const Row& r : rows) EXPECT_EQ(r.built, r.expected) << r.what;
}

// The length byte also counts the command, so at most 254 characters fit. Of 300, 46 are dropped.
TEST(CardFrames, ATextLongerThanTheLengthByteAllowsIsCut) {
    const CardFrame frame = BuildSerialTestFrame(std::string(300, 'A'));
    // The six bytes besides the text are 0x01, length, command, checksum, CR and LF. The checksum
    // therefore sits at 3 + 254 = 257.
    ASSERT_EQ(frame.size(), 254u + 6);
    EXPECT_EQ(frame[1], 255);
    EXPECT_EQ(frame[257], 0x01) << "(0x83 + 254 * 'A') mod 256";
    EXPECT_EQ(frame[258], 0x0D);
}

// --- The steps against a scripted terminal.

class CardStepTest : public test::ScriptedPortTest {
protected:
    // An accepted command without data. As the answer to a poll it means that nothing has arrived.
    static Bytes ok() { return test::answerFrame(kAddress, 0); }
    // Joins tagged fields into the data of one poll answer, so a single poll can bring serial
    // bytes, a keyboard text and inputs together.
    static Bytes poll(std::initializer_list<Bytes> fields) {
        Bytes data;
        for (const Bytes& f : fields) data.insert(data.end(), f.begin(), f.end());
        return test::answerFrame(kAddress, 0, data);
    }
    // Tag, number of bytes, then the bytes. The number has one byte, so at most 255 bytes fit.
    static Bytes serial(const Bytes& bytes) {
        Bytes f = {tag::kSerialBytes, static_cast<std::uint8_t>(bytes.size())};
        f.insert(f.end(), bytes.begin(), bytes.end());
        return f;
    }
    // Unlike the serial field, this text carries no length of its own and is ended by a zero byte.
    static Bytes ps2(std::string_view text) {
        Bytes f = {tag::kSerialText, 3};
        f.insert(f.end(), text.begin(), text.end());
        f.push_back(0);
        return f;
    }
    static Bytes inputs(std::uint8_t v) { return {tag::kInputs, v}; }
    // Five fields with consecutive tags from kCounter1 on, each with its value in four bytes, low
    // byte first: 5 becomes 05 00 00 00. The cast to unsigned makes the shifts well defined for
    // negative counts too.
    static Bytes counters(const std::array<std::int32_t, 5>& values) {
        Bytes f;
        for (std::size_t k = 0; k < 5; ++k) {
            f.push_back(static_cast<std::uint8_t>(tag::kCounter1 + k));
            const auto v = static_cast<std::uint32_t>(values[k]);
            for (int shift = 0; shift < 32; shift += 8) f.push_back(static_cast<std::uint8_t>(v >> shift));
        }
        return f;
    }
    // The terminal gets the whole frame behind its send command, line end included, and passes it
    // on to the card.
    static Bytes sendRequest(const CardFrame& frame) {
        Bytes r = {cmd::kSendSerialData};
        r.insert(r.end(), frame.begin(), frame.end());
        return r;
    }
    static Bytes pollRequest() { return {cmd::kPoll}; }

    // Runs one step with a fresh context on the scripted port. The context's callback merely
    // counts its calls, so a test can check that the step paused once.
    std::string run(std::string (*step)(StepContext&)) {
        StepContext ctx{zet, ui, kAddress, random, [this] { ++pauses; }};
        return step(ctx);
    }
    // The answers to the writes of the next run; the requests and times below count from its first write.
    void answer(Answers answers) {
        // The script keeps all writes since the start of the test. Noting their number here lets
        // one test run a step many times and still count requests and times from 0.
        firstWrite = script.written().size();
        script.answerWrites(std::move(answers));
        // Messages shown by an earlier run would otherwise be counted in the next one.
        ui.messages.clear();
    }
    std::size_t writes() const { return script.written().size() - firstWrite; }
    std::vector<Bytes> requests() const {
        std::vector<Bytes> out;
        for (std::size_t i = firstWrite; i < script.written().size(); ++i) out.push_back(requestOf(script.written()[i]));
        return out;
    }
    Clock::duration between(std::size_t from, std::size_t to) const {
        return script.writeTimes()[firstWrite + to] - script.writeTimes()[firstWrite + from];
    }
    std::string okText() const { return g.text(UDil::sTamam); }
    std::string shownNoAnswer() const { return ResultText(g, kResultNoAnswer); }

    test::ScriptedUi ui;
    TestBytes random{1};
    int pauses = 0;
    std::size_t firstWrite = 0;
};

// --- Step 8: the serial port.

Bytes complementAnswer() {
    // The card's right answer to step 8: 0x06, length, command, the text with all bits inverted,
    // and 0x03 at the end. It has no checksum and no line end.
    Bytes a = {0x06, 0x0F, 0x83};
    // The inversion works on int, so the cast keeps the low eight bits: T, 0x54, becomes 0xAB.
    for (char c : std::string_view("TEST SERI PORT")) a.push_back(static_cast<std::uint8_t>(~c));
    a.push_back(0x03);
    return a;
}

TEST_F(CardStepTest, SerialStepSendsItsTextAndPollsEvery50msForTheComplement) {
    // One answer for the send, two empty polls, then the poll that brings the card's answer. The
    // step must stop there, after four writes.
    answer({ok(), ok(), ok(), poll({serial(complementAnswer())})});
    EXPECT_EQ(run(TestRS232), "Tamam");
    EXPECT_EQ(pauses, 1);
    const CardFrame frame = BuildSerialTestFrame("TEST SERI PORT");
    EXPECT_EQ(requests(), (std::vector<Bytes>{sendRequest(frame), pollRequest(), pollRequest(), pollRequest()}))
        << "the step begins with its frame";
    // The send's answer comes 2 ms after it, the terminal takes 1 ms a byte to pass the 20 bytes on,
    // then 50 ms; each poll's answer takes 2 ms.
    EXPECT_EQ(between(0, 1), milliseconds(2 + 20 + 50));
    EXPECT_EQ(between(1, 2), milliseconds(2 + 50));
    EXPECT_EQ(between(2, 3), milliseconds(2 + 50));
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(CardStepTest, SerialStepOutcomes) {
    const Bytes frame = BuildSerialTestFrame("TEST SERI PORT");
    Bytes oneWrong = complementAnswer();
    // Index 7 is the fifth character, after three leading bytes. One flipped bit there is enough
    // to fail, so the text is compared in full.
    oneWrong[7] ^= 0x01;
    // Frame marks, length and command are right and the text is readable, but it is not inverted,
    // so it is no valid answer.
    Bytes unchanged = {0x06, 0x0F, 0x83, 'T', 'E', 'S', 'T', ' ', 'S', 'E', 'R', 'I', ' ', 'P', 'O', 'R', 'T', 0x03};
    struct Case {
        const char* what;
        Answers polls;  // after the send
        std::string result;
        bool shown;
    };
    // The step makes at most five polls. The frame coming back unchanged gets its own verdict, a
    // short circuit between RX and TX, while other wrong bytes are reported as bad data.
    const Case cases[] = {
        {"answer at the fifth poll", {ok(), ok(), ok(), ok(), poll({serial(complementAnswer())})}, "Tamam", false},
        {"the frame back", {poll({serial(withoutLineEnd(frame))})}, "RX-TX Pinleri Kısa Devre", false},
        {"one byte wrong", {poll({serial(oneWrong)})}, "RS232 den Hatalı Veri Alındı", false},
        {"not complemented", {poll({serial(unchanged)})}, "RS232 den Hatalı Veri Alındı", false},
        {"no answer in five polls", {ok(), ok(), ok(), ok(), ok()}, "RS232 den  Veri Alınamadı", false},
        {"a poll fails", {ok(), std::nullopt}, "Haberleşme Hatası", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answers answers = c.polls;
        answers.push_front(ok());
        answer(answers);
        EXPECT_EQ(run(TestRS232), c.result);
        EXPECT_EQ(writes(), 1 + c.polls.size()) << "no poll past the answer or the budget";
        // A message box appears when the terminal itself fails to answer. Bad or missing card data
        // is reported through the returned text alone.
        ASSERT_EQ(ui.messages.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(ui.messages[0].text, shownNoAnswer());
        }
    }
}

TEST_F(CardStepTest, SerialStepWhoseFrameTheTerminalDoesNotTakeSendsNoPoll) {
    answer({std::nullopt});
    EXPECT_EQ(run(TestRS232), "Seri Porta Gönderme Hatası");
    // Without the frame there is nothing to wait for, so the send stays the sole write.
    EXPECT_EQ(writes(), 1u);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, shownNoAnswer());

    // Index 1 selects the English texts; the same failure is run again to check the translation.
    g.languageIndex = 1;
    answer({std::nullopt});
    EXPECT_EQ(run(TestRS232), "Error in Sending to Serial Port");
}

// --- Step 9: the PS/2 port.

Bytes ps2SerialAnswer() {
    // The card returns this text as it was sent, not inverted as in step 8.
    Bytes a = {0x06, 0x0E, 0x80, 'T', 'E', 'S', 'T', ' ', 'P', 'S', '2', ' ', 'P', 'O', 'R', 'T', 0x03};
    return a;
}

TEST_F(CardStepTest, Ps2StepPollsInARowWithoutWaiting) {
    // The card's answer and the typed text arrive through different fields, and the step needs
    // both to pass.
    answer({ok(), ok(), poll({serial(ps2SerialAnswer()), ps2("TEST PS2 PORT")})});
    EXPECT_EQ(run(TestPS2), "Tamam");
    EXPECT_EQ(requests(), (std::vector<Bytes>{sendRequest(BuildPS2TestFrame("TEST PS2 PORT")), pollRequest(),
                                              pollRequest()}));
    EXPECT_EQ(between(0, 1), milliseconds(2 + 19)) << "the send's answer and 1 ms a byte, no wait";
    EXPECT_EQ(between(1, 2), milliseconds(2) + zet.interFrameGap()) << "the poll's answer, then the line's gap";
}

TEST_F(CardStepTest, Ps2StepOutcomes) {
    const Bytes frame = BuildPS2TestFrame("TEST PS2 PORT");
    const Bytes reply = serial(ps2SerialAnswer());
    struct Case {
        const char* what;
        Answers polls;
        std::string result;
        std::size_t pollsMade;
    };
    // The card's serial answer is judged before the typed text, so an inverted answer fails as bad
    // RS232 data even though the text is right. Text that came in an earlier poll than the answer
    // is still there when it is looked at. Up to ten polls are made while waiting for the answer.
    const Case cases[] = {
        {"both in one poll", {poll({reply, ps2("TEST PS2 PORT")})}, "Tamam", 1},
        // The polls end with the card's answer; the typed text is looked for once, there.
        {"typed text in a later poll", {poll({reply}), poll({ps2("TEST PS2 PORT")})}, "PS/2den Veri Alınamadı", 1},
        {"typed text before the answer", {poll({ps2("TEST PS2 PORT")}), poll({reply})}, "Tamam", 2},
        {"typed text wrong", {poll({reply, ps2("TEST PS2 PORX")})}, "PS/2den Hatalı Veri Alındı", 1},
        {"no typed text", {poll({reply}), ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok()},
         "PS/2den Veri Alınamadı", 1},
        {"the answer at the tenth poll", {ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok(), poll({reply, ps2("TEST PS2 PORT")})},
         "Tamam", 10},
        {"the frame back", {poll({serial(withoutLineEnd(frame)), ps2("TEST PS2 PORT")})}, "RX-TX Pinleri Kısa Devre", 1},
        {"complemented like step 8", {poll({serial(complementAnswer()), ps2("TEST PS2 PORT")})},
         "RS232 den Hatalı Veri Alındı", 1},
        {"typed text but no answer", {poll({ps2("TEST PS2 PORT")}), ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok()},
         "RS232 den  Veri Alınamadı", 10},
        {"a poll fails", {ok(), std::nullopt}, "Haberleşme Hatası", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answers answers = c.polls;
        answers.push_front(ok());
        // More than the budget is on offer: the step must stop at ten polls.
        for (int i = 0; i < 5; ++i) answers.push_back(ok());
        answer(answers);
        EXPECT_EQ(run(TestPS2), c.result);
        EXPECT_EQ(writes(), 1 + c.pollsMade);
    }
}

TEST_F(CardStepTest, FlagsLeftByEarlierPollsAreNoAnswerAndNothingIsPolledBeforeTheFrame) {
    struct Case {
        const char* what;
        std::string (*step)(StepContext&);
        Answers answers;  // the send, then polls without card data
        std::string result;
    };
    // One answer for the send and, from the loop below, ten empty polls: 11 writes in all.
    Answers tenSilent(1, ok());
    for (int i = 0; i < 10; ++i) tenSilent.push_back(ok());
    // The output step has two writes before its polls, setting the outputs and the query, so ten
    // empty polls make 12 writes.
    Answers outputsSilent = {ok(), ok()};
    for (int i = 0; i < 10; ++i) outputsSilent.push_back(ok());
    // The input step ends after five writes: relays off, counters to 0, the first relay frame, the
    // input read and one poll. The others use up their whole poll budget, except the PS/2 text
    // case, where the first poll brings the answer and ends the polling.
    const Case cases[] = {
        {"serial", TestRS232, {ok(), ok(), ok(), ok(), ok(), ok()}, "RS232 den  Veri Alınamadı"},
        {"PS/2", TestPS2, tenSilent, "RS232 den  Veri Alınamadı"},
        {"PS/2 text", TestPS2, {ok(), poll({serial(ps2SerialAnswer())})}, "PS/2den Veri Alınamadı"},
        {"outputs", TestDO, outputsSilent, "RS232 den  Veri Alınamadı"},
        {"inputs", TestDI, {ok(), ok(), ok(), ok(), ok()}, "RS232 den  Veri Alınamadı"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A status poll of the page left the flags set with a right answer and a right PS/2 text.
        const Bytes right = complementAnswer();
        // These values alone would make the step pass, so a pass here would mean that old data had
        // been taken for the card's answer.
        g.result.rs232Received = 1;
        g.result.rs232Data = std::string(right.begin(), right.end());
        g.result.ps2Received = 1;
        g.result.ps2Data = "TEST PS2 PORT";
        answer(c.answers);
        EXPECT_EQ(run(c.step), c.result);
        // Calling front() on an empty list is undefined, so the test stops here if nothing was
        // sent.
        ASSERT_FALSE(requests().empty());
        EXPECT_NE(requests().front(), pollRequest()) << "the first request is the step's own";
        EXPECT_EQ(writes(), c.answers.size());
    }
}

// --- Step 10: the digital outputs.

Bytes outputsAnswer(int value) {
    // After the command come two digits, output 1 (bit 0) first: value 1 gives 1 0 and value 2
    // gives 0 1. Values must stay within 0 to 3, or the second digit would pass 1.
    return {0x06, 0x03, 0x8C, static_cast<std::uint8_t>('0' + (value & 1)), static_cast<std::uint8_t>('0' + (value >> 1)),
            0x03};
}

TEST_F(CardStepTest, OutputStepSetsEachValueAndReadsItBackFromTheCard) {
    Answers answers;
    // Four answers for each value: outputs set, query taken, one empty poll, and the poll with the
    // matching answer.
    for (int v = 0; v <= 3; ++v) answers.insert(answers.end(), {ok(), ok(), ok(), poll({serial(outputsAnswer(v))})});
    answer(answers);
    EXPECT_EQ(run(TestDO), "Tamam");
    EXPECT_EQ(pauses, 1);

    std::vector<Bytes> expected;
    for (std::uint8_t v = 0; v <= 3; ++v) {
        // The second byte is the bitwise complement of the first: 0x30 + v and 0xCF - v always add
        // up to 0xFF.
        expected.push_back({cmd::kSetOutputs, static_cast<std::uint8_t>(0x30 + v), static_cast<std::uint8_t>(0xCF - v)});
        expected.push_back(sendRequest(BuildOutputQueryFrame()));
        expected.push_back(pollRequest());
        expected.push_back(pollRequest());
    }
    EXPECT_EQ(requests(), expected);
    // Moves on one block of four writes per value, so the waits are checked for all four output
    // values.
    for (std::size_t at = 0; at < expected.size(); at += 4) {
        EXPECT_EQ(between(at, at + 1), milliseconds(2 + 300)) << "the outputs settle";
        // The query frame has six bytes, which the terminal passes on in 6 ms. The first poll
        // follows without a further wait.
        EXPECT_EQ(between(at + 1, at + 2), milliseconds(2 + 6)) << "polled at once";
    }
}

TEST_F(CardStepTest, OutputStepOutcomes) {
    Bytes shortAnswer = outputsAnswer(1);
    // Drops the closing 0x03, leaving five bytes that are right as far as they go.
    shortAnswer.pop_back();
    Bytes badEnd = outputsAnswer(1);
    badEnd[5] = 0x04;
    struct Case {
        const char* what;
        Answers forValue1;  // what the terminal does for value 1, after value 0 passed
        std::string result;
        bool shown;
    };
    // Value 0 has already passed when these answers begin. A well-formed answer with the wrong
    // digits is an output fault, while a wrong length or end byte is bad data. The silent case
    // needs 12 entries: set, query and ten polls.
    const Case cases[] = {
        {"output 2 instead of 1", {ok(), ok(), poll({serial(outputsAnswer(2))})}, "Hatalı DO Çıkışı", false},
        {"outputs not set", {std::nullopt}, "DO Set Edilemedi", true},
        {"query not taken", {ok(), std::nullopt}, "Seri Porta Gönderme Hatası", true},
        {"the query back", {ok(), ok(), poll({serial(withoutLineEnd(BuildOutputQueryFrame()))})},
         "RX-TX Pinleri Kısa Devre", false},
        {"five bytes", {ok(), ok(), poll({serial(shortAnswer)})}, "RS232 den Hatalı Veri Alındı", false},
        {"wrong end byte", {ok(), ok(), poll({serial(badEnd)})}, "RS232 den Hatalı Veri Alındı", false},
        {"no answer in ten polls", {ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok(), ok()},
         "RS232 den  Veri Alınamadı", false},
        {"a poll fails", {ok(), ok(), ok(), std::nullopt}, "Haberleşme Hatası", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answers answers = {ok(), ok(), ok(), poll({serial(outputsAnswer(0))})};
        answers.insert(answers.end(), c.forValue1.begin(), c.forValue1.end());
        // Further answers stay on offer, so a step that stops here does so by its own verdict and
        // not because the terminal went silent.
        for (int i = 0; i < 3; ++i) answers.push_back(ok());
        answer(answers);
        EXPECT_EQ(run(TestDO), c.result);
        EXPECT_EQ(ui.messages.size(), c.shown ? 1u : 0u);
        EXPECT_NE(requests().back(), (Bytes{cmd::kSetOutputs, 0x32, 0xCD})) << "value 2 is never tried";
    }
}

// --- Step 11: the digital inputs and the counters.

struct InputRun {
    // By default relay n closes input n and nothing else. The sixth step has no input, so 0 is
    // expected.
    std::array<std::uint8_t, 6> readInputs = {1, 2, 4, 8, 16, 0};  // what the input read reports
    std::array<std::optional<std::uint8_t>, 6> pollInputs{};        // what the poll reports besides
    std::array<std::optional<Bytes>, 6> cardAnswers;                 // nullopt: the poll has no card answer
    std::optional<std::array<std::int32_t, 5>> countsBefore;         // from the poll before the pulses
    std::optional<std::array<std::int32_t, 5>> counts = std::array<std::int32_t, 5>{5, 5, 5, 5, 5};

    // The default card answer names 0xB0, the command of the relay frame, between its start,
    // length and end bytes. A test changes just the entry it wants to spoil.
    InputRun() { cardAnswers.fill(Bytes{0x06, 0x01, 0xB0, 0x03}); }
};

class InputStepTest : public CardStepTest {
protected:
    // The writes of a whole run: relays off, counters 0, six relay steps of three writes,
    // input read and poll, relays off, counters 0, five pulse frames, input read and poll, relays on
    // and counters 0.
    static constexpr std::size_t kFirstRelay = 2;
    // Indexes count from the first write of the run: the relay steps start at 2, so this is 20,
    // the first pulse frame is write 24, the final input read 29, and a whole run has 33 writes.
    static constexpr std::size_t kAfterRelays = kFirstRelay + 6 * 3;
    static constexpr std::size_t kFirstPulse = kAfterRelays + 4;
    static constexpr std::size_t kFinalRead = kFirstPulse + 5;
    static constexpr std::size_t kWrites = kFinalRead + 4;

    // Builds one answer for every write of a passing run, in order, so an index from the constants
    // above finds both the write and its answer. A change in the step's order of writes must be
    // made here and in the constants.
    static Answers answersFor(const InputRun& r) {
        Answers a = {ok(), ok()};
        for (std::size_t s = 0; s < 6; ++s) {
            a.push_back(ok());
            a.push_back(poll({inputs(r.readInputs[s])}));
            Bytes fields;
            // An absent card answer or input value adds no field; with both absent the poll is
            // answered with no data.
            if (r.cardAnswers[s]) fields = serial(*r.cardAnswers[s]);
            if (r.pollInputs[s]) {
                const Bytes in = inputs(*r.pollInputs[s]);
                fields.insert(fields.end(), in.begin(), in.end());
            }
            a.push_back(test::answerFrame(kAddress, 0, fields));
        }
        a.push_back(ok());
        // The answer to the poll after the relays. Counts given here are old ones, from before the
        // counters are set to 0 again.
        a.push_back(r.countsBefore ? poll({counters(*r.countsBefore)}) : ok());
        // Eight plain answers: relays off, counters to 0, five pulse frames and the final input
        // read.
        for (int i = 0; i < 2 + 5 + 1; ++i) a.push_back(ok());
        a.push_back(r.counts ? poll({counters(*r.counts)}) : ok());
        a.push_back(ok());
        a.push_back(ok());
        return a;
    }
};

TEST_F(InputStepTest, PassingRunSendsEveryRelayAndPulseFrameWithItsWait) {
    answer(answersFor(InputRun{}));
    EXPECT_EQ(run(TestDI), "Tamam");
    EXPECT_EQ(pauses, 1);
    // One call per relay step, so the window stays alive during the waits.
    EXPECT_EQ(ui.processEventsCalls, 6);
    EXPECT_TRUE(ui.messages.empty());

    // Five counters of four bytes each, all zero.
    const Bytes zeroCounters = {cmd::kSetCounters, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::vector<Bytes> expected = {sendRequest(BuildRelayFrame(0)), zeroCounters};
    // 32 has no relay behind it, so the sixth frame equals the one for 0: all relays are off and
    // no input may be closed.
    for (std::uint8_t relays : {1, 2, 4, 8, 16, 32}) {
        expected.push_back(sendRequest(BuildRelayFrame(relays)));
        expected.push_back({cmd::kReadInputs});
        expected.push_back(pollRequest());
    }
    expected.insert(expected.end(), {{cmd::kReadInputs}, pollRequest(), sendRequest(BuildRelayFrame(0)), zeroCounters});
    // Five pulses at 2 Hz take 2.5 s, which is why each channel is followed by a wait of 2500 ms.
    for (int c = 1; c <= 5; ++c) expected.push_back(sendRequest(BuildPulseFrame(c, 5, 2.0f)));
    // The run ends with all five relays on (31 is five set bits) and the counters cleared.
    expected.insert(expected.end(), {{cmd::kReadInputs}, pollRequest(), sendRequest(BuildRelayFrame(31)), zeroCounters});
    EXPECT_EQ(requests(), expected);
    ASSERT_EQ(expected.size(), kWrites);

    // Each wait follows the send's 2 ms answer and the terminal's 1 ms a byte (11 for a relay frame,
    // 13 for a pulse frame).
    EXPECT_EQ(between(0, 1), milliseconds(2 + 11 + 200)) << "relays released";
    for (std::size_t s = 0; s < 6; ++s)
        EXPECT_EQ(between(kFirstRelay + 3 * s, kFirstRelay + 3 * s + 1), milliseconds(2 + 11 + 300)) << "relay " << s + 1;
    // Write kAfterRelays - 1 is the poll of the sixth relay step. A poll passes no bytes on to the
    // card, so just its 2 ms answer comes before the wait.
    EXPECT_EQ(between(kAfterRelays - 1, kAfterRelays), milliseconds(2 + 200)) << "after the last poll";
    for (std::size_t c = 0; c < 5; ++c)
        EXPECT_EQ(between(kFirstPulse + c, kFirstPulse + c + 1), milliseconds(2 + 13 + 2500)) << "channel " << c + 1;
}

TEST_F(InputStepTest, Outcomes) {
    struct Case {
        const char* what;
        std::function<void(InputRun&)> change;
        std::string result;
        std::size_t writes;  // where the step stopped
        bool shown = false;
    };
    // 2 + 3 * 3 = 11 writes: the two opening ones and three relay steps. A fault at relay 3 must
    // end the run there, before relay 4 is switched.
    const std::size_t afterStep3 = kFirstRelay + 3 * 3;
    // Inputs must match exactly: 5 closes inputs 1 and 3 and fails as much as 0 does. Inputs
    // reported by the poll replace those of the read before it, for better or worse. Of several
    // wrong counters the lowest is named. A count fault stops the run after 31 writes, before the
    // closing relay and counter commands.
    const Case cases[] = {
        {"input 3 not closed", [](InputRun& r) { r.readInputs[2] = 0; }, "Hatalı DI Girişi DI3", afterStep3},
        {"input 1 closed with 3", [](InputRun& r) { r.readInputs[2] = 5; }, "Hatalı DI Girişi DI3", afterStep3},
        {"the poll's inputs count over the read's",
         [](InputRun& r) { r.pollInputs[2] = 0; }, "Hatalı DI Girişi DI3", afterStep3},
        {"a read's wrong inputs the poll puts right",
         [](InputRun& r) {
             r.readInputs[2] = 0;
             r.pollInputs[2] = 4;
         },
         "Tamam", kWrites},
        {"relay 6 closes an input", [](InputRun& r) { r.readInputs[5] = 16; }, "Hatalı DI Girişi DI6",
         kFirstRelay + 6 * 3},
        {"no card answer to relay 3", [](InputRun& r) { r.cardAnswers[2].reset(); }, "RS232 den  Veri Alınamadı",
         afterStep3},
        {"relay 3 frame back",
         [](InputRun& r) { r.cardAnswers[2] = withoutLineEnd(BuildRelayFrame(4)); }, "RX-TX Pinleri Kısa Devre",
         afterStep3},
        {"relay 3 answered for another command",
         [](InputRun& r) { r.cardAnswers[2] = Bytes{0x06, 0x01, 0xB1, 0x03}; }, "RS232 den Hatalı Veri Alındı",
         afterStep3},
        {"counter 3 reads 4, 4 and 5 wrong too", [](InputRun& r) { r.counts = {{5, 5, 4, 0, 9}}; },
         "Sayaç 3 Yanlış Sayıyor", kFinalRead + 2},
        {"counter 5 one too many", [](InputRun& r) { r.counts = {{5, 5, 5, 5, 6}}; }, "Sayaç 5 Yanlış Sayıyor",
         kFinalRead + 2},
        {"stale counts do not pass",
         [](InputRun& r) {
             r.countsBefore = {{5, 5, 5, 5, 5}};
             r.counts.reset();
         },
         "Sayaç 1 Yanlış Sayıyor", kFinalRead + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        InputRun r;
        c.change(r);
        answer(answersFor(r));
        // Counts left in the record by an earlier poll must not pass either.
        g.result.counter1 = g.result.counter2 = g.result.counter3 = g.result.counter4 = g.result.counter5 = 5;
        EXPECT_EQ(run(TestDI), c.result);
        EXPECT_EQ(writes(), c.writes);
        EXPECT_EQ(ui.messages.size(), c.shown ? 1u : 0u);
    }
}

TEST_F(InputStepTest, TerminalCommandsThatFailAreShownAndEndTheStep) {
    struct Case {
        const char* what;
        std::size_t silentWrite;
        std::string result;
    };
    // The text depends on the place: the first relays-off frame and a relay step's frame fail as a
    // serial send error, while the later relays-off and pulse frames fail as a communication
    // error, like reads and polls.
    const Case cases[] = {
        {"first relays off", 0, "Seri Porta Gönderme Hatası"},
        {"counters to 0", 1, "Haberleşme Hatası"},
        {"relay 2 frame", kFirstRelay + 3, "Seri Porta Gönderme Hatası"},
        {"relay 2 input read", kFirstRelay + 4, "Haberleşme Hatası"},
        {"relay 2 poll", kFirstRelay + 5, "Haberleşme Hatası"},
        {"poll after the relays", kAfterRelays + 1, "Haberleşme Hatası"},
        {"relays off before the pulses", kAfterRelays + 2, "Haberleşme Hatası"},
        {"counters 0 before the pulses", kAfterRelays + 3, "Haberleşme Hatası"},
        {"pulse frame for counter 4", kFirstPulse + 3, "Haberleşme Hatası"},
        {"final poll", kFinalRead + 1, "Haberleşme Hatası"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answers answers = answersFor(InputRun{});
        // Exactly one write goes unanswered; the answers before and after it are those of a
        // passing run, so nothing else can cause the failure.
        answers[c.silentWrite] = std::nullopt;
        answer(answers);
        EXPECT_EQ(run(TestDI), c.result);
        // The silent write is the last one: no command follows, not even one to switch the relays
        // off.
        EXPECT_EQ(writes(), c.silentWrite + 1);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, shownNoAnswer());
    }
}

TEST_F(InputStepTest, EnglishTexts) {
    g.languageIndex = 1;
    InputRun wrongInput;
    wrongInput.readInputs[2] = 0;
    answer(answersFor(wrongInput));
    EXPECT_EQ(run(TestDI), "Error in Digital Input DI3");

    InputRun wrongCount;
    // Counters 3, 4 and 5 are all wrong, and the text names the first of them.
    wrongCount.counts = {{5, 5, 4, 4, 4}};
    answer(answersFor(wrongCount));
    EXPECT_EQ(run(TestDI), "Error in Counter 3 value");

    // The same fixture then runs without faults, which shows that neither the failed runs nor
    // their counts affect the next one.
    answer(answersFor(InputRun{}));
    EXPECT_EQ(run(TestDI), "Ok");
}

}  // namespace
}  // namespace zet
