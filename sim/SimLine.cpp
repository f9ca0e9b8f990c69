#include "sim/SimLine.h"

#include <algorithm>

namespace zet::sim {

namespace {
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
}

SimLine::SimLine(Settings settings) : settings_(std::move(settings)), random_(settings_.seed) {}

SimTerminal& SimLine::add(TerminalState state, Faults faults) {
    // Each terminal draws its faults from its own sequence, so adding one does not change the others.
    const std::uint32_t seed = settings_.seed * 1000u + state.address + static_cast<std::uint32_t>(terminals_.size());
    terminals_.push_back(std::make_unique<SimTerminal>(std::move(state), std::move(faults), seed));
    return *terminals_.back();
}

SimTerminal* SimLine::find(std::uint8_t address) {
    for (auto& t : terminals_)
        if (t->address() == address) return t.get();
    return nullptr;
}

void SimLine::pullAdapter() {
    adapterPlugged_ = false;
    ++adapterPulls_;
    // Answers on their way to the PC have nowhere to go.
    toPc_.clear();
}

Clock::duration SimLine::byteTime(std::uint32_t baud) {
    if (baud == 0) return Clock::duration::zero();
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(double(kBitsPerByte) / baud));
}

bool SimLine::chance(double rate) {
    if (rate <= 0) return false;
    if (rate >= 1) return true;
    return std::uniform_real_distribution<double>(0, 1)(random_) < rate;
}

void SimLine::pcWrite(std::span<const std::uint8_t> bytes, std::uint32_t pcBaud, const SimNow& now) {
    const Clock::duration perByte = settings_.pace ? byteTime(pcBaud) : Clock::duration::zero();
    // Requests are gathered first: terminals that hear the same request answer together.
    std::vector<RequestFrameReader::Request> heard;
    std::vector<SimNow> heardAt;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto offset = perByte * static_cast<long>(i + 1);
        const SimNow at{now.mono + offset, now.wall + std::chrono::duration_cast<std::chrono::system_clock::duration>(offset)};
        auto completed = reader_.feed(bytes[i]);
        if (completed) {
            heard.push_back(std::move(*completed));
            heardAt.push_back(at);
        }
    }
    for (std::size_t r = 0; r < heard.size(); ++r) answerRequest(heard[r], pcBaud, heardAt[r]);
}

void SimLine::answerRequest(const RequestFrameReader::Request& request, std::uint32_t pcBaud, const SimNow& at) {
    if (!request.checkValueOk) return;
    std::vector<Answer> answers;
    for (auto& terminal : terminals_) {
        // A terminal at another rate hears noise, not this request.
        if (terminal->baud() != pcBaud || terminal->address() != request.address) continue;
        auto wire = terminal->respond(request.data, at, settings_.faults);
        if (!wire) continue;
        const Faults& line = settings_.faults;
        if (chance(line.lossRate)) continue;
        if (chance(line.damagedCheckValueRate)) wire->back() ^= 0x01;
        if (chance(line.strayBytesRate)) wire->insert(wire->begin(), line.strayBytes.begin(), line.strayBytes.end());
        const auto delay = terminal->answerDelay() + std::chrono::milliseconds(line.answerDelayMs);
        answers.push_back({at.mono + delay, terminal->baud(), std::move(*wire)});
    }
    if (!answers.empty()) schedule(std::move(answers));
}

void SimLine::schedule(std::vector<Answer> answers) {
    // Colliding answers: each later terminal starts one byte after the one before.
    std::size_t length = 0;
    for (std::size_t k = 0; k < answers.size(); ++k) length = std::max(length, answers[k].bytes.size() + k);
    std::vector<std::uint8_t> merged(length, 0xFF);
    for (std::size_t k = 0; k < answers.size(); ++k)
        for (std::size_t i = 0; i < answers[k].bytes.size(); ++i) merged[i + k] &= answers[k].bytes[i];

    const Answer& first = answers.front();
    const Clock::duration perByte = settings_.pace ? byteTime(first.baud) : Clock::duration::zero();
    // Each answer keeps its own time on the line: a terminal that answers late does not hold back the
    // answers of terminals asked after it (its bytes arrive when it sends them, and the PC takes them
    // for stale input then).
    Clock::time_point t = first.start;
    for (std::uint8_t b : merged) {
        t += perByte;
        const auto at = std::upper_bound(toPc_.begin(), toPc_.end(), t,
                                         [](Clock::time_point when, const auto& queued) { return when < queued.first; });
        toPc_.emplace(at, t, b);
    }
}

std::vector<std::uint8_t> SimLine::pcReceive(Clock::time_point now) {
    std::vector<std::uint8_t> out;
    while (!toPc_.empty() && toPc_.front().first <= now) {
        out.push_back(toPc_.front().second);
        toPc_.pop_front();
    }
    return out;
}

std::size_t SimLine::pcArrived(Clock::time_point now) const {
    std::size_t n = 0;
    for (const auto& [at, byte] : toPc_) {
        if (at > now) break;
        ++n;
    }
    return n;
}

std::optional<Clock::time_point> SimLine::nextArrival() const {
    if (toPc_.empty()) return std::nullopt;
    return toPc_.front().first;
}

void SimLine::exchangeStarted(const void* side) {
    if (inExchange_ != nullptr && inExchange_ != side) ++collidingRequests_;
    inExchange_ = side;
}

void SimLine::exchangeWaited(const void* side) {
    if (inExchange_ == side) inExchange_ = nullptr;
}

}  // namespace zet::sim
