// A 64 KiB flash read and a 64 KiB flash write through the command interface (ZET::ReadFlash,
// ZET::WriteFlash: 64 bytes an exchange, 1024 exchanges) against a simulated 5.0 terminal behind a
// real pseudo-terminal: zetsim with --pace, so every byte takes its wire time at 115,200 bit/s. On
// the system clock, with the framed reader watching the line from the write (head_start_ms:0) and
// with the 10 ms head start of exchange-head-start-ms (head_start_ms:10).
//
// Counters:
//  - wire_ms: the time the bytes need on the wire (every request and every answer as stuffed,
//    10 bits a byte);
//  - terminal_ms: the simulated terminal's own time before its answers (it answers at once: 0);
//  - total_ms: the transfer's time (the row's time; erasing and checking the data are not in it);
//  - ratio: total_ms over wire_ms + terminal_ms (goal: at most 1.05 without a head start);
//  - exchange_ms, exchange_max_ms, exchange_wire_ms: the median and the longest exchange, and the mean
//    wire time of one exchange (a busy machine shows in the longest); median_ratio is exchange_ms over
//    the wire and terminal time of one exchange, what the line costs without the machine's stalls;
//  - gap_ms: the part of total_ms the command interface keeps between an answer and the next
//    request (3.5 characters an exchange, 0.3 ms: 4 % of a 64-byte exchange), shown apart because
//    wire_ms does not count it; ratio_with_gap counts it with the wire time;
//  - cpu_percent: this process's CPU time over total_ms (the waits sleep on the OS);
//  - sim_cpu_percent: zetsim's CPU time over the time it ran (the bridge sleeps until a byte is due);
//  - failed_exchanges: exchanges that failed and were asked again (the label names the first).
// The data is checked: the read returns the pattern written before it, the write is read back.
// Each flash area is erased first, as the terminal programs flash bits only from 1 to 0.

#include <benchmark/benchmark.h>

#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/command/ZET.h"
#include "core/protocol/ByteOrder.h"
#include "core/protocol/Frame.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/serial/PosixSerialLine.h"

extern char** environ;

namespace {

using namespace zet;

constexpr std::uint8_t kAddress = 5;
constexpr std::uint32_t kRate = 115200;
constexpr double kByteSeconds = 10.0 / kRate;  // start bit, 8 data bits, stop bit
constexpr std::uint8_t kBlock = 64;            // bytes an exchange
constexpr std::uint32_t kTransferBytes = 64 * 1024;
constexpr std::uint32_t kExchanges = kTransferBytes / kBlock;
// Sectors 512..1023 (128 bytes each): clear of the password and the interpreter table.
constexpr std::uint32_t kFlashStart = 0x10000;
constexpr std::uint16_t kSectorSize = 128;
constexpr int kTerminalDelayMs = 0;  // the simulated terminal answers at once
constexpr auto kReadyTimeout = std::chrono::seconds(20);

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// zetsim serving one paced 5.0 terminal; started from a scenario file, ready once it prints its device.
class Zetsim {
public:
    Zetsim() {
        char name[] = "/tmp/bench_flash-XXXXXX.json";
        const int fd = mkstemps(name, 5);
        if (fd < 0) throw std::runtime_error("cannot create the scenario file");
        scenario_ = name;
        const std::string text = R"({"pace": true, "terminals": [{"address": )" + std::to_string(kAddress) +
                                 R"(, "baud": )" + std::to_string(kRate) + R"(, "model": "5.0", "faults": {"answerDelayMs": )" +
                                 std::to_string(kTerminalDelayMs) + "}}]}\n";
        const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(fd);
        if (!written) throw std::runtime_error("cannot write the scenario file");

        int out[2];
        if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        std::vector<std::string> args = {ZETSIM_PROGRAM, "--pace", "--scenario", scenario_};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        started_ = std::chrono::steady_clock::now();
        if (rc != 0) {
            close(out[0]);
            pid_ = -1;
            throw std::runtime_error(std::string("cannot start ") + ZETSIM_PROGRAM);
        }
        // The ready line is the device path; waiting for it replaces any fixed sleep.
        const auto deadline = std::chrono::steady_clock::now() + kReadyTimeout;
        std::string line;
        bool ready = false;
        while (!ready && std::chrono::steady_clock::now() < deadline) {
            pollfd p{out[0], POLLIN, 0};
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
            char c;
            if (read(out[0], &c, 1) != 1) break;
            if (c == '\n') ready = true;
            else line += c;
        }
        close(out[0]);
        if (!ready) {
            stop();
            throw std::runtime_error("zetsim did not get ready");
        }
        path_ = line;
    }
    ~Zetsim() { stop(); }
    Zetsim(const Zetsim&) = delete;
    Zetsim& operator=(const Zetsim&) = delete;

    const std::string& devicePath() const { return path_; }

