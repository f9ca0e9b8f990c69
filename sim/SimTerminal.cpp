#include "sim/SimTerminal.h"

#include <algorithm>
#include <cmath>

#include "core/protocol/Frame.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "sim/CommandTable.h"

namespace zet::sim {

namespace {

// A terminal's counters are 32 bits and wrap around, as the hardware's do; the sum is taken modulo
// 2^32 so that neither a long run nor a large event overflows.
void addCounts(std::int32_t& counter, double counts) {
    constexpr double kCounterRange = 4294967296.0;
    const auto step = static_cast<std::uint32_t>(std::fmod(counts, kCounterRange) + (counts < 0 ? kCounterRange : 0));
    counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + step);
}


void registerCoreCommands(CommandTable& table) {
    // The terminal answers the restart, then restarts.
    table.add(cmd::kRestart, [](SimTerminal& t, std::span<const std::uint8_t>, const SimNow& now) {
        t.restart(now);
        return std::optional<SimAnswer>(statusOnly(kStatusOk));
    });
    table.add(cmd::kPing, [](SimTerminal&, std::span<const std::uint8_t>, const SimNow&) {
        return std::optional<SimAnswer>(statusOnly(kStatusOk));
    });
}

const CommandTable& commands() {
    static const CommandTable table = [] {
        CommandTable t;
        registerBasicCommands(t);
        registerMemoryCommands(t);
        registerCoreCommands(t);
        return t;
    }();
    return table;
}

// Without a working BIOS a terminal only takes a new one.
bool takenInSetupMode(std::uint8_t code) { return code == cmd::kBiosBlock || code == cmd::kRestart; }

}  // namespace

SimTerminal::SimTerminal(TerminalState state, Faults faults, std::uint32_t seed)
    : state_(std::move(state)), faults_(std::move(faults)), random_(seed) {}

bool SimTerminal::chance(double rate) {
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    return std::uniform_real_distribution<double>(0, 1)(random_) < rate;
}

void SimTerminal::advanceTo(const SimNow& now) {
    if (!switchedOn_) {
        switchedOn_ = now.mono;
        lastAdvance_ = now.mono;
        std::stable_sort(operator_.events.begin(), operator_.events.end(),
                         [](const OperatorEvent& a, const OperatorEvent& b) { return a.at < b.at; });
    }
    const auto sinceOn = now.mono - *switchedOn_;
    BasicState& b = state_.basic;
    while (nextEvent_ < operator_.events.size() && operator_.events[nextEvent_].at <= sinceOn) {
        const OperatorEvent& e = operator_.events[nextEvent_++];
        switch (e.kind) {
        case OperatorEvent::Kind::PressKey: pressOnKeypad(static_cast<std::uint8_t>(e.value)); break;
        case OperatorEvent::Kind::TypeEntry: b.typeEntry(e.text); break;
        case OperatorEvent::Kind::SetInputs: b.inputs = static_cast<std::uint8_t>(e.value); break;
        case OperatorEvent::Kind::AddCount:
            if (e.counter >= 0 && e.counter < 5) addCounts(b.counters[static_cast<std::size_t>(e.counter)], e.value);
            break;
        }
    }
    b.andonCalls = andonCalls_.lampsAt(sinceOn);
    if (promptedKey_ && promptedKey_->first <= now.mono) {
        pressOnKeypad(promptedKey_->second);
        promptedKey_.reset();
    }
    if (now.mono > lastAdvance_) {
        const double seconds = std::chrono::duration<double>(now.mono - lastAdvance_).count();
        for (std::size_t i = 0; i < 5; ++i) {
            countCarry_[i] += operator_.countsPerSecond[i] * seconds;
            const double whole = std::floor(countCarry_[i]);
            countCarry_[i] -= whole;
            addCounts(b.counters[i], whole);
        }
        lastAdvance_ = now.mono;
    }
}

