// The other half of ./run bench_digraph: how fast the recording that makes those files cycles. Two
// simulated 5.0 terminals on a line that paces every byte at 115,200 bit/s (system clock); the
// recording runs for two seconds and every byte that crosses the PC's side of the line is counted.
//
// Counters: cycles_per_s, the cycles the recording made a second; wire_limit_per_s, the cycles a
// second the bytes of one cycle allow when the wire never rests (10 bits a byte); ratio, the two
// over each other (goal: at least 0.9).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "bench/CountingLine.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/pages/monitor/CounterRecording.h"
#include "core/shell/ProjectGlobals.h"
#include "sim/SimSerialLine.h"

namespace {

using namespace zet;

constexpr int kPort = 1;
constexpr std::uint32_t kRate = 115200;
constexpr double kBitsPerByte = 10;
constexpr auto kRun = std::chrono::seconds(2);

// Marks where the recording loop begins (its first processEvents, after the preparation) and the
// bytes and time from there on.
class LoopUi final : public UiHooks {
public:
    LoopUi(const Clock& clock, const Traffic& traffic) : clock_(clock), traffic_(traffic) {}
    bool confirm(const std::string&, const std::string&) override { return false; }
    void message(DialogKind, const std::string&, const std::string& text) override {
        std::fprintf(stderr, "bench_digraph: %s\n", text.c_str());
    }
    void progress(const Progress&) override {}
    void status(const std::string&) override {}
    bool stopRequested() override { return false; }
    void processEvents() override {
        if (++calls == 1) {
            loopStart = clock_.now();
            bytesAtStart = traffic_.bytes();
        }
        lastCall = clock_.now();
        bytesAtLast = traffic_.bytes();
    }
    using UiHooks::progress;

    int calls = 0;
    Clock::time_point loopStart{}, lastCall{};
    std::uint64_t bytesAtStart = 0, bytesAtLast = 0;

private:
    const Clock& clock_;
    const Traffic& traffic_;
};

void RecordingCycleRate(benchmark::State& state) {
    SystemClock clock;
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    ProjectGlobals g{DataHome::inFolder(folder), clock};
    g.portMap.set(kPort, sim::kSimulatedDevice);
    g.comPortNumber = kPort;
    g.baudIndex = kBaudIndex115200;
    sim::SimLine::Settings settings;
    settings.pace = true;
    sim::SimLine line(settings);
    line.add(sim::defaultTerminal(sim::Model::Zet50, 1, kRate));
    line.add(sim::defaultTerminal(sim::Model::Zet50, 2, kRate));
    sim::SimOpener simOpener(line, clock);
    Traffic traffic;
    CountingOpener opener(simOpener, traffic);
    ZET port(g, opener);
    ZET50LowLevel channels(g, opener);

    double cyclesPerSecond = 0, wireLimit = 0;
    for (auto _ : state) {
        LoopUi ui(clock, traffic);
        CounterRecording recording({port, channels, g, ui});
        if (!recording.openChannel()) {
            state.SkipWithError("the channel does not open");
            return;
        }
        const RecordingResult result = recording.run((folder / "bench_digraph_rate.dif").string(), {1, 2}, kRun);
        recording.closeChannel();
        // The cycles between the first and the last processEvents: every one of them complete.
        const int cycles = ui.calls - 1;
        if (result.end != RecordingEnd::Ended || cycles < 1) {
            state.SkipWithError("the recording did not run");
            return;
        }
        const double seconds = std::chrono::duration<double>(ui.lastCall - ui.loopStart).count();
        const double bytesPerCycle = static_cast<double>(ui.bytesAtLast - ui.bytesAtStart) / cycles;
        cyclesPerSecond = cycles / seconds;
        wireLimit = kRate / (bytesPerCycle * kBitsPerByte);
    }
    std::filesystem::remove(folder / "bench_digraph_rate.dif");
    state.counters["cycles_per_s"] = cyclesPerSecond;
    state.counters["wire_limit_per_s"] = wireLimit;
    state.counters["ratio"] = cyclesPerSecond / wireLimit;
}
BENCHMARK(RecordingCycleRate)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
