// Lines behind serial device servers: the Telnet COM-port bytes as a table, and the network line
// against a server the test plays itself on loopback.

#include <gtest/gtest.h>

#include <netdb.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "core/serial/NetworkSerialLine.h"
#include "core/serial/PosixSerialLine.h"
#include "core/serial/TelnetComPort.h"
#include "support/LoopbackServer.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using SteadyClock = std::chrono::steady_clock;
using namespace telnet;

// Checks serial lines behind network servers from the bytes upward: first the Telnet encoding and
// decoding, then the reading of port names, then whole lines over real sockets. The decoder is fed
// pieces as they arrive, appends plain data to the caller's buffer and holds replies and COM-port
// commands until they are taken. In the socket tests the test plays the server itself, usually
// opening the line first, then accepting it, then sending or receiving in turn. A failed open
// gives no line, but the step that failed and a reason. Name lookups are passed in as functions,
// so the result does not hang on a name server.
TEST(TelnetComPort, GreetsAndSetsTheLineByteForByte) {
    // 115,200 is 0x0001C200.
    const Bytes greeting = {kIac, kWill, 0,  kIac, kDo, 0,  kIac, kWill, 3,  kIac, kDo, 3, kIac, kWill, 44,
                            kIac, kSb,   44, 1,    0,   1,  0xC2, 0x00,  kIac, kSe,
                            kIac, kSb,   44, 2,    8,   kIac, kSe,
                            kIac, kSb,   44, 3,    1,   kIac, kSe,
                            kIac, kSb,   44, 4,    1,   kIac, kSe,
                            kIac, kSb,   44, 5,    1,   kIac, kSe};
    EXPECT_EQ(clientGreeting(115200), greeting);

    struct Case {
        std::uint32_t baud;
        Bytes wire;
    };
    // The rate travels as four bytes, highest first: 9600 is 0x00002580 and 1,382,400 is
    // 0x00151800.
    for (const Case& c : std::vector<Case>{
             {9600, {kIac, kSb, 44, 1, 0x00, 0x00, 0x25, 0x80, kIac, kSe}},
             {1382400, {kIac, kSb, 44, 1, 0x00, 0x15, 0x18, 0x00, kIac, kSe}},
             // A 0xFF inside the value is doubled like any data byte.
             {0x0000FF00, {kIac, kSb, 44, 1, 0x00, 0x00, 0xFF, 0xFF, 0x00, kIac, kSe}},
         })
        EXPECT_EQ(setBaudRate(c.baud), c.wire) << c.baud;
    // Every 0xFF is doubled on its own, so two in a row become four.
    EXPECT_EQ(escapeData(Bytes{0x01, 0xFF, 0xFF, 0x02}), (Bytes{0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0x02}));
}

TEST(TelnetComPort, DecodesDataAndAnswersRequestsAcrossPieces) {
    struct Case {
        const char* name;
        std::vector<Bytes> pieces;
        Bytes data;
        Bytes replies;
    };
    // Options 0, 3 and 44 are those the greeting itself brings up, so the server's DO or WILL for
    // them gets no reply. For other options DO is refused with WONT and WILL with DONT. A DONT or
    // WONT from the server is never answered in these rows, which keeps the two sides from
    // answering each other without end.
    const std::vector<Case> cases = {
        {"plain data", {{0x41, 0x42}}, {0x41, 0x42}, {}},
        {"a doubled 0xFF is one data byte", {{0x01, kIac, kIac, 0x02}}, {0x01, 0xFF, 0x02}, {}},
        {"the doubled 0xFF cut between pieces", {{0x01, kIac}, {kIac, 0x02}}, {0x01, 0xFF, 0x02}, {}},
        {"the server's yes to our options needs no answer",
         {{kIac, kDo, 44, kIac, kWill, 0, kIac, kDo, 0, kIac, kWill, 3}},
         {},
         {}},
        {"other options are refused", {{kIac, kDo, 24, kIac, kWill, 1}}, {}, {kIac, kWont, 24, kIac, kDont, 1}},
        {"a refusal is not answered", {{kIac, kDont, 44, kIac, kWont, 0}}, {}, {}},
        {"a request cut after its verb", {{0x30, kIac, kDo}, {31, 0x31}}, {0x30, 0x31}, {kIac, kWont, 31}},
        {"one-byte commands carry nothing", {{0x30, kIac, 241, 0x31, kIac, 249}}, {0x30, 0x31}, {}},
        {"a subnegotiation between data bytes",
         {{0x30, kIac, kSb, 44, 101, 0, 0, 0x4B, 0x00, kIac, kSe, 0x31}},
         {0x30, 0x31},
         {}},
    };
    for (const Case& c : cases) {
        // Each row needs its own decoder, because a decoder remembers a command cut in the middle
        // and the replies not yet taken. Within a row that memory is the point: the pieces must
        // decode as if they had come in one.
        Decoder decoder;
        Bytes data;
        for (const Bytes& piece : c.pieces) decoder.feed(piece, data);
        EXPECT_EQ(data, c.data) << c.name;
        EXPECT_EQ(decoder.takeReplies(), c.replies) << c.name;
    }
}