std::optional<SimAnswer> SimTerminal::answer(std::span<const std::uint8_t> request, const SimNow& now) {
    if (request.empty()) return std::nullopt;
    const std::uint8_t code = request[0];
    std::optional<SimAnswer> a;
    if (state_.setupMode && !takenInSetupMode(code)) {
        a = statusOnly(kStatusSetupMode);
    } else if (const CommandHandler* handler = commands().find(code)) {
        // A device wired to the I/O has done what came due before the terminal reads its inputs or counters.
        if (const auto device = state_.basic.serialDevice) device->actOn(state_.basic, now);
        a = (*handler)(*this, request.subspan(1), now);
        // A key read for code 0 names no key (the keypad test announces "nothing yet" so): nothing to press.
        if (code == cmd::kRequestKeyRead && operator_.followsKeyPrompts && state_.basic.keyReadId.value_or(0) != 0)
            promptedKey_.emplace(now.mono + kKeyPromptDelay, *state_.basic.keyReadId);
    } else {
        a = statusOnly(kStatusUnknownCommand);
    }
    if (a) a->status = static_cast<std::uint8_t>((a->status & 0x0F) | (state_.runMode & 0x03) << 4);
    return a;
}

std::optional<std::vector<std::uint8_t>> SimTerminal::respond(std::span<const std::uint8_t> request, const SimNow& now,
                                                              const Faults& lineFaults) {
    ++requestsHeard_;
    if (faults_.unplugAfterRequests >= 0 && requestsHeard_ > faults_.unplugAfterRequests) return std::nullopt;
    if (deafUntil_ && now.mono < *deafUntil_) return std::nullopt;
    if (chance(faults_.requestLossRate)) return std::nullopt;
    if (!request.empty()) commandsTaken_.push_back(request[0]);
    advanceTo(now);
    // A request may give the terminal a new address (command 250); it answers from the one it was asked at.
    const std::uint8_t askedAt = state_.address;
    const std::optional<SimAnswer> a = answer(request, now);
    // Noise is the line's: it comes whether or not the answer makes it.
    std::vector<std::uint8_t> noise;
    if (chance(faults_.strayBytesRate)) noise = faults_.strayBytes;
    if (!a || chance(faults_.lossRate)) return noise.empty() ? std::nullopt : std::optional(noise);

    const std::uint8_t* extra = a->extra ? &*a->extra : nullptr;
    std::vector<std::uint8_t> frame = buildAnswerFrame(askedAt, a->status, extra, a->data);
    if (chance(faults_.wrongAddressComplementRate)) frame[2] ^= 0x01;
    // A failing status read goes out damaged as any damaged answer does.
    const bool failingPoll = request[0] == cmd::kPoll && eitherChance(faults_.failingPollRate, lineFaults.failingPollRate);
    if (chance(faults_.damagedCheckValueRate) || failingPoll) {
        // Without a data part there is no check value; the status complement takes the damage.
        frame[a->data.empty() ? 4 : frame.size() - 1] ^= 0x01;
    }
    std::vector<std::uint8_t> wire = stuffFrame(frame);
    if (eitherChance(faults_.duplicateAnswerRate, lineFaults.duplicateAnswerRate)) {
        const std::vector<std::uint8_t> once = wire;
        wire.insert(wire.end(), once.begin(), once.end());
    }
    wire.insert(wire.begin(), noise.begin(), noise.end());
    return wire;
}

bool SimTerminal::eitherChance(double own, double line) { return chance(1 - (1 - own) * (1 - line)); }

Clock::duration SimTerminal::answerDelay() const { return std::chrono::milliseconds(faults_.answerDelayMs); }

void SimTerminal::pressOnKeypad(std::uint8_t code) {
    if (state_.basic.deadKey != code) state_.basic.pressKey(code);
}

void SimTerminal::restart(const SimNow& now) {
    promptedKey_.reset();  // the key read it answered is gone
    state_.basic.restart();
    state_.memory.restart();
    if (faults_.restartSilenceMs > 0) deafUntil_ = now.mono + std::chrono::milliseconds(faults_.restartSilenceMs);
}

}  // namespace zet::sim
