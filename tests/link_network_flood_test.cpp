// A serial device server that floods the line: the Telnet decoder drops a subnegotiation that never
// ends instead of keeping it, and the network line holds at most 64 KiB for reading and ends its waits
// at their deadline, however fast and however long the server sends. Played by the test on loopback.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "core/serial/NetworkSerialLine.h"
#include "core/serial/TelnetComPort.h"
#include "support/LoopbackServer.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using FloodBytes = std::vector<std::uint8_t>;
using FloodClock = std::chrono::steady_clock;

// Far above what a bounded call takes on a loaded machine, far below the flood's own 3 s.
constexpr auto kPromptly = 1500ms;

TEST(TelnetDecoderFlood, ASubnegotiationWithoutEndIsDroppedAndTheDataAfterItStillComes) {
    telnet::Decoder decoder;
    FloodBytes data;
    const FloodBytes start = {telnet::kIac, telnet::kSb, telnet::kComPort, telnet::kSetBaudRate};
    decoder.feed(start, data);
    // 16 MiB of a value, in the pieces a socket gives.
    const FloodBytes piece(4096, 0x01);
    for (int i = 0; i < 4096; ++i) decoder.feed(piece, data);
    const FloodBytes end = {telnet::kIac, telnet::kSe, 'o', 'k'};
    decoder.feed(end, data);
    EXPECT_EQ(data, (FloodBytes{'o', 'k'}));
    EXPECT_TRUE(decoder.takeComPortCommands().empty()) << "never kept, so never handed on";

    // An ordinary one after it is taken as ever.
    decoder.feed(telnet::setBaudRate(9600, telnet::kSetBaudRate + telnet::kServerReplyOffset), data);
    const auto commands = decoder.takeComPortCommands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(telnet::baudRateOf(commands[0]), 9600u);
}

TEST(TelnetDecoderFlood, AnOptionAskedForOnAndOnIsRefusedOnce) {
    telnet::Decoder decoder;
    FloodBytes data;
    FloodBytes asks;
    for (int i = 0; i < 100000; ++i) asks.insert(asks.end(), {telnet::kIac, telnet::kDo, 99, telnet::kIac, telnet::kWill, 98});
    decoder.feed(asks, data);
    EXPECT_TRUE(data.empty());
    EXPECT_EQ(decoder.takeReplies(), (FloodBytes{telnet::kIac, telnet::kWont, 99, telnet::kIac, telnet::kDont, 98}));
    decoder.feed(asks, data);
    EXPECT_TRUE(decoder.takeReplies().empty());
}

TEST(NetworkLineFlood, HoldsAtMost64KiBAndReturnsPromptlyWhateverTheServerSends) {
    struct Row {
        const char* what;
        const char* scheme;
        FloodBytes pattern;
        bool bringsData;
    };
    const Row rows[] = {
        {"raw data", "tcp://", {0x55}, true},
        {"RFC 2217 data", "rfc2217://", {0x55, 0x66}, true},
        {"RFC 2217 commands alone", "rfc2217://", {telnet::kIac, 241 /* NOP */}, false},
        {"RFC 2217 refused options", "rfc2217://", {telnet::kIac, telnet::kDo, 99}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        test::LoopbackServer server;
        server.floodNextClient(r.pattern, 3s);
        OpenResult opened = openNetworkPort(server.name(r.scheme), 115200);
        ASSERT_TRUE(opened.line) << opened.reason;
        SerialLine& line = *opened.line;
        // Let the flood fill what the system buffers.
        const auto fillUntil = FloodClock::now() + 200ms;
        while (server.floodedBytes() < (1u << 20) && FloodClock::now() < fillUntil) std::this_thread::sleep_for(5ms);

        auto at = FloodClock::now();
        const std::size_t queued = line.queued();
        EXPECT_LT(FloodClock::now() - at, kPromptly);
        ASSERT_LE(queued, 64u * 1024u);
        if (r.bringsData) {
            EXPECT_GT(queued, 0u);
        }

        at = FloodClock::now();
        const bool readable = line.waitReadable(at + 50ms);
        EXPECT_EQ(readable, r.bringsData);
        EXPECT_LT(FloodClock::now() - at, kPromptly);

        // Reading on takes what is there and no more than fits the buffer given.
        std::vector<std::uint8_t> into(1024);
        at = FloodClock::now();
        for (int i = 0; i < 200; ++i) {
            const auto got = line.read(into);
            ASSERT_TRUE(got.has_value());
            EXPECT_LE(*got, into.size());
        }
        line.flushInput();
        EXPECT_LT(FloodClock::now() - at, kPromptly);
        EXPECT_FALSE(line.lost());
        server.stopFlood();
    }
}

}  // namespace
}  // namespace zet
