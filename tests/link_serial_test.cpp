// The POSIX line on real pseudo-terminals: the test holds the master side, as zetsim does, and the
// line under test opens the slave side by its path like any serial device.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "core/serial/PosixSerialLine.h"
#include "core/serial/SerialDevices.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;
using SteadyClock = std::chrono::steady_clock;

// Drives a serial line through a pseudo-terminal pair in place of a cable: what the test writes to
// the master arrives at the line, and the reverse. The opening tests check the step, reason and
// line an OpenResult holds, the rate tests read back through one side what the other side set, and
// the OpenLine fixture hands its tests a line already open at 115200. Time limits are absolute
// deadlines on the steady clock, so repeated waits share one budget. Closing the master plays the
// part of a hang-up. The last test looks at the devices of the machine itself and needs no pair.
class PseudoTerminal {
public:
    // A constructor can return no error, so a failed step leaves slavePath_ empty and ok() false;
    // each test asserts ok() before it uses the pair. The slave can be opened by path only after
    // grantpt and unlockpt.
    PseudoTerminal() {
        // O_NOCTTY keeps the pair from becoming the test process's controlling terminal, and
        // O_NONBLOCK keeps reads and writes on the master from hanging a test.
        master_ = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        char name[128] = {};
        if (ptsname_r(master_, name, sizeof name) == 0) slavePath_ = name;
    }
    ~PseudoTerminal() { closeMaster(); }
    // A copy would own the same descriptor, and both destructors would close it.
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    bool ok() const { return master_ >= 0 && !slavePath_.empty(); }
    int master() const { return master_; }
    const std::string& slavePath() const { return slavePath_; }

    // Tests call this to hang up on the line. Setting master_ to -1 turns a second call, such as
    // the destructor's, into a no-op, so a descriptor number reused meanwhile is not closed by
    // mistake.
    void closeMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

    // The master does not block, so the bytes must fit the terminal's buffer in one write.
    // ASSERT_EQ returns from this function only: the calling test records the failure and goes on.
    void send(const Bytes& bytes) const {
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }

    // What the master side receives within the time limit, at most `count` bytes.
    Bytes receive(std::size_t count, std::chrono::milliseconds limit = 2000ms) const {
        Bytes got;
        auto deadline = SteadyClock::now() + limit;
        while (got.size() < count && SteadyClock::now() < deadline) {
            pollfd entry{master_, POLLIN, 0};
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now());
            // The cast drops fractions of a millisecond, so one is added: with 0.4 ms left the
            // cast gives 0, and poll would return at once and spin until the deadline instead of
            // sleeping 1 ms.
            if (::poll(&entry, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
            std::uint8_t buffer[4096];
            // Asking for no more than is still missing leaves surplus bytes in the terminal for a
            // later call.
            ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - got.size()));
            if (n > 0) got.insert(got.end(), buffer, buffer + n);
        }
        return got;
    }

private:
    int master_ = -1;
    std::string slavePath_;
};

// Counts up from 0 over 256 elements, which gives 0 to 255, each value once.
Bytes everyByteValue() {
    Bytes bytes(256);
    std::iota(bytes.begin(), bytes.end(), 0);
    return bytes;
}

// Everything the line receives within the time limit, at most `count` bytes.
Bytes readFromLine(SerialLine& line, std::size_t count, std::chrono::milliseconds limit = 2000ms) {
    Bytes got;
    auto deadline = SteadyClock::now() + limit;
    // The same absolute deadline goes into each wait, so bytes that trickle in cannot stretch the
    // total time beyond the limit.
    while (got.size() < count && line.waitReadable(deadline)) {
        Bytes buffer(count - got.size());
        auto n = line.read(buffer);
        // An empty optional is a failed read, not silence; the caller gets what had arrived until
        // then and sees the shortfall in its comparison.
        if (!n) break;
        // Only the first *n bytes of the buffer were filled; the rest are still the zeros it was
        // created with.
        got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(*n));
    }
    return got;
}

