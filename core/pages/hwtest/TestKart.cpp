#include "core/pages/hwtest/TestKart.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/shell/UDil.h"

namespace zet {

namespace {

constexpr std::uint8_t kFrameStart = 0x01;
constexpr std::uint8_t kAnswerStart = 0x06;
constexpr std::uint8_t kAnswerEnd = 0x03;
constexpr std::size_t kMaxCardData = 254;  // L is one byte and counts the command too
constexpr int kSerialPort = 1;

constexpr const char* kSerialTestText = "TEST SERI PORT";
constexpr const char* kPs2TestText = "TEST PS2 PORT";

// Step 8 polls slowly (the card complements the text byte by byte), step 9 and 10 poll in a row.
constexpr int kSerialAnswerPolls = 5;
constexpr int kSerialAnswerPollGapMs = 50;
constexpr int kBurstPolls = 10;
// The relays and outputs settle before they are read; the card's pulses at 2 Hz take 2.5 s.
constexpr int kOutputSettleMs = 300;
constexpr int kRelaySettleMs = 300;
constexpr int kRelayReleaseMs = 200;
constexpr int kPulseRunMs = 2500;
constexpr std::uint32_t kTestPulses = 5;
constexpr float kTestFrequency = 2.0f;

// Relay value and the input state it must give: relays 1..5 close one input each, relay 6 none.
struct InputStep {
    std::uint8_t relays;
    std::uint8_t inputs;
};
constexpr std::array<InputStep, 6> kInputSteps = {{{1, 1}, {2, 2}, {4, 4}, {8, 8}, {16, 16}, {32, 0}}};
constexpr std::uint8_t kAllRelays = 31;

CardFrame textFrame(std::uint8_t command, std::string_view text) {
    const std::string_view data = text.substr(0, std::min(text.size(), kMaxCardData));
    CardFrame frame = {kFrameStart, static_cast<std::uint8_t>(data.size() + 1), command};
    unsigned sum = command;
    for (char c : data) {
        frame.push_back(static_cast<std::uint8_t>(c));
        sum += static_cast<std::uint8_t>(c);
    }
    frame.push_back(static_cast<std::uint8_t>(sum));
    frame.push_back('\r');
    frame.push_back('\n');
    return frame;
}

// The card wants the time between edges in its own ticks; a frequency that gives no 16-bit period
// (negative, huge or not a number) is sent as period 0.
std::uint16_t pulsePeriod(float frequency) {
    if (frequency == 0.0f) return 0;
    const float period = std::nearbyint((2000.0f - frequency) / frequency);
    if (!(period >= 0.0f && period <= 65535.0f)) return 0;
    return static_cast<std::uint16_t>(period);
}

std::string bytesText(const CardFrame& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string textOf(const StepContext& ctx, const TextPair& pair) { return ctx.g().text(pair); }

zetResultType& record(StepContext& ctx) { return ctx.g().result; }

std::uint8_t sendFrame(StepContext& ctx, const CardFrame& frame) {
    return ctx.port.SendSerialData(ctx.address, bytesText(frame), kSerialPort);
}

// Each step judges only what its own polls bring: a flag that a poll of the page's status timer set
// before the step (a card answer left from an earlier run) is no answer to the step's frame. Nothing is
// sent for it; the step begins with its frame.
void forgetEarlierData(StepContext& ctx) {
    zetResultType& r = record(ctx);
    r.rs232Received = 0;
    r.ps2Received = 0;
}

// What an answer that is not the expected one means: the frame itself back is a short between RX
// and TX (the card never saw it), anything else a bad line or card.
std::string wrongAnswer(const StepContext& ctx, const std::string& answer, const CardFrame& sent) {
    const std::string echo(sent.begin(), sent.end() - 2);  // without CR LF
    return textOf(ctx, answer == echo ? UDil::sCardEchoed : UDil::sCardWrongAnswer);
}

// Polls until the terminal brings the card's answer. Empty when it did, else the step's result.
std::string awaitAnswer(StepContext& ctx, int polls, int gapMs) {
    zetResultType& r = record(ctx);
    for (int i = 0; i < polls; ++i) {
        if (gapMs > 0) ctx.waitMs(gapMs);
        const std::uint8_t result = ctx.port.PollTerminal(ctx.address);
        if (result != kResultOk) {
            ctx.showResult(result);
            return textOf(ctx, UDil::sCommunicationError);
        }
        if (r.rs232Received != 0) {
            r.rs232Received = 0;
            return {};
        }
    }
    return textOf(ctx, UDil::sCardNoAnswer);
}

// A terminal command of step 11 that must go through; empty when it did.
std::string mustPass(StepContext& ctx, std::uint8_t result, const TextPair& failure) {
    if (result == kResultOk) return {};
    ctx.showResult(result);
    return textOf(ctx, failure);
}

// The inputs and counters as the terminal has them now. The poll is read after the input read as
// it may report the inputs too; what both left is what counts.
std::string readInputsAndPoll(StepContext& ctx) {
    if (auto failed = mustPass(ctx, ctx.port.ReadInputs(ctx.address), UDil::sCommunicationError); !failed.empty())
        return failed;
    return mustPass(ctx, ctx.port.PollTerminal(ctx.address), UDil::sCommunicationError);
}

std::string resetRelaysAndCounters(StepContext& ctx, const TextPair& failure) {
    if (auto failed = mustPass(ctx, sendFrame(ctx, BuildRelayFrame(0)), failure); !failed.empty()) return failed;
    return mustPass(ctx, ctx.port.SetCounters(ctx.address, 0, 0, 0, 0, 0), failure);
}

}  // namespace

CardFrame BuildSerialTestFrame(std::string_view text) { return textFrame(kCardSerialText, text); }

CardFrame BuildPS2TestFrame(std::string_view text) { return textFrame(kCardPs2Text, text); }

CardFrame BuildOutputQueryFrame() { return textFrame(kCardReadOutputs, {}); }

CardFrame BuildRelayFrame(std::uint8_t bits) {
    std::string relays(5, '0');
    for (int k = 0; k < 5; ++k)
        if (bits & (1u << k)) relays[static_cast<std::size_t>(k)] = '1';
    return textFrame(kCardRelays, relays);
}

CardFrame BuildPulseFrame(int channel, std::uint32_t pulses, float frequency) {
    const std::uint16_t period = pulsePeriod(frequency);
    const std::uint32_t edges = 2 * pulses;
    CardFrame frame = {kFrameStart,
                       8,
                       kCardPulses,
                       static_cast<std::uint8_t>('0' + channel),
                       static_cast<std::uint8_t>(period),
                       static_cast<std::uint8_t>(period >> 8),
                       static_cast<std::uint8_t>(edges),
                       static_cast<std::uint8_t>(edges >> 8),
                       static_cast<std::uint8_t>(edges >> 16),
                       static_cast<std::uint8_t>(edges >> 24)};
    unsigned sum = 0;
    for (std::size_t i = 2; i < frame.size(); ++i) sum += frame[i];
    frame.push_back(static_cast<std::uint8_t>(sum));
    frame.push_back('\r');
    frame.push_back('\n');
    return frame;
}

std::string TestRS232(StepContext& ctx) {
    ctx.pauseStatus();
    forgetEarlierData(ctx);
    const CardFrame frame = BuildSerialTestFrame(kSerialTestText);
    if (const std::uint8_t result = sendFrame(ctx, frame); result != kResultOk) {
        ctx.showResult(result);
        return textOf(ctx, UDil::sCardSendFailed);
    }
    if (auto failed = awaitAnswer(ctx, kSerialAnswerPolls, kSerialAnswerPollGapMs); !failed.empty()) return failed;

    std::string expected = {char(kAnswerStart), char(frame[1]), char(kCardSerialText)};
    for (char c : std::string_view(kSerialTestText)) expected += static_cast<char>(~c);
    expected += char(kAnswerEnd);
    const std::string& answer = record(ctx).rs232Data;
    return answer == expected ? okText(ctx.g()) : wrongAnswer(ctx, answer, frame);
}

std::string TestPS2(StepContext& ctx) {
    forgetEarlierData(ctx);
    const CardFrame frame = BuildPS2TestFrame(kPs2TestText);
    if (const std::uint8_t result = sendFrame(ctx, frame); result != kResultOk) {
        ctx.showResult(result);
        return textOf(ctx, UDil::sCardSendFailed);
    }
    if (auto failed = awaitAnswer(ctx, kBurstPolls, 0); !failed.empty()) return failed;
    const std::string expected =
        std::string{char(kAnswerStart), char(frame[1]), char(kCardPs2Text)} + kPs2TestText + char(kAnswerEnd);
    zetResultType& r = record(ctx);
    if (r.rs232Data != expected) return wrongAnswer(ctx, r.rs232Data, frame);
    // The card types the text as it answers: a terminal whose PS/2 port works has it by the poll that
    // brought the answer (or an earlier one). It is looked at once; no poll waits for it.
    if (r.ps2Received == 0) return textOf(ctx, UDil::sPs2NoText);
    r.ps2Received = 0;
    return r.ps2Data == kPs2TestText ? okText(ctx.g()) : textOf(ctx, UDil::sPs2WrongText);
}

std::string TestDO(StepContext& ctx) {
    ctx.pauseStatus();
    forgetEarlierData(ctx);
    const CardFrame query = BuildOutputQueryFrame();
    for (std::uint8_t v = 0; v <= 3; ++v) {
        // High nibble 3: both outputs change, to the states of the low nibble's two bits.
        if (auto failed = mustPass(ctx, ctx.port.SetOutputs(ctx.address, static_cast<std::uint8_t>(0x30 + v)),
                                   UDil::sOutputsNotSet);
            !failed.empty())
            return failed;
        ctx.waitMs(kOutputSettleMs);
        if (auto failed = mustPass(ctx, sendFrame(ctx, query), UDil::sCardSendFailed); !failed.empty()) return failed;
        if (auto failed = awaitAnswer(ctx, kBurstPolls, 0); !failed.empty()) return failed;

        // 0x06, 0x03, 0x8C, output 1 as '0'/'1', output 2 as '0'/'1', 0x03.
        const std::string& answer = record(ctx).rs232Data;
        const auto at = [&answer](std::size_t i) { return static_cast<std::uint8_t>(answer[i]); };
        if (answer.size() < 6 || at(0) != kAnswerStart || at(1) != 3 || at(2) != kCardReadOutputs ||
            at(5) != kAnswerEnd)
            return wrongAnswer(ctx, answer, query);
        if ((at(3) - 0x30) + 2 * (at(4) - 0x30) != v) return textOf(ctx, UDil::sWrongOutput);
    }
    return okText(ctx.g());
}

std::string TestDI(StepContext& ctx) {
    ctx.pauseStatus();
    forgetEarlierData(ctx);
    zetResultType& r = record(ctx);
    if (auto failed = mustPass(ctx, sendFrame(ctx, BuildRelayFrame(0)), UDil::sCardSendFailed); !failed.empty())
        return failed;
    ctx.waitMs(kRelayReleaseMs);
    if (auto failed = mustPass(ctx, ctx.port.SetCounters(ctx.address, 0, 0, 0, 0, 0), UDil::sCommunicationError);
        !failed.empty())
        return failed;

    const std::string relayAnswer = {char(kAnswerStart), 1, char(kCardRelays), char(kAnswerEnd)};
    for (std::size_t s = 1; s <= kInputSteps.size(); ++s) {
        const InputStep& step = kInputSteps[s - 1];
        ctx.ui.processEvents();
        const CardFrame relays = BuildRelayFrame(step.relays);
        if (auto failed = mustPass(ctx, sendFrame(ctx, relays), UDil::sCardSendFailed); !failed.empty()) return failed;
        ctx.waitMs(kRelaySettleMs);
        if (auto failed = readInputsAndPoll(ctx); !failed.empty()) return failed;
        if (r.rs232Received == 0) return textOf(ctx, UDil::sCardNoAnswer);
        r.rs232Received = 0;
        if (r.rs232Data != relayAnswer) return wrongAnswer(ctx, r.rs232Data, relays);
        if (r.inputs != step.inputs) return textOf(ctx, UDil::sWrongInput) + std::to_string(s);
    }

    ctx.waitMs(kRelayReleaseMs);
    if (auto failed = readInputsAndPoll(ctx); !failed.empty()) return failed;
    if (auto failed = resetRelaysAndCounters(ctx, UDil::sCommunicationError); !failed.empty()) return failed;
    for (int c = 1; c <= 5; ++c) {
        if (auto failed = mustPass(ctx, sendFrame(ctx, BuildPulseFrame(c, kTestPulses, kTestFrequency)),
                                   UDil::sCommunicationError);
            !failed.empty())
            return failed;
        ctx.waitMs(kPulseRunMs);
    }
    // Counts from an earlier poll must not pass for the ones the final poll should bring.
    r.counter1 = r.counter2 = r.counter3 = r.counter4 = r.counter5 = -1;
    if (auto failed = readInputsAndPoll(ctx); !failed.empty()) return failed;
    const std::int32_t counts[] = {r.counter1, r.counter2, r.counter3, r.counter4, r.counter5};
    for (std::size_t k = 0; k < std::size(counts); ++k)
        if (counts[k] != static_cast<std::int32_t>(kTestPulses)) return textOf(ctx, UDil::sCounterMiscounts[k]);

    // Leaves the card with every relay closed and the counters at zero; the step has passed already.
    sendFrame(ctx, BuildRelayFrame(kAllRelays));
    ctx.port.SetCounters(ctx.address, 0, 0, 0, 0, 0);
    return okText(ctx.g());
}

}  // namespace zet
