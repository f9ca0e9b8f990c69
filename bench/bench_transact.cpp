// The command exchange over a real pseudo-terminal:
//  - SilentWait: CPU used while an exchange waits out a 120 ms answer wait with nobody answering.
//    The wait sleeps on the OS, so the cpu_percent counter should stay at or below 1 %.
//  - FramedAnswer: one framed exchange with an answering peer. It should take the 10 ms head start
//    of the framed reader plus at most 1 ms; see the median row.

#include <benchmark/benchmark.h>

#include <ctime>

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

void FramedAnswer(benchmark::State& state) {
    Bench b([](const RequestFrameReader::Request& r) {
        return test::wireAnswer(r.address, 0, {5, 1, 0, 0, 0, 6, 2, 0, 0, 0, 10, 0x1F});
    });
    const std::uint8_t poll[] = {70};
    for (auto _ : state) {
        b.g.waitBase = 75;
        if (b.zet.Transact(5, poll) != 0) state.SkipWithError("no answer from the peer");
    }
}
BENCHMARK(FramedAnswer)->Iterations(50)->Repetitions(5)->ReportAggregatesOnly(true)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
