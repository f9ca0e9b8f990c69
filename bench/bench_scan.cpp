// What scanning an empty line costs, against the waits the scans prescribe for a silent address:
//  - detailed scan: per address and rate, the framed reader's 10 ms head start plus the serial-number
//    answer wait ((index + 2) * 100 / (index + 1) ms at baud index 0..4);
//  - commissioning scan: per address, the channel's 25 ms identity wait plus the 50 ms pause.
// On the virtual clock the whole scans run; over a pseudo-terminal whose far side stays silent the
// commissioning scan runs whole and the detailed scan over addresses 0..15 at every rate (--full:
// 0..255, about 200 s). Each row must stay within 1.02 times the prescribed sum; the exit status
// is 1 when one does not.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include "core/command/ZET.h"
#include "core/serial/PosixSerialLine.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/pages/network/NetScan2.h"
#include "core/pages/network/NetScanDevreyeAlma2.h"
#include "sim/SimSerialLine.h"
#include "support/PtyPeer.h"

namespace {

using namespace zet;
using Ms = std::chrono::duration<double, std::milli>;

constexpr double kAllowed = 1.02;
constexpr int kHeadStartMs = 10;     // the framed reader's head start
constexpr int kSerialWaitBaseMs = 100;  // the serial-number request's wait base
constexpr int kIdentityWaitMs = 25;  // the channel's identity probe
constexpr int kPauseMs = 50;         // the commissioning scan's pause after the probe
constexpr int kPtyLastAddress = 15;

// The prescribed cost of one silent address at every rate of the detailed scan.
double detailedAddressMs() {
    double sum = 0;
    for (int n = 0; n <= kBaudIndex115200; ++n) sum += kHeadStartMs + (n + 2) * kSerialWaitBaseMs / (n + 1);
    return sum;
}

bool report(const char* what, double measuredMs, double prescribedMs) {
    const double ratio = measuredMs / prescribedMs;
    std::printf("%-52s %11.1f ms  prescribed %11.1f ms  ratio %.4f  %s\n", what, measuredMs, prescribedMs, ratio,
                ratio <= kAllowed && ratio >= 1.0 ? "ok" : "OVER");
    return ratio <= kAllowed;
}

double timed(Clock& clock, const std::function<void()>& run) {
    const auto start = clock.now();
    run();
    return Ms(clock.now() - start).count();
}

// A scan that shows nothing and keeps no rows.
struct NoRows final : ScanSink<ScanRow>, ScanSink<CommissionRow> {
    void rowFound(const ScanRow&) override {}
    void rowFound(const CommissionRow&) override {}
};

// The detailed scan of first..last at every rate, reopening the port at each as the page does.
void detailedScan(ZET& zet, ZET50LowLevel& channels, ProjectGlobals& g, int first, int last) {
    SilentUi ui;
    NoRows rows;
    NetworkScan scan({zet, channels, g, ui}, rows);
    for (int n = kBaudIndex115200; n >= 0; --n) {
        g.baudIndex = n;
        zet.ClosePort();
        zet.OpenPort(static_cast<std::uint8_t>(g.comPortNumber), static_cast<std::uint8_t>(n));
        scan.scanAddresses(first, last);
    }
    zet.ClosePort();
}

bool onVirtualClock() {
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder("/tmp"), clock};
    g.portMap.set(1, sim::kSimulatedDevice);
    g.comPortNumber = 1;
    g.receiveMode = 1;
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
    SilentUi ui;
    NoRows rows;
    bool ok = true;
    ok &= report("virtual clock, detailed scan 0..255 x 5 rates",
                 timed(clock, [&] { NetworkScan({zet, channels, g, ui}, rows).scanAllRates(); }), 256 * detailedAddressMs());
    ok &= report("virtual clock, commissioning scan 1..255",
                 timed(clock, [&] { CommissioningScan({zet, channels, g, ui}, rows).run(); }), 255.0 * (kIdentityWaitMs + kPauseMs));
    return ok;
}

bool overPseudoTerminal(bool full) {
    test::PtyPeer peer([](const RequestFrameReader::Request&) { return std::vector<std::uint8_t>{}; });
    SystemClock clock;
    ProjectGlobals g{DataHome::inFolder("/tmp"), clock};
    g.portMap.set(1, peer.devicePath());
    g.comPortNumber = 1;
    g.receiveMode = 1;
    PosixSerialOpener opener;
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
    const int last = full ? 255 : kPtyLastAddress;
    SilentUi ui;
    NoRows rows;
    bool ok = true;
    const std::string what = "pseudo-terminal, detailed scan 0.." + std::to_string(last) + " x 5 rates";
    ok &= report(what.c_str(), timed(clock, [&] { detailedScan(zet, channels, g, 0, last); }), (last + 1) * detailedAddressMs());
    ok &= report("pseudo-terminal, commissioning scan 1..255",
                 timed(clock, [&] { CommissioningScan({zet, channels, g, ui}, rows).run(); }), 255.0 * (kIdentityWaitMs + kPauseMs));
    channels.CloseChannel(1);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool full = argc > 1 && std::strcmp(argv[1], "--full") == 0;
    bool ok = onVirtualClock();
    ok &= overPseudoTerminal(full);
    return ok ? 0 : 1;
}
