#pragma once
// A serial device server on loopback, played by a test: it listens on a free port, and after the line
// under test connected, it takes the connection and sends or receives bytes with a short wait. It can
// also flood its next client from a thread of its own, as a server gone wrong does.

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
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
        stopFlood();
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
    // Takes the next client (waiting up to `limit` for it) and sends it `pattern` over and over, as fast
    // as it takes it, until stopFlood() or `limit` after the start: the limit lets a client that reads
    // on without end still end (and fail its test) instead of hanging it. What the client sends is
    // read and dropped.
    void floodNextClient(Bytes pattern, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
        stopFlood();
        stopFlooding_ = false;
        flooded_ = 0;
        flooder_ = std::thread([this, pattern = std::move(pattern), limit] {
            const auto end = std::chrono::steady_clock::now() + limit;
            const auto left = [&] {
                const auto ms = std::chrono::ceil<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
                return static_cast<int>(std::clamp<long long>(ms.count(), 0, 20));
            };
            while (client_ < 0 && !stopFlooding_ && std::chrono::steady_clock::now() < end) {
                pollfd entry{listener_, POLLIN, 0};
                if (::poll(&entry, 1, left()) > 0) client_ = ::accept(listener_, nullptr, nullptr);
            }
            Bytes wire;
            while (wire.size() < 64 * 1024) wire.insert(wire.end(), pattern.begin(), pattern.end());
            while (client_ >= 0 && !stopFlooding_ && std::chrono::steady_clock::now() < end) {
                std::uint8_t dropped[4096];
                while (::recv(client_, dropped, sizeof dropped, MSG_DONTWAIT) > 0) {
                }
                pollfd entry{client_, POLLOUT, 0};
                if (::poll(&entry, 1, left()) <= 0) continue;
                const ssize_t n = ::send(client_, wire.data(), wire.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) break;
                if (n > 0) flooded_ += static_cast<std::uint64_t>(n);
            }
        });
    }
    void stopFlood() {
        stopFlooding_ = true;
        if (flooder_.joinable()) flooder_.join();
    }
    // The bytes the flood got onto the connection so far.
    std::uint64_t floodedBytes() const { return flooded_; }

private:
    int listener_ = -1;
    int client_ = -1;
    std::uint16_t port_ = 0;
    std::thread flooder_;
    std::atomic<bool> stopFlooding_{false};
    std::atomic<std::uint64_t> flooded_{0};
};

}  // namespace zet::test
