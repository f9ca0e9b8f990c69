// A BIOS load over the low-level channel: a 5.0 image (865 blocks of 64 bytes) into a simulated terminal
// on a line that paces every byte at 115,200 bit/s, on the system clock.
//
// Counters:
//  - wire_ms: the time the bytes need on the wire (every request and every answer, 10 bits a byte);
//  - terminal_ms: the time the simulated terminal takes before each answer (the benchmark's argument,
//    in ms per exchange);
//  - ratio: the total time of the load over wire_ms + terminal_ms (goal: at most 1.05);
//  - cpu_percent: the process's CPU time over the total time (the waits sleep on the OS).

#include <benchmark/benchmark.h>

#include <ctime>
#include <stdexcept>

#include "core/protocol/Frame.h"
#include "core/channel/ZET50LowLevel.h"
#include "sim/SimSerialLine.h"
#include "sim/state/BiosImage.h"

namespace {

using namespace zet;

constexpr int kPort = 1;
constexpr std::uint8_t kAddress = 5;
constexpr int kBaudIndex115200 = 4;
constexpr std::uint32_t kRate = 115200;
constexpr std::size_t kStatusOnlyAnswer = 5;  // AA, address, complement, status, complement

double processCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Wire time of one exchange: the stuffed request and a status-only answer.
double exchangeWireSeconds(std::span<const std::uint8_t> request) {
    const std::size_t requestBytes = stuffFrame(buildRequestFrame(kAddress, request)).size();
    return std::chrono::duration<double>(sim::SimLine::byteTime(kRate)).count() *
           static_cast<double>(requestBytes + kStatusOnlyAnswer);
}

// The wire time of the whole load: restart, every block, the final ping.
double loadWireSeconds(std::span<const std::uint8_t> image, std::uint32_t endOffset, int& exchanges) {
    const std::uint8_t restart[] = {9};
    const std::uint8_t ping[] = {6};
    double seconds = exchangeWireSeconds(restart) + exchangeWireSeconds(ping);
    exchanges = 2;
    for (std::uint32_t offset = 6144; offset < endOffset; offset += 64) {
        std::vector<std::uint8_t> block = {3, static_cast<std::uint8_t>(offset & 0xFF), static_cast<std::uint8_t>(offset >> 8)};
        block.insert(block.end(), image.begin() + offset, image.begin() + offset + 64);
        seconds += exchangeWireSeconds(block);
        ++exchanges;
    }
    return seconds;
}

void ChannelBiosLoad50(benchmark::State& state) {
    const int terminalMs = static_cast<int>(state.range(0));
    SystemClock clock;
    ProjectGlobals g{DataHome::inFolder("/tmp"), clock};
    g.portMap.set(kPort, sim::kSimulatedDevice);
    sim::SimLine::Settings settings;
    settings.pace = true;
    sim::SimLine line(settings);
    sim::Faults faults;
    faults.answerDelayMs = terminalMs;
    line.add(sim::defaultTerminal(sim::Model::Zet50, kAddress, kRate), faults);
    sim::SimOpener opener(line, clock);
    ZET50LowLevel channels(g, opener);
    if (!channels.OpenChannel(kPort, kBaudIndex115200)) throw std::runtime_error(channels.ChannelOpenFailure());

    double total = 0, cpu = 0, wire = 0, terminal = 0;
    for (auto _ : state) {
        std::vector<std::uint8_t> image = sim::makeBiosImage50("5.60");
        const double c0 = processCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        std::uint32_t end = 0;
        channels.ChannelPrepareBios50(kPort, kAddress, end, image);
        bool finished = false;
        while (!finished) {
            if (!channels.ChannelSendBiosBlock50(kPort, kAddress, finished, image, end)) {
                state.SkipWithError("a block was refused");
                return;
            }
        }
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        cpu += processCpuSeconds() - c0;

        std::string hw, sw;
        if (channels.ChannelReadIdentity(kPort, kAddress, hw, sw) != 0 || sw != sim::identityText("BIOS", "5.60"))
            state.SkipWithError("the terminal does not run the loaded BIOS");
        int exchanges = 0;
        wire += loadWireSeconds(image, end, exchanges);
        terminal += exchanges * terminalMs / 1000.0;
    }
    ChannelStatisticsSummary summary;
    ChannelAddressStatistics perAddress{};
    channels.ChannelStatistics(kPort, summary, perAddress);
    state.counters["wire_ms"] = 1000 * wire;
    state.counters["terminal_ms"] = 1000 * terminal;
    state.counters["total_ms"] = 1000 * total;
    state.counters["ratio"] = total / (wire + terminal);
    state.counters["cpu_ms"] = 1000 * cpu;
    state.counters["cpu_percent"] = total > 0 ? 100 * cpu / total : 0;
    state.counters["failed_attempts"] = summary.totalErrors;
}
// Arguments: the terminal's time before each answer, in ms.
BENCHMARK(ChannelBiosLoad50)->Arg(0)->Arg(2)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