TEST(TelnetComPort, GivesTheServersConfirmedRate) {
    Decoder decoder;
    Bytes data;
    // 19,200 confirmed (101), with 0xFF doubled in a value: 0x0000FF00.
    decoder.feed(Bytes{kIac, kSb, 44, 101, 0x00, 0x00, 0x4B, 0x00, kIac, kSe}, data);
    // The cut falls between the two 0xFF of a doubled one. At the end of this piece the decoder
    // can not yet tell a data byte from the start of the closing IAC SE, so it has to wait for the
    // next piece.
    decoder.feed(Bytes{kIac, kSb, 44, 101, 0x00, 0x00, kIac}, data);
    decoder.feed(Bytes{kIac, 0x00, kIac, kSe}, data);
    const auto commands = decoder.takeComPortCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(baudRateOf(commands[0]), 19200u);
    EXPECT_EQ(baudRateOf(commands[1]), 0x0000FF00u);
    // Two bytes can not hold a four-byte rate, so there is no rate to give.
    EXPECT_EQ(baudRateOf(Bytes{3, 1}), std::nullopt);
    // Bytes inside a subnegotiation must never show up as data, or they would mix with the
    // device's answers.
    EXPECT_TRUE(data.empty());
}

TEST(NetworkPortName, ReadsHostAndPortOrRefusesTheName) {
    struct Case {
        const char* name;
        bool valid;
        NetworkPort::Kind kind;
        const char* host;
        std::uint16_t port;
    };
    // Ports run from 1 to 65535, so 0 and 65536 are refused. An IPv6 address must stand in
    // brackets, since its own colons would otherwise hide where the port begins; the host is given
    // back without them.
    const std::vector<Case> cases = {
        {"tcp://192.168.1.50:4001", true, NetworkPort::Kind::Raw, "192.168.1.50", 4001},
        {"rfc2217://moxa-hat3.plant:950", true, NetworkPort::Kind::Rfc2217, "moxa-hat3.plant", 950},
        {"tcp://[fe80::1]:23", true, NetworkPort::Kind::Raw, "fe80::1", 23},
        {"tcp://127.0.0.1:65535", true, NetworkPort::Kind::Raw, "127.0.0.1", 65535},
        {"tcp://127.0.0.1:0", false, {}, "", 0},
        {"tcp://127.0.0.1:65536", false, {}, "", 0},
        {"tcp://127.0.0.1", false, {}, "", 0},
        {"tcp://:4001", false, {}, "", 0},
        {"tcp://fe80::1:23", false, {}, "", 0},
        {"tcp://host:40x1", false, {}, "", 0},
        {"tcp://user@host:4001", false, {}, "", 0},
        {"udp://host:4001", false, {}, "", 0},
        {"/dev/ttyUSB0", false, {}, "", 0},
    };
    for (const Case& c : cases) {
        const auto port = parseNetworkPort(c.name);
        ASSERT_EQ(port.has_value(), c.valid) << c.name;
        // A refused name has no parts to compare, so the kind, host and port in those rows are
        // only fillers.
        if (!port) continue;
        EXPECT_EQ(port->kind, c.kind) << c.name;
        EXPECT_EQ(port->host, c.host) << c.name;
        EXPECT_EQ(port->port, c.port) << c.name;
    }
    // This asks only whether the name is meant for the network, not whether it is complete. A
    // misspelled address is thus still recognised as one, although parseNetworkPort would refuse
    // it.
    EXPECT_TRUE(isNetworkPortName("tcp://broken"));
    EXPECT_FALSE(isNetworkPortName("/dev/ttyS0"));
}

using test::LoopbackServer;