    // Ends zetsim; returns its CPU time over the time it ran (0 when it had ended already).
    double stop() {
        if (pid_ >= 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            rusage usage{};
            wait4(pid_, &status, 0, &usage);
            pid_ = -1;
            const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
            cpuShare_ = ran > 0 ? (seconds(usage.ru_utime) + seconds(usage.ru_stime)) / ran : 0;
        }
        if (!scenario_.empty()) {
            unlink(scenario_.c_str());
            scenario_.clear();
        }
        return cpuShare_;
    }

private:
    pid_t pid_ = -1;
    std::string scenario_;
    std::string path_;
    std::chrono::steady_clock::time_point started_;
    double cpuShare_ = 0;
};

// The flash read answer for one block, before stuffing.
std::vector<std::uint8_t> readAnswerFrame(std::span<const std::uint8_t> block) {
    std::vector<std::uint8_t> data = {tag::kFlashData, kBlock};
    data.insert(data.end(), block.begin(), block.end());
    return buildAnswerFrame(kAddress, 0, nullptr, data);
}

// The data written and read: every byte value, 0xAA included, so the frames carry their stuffing
// (and some read answers end in a doubled 0xAA, whose second byte arrives during the gap before the
// next request).
std::vector<std::uint8_t> pattern(unsigned seed) {
    std::vector<std::uint8_t> bytes(kTransferBytes);
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 256 + seed);
    return bytes;
}

// Wire bytes of one exchange: the request as ZET frames it and the terminal's answer.
std::size_t readExchangeBytes(std::uint32_t at, std::span<const std::uint8_t> block) {
    std::vector<std::uint8_t> request = {cmd::kReadFlash};
    putU32(request, at);
    request.push_back(kBlock);
    return stuffFrame(buildRequestFrame(kAddress, request)).size() + stuffFrame(readAnswerFrame(block)).size();
}

std::size_t writeExchangeBytes(std::uint32_t at, std::span<const std::uint8_t> block) {
    std::vector<std::uint8_t> request = {cmd::kWriteFlash};
    putU32(request, at);
    request.insert(request.end(), block.begin(), block.end());
    return stuffFrame(buildRequestFrame(kAddress, request)).size() +
           stuffFrame(buildAnswerFrame(kAddress, 0, nullptr, {})).size();
}

struct Session {
    explicit Session(Clock::duration headStart) {
        g.receiveMode = 1;
        g.baudIndex = kBaudIndex115200;
        if (zet.OpenPortDevice(sim.devicePath(), kBaudIndex115200) != 0) throw std::runtime_error(zet.openFailureReason());
        zet.setExchangeHeadStart(headStart);
    }

    bool erase() {
        const auto first = static_cast<std::uint16_t>(kFlashStart / kSectorSize);
        const auto last = static_cast<std::uint16_t>((kFlashStart + kTransferBytes) / kSectorSize - 1);
        return zet.EraseFlashSectors(kAddress, first, last) == 0;
    }
    // Writes every block; on a failure `problem` says which and why.
    bool writeAll(const std::vector<std::uint8_t>& data) {
        exchangeTimes.clear();
        for (std::uint32_t k = 0; k < kExchanges; ++k) {
            const auto block = std::span(data).subspan(k * kBlock, kBlock);
            if (!exchange("write", k, [&] { return zet.WriteFlash(kAddress, kFlashStart + k * kBlock, block, kBlock); }))
                return false;
        }
        return true;
    }
    // Reads every block and compares it with `expected`.
    bool readAllMatches(const std::vector<std::uint8_t>& expected) {
        exchangeTimes.clear();
        for (std::uint32_t k = 0; k < kExchanges; ++k) {
            if (!exchange("read", k, [&] { return zet.ReadFlash(kAddress, kFlashStart + k * kBlock, kBlock); })) return false;
            if (!std::equal(g.result.flashData.begin(), g.result.flashData.end(), expected.begin() + k * kBlock))
                return failed("block " + std::to_string(k) + ": the data differs");
        }
        return true;
    }
    // One timed exchange, asked once more when it fails (as an operation would); every failure is
    // counted and the first one kept, so a rare fault shows without costing the whole row.
    template <typename Exchange>
    bool exchange(const char* what, std::uint32_t block, Exchange run) {
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto t0 = std::chrono::steady_clock::now();
            const std::uint8_t result = run();
            const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            exchangeTimes.push_back(took);
            if (result == 0) return true;
            ++failedExchanges;
            const std::string why = "block " + std::to_string(block) + ": " + what + " result " + std::to_string(result) +
                                    " after " + std::to_string(1000 * took) + " ms";
            if (firstFailure.empty()) firstFailure = why;
            problem = why;
        }
        return false;
    }
    bool failed(std::string why) {
        problem = std::move(why);
        return false;
    }
    double longestExchange() const {
        return exchangeTimes.empty() ? 0 : *std::max_element(exchangeTimes.begin(), exchangeTimes.end());
    }
    // The median of the exchange times of the last transfer.
    double medianExchange() {
        if (exchangeTimes.empty()) return 0;
        auto middle = exchangeTimes.begin() + static_cast<std::ptrdiff_t>(exchangeTimes.size() / 2);
        std::nth_element(exchangeTimes.begin(), middle, exchangeTimes.end());
        return *middle;
    }
    std::vector<double> exchangeTimes;
    std::string problem;
    int failedExchanges = 0;
    std::string firstFailure;

    Zetsim sim;
    SystemClock clock;
    ProjectGlobals g{DataHome::inFolder("/tmp"), clock};
    PosixSerialOpener opener;
    ZET zet{g, opener};
};

