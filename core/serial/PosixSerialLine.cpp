#include "core/serial/PosixSerialLine.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <vector>

#include "core/serial/NetworkSerialLine.h"
#include "core/serial/PollWait.h"

namespace zet {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long a write waits for the driver to take more bytes before giving up: the same second
// the terminals' original tool allowed for a whole write. It restarts whenever bytes go out, so
// a long block at 9600 baud is not cut off while the line is moving.
constexpr auto kWriteStallLimit = std::chrono::milliseconds(1000);

// The rates the communication page offers, with their termios constants. 1,382,400 is the terminals'
// own fast rate and has none (0): it is set as a custom rate.
struct SupportedRate {
    std::uint32_t baud;
    speed_t constant;
};
constexpr std::array<SupportedRate, 8> kSupportedRates = {{{9600, B9600},
                                                           {19200, B19200},
                                                           {38400, B38400},
                                                           {57600, B57600},
                                                           {115200, B115200},
                                                           {230400, B230400},
                                                           {460800, B460800},
                                                           {1382400, 0}}};

// What poll() reports for a device that went away: the other side hung up (a USB adapter pulled
// out, a pseudo-terminal whose master was closed) or the descriptor no longer works.
constexpr short kGoneEvents = POLLHUP | POLLERR | POLLNVAL;

bool hungUp(int fd) {
    pollfd entry{fd, 0, 0};
    return ::poll(&entry, 1, 0) > 0 && (entry.revents & kGoneEvents) != 0;
}

// The errors of calls on a device that went away (a hung-up terminal gives EIO).
bool deviceGoneError(int err) { return err == EIO || err == ENXIO || err == ENODEV; }

void sleepUntil(SteadyClock::time_point deadline) {
    while (SteadyClock::now() < deadline) ::poll(nullptr, 0, millisecondsUntil(deadline));
}

std::string errorText(int err) { return std::strerror(err); }

// A reason in both languages: the port's words as a technician reads them.
struct Reason {
    std::string en;
    std::string tr;
};

// The name of the group that owns the device file, empty when it cannot be found.
std::string owningGroup(const std::string& device) {
    struct stat info {};
    if (::stat(device.c_str(), &info) != 0 || info.st_gid == 0) return {};
    group entry{};
    group* found = nullptr;
    std::vector<char> buffer(16384);
    if (getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
    return found->gr_name;
}

Reason permissionReason(const std::string& device) {
    std::string group = owningGroup(device);
    if (group.empty())
        return {device + ": permission denied: ask the administrator to give your user access to it",
                device + ": erişim izni yok: yöneticiden kullanıcınıza bu aygıt için izin vermesini isteyin"};
    return {device + ": permission denied: add your user to the group that owns it (" + group +
                "): sudo usermod -aG " + group + " $USER, then log out and in again",
            device + ": erişim izni yok: kullanıcınızı aygıtın sahibi olan gruba (" + group +
                ") ekleyin: sudo usermod -aG " + group + " $USER, sonra oturumu kapatıp yeniden açın"};
}

Reason inUseReason(const std::string& device) {
    return {device + ": in use by another program", device + ": başka bir program kullanıyor"};
}

Reason openFailureReason(const std::string& device, int err) {
    switch (err) {
        case ENOENT: return {device + ": no such device", device + ": böyle bir aygıt yok"};
        case EACCES:
        case EPERM: return permissionReason(device);
        case EBUSY: return inUseReason(device);
        case ENXIO:
        case ENODEV:
            return {device + ": no device behind this name (unplugged?)",
                    device + ": bu adda bağlı aygıt yok (çıkarıldı mı?)"};
        // The system's own words, in both languages.
        default: return {device + ": " + errorText(err), device + ": " + errorText(err)};
    }
}

// Step 1. Returns the descriptor, or -1 with the reason filled in.
int openExclusive(const std::string& device, Reason& reason) {
    int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = openFailureReason(device, errno);
        return -1;
    }
    if (!::isatty(fd)) {
        ::close(fd);
        reason = {device + ": not a serial device", device + ": seri aygıt değil"};
        return -1;
    }
    // Two programs on one line would read each other's answers. The lock is advisory: it keeps
    // out other ZETTools windows and programs that lock the same way.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        ::close(fd);
        reason = inUseReason(device);
        return -1;
    }
    return fd;
}

