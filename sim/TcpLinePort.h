#pragma once
// zetsim's line on TCP, as a serial device server offers it: one client at a time (a second one is
// refused while the first is connected), bytes passed as they are (raw, at a rate fixed on the server)
// or through Telnet's COM-port option (RFC 2217), where the client sets the rate. Terminals at another
// rate stay silent, as on the pseudo-terminal.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/serial/TelnetComPort.h"

namespace zet::sim {

class TcpLinePort {
public:
    TcpLinePort() = default;
    ~TcpLinePort();
    TcpLinePort(const TcpLinePort&) = delete;
    TcpLinePort& operator=(const TcpLinePort&) = delete;

    // Listens on "HOST:PORT" (PORT 0: any free port). `baud` is the raw server's fixed rate and an RFC
    // 2217 client's rate until it sets one. False, with `error` set, when it cannot listen.
    bool listen(const std::string& hostPort, bool rfc2217, std::uint32_t baud, std::string& error);
    // The name a client opens: "tcp://127.0.0.1:40123" or "rfc2217://127.0.0.1:40123".
    std::string name() const;

    int listenerFd() const { return listener_; }
    int clientFd() const { return client_; }
    // Takes the waiting client, unless one is connected: then the new one is refused (its connection
    // closed at once) and the one in use keeps the line, as a device server that allows one
    // connection does. Returns the refused client's address ("127.0.0.1:50412"), else empty.
    std::string acceptClient();
    // Whether a client is connected and has not closed its end.
    bool clientConnected() const;
    // The data bytes the client sent (Telnet commands taken out and answered); nothing when the client
    // went away, which closes its connection.
    std::optional<std::vector<std::uint8_t>> receive();
    // Sends answer bytes to the client, if one is connected.
    void send(std::span<const std::uint8_t> data);
    // Closes the client's connection, as a device server that resets does; the next client is taken.
    void dropClient() { closeClient(); }
    // The rate the line runs at for this client.
    std::uint32_t baud() const { return baud_; }

private:
    void closeClient();
    void sendWire(const std::vector<std::uint8_t>& wire);
    // A COM-port command from the client, answered as RFC 2217 servers do (command + 100).
    void answerComPort(const std::vector<std::uint8_t>& command);

    int listener_ = -1;
    int client_ = -1;
    bool rfc2217_ = false;
    std::string host_;
    std::uint16_t port_ = 0;
    std::uint32_t defaultBaud_ = 115200;
    std::uint32_t baud_ = 115200;
    telnet::Decoder decoder_;
};

}  // namespace zet::sim
