#pragma once
// The Telnet side of a serial device server that takes the line's settings from the client: the
// COM-port option of RFC 2217. Bytes only, no sockets, so both ends (the network line and zetsim's
// server) share it and the tests can check it byte for byte.
//
// On the wire: data bytes as they are, except 0xFF (IAC), which is sent twice; option requests
// (IAC WILL/WONT/DO/DONT option) and subnegotiations (IAC SB option ... IAC SE) between them.

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace zet::telnet {

constexpr std::uint8_t kIac = 255;
constexpr std::uint8_t kDont = 254;
constexpr std::uint8_t kDo = 253;
constexpr std::uint8_t kWont = 252;
constexpr std::uint8_t kWill = 251;
constexpr std::uint8_t kSb = 250;
constexpr std::uint8_t kSe = 240;

// The options a serial line needs: 8-bit data without the network virtual terminal's CR rules,
// no go-ahead turns, and the COM-port settings.
constexpr std::uint8_t kBinary = 0;
constexpr std::uint8_t kSuppressGoAhead = 3;
constexpr std::uint8_t kComPort = 44;

// COM-port commands from the client; the server answers each with the same command plus 100.
constexpr std::uint8_t kSetBaudRate = 1;
constexpr std::uint8_t kSetDataSize = 2;
constexpr std::uint8_t kSetParity = 3;
constexpr std::uint8_t kSetStopSize = 4;
constexpr std::uint8_t kSetControl = 5;
constexpr std::uint8_t kServerReplyOffset = 100;
constexpr std::uint8_t kParityNone = 1;
constexpr std::uint8_t kOneStopBit = 1;
constexpr std::uint8_t kNoFlowControl = 1;

// `data` with every 0xFF doubled, as it goes on the wire.
std::vector<std::uint8_t> escapeData(std::span<const std::uint8_t> data);

// What a client sends after connecting: it will use binary, suppress go-ahead and the COM-port
// option and asks the server to do binary and suppress go-ahead, then sets the line to `baud`, 8 data
// bits, no parity, one stop bit, no flow control.
std::vector<std::uint8_t> clientGreeting(std::uint32_t baud);
// A COM-port subnegotiation: IAC SB 44 `command` `value` IAC SE, the value's 0xFF doubled.
std::vector<std::uint8_t> comPortCommand(std::uint8_t command, std::span<const std::uint8_t> value);
// The subnegotiation that sets the rate (IAC SB 44 1 b3 b2 b1 b0 IAC SE, the rate's bytes escaped).
std::vector<std::uint8_t> setBaudRate(std::uint32_t baud, std::uint8_t command = kSetBaudRate);

// Takes the wire's bytes in pieces of any size and gives back the data bytes; keeps the state of a
// command cut between two pieces. Answers option requests the way a serial line wants them: the
// options above are taken, any other refused, and an answer to its own request is not answered again.
// What it keeps between two calls is bounded: a subnegotiation longer than kMaxSubnegotiation bytes
// is dropped whole, the data and COM-port commands of a call are at most as many bytes as the call
// was given, and each option is refused once.
class Decoder {
public:
    // Longer than every COM-port command (the longest, a signature text, is a few dozen bytes).
    static constexpr std::size_t kMaxSubnegotiation = 256;

    // `accepted` are the options this end uses itself (WILL) and wants the other to use (DO).
    explicit Decoder(std::vector<std::uint8_t> accepted = {kBinary, kSuppressGoAhead, kComPort});

    // Decodes `wire` and appends its data bytes to `data`.
    void feed(std::span<const std::uint8_t> wire, std::vector<std::uint8_t>& data);
    // The replies owed to the other side's requests since the last call (empty most of the time).
    std::vector<std::uint8_t> takeReplies();
    // The COM-port subnegotiations received since the last call, each without IAC SB 44 and IAC SE:
    // the command byte first, then its value with 0xFF unescaped.
    std::vector<std::vector<std::uint8_t>> takeComPortCommands();

private:
    enum class State { Data, Iac, Option, Sub, SubIac };
    void answer(std::uint8_t verb, std::uint8_t option);
    void keepSubByte(std::uint8_t b);

    std::vector<std::uint8_t> accepted_;
    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    std::vector<std::uint8_t> sub_;
    bool subTooLong_ = false;  // the subnegotiation being read went past kMaxSubnegotiation
    std::vector<std::uint8_t> replies_;
    // The options whose DO (WILL) was refused already.
    std::bitset<256> refusedDo_;
    std::bitset<256> refusedWill_;
    std::vector<std::vector<std::uint8_t>> comPort_;
};

// The rate of a SET-BAUDRATE command or its server reply (command byte, then four bytes, most
// significant first); nothing for anything else.
std::optional<std::uint32_t> baudRateOf(std::span<const std::uint8_t> comPortCommand);

}  // namespace zet::telnet
