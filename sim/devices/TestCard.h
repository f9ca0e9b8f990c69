#pragma once
// The test card of a new 5.0 terminal's production test, wired to the terminal's second serial port,
// its digital inputs and outputs, its counter inputs and its PS/2 port.
//
// The PC reaches the card only through the terminal: card frames go out as the terminal's serial data
// (command 85, or 80 for port 2) and the card's answers come back as the terminal's serial data in
// later polls.
//
// A frame (PC to card): 01, L, command, L - 1 data bytes, checksum, CR, LF. L counts the bytes from the
// command to the last data byte. The card does not check the checksum byte; it takes a frame by its
// length and its closing CR LF, so a frame whose length is wrong is not a frame: the card looks for the
// next 01 after its start. Frames may arrive split over several serial commands or several in one.
//
// An answer (card to PC): 06, L, the command answered, L - 1 answer bytes, 03, then CR LF, so that a
// terminal collecting its serial port into lines hands the PC 06 .. 03 as one line.

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <vector>

#include "sim/SerialDevice.h"

namespace zet::sim {

namespace card {

constexpr std::uint8_t kFrameStart = 0x01;
constexpr std::uint8_t kAnswerStart = 0x06;
constexpr std::uint8_t kAnswerEnd = 0x03;
// The card's receive buffer: no longer frame is taken.
constexpr std::size_t kMaxLength = 64;
constexpr std::size_t kRelayCount = 5;
constexpr std::size_t kChannelCount = 5;
// Pulses on a counter input follow one another this far apart, the first this long after its frame.
constexpr auto kPulseSpacing = std::chrono::milliseconds(500);

enum Command : std::uint8_t {
    kPs2Test = 0x80,     // text: typed on the terminal's PS/2 port with a CR; answered unchanged
    kSerialTest = 0x83,  // text: answered with every byte complemented
    kOutputQuery = 0x8C, // no data: answered '0'/'1' for output 1 and output 2
    kRelays = 0xB0,      // five '0'/'1': relay k drives input k + 1; answered with no data
    kPulses = 0xC1,      // channel '1'..'5', period (16 bits), edge count (32 bits), low bytes first; no answer
};

// The frame that carries `command` with `data` as the PC sends it, CR LF included. The checksum byte
// is the low byte of the sum from the command on (the card does not look at it).
std::vector<std::uint8_t> frame(std::uint8_t command, std::span<const std::uint8_t> data = {});

}  // namespace card

struct TestCardFaults {
    bool rxTxShort = false;  // the card's RX and TX are shorted: the terminal hears its own bytes back
    int deadRelay = 0;       // 1..5: the relay driving this input never closes (0: none)
    int missesPulseOn = 0;   // 1..5: this counter channel loses the first pulse of every train (0: none)
    // The card's PS/2 side is slow: it types a text only once its serial answer has gone out, so the
    // terminal has the text a poll later than the answer.
    bool latePs2 = false;
};

class TestCard final : public SerialDevice {
public:
    explicit TestCard(TestCardFaults faults = {}) : faults_(faults) {}

    void receive(std::span<const std::uint8_t> bytes, const SimNow& now) override;
    std::vector<std::uint8_t> transmit(const SimNow& now) override;
    // Carries out the frames received (switching relays, typing PS/2 text, reading the outputs) and
    // counts the pulses that have come due.
    void actOn(BasicState& terminal, const SimNow& now) override;

    const TestCardFaults& faults() const { return faults_; }
    // Frames the card took (its length and CR LF were right), whether or not it knew their command.
    std::size_t framesTaken() const { return framesTaken_; }
    // Pulses still to come on any channel.
    std::size_t pulsesPending() const;

private:
    struct Frame {
        std::uint8_t command = 0;
        std::vector<std::uint8_t> data;
        Clock::time_point at{};
    };
    struct PulseTrain {
        std::size_t channel = 0;  // 0..4
        Clock::time_point next{};
        std::uint32_t left = 0;
        bool missesOne = false;
    };

    void takeFrames(const SimNow& now);
    void carryOut(const Frame& f, BasicState& terminal);
    void answer(std::uint8_t command, std::span<const std::uint8_t> data);
    void countDuePulses(BasicState& terminal, Clock::time_point now);

    TestCardFaults faults_;
    std::vector<std::uint8_t> received_;  // bytes not yet taken into a frame
    std::deque<Frame> frames_;            // taken, to be carried out when the card next acts
    std::vector<std::uint8_t> pending_;   // bytes to send back
    std::vector<PulseTrain> trains_;
    std::size_t framesTaken_ = 0;
    std::vector<std::uint8_t> heldPs2_;  // latePs2: the text to type once the answer went out
    bool heldPs2Due_ = false;
};

}  // namespace zet::sim
