#include "sim/devices/TestCard.h"

#include <algorithm>
#include <numeric>

#include "sim/state/BasicState.h"

namespace zet::sim {

namespace card {

namespace {

constexpr std::uint8_t kCarriageReturn = 0x0D;
constexpr std::uint8_t kLineFeed = 0x0A;
constexpr std::size_t kFrameOverhead = 5;  // start, length, checksum, CR, LF
constexpr std::size_t kPulseDataSize = 7;  // channel, period (2), edge count (4)
constexpr std::size_t kPeriodSize = 2;

bool isDigitIn(std::uint8_t b, char low, char high) { return b >= low && b <= high; }

}  // namespace

std::vector<std::uint8_t> frame(std::uint8_t command, std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> out = {kFrameStart, static_cast<std::uint8_t>(data.size() + 1), command};
    out.insert(out.end(), data.begin(), data.end());
    out.push_back(static_cast<std::uint8_t>(std::accumulate(out.begin() + 2, out.end(), 0u)));
    out.push_back(kCarriageReturn);
    out.push_back(kLineFeed);
    return out;
}

}  // namespace card

using namespace card;

void TestCard::receive(std::span<const std::uint8_t> bytes, const SimNow& now) {
    // A short between RX and TX sends the terminal's own bytes back as they come, whatever the card says.
    if (faults_.rxTxShort) pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    received_.insert(received_.end(), bytes.begin(), bytes.end());
    takeFrames(now);
}

std::vector<std::uint8_t> TestCard::transmit(const SimNow&) {
    // A held PS/2 text follows the answer that went out before it.
    if (!heldPs2_.empty()) heldPs2Due_ = true;
    return std::exchange(pending_, {});
}

void TestCard::actOn(BasicState& terminal, const SimNow& now) {
    if (heldPs2Due_) {
        terminal.receivePs2(heldPs2_);
        heldPs2_.clear();
        heldPs2Due_ = false;
    }
    while (!frames_.empty()) {
        carryOut(frames_.front(), terminal);
        frames_.pop_front();
    }
    countDuePulses(terminal, now.mono);
}

std::size_t TestCard::pulsesPending() const {
    std::size_t n = 0;
    for (const PulseTrain& t : trains_) n += t.left;
    return n;
}

// Takes every whole frame at the front of what was received; an unfinished one waits for its rest.
void TestCard::takeFrames(const SimNow& now) {
    std::size_t at = 0;
    while (true) {
        while (at < received_.size() && received_[at] != kFrameStart) ++at;  // CR LF and noise between frames
        if (received_.size() - at < 2) break;
        const std::size_t length = received_[at + 1];
        if (length == 0 || length > kMaxLength) {
            ++at;
            continue;
        }
        const std::size_t size = length + kFrameOverhead;
        if (received_.size() - at < size) break;
        if (received_[at + size - 2] != 0x0D || received_[at + size - 1] != 0x0A) {
            ++at;  // not a frame: its length does not lead to its end
            continue;
        }
        ++framesTaken_;
        const auto body = std::span(received_).subspan(at + 2, length);
        frames_.push_back(Frame{body[0], {body.begin() + 1, body.end()}, now.mono});
        at += size;
    }
    received_.erase(received_.begin(), received_.begin() + static_cast<std::ptrdiff_t>(at));
}

void TestCard::answer(std::uint8_t command, std::span<const std::uint8_t> data) {
    const std::vector<std::uint8_t> bytes = [&] {
        std::vector<std::uint8_t> out = {kAnswerStart, static_cast<std::uint8_t>(data.size() + 1), command};
        out.insert(out.end(), data.begin(), data.end());
        out.insert(out.end(), {kAnswerEnd, 0x0D, 0x0A});
        return out;
    }();
    // With RX and TX shorted the card's answers never reach the terminal.
    if (!faults_.rxTxShort) pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

// A frame the card does not understand (a command it does not know, data that does not fit the
// command) is left unanswered.
void TestCard::carryOut(const Frame& f, BasicState& terminal) {
    const std::span<const std::uint8_t> data = f.data;
    switch (f.command) {
    case kSerialTest: {
        std::vector<std::uint8_t> complement(data.size());
        std::ranges::transform(data, complement.begin(), [](std::uint8_t b) { return static_cast<std::uint8_t>(~b); });
        answer(kSerialTest, complement);
        break;
    }
    case kPs2Test: {
        std::vector<std::uint8_t> typed(data.begin(), data.end());
        typed.push_back(0x0D);  // Enter finishes the text on the terminal
        if (faults_.latePs2) heldPs2_ = typed;
        else terminal.receivePs2(typed);
        answer(kPs2Test, data);
        break;
    }
    case kOutputQuery:
        if (!data.empty()) return;
        answer(kOutputQuery, std::array<std::uint8_t, 2>{static_cast<std::uint8_t>('0' + (terminal.outputs & 1)),
                                                         static_cast<std::uint8_t>('0' + (terminal.outputs >> 1 & 1))});
        break;
    case kRelays: {
        if (data.size() != kRelayCount || !std::ranges::all_of(data, [](std::uint8_t b) { return isDigitIn(b, '0', '1'); }))
            return;
        std::uint8_t closed = 0;
        for (std::size_t k = 0; k < kRelayCount; ++k)
            if (data[k] == '1') closed |= static_cast<std::uint8_t>(1u << k);
        if (faults_.deadRelay > 0) closed &= static_cast<std::uint8_t>(~(1u << (faults_.deadRelay - 1)));
        terminal.inputs = static_cast<std::uint8_t>((terminal.inputs & ~0x1Fu) | closed);
        answer(kRelays, {});
        break;
    }
    case kPulses: {
        if (data.size() != kPulseDataSize || !isDigitIn(data[0], '1', '5')) return;
        const std::size_t channel = data[0] - '1';
        const std::uint32_t edges = static_cast<std::uint32_t>(data[1 + kPeriodSize] | data[2 + kPeriodSize] << 8 |
                                                               data[3 + kPeriodSize] << 16) |
                                    static_cast<std::uint32_t>(data[4 + kPeriodSize]) << 24;
        if (edges / 2 == 0) return;
        const bool faulty = faults_.missesPulseOn == static_cast<int>(channel + 1);
        trains_.push_back(PulseTrain{channel, f.at + kPulseSpacing, edges / 2, faulty});
        break;
    }
    default:
        break;
    }
}

// Each pulse counts when its time has come; a long gap between requests counts every pulse in it.
void TestCard::countDuePulses(BasicState& terminal, Clock::time_point now) {
    for (PulseTrain& t : trains_) {
        if (t.left == 0 || t.next > now) continue;
        const auto due = static_cast<std::uint64_t>((now - t.next) / kPulseSpacing) + 1;
        auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(due, t.left));
        t.left -= n;
        t.next += kPulseSpacing * n;
        if (t.missesOne) {
            t.missesOne = false;
            --n;
        }
        std::int32_t& counter = terminal.counters[t.channel];
        counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(counter) + n);
    }
    std::erase_if(trains_, [](const PulseTrain& t) { return t.left == 0; });
}

}  // namespace zet::sim