// Bytes written in one go can reach the line's queue in more than one piece; sleep between looks.
bool waitUntilQueued(SerialLine& line, std::size_t count) {
    auto deadline = SteadyClock::now() + 2s;
    while (line.queued() < count) {
        if (SteadyClock::now() >= deadline) return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// Counts the calling thread's processor time only. Time asleep adds nothing to it, which is how a
// test can tell a sleeping wait from a busy one of the same length.
SteadyClock::duration threadCpuTime() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

// ---------------------------------------------------------------------------------------------
// Opening

class OpenAtRate : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(OpenAtRate, OpensAPseudoTerminalAndItsOtherSideSeesTheRate) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    OpenResult opened = PosixSerialOpener().open(pty.slavePath(), GetParam());
    EXPECT_EQ(opened.failedStep, OpenStep::Done) << opened.reason;
    EXPECT_EQ(opened.reason, "");
    ASSERT_NE(opened.line, nullptr);
    EXPECT_EQ(readCustomRate(pty.master()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryRateOfTheCommunicationPage, OpenAtRate,
                         ::testing::Values(9600u, 19200u, 38400u, 57600u, 115200u, 230400u, 460800u,
                                           1382400u));

// stty and other programs read the rate with cfgetospeed, which knows only the termios constants: a
// rate that has one must be set with it. Each open follows one at the terminals' own 1,382,400,
// which has none, so nothing of that custom rate may stay behind either.
TEST(PosixSerialOpener, SetsRatesThatHaveATermiosConstantTheStandardWay) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    struct Case {
        std::uint32_t rate;
        speed_t constant;
    };
    for (const Case c : {Case{19200, B19200}, Case{115200, B115200}}) {
        SCOPED_TRACE(c.rate);
        OpenResult custom = PosixSerialOpener().open(pty.slavePath(), 1382400);
        ASSERT_EQ(custom.failedStep, OpenStep::Done) << custom.reason;
        // The device has to be released before it is opened again, or the second open would report
        // it as in use.
        custom.line.reset();
        OpenResult opened = PosixSerialOpener().open(pty.slavePath(), c.rate);
        ASSERT_EQ(opened.failedStep, OpenStep::Done) << opened.reason;

        // This plain open must succeed while opened.line still holds the device, so the opener's
        // in-use check may not shut out ordinary opens. The settings belong to the terminal and
        // not to a descriptor, so they can be read here.
        const int other = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(other, 0);
        termios settings{};
        EXPECT_EQ(tcgetattr(other, &settings), 0);
        EXPECT_EQ(cfgetospeed(&settings), c.constant);
        EXPECT_EQ(cfgetispeed(&settings), c.constant);
        EXPECT_EQ(readCustomRate(pty.master()), c.rate) << "the input rate too";
        ::close(other);
    }
}

struct NotADevice {
    const char* name;
    // A function instead of a string, because two of the paths lie in a temporary directory that
    // exists only once the test runs.
    std::function<std::string(const test::TempDir&)> path;
    const char* reason;
};

class OpenNotADevice : public ::testing::TestWithParam<NotADevice> {};

// The reason must name both the cause and the path, and no line comes back, unlike a failure at
// the rate step.
TEST_P(OpenNotADevice, FailsAtTheFirstStepWithAReasonAndNoLine) {
    test::TempDir dir;
    std::string path = GetParam().path(dir);
    OpenResult opened = PosixSerialOpener().open(path, 115200);
    EXPECT_EQ(opened.failedStep, OpenStep::Open);
    EXPECT_EQ(opened.line, nullptr);
    EXPECT_NE(opened.reason.find(GetParam().reason), std::string::npos) << opened.reason;
    EXPECT_NE(opened.reason.find(path), std::string::npos) << opened.reason;
}

INSTANTIATE_TEST_SUITE_P(
    Paths, OpenNotADevice,
    ::testing::Values(
        NotADevice{"MissingPath", [](const test::TempDir& d) { return (d.path() / "ttyUSB7").string(); },
                   "no such device"},
        NotADevice{"RegularFile",
                   [](const test::TempDir& d) {
                       // The file has to exist, or this case would fail with the missing path's
                       // reason instead.
                       auto file = d.path() / "capture.bin";
                       test::writeFileBytes(file, "not a line");
                       return file.string();
                   },
                   "not a serial device"},
        NotADevice{"CharacterDeviceThatIsNoTerminal", [](const test::TempDir&) { return std::string("/dev/null"); },
                   "not a serial device"}),
    [](const auto& info) { return std::string(info.param.name); });

// The reasons the port gives come in both languages: Turkish mode shows the Turkish words.
struct ReasonCase {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    const char* name;
    // Opens something that fails; the pseudo-terminal is there for the cases that need a real line.
    std::function<OpenResult(const test::TempDir&, PseudoTerminal&, PosixSerialOpener&)> open;
    // A fragment looked up inside the reason, not its whole text.
    const char* english;
    const char* turkish;
};

class PortReasonLanguages : public ::testing::TestWithParam<ReasonCase> {};

// Language 1 is English and equals the plain reason; language 0 is Turkish. The last check makes
// sure the Turkish text does not still contain the English fragment.
TEST_P(PortReasonLanguages, GivesTheReasonInTheLanguageAsked) {
    test::TempDir dir;
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    PosixSerialOpener opener;
    const OpenResult failed = GetParam().open(dir, pty, opener);
    ASSERT_NE(failed.failedStep, OpenStep::Done);
    EXPECT_EQ(failed.reasonIn(1), failed.reason);
    EXPECT_NE(failed.reasonIn(1).find(GetParam().english), std::string::npos) << failed.reasonIn(1);
    EXPECT_NE(failed.reasonIn(0).find(GetParam().turkish), std::string::npos) << failed.reasonIn(0);
    EXPECT_EQ(failed.reasonIn(0).find(GetParam().english), std::string::npos) << failed.reasonIn(0);
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, PortReasonLanguages,
    ::testing::Values(
        ReasonCase{"MissingPath",
                   [](const test::TempDir& d, PseudoTerminal&, PosixSerialOpener& o) {
                       return o.open((d.path() / "ttyUSB7").string(), 115200);
                   },
                   "no such device", "böyle bir aygıt yok"},
        ReasonCase{"NotATerminal",
                   [](const test::TempDir&, PseudoTerminal&, PosixSerialOpener& o) { return o.open("/dev/null", 115200); },
                   "not a serial device", "seri aygıt değil"},
        ReasonCase{"InUse",
                   [](const test::TempDir&, PseudoTerminal& pty, PosixSerialOpener& o) {
                       // The first result must stay in a variable: it holds the device until the
                       // lambda returns, so the second open finds it taken.
                       OpenResult first = o.open(pty.slavePath(), 115200);
                       return o.open(pty.slavePath(), 115200);
                   },
                   "in use by another program", "başka bir program kullanıyor"},
        ReasonCase{"UnsupportedRate",
                   [](const test::TempDir&, PseudoTerminal& pty, PosixSerialOpener& o) {
                       // This open fails at the rate and not at the device, so the pair has to be
                       // a working one.
                       return o.open(pty.slavePath(), 1200);
                   },
                   "unsupported rate 1200", "desteklenmeyen hız 1200"},
        ReasonCase{"NetworkNameWithoutPort",
                   [](const test::TempDir&, PseudoTerminal&, PosixSerialOpener& o) {
                       return o.open("tcp://plant-gw", 115200);
                   },
                   "not tcp://HOST:PORT", "tcp://HOST:PORT ya da rfc2217://HOST:PORT değil"}),
    [](const auto& info) { return std::string(info.param.name); });

// Both opens go through one opener in one process, so a device counts as in use even for the
// opener that holds it. The hold lasts as long as the line: resetting first.line is what frees the
// device.
TEST(PosixSerialOpener, ReportsInUseWhileAnotherOpenerHoldsTheDeviceAndOpensOnceItIsReleased) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    PosixSerialOpener opener;
    OpenResult first = opener.open(pty.slavePath(), 115200);
    ASSERT_EQ(first.failedStep, OpenStep::Done) << first.reason;

    OpenResult second = opener.open(pty.slavePath(), 115200);
    EXPECT_EQ(second.failedStep, OpenStep::Open);
    EXPECT_EQ(second.line, nullptr);
    EXPECT_NE(second.reason.find("in use"), std::string::npos) << second.reason;

    first.line.reset();
    OpenResult third = opener.open(pty.slavePath(), 115200);
    EXPECT_EQ(third.failedStep, OpenStep::Done) << third.reason;
}

class OpenAtUnsupportedRate : public ::testing::TestWithParam<std::uint32_t> {};

// The line keeps its old settings then; it still sends.
TEST_P(OpenAtUnsupportedRate, FailsAtTheRateStepButKeepsALineThatCarriesBytes) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    OpenResult opened = PosixSerialOpener().open(pty.slavePath(), GetParam());
    EXPECT_EQ(opened.failedStep, OpenStep::ParseRate);
    EXPECT_NE(opened.reason.find("unsupported rate " + std::to_string(GetParam())), std::string::npos)
        << opened.reason;
    // The device was opened before the rate was refused, so a line comes back together with a
    // failed step. A non-null line is thus no proof of success; failedStep has to be checked.
    ASSERT_NE(opened.line, nullptr);

    EXPECT_EQ(opened.line->write(Bytes{0x41, 0x42}), 2u);
    EXPECT_EQ(pty.receive(2), (Bytes{0x41, 0x42}));
}

