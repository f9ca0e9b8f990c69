#pragma once
// A serial line on a virtual clock that answers each request with canned bytes: whole, split in two,
// or one byte at a time, after a delay. Waiting on it advances the clock instead of sleeping.

#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "core/serial/Clock.h"
#include "core/serial/SerialLine.h"

namespace zet::test {

enum class Delivery { Whole, Split, OneByOne };

class ScriptedLine {
public:
    explicit ScriptedLine(VirtualClock& clock) : clock_(clock) {}

    // The bytes the line delivers after the next request is written, starting `delay` after the write;
    // split and single-byte deliveries put 1 ms between their pieces.
    void answerNext(std::vector<std::uint8_t> bytes, Delivery how = Delivery::Whole,
                    Clock::duration delay = std::chrono::milliseconds(2));
    // What each of the following writes gets, in order, once no answerNext is pending: bytes delivered
    // whole 2 ms after the write, or nothing (nullopt: the terminal stays silent).
    void answerWrites(std::deque<std::optional<std::vector<std::uint8_t>>> perWrite) { perWrite_ = std::move(perWrite); }
    // Bytes already waiting in the driver, as left over from an earlier exchange.
    void putStale(const std::vector<std::uint8_t>& bytes);
    // Makes queued() report this many more bytes than are there (a confused driver).
    void overstateQueued(std::size_t extra) { overstated_ = extra; }
    // The device goes away at `at` (at once by default): from then on the line is lost (SerialLine::lost),
    // writes send nothing and a wait ends at that moment instead of its deadline.
    void hangUpAt(Clock::time_point at) { hangUpAt_ = at; }
    void hangUp() { hangUpAt_ = clock_.now(); }

    const std::vector<std::vector<std::uint8_t>>& written() const { return written_; }
    // When each write happened, on the virtual clock.
    const std::vector<Clock::time_point>& writeTimes() const { return writeTimes_; }
    int flushes() const { return flushes_; }

    // A SerialLine for ZET to own; it forwards to this script, which the test keeps.
    std::unique_ptr<SerialLine> makeLine();

    // SerialLine behaviour.
    std::size_t write(std::span<const std::uint8_t> bytes);
    std::size_t queued();
    bool waitReadable(Clock::time_point deadline);
    std::optional<std::size_t> read(std::span<std::uint8_t> into);
    void flushInput();
    bool lost() const { return hangUpAt_ && *hangUpAt_ <= clock_.now(); }

private:
    struct Piece {
        Clock::time_point at;
        std::vector<std::uint8_t> bytes;
    };
    void deliverDue();

    VirtualClock& clock_;
    std::deque<std::uint8_t> input_;
    std::deque<Piece> scheduled_;
    std::vector<std::uint8_t> nextAnswer_;
    Delivery nextHow_ = Delivery::Whole;
    Clock::duration nextDelay_{};
    bool hasNextAnswer_ = false;
    std::deque<std::optional<std::vector<std::uint8_t>>> perWrite_;
    std::vector<std::vector<std::uint8_t>> written_;
    std::vector<Clock::time_point> writeTimes_;
    std::size_t overstated_ = 0;
    int flushes_ = 0;
    std::optional<Clock::time_point> hangUpAt_;
};

// Hands out lines of one ScriptedLine; counts the opens.
class ScriptedOpener final : public SerialOpener {
public:
    explicit ScriptedOpener(ScriptedLine& line) : line_(line) {}
    OpenResult open(const std::string& device, std::uint32_t baud) override;
    std::string lastDevice;
    std::uint32_t lastBaud = 0;
    OpenStep failAt = OpenStep::Done;
    std::string failReason = "scripted failure";

private:
    ScriptedLine& line_;
};

}  // namespace zet::test
