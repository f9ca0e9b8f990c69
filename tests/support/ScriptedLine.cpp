/*
 * Simulates a serial line in virtual time. A write turns the canned answer into pieces with due
 * times, and the reading calls first move the pieces that are due into the input buffer. Waiting
 * advances the shared clock to the next piece, the hang-up or the deadline, so timeouts run
 * without real delay. The opener hands out thin lines that all forward to the one script.
 */
#include "support/ScriptedLine.h"

#include <algorithm>

namespace zet::test {

namespace {
// Holds only a reference, so the script must outlive the line. Destroying the line leaves the
// recorded writes and the pending answers in place.
class ForwardingLine final : public SerialLine {
public:
    explicit ForwardingLine(ScriptedLine& s) : s_(s) {}
    std::size_t write(std::span<const std::uint8_t> bytes) override { return s_.write(bytes); }
    std::size_t queued() override { return s_.queued(); }
    bool waitReadable(Clock::time_point deadline) override { return s_.waitReadable(deadline); }
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override { return s_.read(into); }
    void flushInput() override { s_.flushInput(); }
    bool lost() const override { return s_.lost(); }

private:
    ScriptedLine& s_;
};
}  // namespace

// There is a single slot: a second call before the next write replaces the first answer.
void ScriptedLine::answerNext(std::vector<std::uint8_t> bytes, Delivery how, Clock::duration delay) {
    nextAnswer_ = std::move(bytes);
    nextHow_ = how;
    nextDelay_ = delay;
    hasNextAnswer_ = true;
}

void ScriptedLine::putStale(const std::vector<std::uint8_t>& bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }

std::unique_ptr<SerialLine> ScriptedLine::makeLine() { return std::make_unique<ForwardingLine>(*this); }

std::size_t ScriptedLine::write(std::span<const std::uint8_t> bytes) {
    // A write on a lost line is not recorded and uses up no answer.
    if (lost()) return 0;
    written_.emplace_back(bytes.begin(), bytes.end());
    writeTimes_.push_back(clock_.now());
    // An answer from answerNext goes first, and the write that takes it leaves the per-write list
    // untouched.
    if (!hasNextAnswer_ && !perWrite_.empty()) {
        const auto answer = std::move(perWrite_.front());
        perWrite_.pop_front();
        if (answer) scheduled_.push_back({clock_.now() + std::chrono::milliseconds(2), *answer});
        return bytes.size();
    }
    if (!hasNextAnswer_) return bytes.size();
    hasNextAnswer_ = false;
    Clock::time_point at = clock_.now() + nextDelay_;
    const auto& a = nextAnswer_;
    switch (nextHow_) {
    case Delivery::Whole: scheduled_.push_back({at, a}); break;
    case Delivery::Split: {
        // With an odd size the second piece is the longer one: 5 bytes go out as 2 and 3.
        const auto half = a.begin() + static_cast<std::ptrdiff_t>(a.size() / 2);
        scheduled_.push_back({at, {a.begin(), half}});
        scheduled_.push_back({at + std::chrono::milliseconds(1), {half, a.end()}});
        break;
    }
    case Delivery::OneByOne:
        for (std::uint8_t b : a) {
            // With a delay of 2 ms, three bytes fall due 2, 3 and 4 ms after the write.
            scheduled_.push_back({at, {b}});
            at += std::chrono::milliseconds(1);
        }
        break;
    }
    return bytes.size();
}

void ScriptedLine::deliverDue() {
    // Only the front is checked, so pieces arrive in the order they were scheduled, even when a
    // later one has an earlier due time.
    while (!scheduled_.empty() && scheduled_.front().at <= clock_.now()) {
        input_.insert(input_.end(), scheduled_.front().bytes.begin(), scheduled_.front().bytes.end());
        scheduled_.pop_front();
    }
}

std::size_t ScriptedLine::queued() {
    deliverDue();
    return input_.size() + overstated_;
}

bool ScriptedLine::waitReadable(Clock::time_point deadline) {
    deliverDue();
    // Bytes already received count as readable even after a hang-up, in step with read(), which
    // hands them out before it reports the loss.
    if (!input_.empty()) return true;
    if (lost()) return false;
    // The hang-up ends the wait unless an answer comes first.
    if (hangUpAt_ && *hangUpAt_ <= deadline &&
        (scheduled_.empty() || scheduled_.front().at > *hangUpAt_)) {
        clock_.advance(*hangUpAt_ - clock_.now());
        return false;
    }
    // A piece due exactly at the deadline, or at the very moment of the hang-up, still arrives.
    if (!scheduled_.empty() && scheduled_.front().at <= deadline) {
        clock_.advance(scheduled_.front().at - clock_.now());
        deliverDue();
        return true;
    }
    clock_.advance(deadline - clock_.now());
    return false;
}

std::optional<std::size_t> ScriptedLine::read(std::span<std::uint8_t> into) {
    deliverDue();
    // No value means the line is gone and its buffer is empty; a count of 0 only means that
    // nothing has arrived yet.
    if (lost() && input_.empty()) return std::nullopt;
    const std::size_t n = std::min(into.size(), input_.size());
    std::copy_n(input_.begin(), n, into.begin());
    input_.erase(input_.begin(), input_.begin() + static_cast<std::ptrdiff_t>(n));
    return n;
}

void ScriptedLine::flushInput() {
    deliverDue();
    // Drops only what is due by now; pieces scheduled for later still arrive after the flush.
    input_.clear();
    ++flushes_;
}

OpenResult ScriptedOpener::open(const std::string& device, std::uint32_t baud) {
    lastDevice = device;
    lastBaud = baud;
    OpenResult r;
    r.failedStep = failAt;
    // A failure at a step after Open returns both a line and a reason.
    if (failAt != OpenStep::Open) r.line = line_.makeLine();
    if (failAt != OpenStep::Done) r.reason = failReason;
    return r;
}

}  // namespace zet::test
