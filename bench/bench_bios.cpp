// The BIOS list loader on three simulated 5.0 terminals on a line that paces every byte at 115,200
// bit/s, on the system clock: the whole list load (file check, channel open, and per terminal its
// identity, the restart, the reset wait and 865 blocks of 64 bytes with the final ping).
//
// The load's time is compared with what it cannot avoid:
//  - the wire time of every byte the PC wrote and read during the load (10 bits a byte);
//  - the reset wait steps it waited (35 ms each for a 5.0);
//  - the terminal's time before each answer (the first argument, ms; 0: it answers at once).
// Goal: total time at most 1.05 times their sum. Prints the figures and the CPU share of the process;
// exit status 1 when the goal is missed or a terminal did not take the BIOS.

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "bench/CountingLine.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/pages/loading/BiosListLoad.h"
#include "core/shell/ProjectGlobals.h"
#include "core/shell/UDil.h"
#include "sim/SimSerialLine.h"
#include "sim/state/BiosImage.h"
#include "sim/state/TerminalState.h"

namespace {

using namespace zet;
using Ms = std::chrono::duration<double, std::milli>;

constexpr double kAllowed = 1.05;
constexpr int kPort = 1;
constexpr std::uint32_t kRate = 115200;
constexpr int kBitsPerByte = 10;
constexpr double kResetStep50Ms = 35;
const std::vector<std::uint8_t> kAddresses{1, 2, 3};

double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// Counts the reset wait's steps: the progress reports between "resetting" and "loading".
class ResetCountingUi final : public UiHooks {
public:
    explicit ResetCountingUi(const ProjectGlobals& g) : g_(g) {}
    bool confirm(const std::string&, const std::string&) override { return false; }
    void message(DialogKind, const std::string&, const std::string& text) override {
        std::fprintf(stderr, "bench_bios: %s\n", text.c_str());
    }
    void progress(const Progress& p) override {
        if (resetting_ && p.percent > 0) ++resetSteps;
    }
    void status(const std::string& text) override { resetting_ = text == g_.text(UDil::sZetResetting); }
    bool stopRequested() override { return false; }
    void processEvents() override {}
    using UiHooks::progress;

    int resetSteps = 0;

private:
    const ProjectGlobals& g_;
    bool resetting_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const int answerDelayMs = argc > 1 ? std::atoi(argv[1]) : 0;
    char folder[] = "/tmp/bench_bios_XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::filesystem::path home(folder);

    SystemClock clock;
    ProjectGlobals g{DataHome::inFolder(home), clock};
    g.portMap.set(kPort, sim::kSimulatedDevice);
    g.comPortNumber = kPort;
    g.baudIndex = kBaudIndex115200;
    g.autoRetry = 1;

    sim::SimLine::Settings settings;
    settings.pace = true;
    sim::SimLine line(settings);
    sim::Faults faults;
    faults.answerDelayMs = answerDelayMs;
    for (std::uint8_t address : kAddresses)
        line.add(sim::defaultTerminal(sim::Model::Zet50, address, kRate), faults);
    sim::SimOpener simOpener(line, clock);
    Traffic traffic;
    CountingOpener opener(simOpener, traffic);
    ZET port(g, opener);
    ZET50LowLevel channels(g, opener);

    const std::filesystem::path file = home / "bios560.zet";
    {
        const auto bytes = sim::biosFileBytes(sim::makeBiosImage50("5.60"), sim::kBiosLayout50);
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }

    ResetCountingUi ui(g);
    BiosListSink sink;
    BiosListLoad load({port, channels, g, ui}, sink);
    const double cpu0 = processCpuMs();
    const auto t0 = std::chrono::steady_clock::now();
    const bool ran = load.run(file, LoaderGeneration::Zet50, kAddresses);
    const double totalMs = Ms(std::chrono::steady_clock::now() - t0).count();
    const double cpuMs = processCpuMs() - cpu0;

    bool loaded = ran && load.lines().size() == kAddresses.size();
    for (const BiosLoadLine& l : load.lines()) loaded = loaded && l.result == 0 && !l.stopped;
    // Every terminal runs the new BIOS now.
    for (const auto& terminal : line.terminals())
        loaded = loaded && terminal->state().softwareIdentity == sim::identityText("BIOS", "5.60");
    ChannelStatisticsSummary summary;
    ChannelAddressStatistics perAddress{};
    channels.ChannelStatistics(kPort, summary, perAddress);

    const double byteMs = kBitsPerByte * 1000.0 / kRate;
    const double wireMs = static_cast<double>(traffic.written + traffic.read) * byteMs;
    const double resetMs = ui.resetSteps * kResetStep50Ms;
    const double terminalMs = static_cast<double>(traffic.requests) * answerDelayMs;
    const double prescribedMs = wireMs + resetMs + terminalMs;
    const double ratio = totalMs / prescribedMs;
    const bool met = ratio <= kAllowed;

    std::printf("BIOS list load: %zu terminals (5.0, 865 blocks each) at %u bit/s, terminal answer delay %d ms\n",
                kAddresses.size(), kRate, answerDelayMs);
    std::printf("  requests         %10llu\n", static_cast<unsigned long long>(traffic.requests));
    std::printf("  bytes written    %10llu\n", static_cast<unsigned long long>(traffic.written));
    std::printf("  bytes read       %10llu\n", static_cast<unsigned long long>(traffic.read));
    std::printf("  failed attempts  %10u\n", summary.totalErrors);
    std::printf("  wire time        %10.1f ms\n", wireMs);
    std::printf("  reset wait       %10.1f ms (%d steps of %.0f ms)\n", resetMs, ui.resetSteps, kResetStep50Ms);
    std::printf("  terminal time    %10.1f ms\n", terminalMs);
    std::printf("  prescribed       %10.1f ms\n", prescribedMs);
    std::printf("  total            %10.1f ms\n", totalMs);
    std::printf("  ratio            %10.4f (goal: at most %.2f)  %s\n", ratio, kAllowed, met ? "ok" : "OVER");
    std::printf("  CPU              %10.1f ms, %.1f %% of the wall time\n", cpuMs, totalMs > 0 ? 100 * cpuMs / totalMs : 0);
    if (!loaded) std::printf("  a terminal did not take the BIOS\n");

    std::error_code ignored;
    std::filesystem::remove_all(home, ignored);
    return met && loaded ? 0 : 1;
}
