#include "core/serial/TelnetComPort.h"

#include <algorithm>
#include <utility>

namespace zet::telnet {

std::vector<std::uint8_t> escapeData(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> wire;
    wire.reserve(data.size() + 8);
    for (std::uint8_t b : data) {
        wire.push_back(b);
        // A data byte equal to IAC is sent twice, so the receiver does not take it for the start
        // of a command.
        if (b == kIac) wire.push_back(kIac);
    }
    return wire;
}

namespace {

void append(std::vector<std::uint8_t>& to, const std::vector<std::uint8_t>& bytes) {
    to.insert(to.end(), bytes.begin(), bytes.end());
}

}  // namespace

// Only the value is escaped: the framing IAC bytes must stay single to work as commands.
std::vector<std::uint8_t> comPortCommand(std::uint8_t command, std::span<const std::uint8_t> value) {
    std::vector<std::uint8_t> wire = {kIac, kSb, kComPort, command};
    const std::vector<std::uint8_t> escaped = escapeData(value);
    wire.insert(wire.end(), escaped.begin(), escaped.end());
    wire.insert(wire.end(), {kIac, kSe});
    return wire;
}

std::vector<std::uint8_t> setBaudRate(std::uint32_t baud, std::uint8_t command) {
    // The rate travels as four bytes, highest first: 115200 is 0x0001C200, sent as 00 01 C2 00.
    const std::uint8_t value[] = {static_cast<std::uint8_t>(baud >> 24), static_cast<std::uint8_t>(baud >> 16),
                                  static_cast<std::uint8_t>(baud >> 8), static_cast<std::uint8_t>(baud)};
    return comPortCommand(command, value);
}

// The settings follow the option requests in the same buffer, without waiting for the other side
// to agree.
std::vector<std::uint8_t> clientGreeting(std::uint32_t baud) {
    std::vector<std::uint8_t> wire = {kIac, kWill, kBinary,          kIac, kDo, kBinary,
                                      kIac, kWill, kSuppressGoAhead, kIac, kDo, kSuppressGoAhead,
                                      kIac, kWill, kComPort};
    append(wire, setBaudRate(baud));
    const std::uint8_t eight[] = {8}, none[] = {kParityNone}, one[] = {kOneStopBit}, noFlow[] = {kNoFlowControl};
    append(wire, comPortCommand(kSetDataSize, eight));
    append(wire, comPortCommand(kSetParity, none));
    append(wire, comPortCommand(kSetStopSize, one));
    append(wire, comPortCommand(kSetControl, noFlow));
    return wire;
}

// Each option the greeting requests belongs in this list; otherwise answer() would refuse the
// other side's yes.
Decoder::Decoder(std::vector<std::uint8_t> accepted) : accepted_(std::move(accepted)) {}

void Decoder::feed(std::span<const std::uint8_t> wire, std::vector<std::uint8_t>& data) {
    for (std::uint8_t b : wire) {
        switch (state_) {
        case State::Data:
            if (b == kIac) state_ = State::Iac;
            else data.push_back(b);
            break;
        case State::Iac:
            if (b == kIac) {
                data.push_back(kIac);
                state_ = State::Data;
            } else if (b == kWill || b == kWont || b == kDo || b == kDont) {
                verb_ = b;
                state_ = State::Option;
            } else if (b == kSb) {
                sub_.clear();
                subTooLong_ = false;
                state_ = State::Sub;
            } else {
                // NOP, go-ahead, break and the other one-byte commands carry nothing for the line.
                state_ = State::Data;
            }
            break;
        case State::Option:
            answer(verb_, b);
            state_ = State::Data;
            break;
        case State::Sub:
            if (b == kIac) state_ = State::SubIac;
            else keepSubByte(b);
            break;
        case State::SubIac:
            if (b == kSe) {
                if (!subTooLong_ && !sub_.empty() && sub_[0] == kComPort)
                    comPort_.emplace_back(sub_.begin() + 1, sub_.end());
                state_ = State::Data;
            } else {
                // IAC IAC is a 0xFF of the value; anything else after IAC ends a broken subnegotiation.
                if (b == kIac) keepSubByte(kIac);
                state_ = b == kIac ? State::Sub : State::Data;
            }
            break;
        }
    }
}

void Decoder::keepSubByte(std::uint8_t b) {
    // A subnegotiation longer than any this end takes is read to its end and dropped, never stored:
    // one that never ends must not grow without end.
    if (sub_.size() < kMaxSubnegotiation) sub_.push_back(b);
    else subTooLong_ = true;
}

void Decoder::answer(std::uint8_t verb, std::uint8_t option) {
    const bool ours = std::find(accepted_.begin(), accepted_.end(), option) != accepted_.end();
    // An option this end uses was asked for by it already: a DO or WILL is the other side's yes.
    // Any other option is refused, once: a refusal (DONT, WONT) is never answered, and an option
    // refused already is not refused again (the other side knows), so a server that asks on and on
    // gets no stream of refusals back.
    if (ours) return;
    if (verb == kDo && !refusedDo_[option]) {
        refusedDo_[option] = true;
        replies_.insert(replies_.end(), {kIac, kWont, option});
    }
    if (verb == kWill && !refusedWill_[option]) {
        refusedWill_[option] = true;
        replies_.insert(replies_.end(), {kIac, kDont, option});
    }
}

// The exchange leaves the list empty, so each reply is handed out once.
std::vector<std::uint8_t> Decoder::takeReplies() { return std::exchange(replies_, {}); }

std::vector<std::vector<std::uint8_t>> Decoder::takeComPortCommands() { return std::exchange(comPort_, {}); }

std::optional<std::uint32_t> baudRateOf(std::span<const std::uint8_t> command) {
    // Five bytes are the command code and the unescaped rate; both the request code and its server
    // reply code are accepted.
    if (command.size() != 5 || (command[0] != kSetBaudRate && command[0] != kSetBaudRate + kServerReplyOffset))
        return std::nullopt;
    // Widening before the shift keeps a high first byte from overflowing a signed int.
    return static_cast<std::uint32_t>(command[1]) << 24 | static_cast<std::uint32_t>(command[2]) << 16 |
           static_cast<std::uint32_t>(command[3]) << 8 | command[4];
}

}  // namespace zet::telnet
