// zetsim: a simulated line of ZET terminals behind a pseudo-terminal, for training and for tests.
//
// Prints the device path of its pseudo-terminal as its first line, then serves the PC's requests
// until SIGTERM or SIGINT. A client that closes and reopens the device is normal. The rate the
// client sets is read from the pseudo-terminal, so terminals at another rate stay silent as on a
// real line.
//
// SIGUSR1 drops the link as a pulled USB adapter would: the pseudo-terminal is closed (its client
// sees a hang-up), the --link symlink is removed, a TCP client's connection is closed, and "dropped"
// is printed. SIGUSR2 brings it back on a new pseudo-terminal: the symlink is made again under the
// same name and the new device path is printed. The terminals keep their state meanwhile.
//
// --tcp HOST:PORT also serves the line on TCP, as a serial device server does (raw at --tcp-baud, or
// with --rfc2217 at the rate the client sets); its name (tcp://HOST:PORT) is printed as the second line.
// It serves one client at a time: a second one is refused (its connection closed at once, a line on
// stderr) while the first is connected.
// Answers go back the way their request came, to the TCP client or to the pseudo-terminal.
//
// --write-bios-image MODEL VERSION FILE writes a valid BIOS file for a 5.0 or 2.1 terminal and exits:
// something to load into the simulated terminals when training or testing the BIOS load.
// --write-osd-firmware VERSION FILE does the same for the OSD display units.

#include <CLI/CLI.hpp>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string_view>

#include "core/protocol/LineRates.h"
#include "core/serial/PosixSerialLine.h"
#include "core/shell/OutputFile.h"
#include "sim/Scenario.h"
#include "sim/TcpLinePort.h"
#include "sim/devices/OsdUnit.h"
#include "sim/state/BiosImage.h"

