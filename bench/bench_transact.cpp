// The command exchange over a real pseudo-terminal:
//  - SilentWait: CPU used while an exchange waits out a 120 ms answer wait with nobody answering.
//    The wait sleeps on the OS, so the cpu_percent counter should stay at or below 1 %.
//  - FramedAnswer/head_start_ms:0: one framed exchange with a peer that answers at once. An exchange
//    should cost the wire time of its request and answer (10 bits a byte at 115,200 bit/s, the frames
//    as stuffed) plus at most 1 ms: wire_ms is that wire time, excess_ms the median time over it
//    (goal: at most 1 ms). A pseudo-terminal does not pace its bytes, so the time usually stays below
//    the wire time and excess_ms is negative; what it shows is that the reader adds no wait of its own
//    beyond the 3.5 characters kept between an answer and the next request.
//  - FramedAnswer/head_start_ms:10: the same with the 10 ms head start of exchange-head-start-ms, for
//    lines that cannot be read so soon after the request; the difference between the two rows is what
//    watching the line from the write gains.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "core/command/ZET.h"
#include "core/serial/PosixSerialLine.h"
#include "support/PtyPeer.h"

namespace {

using namespace zet;

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

struct Bench {
    explicit Bench(test::PtyPeer::Responder responder) : peer(std::move(responder)) {
        g.receiveMode = 1;
        g.baudIndex = kBaudIndex115200;
        if (zet.OpenPortDevice(peer.devicePath(), kBaudIndex115200) != 0) throw std::runtime_error(zet.openFailureReason());
    }
    SystemClock clock;
    ProjectGlobals g{DataHome::inFolder("/tmp"), clock};
    PosixSerialOpener opener;
    ZET zet{g, opener};
    test::PtyPeer peer;
};

void SilentWait(benchmark::State& state) {
    Bench b([](const RequestFrameReader::Request&) { return std::vector<std::uint8_t>{}; });
    // A wait base of 100 ms at 115,200 bit/s gives a 120 ms answer wait.
    const std::uint8_t poll[] = {70};
    double cpu = 0, wall = 0;
    for (auto _ : state) {
        b.g.waitBase = 100;
        const double c0 = processCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        if (b.zet.Transact(5, poll) != kResultNoAnswer) state.SkipWithError("a silent line answered");
        cpu += processCpuSeconds() - c0;
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(SilentWait)->Iterations(10)->UseRealTime()->Unit(benchmark::kMillisecond);

// Time one byte takes on the wire at 115,200 bit/s: start bit, 8 data bits, stop bit.
constexpr double kByteSeconds = 10.0 / 115200.0;

void FramedAnswer(benchmark::State& state) {
    const std::vector<std::uint8_t> answerData = {5, 1, 0, 0, 0, 6, 2, 0, 0, 0, 10, 0x1F};
    Bench b([&](const RequestFrameReader::Request& r) { return test::wireAnswer(r.address, 0, answerData); });
    b.zet.setExchangeHeadStart(std::chrono::milliseconds(state.range(0)));
    const std::uint8_t poll[] = {70};
    const std::size_t wireBytes =
        stuffFrame(buildRequestFrame(5, poll)).size() + test::wireAnswer(5, 0, answerData).size();
    const double wire = kByteSeconds * static_cast<double>(wireBytes);
    double total = 0;
    for (auto _ : state) {
        b.g.waitBase = 75;
        const auto t0 = std::chrono::steady_clock::now();
        if (b.zet.Transact(5, poll) != 0) state.SkipWithError("no answer from the peer");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    const double perExchange = state.iterations() > 0 ? total / static_cast<double>(state.iterations()) : 0;
    state.counters["wire_ms"] = 1000 * wire;
    state.counters["excess_ms"] = 1000 * (perExchange - wire);
}
// Argument: the framed reader's head start in ms (0: it watches the line from the write).
BENCHMARK(FramedAnswer)->ArgName("head_start_ms")->Arg(0)->Arg(10)->Iterations(50)->Repetitions(5)
    ->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
