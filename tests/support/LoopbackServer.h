#pragma once
// A serial device server on loopback, played by a test: it listens on a free port, and after the line
// under test connected, it takes the connection and sends or receives bytes with a short wait.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace zet::test {

class LoopbackServer {
public:
    using Bytes = std::vector<std::uint8_t>;

    LoopbackServer() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(listener_, 1) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            ADD_FAILURE() << "no loopback listener";
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackServer() {
        if (client_ >= 0) ::close(client_);
        if (listener_ >= 0) ::close(listener_);
    }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    // The port's name with this scheme: name("tcp://") is "tcp://127.0.0.1:PORT".
    std::string name(const char* scheme) const { return std::string(scheme) + "127.0.0.1:" + std::to_string(port_); }
    std::uint16_t port() const { return port_; }
    void accept() { client_ = ::accept(listener_, nullptr, nullptr); }
    void send(const Bytes& bytes) { ASSERT_EQ(::send(client_, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
    // The bytes that arrive within `wait`, up to `count` of them.
    Bytes receive(std::size_t count, std::chrono::milliseconds wait = std::chrono::milliseconds(2000)) {
        Bytes got;
        const auto deadline = std::chrono::steady_clock::now() + wait;
        while (got.size() < count) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{client_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, static_cast<int>(left.count())) <= 0) break;
            std::uint8_t buffer[256];
            const ssize_t n = ::recv(client_, buffer, std::min(sizeof buffer, count - got.size()), 0);
            if (n <= 0) break;
            got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }
    // Closes the listener so that a connect is refused.
    void stopListening() {
        ::close(listener_);
        listener_ = -1;
    }
    void closeConnection() {
        ::close(client_);
        client_ = -1;
    }

private:
    int listener_ = -1;
    int client_ = -1;
    std::uint16_t port_ = 0;
};

}  // namespace zet::test