// Collects data until the line has been quiet for 100 ms, since one answer may arrive in several
// reads. The full wait applies only to the first bytes, and whatever has come by then is returned,
// even if that is nothing.
Bytes readAll(SerialLine& line, std::chrono::milliseconds wait = 2000ms) {
    Bytes got;
    const auto deadline = SteadyClock::now() + wait;
    while (line.waitReadable(deadline)) {
        std::uint8_t buffer[64];
        const auto n = line.read(buffer);
        // No value means the read failed and 0 means it brought nothing; going on after either
        // could spin until the deadline.
        if (!n || *n == 0) break;
        got.insert(got.end(), buffer, buffer + *n);
        // With less than 100 ms left, the wait for quiet below would run past the deadline.
        if (SteadyClock::now() + 100ms > deadline) break;
        if (!line.waitReadable(SteadyClock::now() + 100ms)) break;
    }
    return got;
}

TEST(NetworkSerialLine, RawServerPassesBytesBothWaysThroughTheSystemOpener) {
    LoopbackServer server;
    PosixSerialOpener opener;
    // Opened through the system's own opener, not openNetworkPort, to show that it takes network
    // names as well.
    OpenResult opened = opener.open(server.name("tcp://"), 115200);
    ASSERT_EQ(opened.failedStep, OpenStep::Done) << opened.reason;
    // The system completes a connection to a listening socket before accept is called, so opening
    // first and accepting afterwards works in a single thread.
    server.accept();
    // The 0xFF shows that a raw line doubles nothing, neither in the request nor in the answer
    // below.
    const Bytes request = {0x05, 0x46, 0xFF, 0x0D};
    EXPECT_EQ(opened.line->write(request), request.size());
    EXPECT_EQ(server.receive(4), request);
    server.send({0x06, 0xFF, 0x00});
    EXPECT_EQ(readAll(*opened.line), (Bytes{0x06, 0xFF, 0x00}));
    EXPECT_FALSE(opened.line->lost());
}

TEST(NetworkSerialLine, Rfc2217SetsTheRateEscapesDataAndAnswersTheServer) {
    LoopbackServer server;
    OpenResult opened = openNetworkPort(server.name("rfc2217://"), 19200);
    ASSERT_EQ(opened.failedStep, OpenStep::Done) << opened.reason;
    server.accept();
    const Bytes greeting = clientGreeting(19200);
    // The greeting has to be taken off the server's side first, or the shorter receives below
    // would get its bytes instead of theirs.
    EXPECT_EQ(server.receive(greeting.size()), greeting);

    // The server's answers and a request of its own come before and between the data.
    server.send({kIac, kDo, 44, kIac, kSb, 44, 101, 0x00, 0x00, 0x4B, 0x00, kIac, kSe, 0x41, kIac, kIac, kIac, kDo,
                 24, 0x42});
    // Only data is left: the option answer, the confirmed rate and the request for option 24 are
    // gone, and the doubled 0xFF is one byte again.
    EXPECT_EQ(readAll(*opened.line), (Bytes{0x41, 0xFF, 0x42}));
    EXPECT_EQ(server.receive(3), (Bytes{kIac, kWont, 24}));

    // The result counts the caller's two bytes, not the three that go out after doubling.
    EXPECT_EQ(opened.line->write(Bytes{0x01, 0xFF}), 2u);
    EXPECT_EQ(server.receive(3), (Bytes{0x01, 0xFF, 0xFF}));
}

TEST(NetworkSerialLine, OnlyCommandsFromTheServerAreNoData) {
    LoopbackServer server;
    OpenResult opened = openNetworkPort(server.name("rfc2217://"), 9600);
    ASSERT_TRUE(opened.line);
    server.accept();
    server.send({kIac, kWill, 3, kIac, kSb, 44, 101, 0x00, 0x00, 0x25, 0x80, kIac, kSe});
    const auto start = SteadyClock::now();
    // The commands do make the socket readable, but they leave no data once decoded. Returning
    // true would send the caller into a read that brings nothing, so the wait has to go on to its
    // deadline.
    EXPECT_FALSE(opened.line->waitReadable(start + 200ms));
    EXPECT_GE(SteadyClock::now() - start, 200ms);
    EXPECT_EQ(opened.line->queued(), 0u);
}

