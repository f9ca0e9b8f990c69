/*
 * Carries the simulated line's bytes over a non-blocking TCP socket, either raw or wrapped in
 * Telnet. Once listen has succeeded, acceptClient installs a client and resets the rate and
 * decoder to their starting state. In Telnet mode, receive passes what arrives through the
 * decoder, sends the replies this calls for and returns only the data. All output goes through
 * sendWire, which may close the client, so client_ can become -1 during any call that sends.
 */
#include "sim/TcpLinePort.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace zet::sim {

namespace {

// What a server says as a client connects: it will and wants binary and no go-ahead, and takes the
// COM-port option.
const std::vector<std::uint8_t> kServerGreeting = {
    telnet::kIac, telnet::kWill, telnet::kBinary,          telnet::kIac, telnet::kDo, telnet::kBinary,
    telnet::kIac, telnet::kWill, telnet::kSuppressGoAhead, telnet::kIac, telnet::kDo, telnet::kSuppressGoAhead,
    telnet::kIac, telnet::kDo,   telnet::kComPort};

}  // namespace

TcpLinePort::~TcpLinePort() {
    closeClient();
    if (listener_ >= 0) ::close(listener_);
}

bool TcpLinePort::listen(const std::string& hostPort, bool rfc2217, std::uint32_t baud, std::string& error) {
    rfc2217_ = rfc2217;
    defaultBaud_ = baud_ = baud;
    // The last colon splits the text, so an IPv6 address keeps its own: "[::1]:4001" gives "[::1]"
    // and "4001".
    const auto colon = hostPort.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        error = "--tcp " + hostPort + ": give HOST:PORT, such as 127.0.0.1:4001 (PORT 0: any free port)";
        return false;
    }
    std::string host = hostPort.substr(0, colon);
    // getaddrinfo takes an IPv6 address without its brackets, so "[::1]" becomes "::1".
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    const std::string service = hostPort.substr(colon + 1);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (const int err = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found); err != 0) {
        error = "--tcp " + hostPort + ": " + ::gai_strerror(err);
        return false;
    }
    // Only the first address found is tried. Being non-blocking, the listener lets acceptClient
    // return at once when nobody waits.
    listener_ = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int on = 1;
    if (listener_ >= 0) ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    const bool bound = listener_ >= 0 && ::bind(listener_, found->ai_addr, found->ai_addrlen) == 0 &&
                       ::listen(listener_, 1) == 0;
    // Saved before freeaddrinfo, which may change errno.
    const int err = errno;
    ::freeaddrinfo(found);
    if (!bound) {
        error = "--tcp " + hostPort + ": " + std::strerror(err);
        return false;
    }
    sockaddr_storage address{};
    socklen_t size = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
    // With port 0 the system picks the port, so the real one is read back for name().
    port_ = ntohs(address.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                                : reinterpret_cast<sockaddr_in&>(address).sin_port);
    host_ = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return true;
}

std::string TcpLinePort::name() const {
    return std::string(rfc2217_ ? "rfc2217://" : "tcp://") + host_ + ":" + std::to_string(port_);
}

bool TcpLinePort::clientConnected() const {
    if (client_ < 0) return false;
    // A client that closed its end is gone, though what it sent last may still wait to be read.
    pollfd entry{client_, POLLRDHUP, 0};
    // The zero timeout makes this a mere look: it neither waits nor closes the descriptor, so
    // receive can still read the last bytes.
    return ::poll(&entry, 1, 0) == 0 || !(entry.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL));
}

std::string TcpLinePort::acceptClient() {
    sockaddr_storage peer{};
    socklen_t peerSize = sizeof peer;
    // Accepted even while the line is in use; left in the queue, the connection would keep the
    // listener readable.
    const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &peerSize, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // Empty also stands for a client taken, so the result alone does not tell the two apart.
    if (fd < 0) return {};
    if (clientConnected()) {
        // One client at a time: the one in use keeps the line, the new one is closed at once.
        ::close(fd);
        char host[NI_MAXHOST] = "?";
        char service[NI_MAXSERV] = "?";
        ::getnameinfo(reinterpret_cast<sockaddr*>(&peer), peerSize, host, sizeof host, service, sizeof service,
                      NI_NUMERICHOST | NI_NUMERICSERV);
        return std::string(host) + ":" + service;
    }
    // An earlier client that closed its end may still hold its descriptor; bytes it left unread go
    // with it.
    closeClient();
    client_ = fd;
    const int on = 1;
    ::setsockopt(client_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    baud_ = defaultBaud_;
    // A Telnet command the last client left half sent must not run into this one's bytes.
    decoder_ = telnet::Decoder();
    if (rfc2217_) sendWire(kServerGreeting);
    return {};
}

void TcpLinePort::closeClient() {
    if (client_ >= 0) ::close(client_);
    client_ = -1;
}

std::optional<std::vector<std::uint8_t>> TcpLinePort::receive() {
    std::array<std::uint8_t, 4096> buffer{};
    const ssize_t n = ::recv(client_, buffer.data(), buffer.size(), MSG_DONTWAIT);
    // Nothing to read yet gives an empty vector, which keeps the client; nullopt means it is gone.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return std::vector<std::uint8_t>{};
    if (n <= 0) {
        closeClient();
        return std::nullopt;
    }
    const std::span<const std::uint8_t> wire(buffer.data(), static_cast<std::size_t>(n));
    if (!rfc2217_) return std::vector<std::uint8_t>(wire.begin(), wire.end());
    std::vector<std::uint8_t> data;
    decoder_.feed(wire, data);
    if (const auto replies = decoder_.takeReplies(); !replies.empty()) sendWire(replies);
    for (const auto& command : decoder_.takeComPortCommands()) answerComPort(command);
    return data;
}

void TcpLinePort::answerComPort(const std::vector<std::uint8_t>& command) {
    if (command.empty()) return;
    if (const auto baud = telnet::baudRateOf(command)) {
        // 0 asks for the rate in force without changing it.
        if (*baud != 0) baud_ = *baud;
        // The answer carries the rate now in force: a request for 9600 is answered with 9600, a
        // request for 0 with the unchanged rate.
        sendWire(telnet::setBaudRate(baud_, telnet::kSetBaudRate + telnet::kServerReplyOffset));
        return;
    }
    // Data size, parity, stop bits, flow control...: taken as asked (the simulated line is 8N1 anyway).
    sendWire(telnet::comPortCommand(static_cast<std::uint8_t>(command[0] + telnet::kServerReplyOffset),
                                    std::span(command).subspan(1)));
}

void TcpLinePort::send(std::span<const std::uint8_t> data) {
    if (client_ < 0 || data.empty()) return;
    sendWire(rfc2217_ ? telnet::escapeData(data) : std::vector<std::uint8_t>(data.begin(), data.end()));
}

void TcpLinePort::sendWire(const std::vector<std::uint8_t>& wire) {
    std::size_t done = 0;
    while (client_ >= 0 && done < wire.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE,
        // which by default ends the process. A partial send moves `done` on and the loop sends the
        // rest.
        const ssize_t n = ::send(client_, wire.data() + done, wire.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd out{client_, POLLOUT, 0};
            // The one-second limit applies to each wait, not the whole answer. Giving up keeps the
            // connection open, though part of the answer may already be sent.
            if (::poll(&out, 1, 1000) <= 0) return;  // a client that reads nothing loses the answer
        } else {
            closeClient();  // gone; its answer is lost as on a real line
        }
    }
}

}  // namespace zet::sim