namespace {

using namespace zet;
using namespace zet::sim;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// The pseudo-terminal pair. The slave side is held open by the simulator itself, so the master
// never reports a hang-up between clients (which would wake poll() without end).
struct Pty {
    int master = -1;
    int slaveHold = -1;
    std::string path;
};

bool openPty(Pty& pty, std::string& error) {
    pty.master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
        error = std::string("cannot create a pseudo-terminal: ") + std::strerror(errno);
        return false;
    }
    pty.path = ptsname(pty.master);
    pty.slaveHold = open(pty.path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (pty.slaveHold < 0) {
        error = pty.path + ": " + std::strerror(errno);
        return false;
    }
    // Raw until a client sets its own mode: the line discipline must not echo answers back to us.
    termios t{};
    tcgetattr(pty.slaveHold, &t);
    cfmakeraw(&t);
    tcsetattr(pty.slaveHold, TCSANOW, &t);
    fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
    return true;
}

void closePty(Pty& pty) {
    for (int* fd : {&pty.master, &pty.slaveHold}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
}

// Makes `link` point at the device; an existing symlink is replaced, anything else is left alone.
bool makeLink(const std::string& link, const std::string& target, std::string& error) {
    struct stat st {};
    if (lstat(link.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            error = link + " exists and is not a symbolic link; not replaced";
            return false;
        }
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0) {
        error = link + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

SimNow nowOf(const SystemClock& clock) { return SimNow{clock.now(), clock.wallNow()}; }

// How long ppoll() may sleep before the next answer byte is due; nullptr (no limit) when none is on
// its way. Kept to the nanosecond: a paced byte takes 87 us at 115,200 bit/s, and a timeout rounded
// up to whole milliseconds would hand the answer over in bursts up to 1 ms late.
const timespec* pollTimeout(const SimLine& line, const SystemClock& clock, timespec& storage) {
    const auto next = line.nextArrival();
    if (!next) return nullptr;
    const auto left = std::max(Clock::duration::zero(), *next - clock.now());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    storage.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    storage.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    return &storage;
}

// How long an answer waits for room in a client's buffer before the rest of it is dropped.
constexpr int kWriteRoomWaitMs = 1000;

void writeAll(int fd, const std::vector<std::uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EAGAIN) {
            // A client that reads nothing for a second loses the rest of the answer, as a receiver
            // does on a real line; waiting longer would stop the whole line for everyone.
            pollfd out{fd, POLLOUT, 0};
            if (poll(&out, 1, kWriteRoomWaitMs) <= 0) return;
        } else if (!(n < 0 && errno == EINTR)) {
            return;  // the client went away; its answer is lost as on a real line
        }
    }
}

// SIGUSR1: the client's link goes away as a pulled adapter's does. The symlink goes first, so it
// never points at a device number the system may hand to someone else.
void dropLink(Pty& pty, const std::string& link, TcpLinePort* tcp) {
    if (pty.master < 0) return;
    if (!link.empty()) unlink(link.c_str());
    closePty(pty);
    // A network client loses its connection the same moment, as when the device server resets.
    if (tcp) tcp->dropClient();
    std::cout << "dropped" << std::endl;
}

// SIGUSR2: a new pseudo-terminal, the symlink moved to it, its path printed.
void restoreLink(Pty& pty, const std::string& link) {
    if (pty.master >= 0) return;
    std::string error;
    if (!openPty(pty, error) || (!link.empty() && !makeLink(link, pty.path, error))) {
        std::cerr << "zetsim: cannot restore the link: " << error << "\n";
        closePty(pty);
        return;
    }
    std::cout << pty.path << std::endl;
}

int serve(SimLine& line, Pty& pty, int signals, const std::string& link, TcpLinePort* tcp) {
    SystemClock clock;
    std::array<std::uint8_t, 4096> buffer;
    // Answers go back the way the last request came: the line has one PC at a time. Sent to both, the
    // answers to a TCP client would pile up unread in the pseudo-terminal (whose slave zetsim holds)
    // until it is full and every later answer waits on it.
    bool tcpAsked = false;
    for (;;) {
        // While the link is dropped the master is -1, which poll() leaves out; so are the TCP
        // listener and client when there are none.
        pollfd fds[4] = {{pty.master, POLLIN, 0},
                         {signals, POLLIN, 0},
                         {tcp ? tcp->listenerFd() : -1, POLLIN, 0},
                         {tcp ? tcp->clientFd() : -1, POLLIN, 0}};
        timespec timeout{};
        const int ready = ppoll(fds, 4, pollTimeout(line, clock, timeout), nullptr);
        if (ready < 0 && errno != EINTR) {
            std::cerr << "zetsim: poll: " << std::strerror(errno) << "\n";
            return kExitFailed;
        }
        if (fds[1].revents & POLLIN) {
            signalfd_siginfo info{};
            if (read(signals, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) continue;
            if (info.ssi_signo == SIGUSR1) {
                dropLink(pty, link, tcp);
            } else if (info.ssi_signo == SIGUSR2) {
                restoreLink(pty, link);
            } else {
                return kExitOk;
            }
            continue;
        }
        if (pty.master >= 0 && (fds[0].revents & POLLIN)) {
            const ssize_t n = read(pty.master, buffer.data(), buffer.size());
            if (n > 0) {
                const std::uint32_t baud = readCustomRate(pty.master);
                line.pcWrite({buffer.data(), static_cast<std::size_t>(n)}, baud, nowOf(clock));
                tcpAsked = false;
            }
        }
        if (tcp && (fds[2].revents & POLLIN)) {
            if (const std::string refused = tcp->acceptClient(); !refused.empty())
                std::cerr << "zetsim: TCP client " << refused << " refused: the line serves one client at a time, "
                          << "and one is connected" << std::endl;
        }
        if (tcp && fds[3].fd >= 0 && fds[3].fd == tcp->clientFd() && (fds[3].revents & (POLLIN | POLLHUP | POLLERR))) {
            if (const auto data = tcp->receive(); data && !data->empty()) {
                line.pcWrite(*data, tcp->baud(), nowOf(clock));
                tcpAsked = true;
            }
        }
        // Answers due while the link is dropped are lost, as on a line whose adapter is out.
        const std::vector<std::uint8_t> due = line.pcReceive(clock.now());
        if (due.empty()) continue;
        if (tcpAsked) tcp->send(due);
        else if (pty.master >= 0) writeAll(pty.master, due);
    }
}

// Written beside the path and renamed over it once whole: a kill or a full disk leaves the old file,
// and a FIFO, a device or a link at the path is refused.
bool writeFileOrSay(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    const std::string problem =
        writeWholeFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!problem.empty()) std::cerr << "zetsim: cannot write " << problem << "\n";
    return problem.empty();
}

// The identity keeps five characters for the version ("5.60").
constexpr std::size_t kBiosVersionLength = 5;

// --write-bios-image: MODEL ("5.0" or "2.1"), VERSION, FILE.
int writeBiosImage(const std::vector<std::string>& args) {
    const std::string& model = args[0];
    const std::string& version = args[1];
    const std::string& file = args[2];
    if (model != "5.0" && model != "2.1") {
        std::cerr << "zetsim: --write-bios-image: model " << model << " takes no BIOS file; give 5.0 or 2.1\n";
        return kExitUsage;
    }
    const bool printable = std::all_of(version.begin(), version.end(), [](char c) { return c > ' ' && c < 127; });
    if (version.empty() || version.size() > kBiosVersionLength || !printable) {
        std::cerr << "zetsim: --write-bios-image: version \"" << version << "\" must be 1 to " << kBiosVersionLength
                  << " characters without spaces, such as 5.60\n";
        return kExitUsage;
    }
    const bool is50 = model == "5.0";
    const std::vector<std::uint8_t> image = is50 ? makeBiosImage50(version) : makeBiosImage21(version);
    const std::vector<std::uint8_t> bytes = biosFileBytes(image, is50 ? kBiosLayout50 : kBiosLayout21);
    if (!writeFileOrSay(file, bytes)) return kExitFailed;
    std::cout << "BIOS " << version << " for " << model << " terminals written to " << file << " (" << bytes.size()
              << " bytes)\n";
    return kExitOk;
}

// --write-osd-firmware: VERSION, FILE.
int writeOsdFirmware(const std::vector<std::string>& args) {
    const std::string& version = args[0];
    const std::string& file = args[1];
    const bool printable = std::all_of(version.begin(), version.end(), [](char c) { return c >= ' ' && c < 127; });
    if (version.empty() || version.size() > osd::kMaxVersionLength || !printable) {
        std::cerr << "zetsim: --write-osd-firmware: version \"" << version << "\" must be 1 to "
                  << osd::kMaxVersionLength << " printable characters, such as \"OSDZET 1.06\"\n";
        return kExitUsage;
    }
    const std::vector<std::uint8_t> bytes = osd::makeFirmware(version);
    if (!writeFileOrSay(file, bytes)) return kExitFailed;
    std::cout << "OSD firmware \"" << version << "\" written to " << file << " (" << bytes.size() << " bytes)\n";
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"zetsim: a simulated line of ZET terminals on a pseudo-terminal"};
    std::string scenario, link;
    bool pace = false, printDemo = false, rfc2217 = false;
    std::string tcpAddress;
    std::uint32_t tcpBaud = 115200;
    std::vector<std::string> biosImage, osdFirmware;
    app.add_option("--scenario", scenario, "JSON scenario file (default: the built-in demo line)");
    app.add_option("--link", link, "also make this symbolic link to the device");
    app.add_flag("--pace", pace, "let every byte take its time on the wire at the line's rate");
    app.add_flag("--print-demo", printDemo, "print the demo line as a scenario file and exit");
    CLI::Option* tcpOption =
        app.add_option("--tcp", tcpAddress,
                       "also serve the line on TCP at HOST:PORT (PORT 0: a free one) as a serial device server; "
                       "its name is printed as the second line. One client at a time: a second one is refused "
                       "while the first is connected")
            ->type_name("HOST:PORT");
    app.add_flag("--rfc2217", rfc2217, "with --tcp: the client sets the rate (Telnet COM-port option, RFC 2217)")
        ->needs(tcpOption);
    app.add_option("--tcp-baud", tcpBaud, "with --tcp: the rate the raw server runs the line at")
        ->check(CLI::IsMember(std::vector<std::uint32_t>(kBaudRates.begin(), kBaudRates.end())))
        ->capture_default_str()
        ->needs(tcpOption);
    app.add_option("--write-bios-image", biosImage,
                   "MODEL VERSION FILE: write a valid BIOS file for a 5.0 or 2.1 terminal (e.g. 5.0 5.60 "
                   "bios560.zet) and exit")
        ->expected(3);
    app.add_option("--write-osd-firmware", osdFirmware,
                   "VERSION FILE: write a valid firmware file for the OSD display units (e.g. \"OSDZET 1.06\" "
                   "osd106.eeprom) and exit")
        ->expected(2);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitOk : kExitUsage;
    }
    if (printDemo) {
        std::cout << demoScenarioText();
        return kExitOk;
    }
    if (!biosImage.empty()) return writeBiosImage(biosImage);
    if (!osdFirmware.empty()) return writeOsdFirmware(osdFirmware);