TEST(NetworkSerialLine, AServerThatClosesMidExchangeLosesTheLineAtOnce) {
    LoopbackServer server;
    OpenResult opened = openNetworkPort(server.name("tcp://"), 115200);
    ASSERT_TRUE(opened.line);
    server.accept();
    ASSERT_EQ(opened.line->write(Bytes{0x05, 0x46}), 2u);
    server.receive(2);
    server.send({0x06});  // half an answer, then the server goes away
    server.closeConnection();

    const auto start = SteadyClock::now();
    Bytes got;
    // The 2 s are only an upper limit: the loop should end as soon as the closed connection is
    // noticed, either by the wait or by a read without a value.
    while (opened.line->waitReadable(start + 2s)) {
        std::uint8_t buffer[8];
        const auto n = opened.line->read(buffer);
        if (!n) break;
        got.insert(got.end(), buffer, buffer + *n);
    }
    // The byte sent before the close must still be delivered; losing the line does not discard it.
    EXPECT_EQ(got, (Bytes{0x06}));
    EXPECT_TRUE(opened.line->lost());
    // Less than half of the 2 s limit shows that the close ended the loop, not the deadline.
    EXPECT_LT(SteadyClock::now() - start, 1s);
    Bytes buffer(8);
    // Once lost, the line stays unusable without blocking: a read gives no value and a write takes
    // 0 bytes.
    EXPECT_EQ(opened.line->read(buffer), std::nullopt);
    EXPECT_EQ(opened.line->write(Bytes{0x05}), 0u);
}

TEST(NetworkSerialLine, ARefusedOrMisspelledServerFailsToOpenWithItsReason) {
    LoopbackServer server;
    const std::string name = server.name("tcp://");
    // The name was built while the server was listening, so it holds a real port on which nobody
    // answers now.
    server.stopListening();
    const OpenResult refused = openNetworkPort(name, 115200);
    EXPECT_EQ(refused.failedStep, OpenStep::Open);
    EXPECT_FALSE(refused.line);
    EXPECT_NE(refused.reason.find("connection refused"), std::string::npos) << refused.reason;

    // The port is missing, so the reason shows the form a name must have.
    const OpenResult misspelled = PosixSerialOpener().open("tcp://127.0.0.1", 115200);
    EXPECT_EQ(misspelled.failedStep, OpenStep::Open);
    EXPECT_NE(misspelled.reason.find("tcp://HOST:PORT"), std::string::npos) << misspelled.reason;
}

// The name lookup keeps to the open's deadline too: a name server that does not answer fails the
// open in time with its own reason, and a name it does not know is said as getaddrinfo says it.
TEST(NetworkSerialLine, ANameThatIsNotLookedUpInTimeFailsToOpenAtTheDeadline) {
    LoopbackServer server;
    // The host part is taken by the lookups below and never sent to a name server.
    const std::string name = "tcp://plant-gw.example:" + std::to_string(server.port());
    // A resolver whose server does not answer: the lookup returns only once the test lets it go.
    std::promise<void> release;
    // A shared future can be copied along with the lambda, which a plain std::future does not
    // allow, and each copy can wait on the same release.
    const std::shared_future<void> released = release.get_future().share();
    const auto stuck = [released](const std::string&, const std::string&, addrinfo**) {
        released.wait();
        return EAI_AGAIN;
    };
    const auto start = SteadyClock::now();
    const OpenResult late = openNetworkPort(name, 115200, 50ms, stuck);
    const auto took = SteadyClock::now() - start;
    // Released only after the time is taken, so the open had to give up by itself. Without this
    // call the lookup would wait for good; its late EAI_AGAIN no longer changes the result.
    release.set_value();
    EXPECT_EQ(late.failedStep, OpenStep::Open);
    EXPECT_FALSE(late.line);
    EXPECT_GE(took, 50ms);
    // The lower bound shows that the full 50 ms were granted, this one that the open did not wait
    // for the stuck lookup.
    EXPECT_LT(took, 1s);
    EXPECT_EQ(late.reason, name + ": plant-gw.example: no answer from the name server within 50 ms (an address such "
                                  "as 192.168.1.50 needs none)");

    const auto unknown = [](const std::string&, const std::string&, addrinfo**) { return EAI_NONAME; };
    const OpenResult notFound = openNetworkPort(name, 115200, 50ms, unknown);
    EXPECT_EQ(notFound.failedStep, OpenStep::Open);
    // An error that comes in time is passed on in the system's own words, not as a missed
    // deadline.
    EXPECT_EQ(notFound.reason, name + ": plant-gw.example: " + ::gai_strerror(EAI_NONAME));

    // A lookup that answers in time opens the line, with the address it gave.
    const auto loopback = [](const std::string&, const std::string& service, addrinfo** found) {
        // The host name is swapped for a numeric address, which needs no name server, while the
        // service is handed on so that the port stays the server's.
        return systemNameLookup("127.0.0.1", service, found);
    };
    const OpenResult opened = openNetworkPort(name, 115200, 2000ms, loopback);
    EXPECT_EQ(opened.failedStep, OpenStep::Done) << opened.reason;
    EXPECT_TRUE(opened.line);
}

}  // namespace
}  // namespace zet
