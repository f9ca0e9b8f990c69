#pragma once
// A terminal line behind a serial device server on the network: "tcp://HOST:PORT" for a server that
// passes bytes as they are (its rate set on the server), "rfc2217://HOST:PORT" for one that takes the
// rate from this end through Telnet's COM-port option. Either works wherever a local port does.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/serial/SerialLine.h"
#include "core/serial/TelnetComPort.h"

struct addrinfo;  // <netdb.h>

namespace zet {

struct NetworkPort {
    enum class Kind { Raw, Rfc2217 };
    Kind kind = Kind::Raw;
    std::string host;  // a name, an IPv4 address, or an IPv6 address without its brackets
    std::uint16_t port = 0;
};

// The parts of "tcp://HOST:PORT" or "rfc2217://HOST:PORT" ("[::1]:4001" for IPv6); nothing for any
// other name, or when the port is not 1..65535.
std::optional<NetworkPort> parseNetworkPort(const std::string& name);
// Whether `name` is meant as a network port (starts with tcp:// or rfc2217://), good or not.
bool isNetworkPortName(const std::string& name);

// How long opening waits for the server's name to be looked up and the server to accept the
// connection, both together. A server on the plant network answers in milliseconds; one that is
// switched off or unreachable, or a name server that does not answer, must not hold the technician
// longer than a missing USB adapter would.
constexpr int kNetworkConnectTimeoutMs = 2000;

// Looks `host` up for a TCP connection to `service`, as getaddrinfo() does: 0 and the addresses (to be
// freed with freeaddrinfo()), or getaddrinfo()'s error code.
using NameLookup = std::function<int(const std::string& host, const std::string& service, addrinfo** found)>;
int systemNameLookup(const std::string& host, const std::string& service, addrinfo** found);

class NetworkSerialLine final : public SerialLine {
public:
    // Takes ownership of a connected, non-blocking socket.
    NetworkSerialLine(int socket, NetworkPort::Kind kind);
    ~NetworkSerialLine() override;
    NetworkSerialLine(const NetworkSerialLine&) = delete;
    NetworkSerialLine& operator=(const NetworkSerialLine&) = delete;

    // RFC 2217: asks for the options a serial line needs and sets the line to `baud`, 8N1. The server's
    // answers are taken as they come in with the data. False when the connection is gone.
    bool sendGreeting(std::uint32_t baud);

    std::size_t write(std::span<const std::uint8_t> bytes) override;
    std::size_t queued() override;
    bool waitReadable(Clock::time_point deadline) override;
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override;
    void flushInput() override;
    // Once the server closed the connection, reset it, or a send failed.
    bool lost() const override { return lost_; }

private:
    // Takes what the socket holds now into the data waiting to be read (Telnet commands decoded and
    // answered on an RFC 2217 line), up to 64 KiB waiting and 64 KiB of the wire a call: a server
    // that floods the line fills it no further. False when the connection is gone.
    bool pump();
    // Sends all of `wire`, waiting for room; false (the line lost) when the server takes nothing for
    // a while or the connection is gone.
    bool send(const std::vector<std::uint8_t>& wire);

    int socket_;
    NetworkPort::Kind kind_;
    telnet::Decoder decoder_;
    std::vector<std::uint8_t> data_;  // received data bytes not yet read
    bool lost_ = false;
};

// Looks the server up, connects to it and, on an RFC 2217 line, sets it to `baud`, 8N1; the lookup and
// the connect together take at most `timeout`. A lookup still running then is left to finish on its
// own thread. A name that cannot be looked up in time, and a refused, unreachable or timed-out
// connection, fail step 1 (Open) with the reason.
OpenResult openNetworkPort(const std::string& name, std::uint32_t baud,
                           std::chrono::milliseconds timeout = std::chrono::milliseconds(kNetworkConnectTimeoutMs),
                           const NameLookup& lookup = systemNameLookup);

}  // namespace zet