enum class Transfer { Read, Write };

void report(benchmark::State& state, Session& s, Transfer transfer, const std::vector<std::uint8_t>& data, double total,
            double cpu, double medianExchange, double longestExchange) {
    std::size_t bytes = 0;
    for (std::uint32_t k = 0; k < kExchanges; ++k) {
        const auto block = std::span(data).subspan(k * kBlock, kBlock);
        bytes += transfer == Transfer::Read ? readExchangeBytes(kFlashStart + k * kBlock, block)
                                            : writeExchangeBytes(kFlashStart + k * kBlock, block);
    }
    const double wire = kByteSeconds * static_cast<double>(bytes);
    const double terminal = kExchanges * kTerminalDelayMs / 1000.0;
    state.counters["wire_ms"] = 1000 * wire;
    state.counters["terminal_ms"] = 1000 * terminal;
    state.counters["total_ms"] = 1000 * total;
    state.counters["ratio"] = total / (wire + terminal);
    state.counters["exchange_ms"] = 1000 * medianExchange;
    state.counters["exchange_max_ms"] = 1000 * longestExchange;
    state.counters["exchange_wire_ms"] = 1000 * wire / kExchanges;
    state.counters["median_ratio"] = medianExchange / (wire / kExchanges + terminal / kExchanges);
    const double gap = kExchanges * std::chrono::duration<double>(s.zet.interFrameGap()).count();
    state.counters["gap_ms"] = 1000 * gap;
    state.counters["ratio_with_gap"] = total / (wire + terminal + gap);
    state.counters["cpu_percent"] = total > 0 ? 100 * cpu / total : 0;
    state.counters["sim_cpu_percent"] = 100 * s.sim.stop();
    state.counters["failed_exchanges"] = s.failedExchanges;
    if (!s.firstFailure.empty()) state.SetLabel("first failure: " + s.firstFailure);
}

// The sums over the iterations of one transfer benchmark.
struct TransferTimes {
    double total = 0, cpu = 0, median = 0, longest = 0;

    // Runs and times one transfer; returns what the transfer returned.
    bool time(benchmark::State& state, Session& s, const std::function<bool()>& transfer) {
        const double c0 = processCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const bool ok = transfer();
        median = s.medianExchange();
        longest = s.longestExchange();
        const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += processCpuSeconds() - c0;
        total += elapsed;
        state.SetIterationTime(elapsed);
        return ok;
    }
    // The figures of one iteration on average.
    void publish(benchmark::State& state, Session& s, Transfer transfer, const std::vector<std::uint8_t>& data) const {
        const auto n = static_cast<double>(state.iterations());
        report(state, s, transfer, data, total / n, cpu / n, median, longest);
    }
};

void FlashRead64K(benchmark::State& state) {
    Session s{std::chrono::milliseconds(state.range(0))};
    const std::vector<std::uint8_t> data = pattern(1);
    if (!s.erase() || !s.writeAll(data)) {
        state.SkipWithError(("the flash could not be prepared: " + s.problem).c_str());
        return;
    }
    TransferTimes times;
    for (auto _ : state) {
        if (!times.time(state, s, [&] { return s.readAllMatches(data); })) {
            state.SkipWithError(("the read did not return what was written: " + s.problem).c_str());
            return;
        }
    }
    times.publish(state, s, Transfer::Read, data);
}

void FlashWrite64K(benchmark::State& state) {
    Session s{std::chrono::milliseconds(state.range(0))};
    const std::vector<std::uint8_t> data = pattern(2);
    TransferTimes times;
    for (auto _ : state) {
        if (!s.erase()) {
            state.SkipWithError("the erase failed");
            return;
        }
        if (!times.time(state, s, [&] { return s.writeAll(data); })) {
            state.SkipWithError(("a block was refused: " + s.problem).c_str());
            return;
        }
        if (!s.readAllMatches(data)) {
            state.SkipWithError(("the flash does not hold what was written: " + s.problem).c_str());
            return;
        }
    }
    times.publish(state, s, Transfer::Write, data);
}

// Argument: the framed reader's head start in ms (0: it watches the line from the write).
BENCHMARK(FlashRead64K)->ArgName("head_start_ms")->Arg(0)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(FlashWrite64K)->ArgName("head_start_ms")->Arg(0)->Arg(10)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
