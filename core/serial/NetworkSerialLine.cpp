#include "core/serial/NetworkSerialLine.h"

#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "core/serial/PollWait.h"

namespace zet {

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr std::string_view kRawScheme = "tcp://";
constexpr std::string_view kRfc2217Scheme = "rfc2217://";
// As for a local port: a write that the other end takes nothing of for a second has failed.
constexpr auto kWriteStallLimit = std::chrono::milliseconds(1000);
// What the line holds for reading, as a serial driver's buffer does: once this much waits, nothing more
// is taken from the socket until it is read (the rest waits in the system's buffer, and TCP holds the
// server back), so a server that floods the line cannot make it grow without end.
constexpr std::size_t kPendingLimit = 64 * 1024;
// The most of the wire one look at the socket takes: a stream of Telnet commands, which brings no
// data, cannot keep one look going either.
constexpr std::size_t kPumpWireLimit = 64 * 1024;

std::optional<std::uint16_t> portNumber(std::string_view text) {
    // At most five digits keeps the value within 99999, so it cannot overflow before the range
    // check. Leading zeros pass: "04001" gives 4001.
    if (text.empty() || text.size() > 5) return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value < 1 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

// Connects `fd` (non-blocking) to `address` within the deadline; 0, or the error.
int connectWithin(int fd, const addrinfo& address, SteadyClock::time_point deadline) {
    if (::connect(fd, address.ai_addr, address.ai_addrlen) == 0) return 0;
    if (errno != EINPROGRESS) return errno;
    // The connection attempt goes on in the background, and the socket reports an event when it
    // ends, whether it succeeded or failed. SO_ERROR below tells which: 0 means connected.
    const short events = pollUntil(fd, POLLOUT, deadline);
    if (events == 0) return ETIMEDOUT;
    int error = 0;
    socklen_t size = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

// "2 s", or "50 ms" for a wait below a second.
std::string waitText(std::chrono::milliseconds wait) {
    return wait.count() % 1000 == 0 ? std::to_string(wait.count() / 1000) + " s" : std::to_string(wait.count()) + " ms";
}

// Sets why the connection failed, in both languages.
void setConnectFailure(OpenResult& result, const std::string& name, int err, std::chrono::milliseconds timeout) {
    switch (err) {
        case ECONNREFUSED:
            return result.setReason(name + ": connection refused (is the server's port right, and is it on?)",
                                    name + ": bağlantı reddedildi (sunucunun portu doğru mu, sunucu açık mı?)");
        case ETIMEDOUT:
            return result.setReason(
                name + ": no answer within " + waitText(timeout) + " (server switched off or not reachable)",
                name + ": " + waitText(timeout) + " içinde yanıt yok (sunucu kapalı ya da erişilemiyor)");
        case ENETUNREACH:
        case EHOSTUNREACH:
            return result.setReason(name + ": network not reachable from this machine",
                                    name + ": bu makineden ağa erişilemiyor");
        // The system's own words, in both languages.
        default: return result.setReason(name + ": " + std::strerror(err), name + ": " + std::strerror(err));
    }
}

// A name lookup that the open waits for until its deadline and no longer. getaddrinfo() itself cannot
// be stopped, so it runs on a thread of its own; a lookup that ends after the open gave up on it frees
// its own result.
struct PendingLookup {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool abandoned = false;
    int error = 0;
    addrinfo* found = nullptr;
};

enum class LookupEnd { Found, Failed, TimedOut };

// Found: `found` holds the addresses, for the caller to free. Failed: `error` is getaddrinfo()'s code.
LookupEnd lookUpUntil(const NameLookup& lookup, const std::string& host, const std::string& service,
                      SteadyClock::time_point deadline, addrinfo*& found, int& error) {
    auto pending = std::make_shared<PendingLookup>();
    try {
        std::thread([pending, lookup, host, service] {
            addrinfo* list = nullptr;
            const int err = lookup(host, service, &list);
            const std::lock_guard lock(pending->mutex);
            if (pending->abandoned) {
                if (list) ::freeaddrinfo(list);
                return;
            }
            pending->done = true;
            pending->error = err;
            pending->found = list;
            pending->finished.notify_one();
        }).detach();
    } catch (const std::system_error&) {
        // No thread to be had: look up here, without the deadline, rather than not at all.
        error = lookup(host, service, &found);
        return error == 0 ? LookupEnd::Found : LookupEnd::Failed;
    }
    std::unique_lock lock(pending->mutex);
    if (!pending->finished.wait_until(lock, deadline, [&] { return pending->done; })) {
        pending->abandoned = true;
        return LookupEnd::TimedOut;
    }
    error = pending->error;
    found = pending->found;
    return error == 0 ? LookupEnd::Found : LookupEnd::Failed;
}

}  // namespace

int systemNameLookup(const std::string& host, const std::string& service, addrinfo** found) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    return ::getaddrinfo(host.c_str(), service.c_str(), &hints, found);
}

bool isNetworkPortName(const std::string& name) {
    return name.starts_with(kRawScheme) || name.starts_with(kRfc2217Scheme);
}

std::optional<NetworkPort> parseNetworkPort(const std::string& name) {
    NetworkPort port;
    std::string_view rest;
    if (name.starts_with(kRawScheme)) {
        rest = std::string_view(name).substr(kRawScheme.size());
    } else if (name.starts_with(kRfc2217Scheme)) {
        port.kind = NetworkPort::Kind::Rfc2217;
        rest = std::string_view(name).substr(kRfc2217Scheme.size());
    } else {
        return std::nullopt;
    }
    std::string_view host;
    std::string_view number;
    if (rest.starts_with('[')) {
        // For "[::1]:4001" the "]:" is found at index 4, so the host is the 3 characters from
        // index 1, "::1", and the port text starts at index 6. "[::1]" without a port is refused.
        const auto close = rest.find("]:");
        if (close == std::string_view::npos) return std::nullopt;
        host = rest.substr(1, close - 1);
        number = rest.substr(close + 2);
    } else {
        const auto colon = rest.rfind(':');
        if (colon == std::string_view::npos) return std::nullopt;
        host = rest.substr(0, colon);
        number = rest.substr(colon + 1);
        // An IPv6 address needs its brackets: "::1:4001" cannot say where the port starts.
        if (host.find(':') != std::string_view::npos) return std::nullopt;
    }
    const auto value = portNumber(number);
    // The cast matters where char is signed: bytes above 127 would otherwise compare as negative
    // and be refused along with spaces and control characters.
    const bool hostOk = !host.empty() && std::none_of(host.begin(), host.end(), [](char c) {
        return c == '/' || c == '@' || static_cast<unsigned char>(c) <= ' ';
    });
    if (!value || !hostOk) return std::nullopt;
    port.host = std::string(host);
    port.port = *value;
    return port;
}

NetworkSerialLine::NetworkSerialLine(int socket, NetworkPort::Kind kind) : socket_(socket), kind_(kind) {}

NetworkSerialLine::~NetworkSerialLine() { ::close(socket_); }

bool NetworkSerialLine::send(const std::vector<std::uint8_t>& wire) {
    std::size_t sent = 0;
    auto stallDeadline = SteadyClock::now() + kWriteStallLimit;
    while (sent < wire.size()) {
        // MSG_NOSIGNAL: a server that went away gives EPIPE here, not a signal that ends the program.
        const ssize_t n = ::send(socket_, wire.data() + sent, wire.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            // Progress restarts the limit, so it bounds one stall and not the whole write: a slow
            // server may take several seconds in all.
            stallDeadline = SteadyClock::now() + kWriteStallLimit;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const short events = pollUntil(socket_, POLLOUT, stallDeadline);
            // At the deadline, or with only an error event, control falls through and the line is
            // marked lost. If POLLOUT comes together with an error, the next send reports it.
            if (events & POLLOUT) continue;
        }
        lost_ = true;
        return false;
    }
    return true;
}

bool NetworkSerialLine::sendGreeting(std::uint32_t baud) { return send(telnet::clientGreeting(baud)); }

std::size_t NetworkSerialLine::write(std::span<const std::uint8_t> bytes) {
    if (lost_) return 0;
    const std::vector<std::uint8_t> wire = kind_ == NetworkPort::Kind::Rfc2217
                                               ? telnet::escapeData(bytes)
                                               : std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    // The count is of the caller's bytes, not of the escaped ones, and is all or nothing: a
    // failure part way gives 0 although some bytes may have left.
    return send(wire) ? bytes.size() : 0;
}

bool NetworkSerialLine::pump() {
    std::array<std::uint8_t, 4096> buffer{};
    std::size_t taken = 0;
    while (taken < kPumpWireLimit && data_.size() < kPendingLimit) {
        // Never more than fits the pending limit: one Telnet byte gives at most one data byte.
        const std::size_t room = std::min(buffer.size(), kPendingLimit - data_.size());
        const ssize_t n = ::recv(socket_, buffer.data(), room, MSG_DONTWAIT);
        if (n > 0) {
            taken += static_cast<std::size_t>(n);
            const std::span<const std::uint8_t> wire(buffer.data(), static_cast<std::size_t>(n));
            if (kind_ == NetworkPort::Kind::Raw) {
                data_.insert(data_.end(), wire.begin(), wire.end());
            } else {
                decoder_.feed(wire, data_);
                // The server's confirmations of the line settings need nothing more from this end.
                decoder_.takeComPortCommands();
                if (const auto replies = decoder_.takeReplies(); !replies.empty() && !send(replies)) return false;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        // 0: the server closed the connection; an error: it was reset or the network failed.
        lost_ = true;
        return false;
    }
    return true;
}

std::size_t NetworkSerialLine::queued() {
    if (!lost_) pump();
    return data_.size();
}

bool NetworkSerialLine::waitReadable(Clock::time_point deadline) {
    if (!data_.empty()) return true;
    if (lost_) return false;
    // A piece of Telnet commands alone brings no data: wait on until data comes or the deadline, which
    // also ends a wait on a server that sends nothing but commands.
    for (;;) {
        if (!pump()) return !data_.empty();
        if (!data_.empty()) return true;
        if (SteadyClock::now() >= deadline) return false;
        const short events = pollUntil(socket_, POLLIN, deadline);
        if (events == 0) return false;
        // An error with nothing to read, or poll itself failing, would wake this wait at once, again
        // and again: the connection is of no more use.
        if (!(events & POLLIN) && (events & (POLLERR | POLLNVAL))) {
            lost_ = true;
            return false;
        }
    }
}

std::optional<std::size_t> NetworkSerialLine::read(std::span<std::uint8_t> into) {
    if (!lost_) pump();
    // No value means the line is gone and its buffer used up; 0 means only that nothing is there
    // now. With 10 bytes buffered and room for 4, the first 4 are given and 6 stay for the next
    // call.
    if (data_.empty() && lost_) return std::nullopt;
    const std::size_t count = std::min(into.size(), data_.size());
    std::copy_n(data_.begin(), count, into.begin());
    data_.erase(data_.begin(), data_.begin() + static_cast<std::ptrdiff_t>(count));
    return count;
}

void NetworkSerialLine::flushInput() {
    // Without this, bytes still held by the socket would survive the flush and turn up in the next
    // read. Telnet commands among them are still decoded and answered.
    if (!lost_) pump();
    data_.clear();
}

OpenResult openNetworkPort(const std::string& name, std::uint32_t baud, std::chrono::milliseconds timeout,
                           const NameLookup& lookup) {
    OpenResult result;
    result.failedStep = OpenStep::Open;
    const auto port = parseNetworkPort(name);
    if (!port) {
        result.setReason(name + ": not tcp://HOST:PORT or rfc2217://HOST:PORT (PORT 1..65535)",
                         name + ": tcp://HOST:PORT ya da rfc2217://HOST:PORT değil (PORT 1..65535)");
        return result;
    }
    const auto deadline = SteadyClock::now() + timeout;
    addrinfo* found = nullptr;
    int lookupError = 0;
    switch (lookUpUntil(lookup, port->host, std::to_string(port->port), deadline, found, lookupError)) {
        case LookupEnd::Found: break;
        case LookupEnd::Failed:
            result.setReason(name + ": " + port->host + ": " + ::gai_strerror(lookupError),
                             name + ": " + port->host + ": " + ::gai_strerror(lookupError));
            return result;
        case LookupEnd::TimedOut:
            result.setReason(name + ": " + port->host + ": no answer from the name server within " +
                                 waitText(timeout) + " (an address such as 192.168.1.50 needs none)",
                             name + ": " + port->host + ": ad sunucusundan " + waitText(timeout) +
                                 " içinde yanıt yok (192.168.1.50 gibi bir adres ad sunucusu gerektirmez)");
            return result;
    }
    int lastError = ETIMEDOUT;
    int fd = -1;
    for (const addrinfo* address = found; address && fd < 0; address = address->ai_next) {
        fd = ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol);
        if (fd < 0) {
            lastError = errno;
            continue;
        }
        lastError = connectWithin(fd, *address, deadline);
        if (lastError != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    if (fd < 0) {
        setConnectFailure(result, name, lastError, timeout);
        return result;
    }
    // A request is a handful of bytes that must leave at once, not wait to be gathered with more.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    auto line = std::make_unique<NetworkSerialLine>(fd, port->kind);
    if (port->kind == NetworkPort::Kind::Rfc2217 && !line->sendGreeting(baud)) {
        result.setReason(name + ": the server closed the connection as it was being set up",
                         name + ": sunucu bağlantıyı kurulurken kapattı");
        return result;
    }
    result.line = std::move(line);
    result.failedStep = OpenStep::Done;
    return result;
}

}  // namespace zet