// 921600 is the usual fast rate of other equipment; the terminals' own is 1382400.
INSTANTIATE_TEST_SUITE_P(RatesOffThePage, OpenAtUnsupportedRate, ::testing::Values(12345u, 921600u, 0u));

// ---------------------------------------------------------------------------------------------
// Rates on the other side of a pseudo-terminal

struct RateSetter {
    const char* name;
    std::uint32_t rate;
    // Takes an open descriptor of the slave side and returns whether the rate could be set.
    std::function<bool(int)> set;
};

class MasterRate : public ::testing::TestWithParam<RateSetter> {};

TEST_P(MasterRate, MasterReadsTheRateTheSlaveSideSet) {
    PseudoTerminal pty;
    ASSERT_TRUE(pty.ok());
    // Opened directly and not through PosixSerialOpener, so that only the setter under test
    // touches the rate.
    int slave = ::open(pty.slavePath().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(slave, 0);
    EXPECT_TRUE(GetParam().set(slave));
    EXPECT_EQ(readCustomRate(pty.master()), GetParam().rate);
    ::close(slave);
}

// One setter uses a termios constant and the other a rate without one; readCustomRate has to give
// the plain number for both.
INSTANTIATE_TEST_SUITE_P(
    Setters, MasterRate,
    ::testing::Values(RateSetter{"PlainTermios19200", 19200,
                                 [](int fd) {
                                     termios settings{};
                                     return tcgetattr(fd, &settings) == 0 && cfsetspeed(&settings, B19200) == 0 &&
                                            tcsetattr(fd, TCSANOW, &settings) == 0;
                                 }},
                      RateSetter{"CustomRate1382400", 1382400, [](int fd) { return setCustomRate(fd, 1382400); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Zero is the answer for "no rate to read", so callers need no separate error value.
TEST(ReadCustomRate, ReturnsZeroForADescriptorThatIsNoTerminal) {
    test::TempDir dir;
    test::writeFileBytes(dir.path() / "f", "x");
    int fd = ::open((dir.path() / "f").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(readCustomRate(fd), 0u);
    ::close(fd);
}

// ---------------------------------------------------------------------------------------------
// An open line

class OpenLine : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may use line without a
    // null check. The opener is a temporary that is gone after the open, and the line has to work
    // without it.
    void SetUp() override {
        ASSERT_TRUE(pty.ok());
        OpenResult opened = PosixSerialOpener().open(pty.slavePath(), 115200);
        ASSERT_EQ(opened.failedStep, OpenStep::Done) << opened.reason;
        line = std::move(opened.line);
    }

    // Members are destroyed in reverse order, so the line closes before the master does; swapped,
    // each test would end with a hang-up on an open line.
    PseudoTerminal pty;
    std::unique_ptr<SerialLine> line;
};

// Every value goes through untouched: no XON/XOFF, no CR/LF translation, no signal characters.
TEST_F(OpenLine, CarriesEveryByteValueUnchangedInBothDirections) {
    // A terminal in its usual mode would act on some of these, such as 0x03 (interrupt), 0x0D (CR)
    // or 0x11 and 0x13 (XON and XOFF).
    Bytes all = everyByteValue();
    EXPECT_EQ(line->write(all), all.size());
    EXPECT_EQ(pty.receive(all.size()), all);

    pty.send(all);
    EXPECT_EQ(readFromLine(*line, all.size()), all);
}

TEST_F(OpenLine, QueuedCountsTheBytesWaitingAndReadTakesOnlyWhatFits) {
    EXPECT_EQ(line->queued(), 0u);
    pty.send({1, 2, 3, 4, 5});
    // The exact counts below hold only once all five bytes have arrived.
    ASSERT_TRUE(waitUntilQueued(*line, 5));
    EXPECT_EQ(line->queued(), 5u);

    // The buffer's size is the limit of the read: of five bytes queued it takes two and leaves
    // three.
    Bytes firstTwo(2);
    EXPECT_EQ(line->read(firstTwo), 2u);
    EXPECT_EQ(firstTwo, (Bytes{1, 2}));
    EXPECT_EQ(line->queued(), 3u);
}

// Silence is an optional that holds 0, while a hang-up gives an empty one. The caller needs the
// difference to know whether waiting longer makes sense.
TEST_F(OpenLine, ReadReturnsZeroAtOnceWhenNothingIsQueued) {
    Bytes buffer(8);
    auto start = SteadyClock::now();
    EXPECT_EQ(line->read(buffer), std::optional<std::size_t>(0));
    EXPECT_LT(SteadyClock::now() - start, 500ms);
}

// No wait or write comes first, so read itself has to notice the hang-up and mark the line lost.
TEST_F(OpenLine, ReadReportsFailureOnceTheOtherSideHasHungUp) {
    pty.closeMaster();
    Bytes buffer(8);
    EXPECT_EQ(line->read(buffer), std::nullopt);
    EXPECT_TRUE(line->lost());
}

TEST_F(OpenLine, WaitReadableReturnsAsSoonAsBytesArrive) {
    std::thread sender([this] {
        std::this_thread::sleep_for(20ms);
        pty.send({0x55});
    });
    auto start = SteadyClock::now();
    bool readable = line->waitReadable(start + 2s);
    auto elapsed = SteadyClock::now() - start;
    sender.join();
    EXPECT_TRUE(readable);
    // The sender's 20 ms may begin before start is taken, so the lower bound leaves 5 ms of slack.
    EXPECT_GE(elapsed, 15ms);
    EXPECT_LT(elapsed, 1s);
}

// A wait that ends early makes the exchange give up on an answer still on its way; one that
// spins eats the CPU the GUI needs while a scan runs.
TEST_F(OpenLine, WaitReadableSleepsUntilTheDeadlineAndReturnsFalse) {
    constexpr auto wait = 150ms;
    auto cpuBefore = threadCpuTime();
    auto start = SteadyClock::now();
    bool readable = line->waitReadable(start + wait);
    auto elapsed = SteadyClock::now() - start;
    EXPECT_FALSE(readable);
    EXPECT_GE(elapsed, wait);
    EXPECT_LT(elapsed, wait + 600ms);
    // A loop that polled without sleeping would burn close to the whole 150 ms of processor time.
    EXPECT_LT(threadCpuTime() - cpuBefore, 50ms);
    EXPECT_FALSE(line->lost()) << "silence is not a hang-up";
}

// The other side hung up (zetsim ended, an adapter was pulled out): no answer can come, so the wait
// says so at once, and the line stays lost.
TEST_F(OpenLine, AHangUpEndsTheWaitAtOnceAndTheLineStaysLost) {
    pty.closeMaster();
    auto start = SteadyClock::now();
    EXPECT_FALSE(line->waitReadable(start + 2s));
    EXPECT_LT(SteadyClock::now() - start, 500ms);
    EXPECT_TRUE(line->lost());

    // Once lost, each call still returns at once with its own empty result: no value from read, 0
    // from queued and write, false from the wait.
    Bytes buffer(8);
    EXPECT_EQ(line->read(buffer), std::nullopt);
    EXPECT_EQ(line->queued(), 0u);
    EXPECT_EQ(line->write(Bytes{1, 2, 3}), 0u);
    start = SteadyClock::now();
    EXPECT_FALSE(line->waitReadable(start + 2s));
    EXPECT_LT(SteadyClock::now() - start, 500ms);
    EXPECT_TRUE(line->lost());
}

// A write is often the first call after the hang-up; it notices too.
TEST_F(OpenLine, AWriteAfterAHangUpNoticesIt) {
    pty.closeMaster();
    EXPECT_EQ(line->write(Bytes{1, 2, 3}), 0u);
    EXPECT_TRUE(line->lost());
}

// Guards against lost() being set by ordinary traffic in either direction.
TEST_F(OpenLine, AWorkingLineIsNotLost) {
    line->write(Bytes{1});
    EXPECT_EQ(pty.receive(1), Bytes{1});
    pty.send({2});
    EXPECT_EQ(readFromLine(*line, 1), Bytes{2});
    EXPECT_FALSE(line->lost());
}

TEST_F(OpenLine, FlushInputDropsQueuedBytesAndLaterBytesStillArrive) {
    pty.send({7, 8, 9});
    // A byte still on its way during the flush would turn up afterwards and break the check for an
    // empty queue.
    ASSERT_TRUE(waitUntilQueued(*line, 3));
    line->flushInput();
    EXPECT_EQ(line->queued(), 0u);

    pty.send({10});
    EXPECT_EQ(readFromLine(*line, 1), Bytes{10});
}

TEST_F(OpenLine, WriteWaitsForRoomUntilTheDriverHasTakenEveryByte) {
    // Far more than the pseudo-terminal buffers, so the write must wait while the reader drains.
    Bytes block(512 * 1024, 0x5A);
    Bytes received;
    // The reader needs its own thread, because write does not return until the master side has
    // been drained.
    std::thread reader([&] { received = pty.receive(block.size(), 10s); });
    EXPECT_EQ(line->write(block), block.size());
    // The join also makes it valid to read received, which the other thread fills.
    reader.join();
    EXPECT_EQ(received.size(), block.size());
}

TEST_F(OpenLine, WriteGivesUpAfterTheDriverTakesNothingForASecond) {
    Bytes block(4 * 1024 * 1024, 0x5A);  // nobody reads the master: the buffers fill and stay full
    auto start = SteadyClock::now();
    // The count may be partial: bytes the driver took before it stalled are included, so a caller
    // must compare it with the block's size to notice the failure.
    std::size_t written = line->write(block);
    auto elapsed = SteadyClock::now() - start;
    EXPECT_LT(written, block.size());
    // The second runs from the last progress, not from the start of the call, so the whole write
    // takes at least that long; the upper bound leaves room for a loaded machine.
    EXPECT_GE(elapsed, 1s);
    EXPECT_LT(elapsed, 4s);
}

// ---------------------------------------------------------------------------------------------
// Devices of this machine (often none in a container)

TEST(ListSerialDevices, GivesTheSameListEachTimeWithUsbAdaptersBeforeOnBoardPorts) {
    auto devices = listSerialDevices();
    auto again = listSerialDevices();
    // Fatal, because the loop indexes both lists with one counter. Two empty lists pass.
    ASSERT_EQ(devices.size(), again.size());
    bool seenOnBoard = false;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].path, again[i].path);
        EXPECT_TRUE(devices[i].path.starts_with("/dev/tty")) << devices[i].path;
        bool onBoard = devices[i].path.starts_with("/dev/ttyS");
        // Once a ttyS port has been seen, only ttyS ports may follow: ttyUSB0, ttyS0, ttyS1
        // passes, while ttyS0, ttyUSB0 fails at the second entry.
        EXPECT_TRUE(onBoard || !seenOnBoard) << devices[i].path << " listed after an on-board port";
        seenOnBoard = seenOnBoard || onBoard;
    }
}

}  // namespace
}  // namespace zet