const SupportedRate* supportedRate(std::uint32_t baud) {
    const auto it = std::find_if(kSupportedRates.begin(), kSupportedRates.end(),
                                 [baud](const SupportedRate& rate) { return rate.baud == baud; });
    return it == kSupportedRates.end() ? nullptr : &*it;
}

// Raw 8 data bits, no parity, 1 stop bit, no flow control of any kind: the terminals share one
// line and answer in turn, nothing on it may hold the sender back or rewrite bytes.
void makeRaw8N1(termios& settings) {
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8 | CLOCAL | CREAD;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
}

// A rate with a termios constant is set the standard way, so that stty and every other program
// reading the rate with cfgetospeed see it; only a rate without one goes through termios2, which
// those programs read as no rate at all.
bool applyRawSettingsAtRate(int fd, termios& settings, const SupportedRate& rate) {
    makeRaw8N1(settings);
    if (rate.constant != 0) {
        // A custom rate set before leaves its own input rate in these bits; cleared, the input
        // follows the output rate.
        settings.c_cflag &= ~CIBAUD;
        return ::cfsetispeed(&settings, rate.constant) == 0 && ::cfsetospeed(&settings, rate.constant) == 0 &&
               ::tcsetattr(fd, TCSANOW, &settings) == 0;
    }
    return ::tcsetattr(fd, TCSANOW, &settings) == 0 && setCustomRate(fd, rate.baud);
}

// Reads never block: every wait is a poll() with the time left to the exchange's deadline.
bool setNonBlockingReads(int fd) {
    // Read the settings again rather than reuse the ones from before the rate was set:
    // writing those back would put the old rate back.
    termios settings{};
    if (::tcgetattr(fd, &settings) != 0) return false;
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    return ::tcsetattr(fd, TCSANOW, &settings) == 0;
}

// A pseudo-terminal (and some adapters) has no modem lines and refuses the call: there is then
// nothing to raise, which is not a failure.
bool raiseModemLine(int fd, int line) {
    if (::ioctl(fd, TIOCMBIS, &line) == 0) return true;
    return errno == ENOTTY || errno == EINVAL || errno == EOPNOTSUPP;
}

// USB serial adapters hold received bytes for up to 16 ms before handing them on, which would
// dominate every exchange: ask the driver to hand them on at once. A driver that has no such mode (a
// pseudo-terminal, an on-board port) refuses, and the port works as it is.
void askForLowLatency(int fd) {
    serial_struct info{};
    if (::ioctl(fd, TIOCGSERIAL, &info) != 0) return;
    if (info.flags & ASYNC_LOW_LATENCY) return;
    info.flags |= ASYNC_LOW_LATENCY;
    (void)::ioctl(fd, TIOCSSERIAL, &info);
}

struct StepFailure {
    OpenStep step = OpenStep::Done;
    Reason reason;
};

// Plain texts, so that nothing is allocated (and errno kept) before the call reads it.
StepFailure stepFailed(OpenStep step, const char* english, const char* turkish, int err) {
    const std::string system = errorText(err);
    return {step, {std::string(english) + ": " + system, std::string(turkish) + ": " + system}};
}

// Steps 2 to 8 on an open descriptor.
StepFailure configure(int fd, std::uint32_t baud) {
    // Bytes left from whoever used the line before would be taken for answers.
    if (::tcflush(fd, TCIOFLUSH) != 0)
        return stepFailed(OpenStep::QueueSizes, "could not empty the driver queues", "sürücü kuyrukları boşaltılamadı",
                          errno);

    termios settings{};
    if (::tcgetattr(fd, &settings) != 0)
        return stepFailed(OpenStep::ReadSettings, "could not read the line settings", "hat ayarları okunamadı", errno);

    const SupportedRate* rate = supportedRate(baud);
    if (!rate) {
        const std::string rates = " (9600, 19200, 38400, 57600, 115200, 230400, 460800 ";
        return {OpenStep::ParseRate,
                {"unsupported rate " + std::to_string(baud) + rates + "or 1382400)",
                 "desteklenmeyen hız " + std::to_string(baud) + rates + "ya da 1382400)"}};
    }

    if (!applyRawSettingsAtRate(fd, settings, *rate)) {
        const int err = errno;
        const std::string rateText = std::to_string(baud) + " baud 8N1";
        return stepFailed(OpenStep::ApplySettings, ("could not set " + rateText).c_str(),
                          (rateText + " ayarlanamadı").c_str(), err);
    }

    if (!setNonBlockingReads(fd))
        return stepFailed(OpenStep::Timeouts, "could not set the read time-outs", "okuma zaman aşımları ayarlanamadı",
                          errno);

    // Adapters that power the RS-485 driver from DTR or RTS need both raised.
    if (!raiseModemLine(fd, TIOCM_DTR))
        return stepFailed(OpenStep::RaiseDtr, "could not raise DTR", "DTR etkinleştirilemedi", errno);
    if (!raiseModemLine(fd, TIOCM_RTS))
        return stepFailed(OpenStep::RaiseRts, "could not raise RTS", "RTS etkinleştirilemedi", errno);
    askForLowLatency(fd);
    return {};
}

}  // namespace

