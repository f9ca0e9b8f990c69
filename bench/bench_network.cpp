// A line behind a serial device server against a cable: the same work through zetsim's TCP server on
// loopback and through its pseudo-terminal, in one zetsim (its demo line), taking turns so that both
// see the same machine. The first argument is the server (raw: the rate fixed on the server;
// rfc2217: set by the PC through Telnet's COM-port option), the second whether zetsim paces every
// byte at 115,200 bit/s as a real line does (1) or hands it over at once (0: what the transport alone
// costs).
//
//  - CommandExchange: the identity exchange of the command interface (ZET::ReadIdentity), the most
//    common question a technician asks; pty_ms and tcp_ms are the median exchange, ratio is tcp_ms
//    over pty_ms.
//  - ChannelBiosLoad: a BIOS load over the low-level channel (a 5.0 image, 865 blocks of 64 bytes,
//    the restart and the final ping); pty_ms and tcp_ms are the median load, ratio as above.
// Goal: a ratio of at most 1.05 on a paced line, where a technician sees it (the network must cost no
// more than a cable). Unpaced, the ratio compares loopback TCP with a pseudo-terminal round trip
// (both some tens of microseconds) and shows whether the network line adds waits of its own.
// failed counts the exchanges or loads that did not succeed (the label names the first).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/serial/PosixSerialLine.h"
#include "sim/state/BiosImage.h"
#include "sim/state/TerminalState.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace {

using namespace zet;

constexpr std::uint8_t kAddress = 1;  // a 5.0 at 115,200 bit/s on the demo line
constexpr int kExchangesPerTurn = 100;
constexpr int kTurns = 3;  // pseudo-terminal, then network, three times
constexpr int kPtyCom = 1;
constexpr int kNetworkCom = 2;

enum Server { kRaw = 0, kRfc2217 = 1 };

test::ZetsimProcess startZetsim(const benchmark::State& state) {
    std::vector<std::string> args = {"--tcp", "127.0.0.1:0"};
    if (state.range(0) == kRfc2217) args.push_back("--rfc2217");
    if (state.range(1) != 0) args.push_back("--pace");
    return test::ZetsimProcess(args);
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The times of one way to the line and the failures seen on it.
struct Way {
    explicit Way(std::string wayName) : name(std::move(wayName)) {}
    std::string name;
    std::vector<double> seconds;
    int failed = 0;
    std::string firstFailure;

    void timeOnce(const std::function<std::string()>& run) {
        const auto t0 = std::chrono::steady_clock::now();
        const std::string failure = run();
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        if (failure.empty()) return;
        ++failed;
        if (firstFailure.empty()) firstFailure = name + ": " + failure;
    }
};

void report(benchmark::State& state, const Way& pty, const Way& tcp) {
    const double ptyMedian = median(pty.seconds), tcpMedian = median(tcp.seconds);
    state.counters["pty_ms"] = 1000 * ptyMedian;
    state.counters["tcp_ms"] = 1000 * tcpMedian;
    state.counters["ratio"] = ptyMedian > 0 ? tcpMedian / ptyMedian : 0;
    state.counters["failed"] = pty.failed + tcp.failed;
    if (!pty.firstFailure.empty() || !tcp.firstFailure.empty())
        state.SetLabel("first failure: " + (pty.firstFailure.empty() ? tcp.firstFailure : pty.firstFailure));
    state.SetIterationTime(tcpMedian);
}

struct CommandPort {
    explicit CommandPort(const std::string& device) {
        g.receiveMode = 1;
        if (zet.OpenPortDevice(device, kBaudIndex115200) != 0) throw std::runtime_error(zet.openFailureReason());
    }
    SystemClock clock;
    ProjectGlobals g{DataHome::inFolder("/tmp"), clock};
    PosixSerialOpener opener;
    ZET zet{g, opener};
};

void CommandExchange(benchmark::State& state) {
    test::ZetsimProcess sim = startZetsim(state);
    if (sim.networkName().empty()) {
        state.SkipWithError("zetsim did not get ready");
        return;
    }
    CommandPort ptyPort(sim.devicePath()), tcpPort(sim.networkName());
    Way pty("pseudo-terminal"), tcp("network");
    const auto exchange = [](CommandPort& port) {
        return [&port] {
            const std::uint8_t result = port.zet.ReadIdentity(kAddress);
            return result == 0 ? std::string() : "result " + std::to_string(result);
        };
    };
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
            for (int i = 0; i < kExchangesPerTurn; ++i) pty.timeOnce(exchange(ptyPort));
            for (int i = 0; i < kExchangesPerTurn; ++i) tcp.timeOnce(exchange(tcpPort));
        }
    }
    report(state, pty, tcp);
}

// One BIOS load through a channel; empty when the terminal runs the loaded BIOS afterwards.
std::string loadBios(ZET50LowLevel& channels, int com) {
    std::vector<std::uint8_t> image = sim::makeBiosImage50("5.61");
    std::uint32_t end = 0;
    if (!channels.ChannelPrepareBios50(com, kAddress, end, image)) return "the restart was refused";
    for (bool finished = false; !finished;)
        if (!channels.ChannelSendBiosBlock50(com, kAddress, finished, image, end)) return "a block was refused";
    std::string hardware, software;
    if (channels.ChannelReadIdentity(com, kAddress, hardware, software) != 0 ||
        software != sim::identityText("BIOS", "5.61"))
        return "the terminal does not run the loaded BIOS";
    return {};
}

void ChannelBiosLoad(benchmark::State& state) {
    test::ZetsimProcess sim = startZetsim(state);
    if (sim.networkName().empty()) {
        state.SkipWithError("zetsim did not get ready");
        return;
    }
    SystemClock clock;
    ProjectGlobals g{DataHome::inFolder("/tmp"), clock};
    g.portMap.set(kPtyCom, sim.devicePath());
    g.portMap.set(kNetworkCom, sim.networkName());
    PosixSerialOpener opener;
    ZET50LowLevel channels(g, opener);
    for (const int com : {kPtyCom, kNetworkCom}) {
        if (!channels.OpenChannel(com, kBaudIndex115200)) {
            state.SkipWithError(channels.ChannelOpenFailure().c_str());
            return;
        }
    }
    Way pty("pseudo-terminal"), tcp("network");
    for (auto _ : state) {
        for (int turn = 0; turn < kTurns; ++turn) {
            pty.timeOnce([&] { return loadBios(channels, kPtyCom); });
            tcp.timeOnce([&] { return loadBios(channels, kNetworkCom); });
        }
    }
    report(state, pty, tcp);
}

// Arguments: the server (0 raw, 1 RFC 2217) and the pace (0 at once, 1 at 115,200 bit/s).
void serversAndPaces(benchmark::internal::Benchmark* b) {
    b->ArgNames({"rfc2217", "paced"});
    for (const int server : {kRaw, kRfc2217})
        for (const int paced : {0, 1}) b->Args({server, paced});
    b->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(CommandExchange)->Apply(serversAndPaces);
BENCHMARK(ChannelBiosLoad)->Apply(serversAndPaces);

}  // namespace

BENCHMARK_MAIN();