    std::string error;
    std::unique_ptr<SimLine> line = scenario.empty() ? demoLine() : loadScenario(scenario, error);
    if (!line) {
        std::cerr << "zetsim: " << error << "\n";
        return kExitFailed;
    }
    if (pace) line->settings().pace = true;
    // A paced byte is due every 87 us at 115,200 bit/s; the default 50 us of timer slack would let
    // each wake-up come late by more than half a byte.
    if (line->settings().pace) prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);

    // SIGTERM and SIGINT (stop), SIGUSR1 and SIGUSR2 (drop and restore the link) arrive as readable
    // data, so the loop handles them cleanly between exchanges.
    sigset_t handledSignals;
    sigemptyset(&handledSignals);
    sigaddset(&handledSignals, SIGTERM);
    sigaddset(&handledSignals, SIGINT);
    sigaddset(&handledSignals, SIGUSR1);
    sigaddset(&handledSignals, SIGUSR2);
    sigprocmask(SIG_BLOCK, &handledSignals, nullptr);
    const int signals = signalfd(-1, &handledSignals, SFD_CLOEXEC);

    Pty pty;
    if (signals < 0 || !openPty(pty, error) || (!link.empty() && !makeLink(link, pty.path, error))) {
        std::cerr << "zetsim: " << (error.empty() ? std::strerror(errno) : error) << "\n";
        return kExitFailed;
    }
    std::unique_ptr<TcpLinePort> tcp;
    if (!tcpAddress.empty()) {
        tcp = std::make_unique<TcpLinePort>();
        if (!tcp->listen(tcpAddress, rfc2217, tcpBaud, error)) {
            std::cerr << "zetsim: " << error << "\n";
            return kExitFailed;
        }
    }
    // The ready lines: clients wait for them instead of sleeping.
    std::cout << pty.path << std::endl;
    if (tcp) std::cout << tcp->name() << std::endl;

    const int code = serve(*line, pty, signals, link, tcp.get());
    if (!link.empty() && pty.master >= 0) unlink(link.c_str());
    closePty(pty);
    return code;
}