PosixSerialLine::PosixSerialLine(int fd) : fd_(fd) {}

PosixSerialLine::~PosixSerialLine() {
    if (fd_ >= 0) ::close(fd_);
}

void PosixSerialLine::noteFailure(int err) {
    if (deviceGoneError(err)) lost_ = true;
}

std::size_t PosixSerialLine::write(std::span<const std::uint8_t> bytes) {
    if (lost_) return 0;
    std::size_t written = 0;
    auto stallDeadline = SteadyClock::now() + kWriteStallLimit;
    while (written < bytes.size()) {
        ssize_t n = ::write(fd_, bytes.data() + written, bytes.size() - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
            stallDeadline = SteadyClock::now() + kWriteStallLimit;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            noteFailure(errno);
            break;
        }
        // The driver's output queue is full: sleep until it has room again.
        const short events = pollUntil(fd_, POLLOUT, stallDeadline);
        if (events & kGoneEvents) {
            lost_ = true;
            break;
        }
        if (!(events & POLLOUT)) break;
    }
    return written;
}

std::size_t PosixSerialLine::queued() {
    if (lost_) return 0;
    int count = 0;
    if (::ioctl(fd_, FIONREAD, &count) != 0) {
        noteFailure(errno);
        return 0;
    }
    return count < 0 ? 0 : static_cast<std::size_t>(count);
}

bool PosixSerialLine::waitReadable(Clock::time_point deadline) {
    if (queued() > 0) return true;
    if (lost_) return false;
    short events = pollUntil(fd_, POLLIN, deadline);
    if (events == 0) return queued() > 0;
    if (queued() > 0) return true;
    // Ready with nothing to read: the other side hung up (a pseudo-terminal whose program ended,
    // an adapter pulled out) or the descriptor failed. No answer can come any more: say so at once.
    if (lost_ || (events & kGoneEvents)) {
        lost_ = true;
        return false;
    }
    // Readable and yet nothing queued, without a hang-up: poll() would say so again at once, so
    // sleep out the wait instead of going round in a loop.
    sleepUntil(deadline);
    return false;
}

std::optional<std::size_t> PosixSerialLine::read(std::span<std::uint8_t> into) {
    if (lost_) return std::nullopt;
    for (;;) {
        ssize_t n = ::read(fd_, into.data(), into.size());
        if (n > 0) return static_cast<std::size_t>(n);
        // With reads set never to block, 0 means "nothing queued" and also "hung up" (an
        // adapter pulled out, a pseudo-terminal whose program ended); only the second is a failure.
        if (n == 0) {
            if (into.empty() || !hungUp(fd_)) return 0;
            lost_ = true;
            return std::nullopt;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        noteFailure(errno);
        return std::nullopt;
    }
}

void PosixSerialLine::flushInput() {
    if (lost_) return;
    if (::tcflush(fd_, TCIFLUSH) != 0) noteFailure(errno);
}

OpenResult PosixSerialOpener::open(const std::string& device, std::uint32_t baud) {
    if (isNetworkPortName(device)) return openNetworkPort(device, baud);
    OpenResult result;
    Reason reason;
    int fd = openExclusive(device, reason);
    if (fd < 0) {
        result.failedStep = OpenStep::Open;
        result.setReason(reason.en, reason.tr);
        return result;
    }
    result.line = std::make_unique<PosixSerialLine>(fd);
    StepFailure failure = configure(fd, baud);
    result.failedStep = failure.step;
    if (failure.step != OpenStep::Done)
        result.setReason(device + ": " + failure.reason.en, device + ": " + failure.reason.tr);
    return result;
}

}  // namespace zet
