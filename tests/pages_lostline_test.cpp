// The scans and the parameter list when the port's device goes away (the simulated line's adapter
// pulled out): each ends within one wait with a message naming the port, keeps the rows found so far,
// and the next Start opens the device again. Virtual clock.

#include <gtest/gtest.h>

#include "core/channel/ZET50LowLevel.h"
#include "core/command/ZET.h"
#include "core/pages/network/NetScan2.h"
#include "core/pages/network/NetScanDevreyeAlma2.h"
#include "core/pages/parameters/SetParametre.h"
#include "sim/Scenario.h"
#include "sim/SimSerialLine.h"
#include "support/ScanCollector.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;

// One answer wait and a little: the most a scan may go on after the device went away.
constexpr auto kOneWait = 300ms;

class LostLineScanTest : public ::testing::Test {
protected:
    LostLineScanTest() {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.receiveMode = 1;
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    std::unique_ptr<sim::SimLine> line = sim::demoLine();
    sim::SimOpener opener{*line, clock};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
    test::ScriptedUi ui;
};

TEST_F(LostLineScanTest, DetailedScanEndsWhenTheAdapterIsPulledAndRunsAgainOnceItIsBack) {
    test::ScanCollector<ScanRow> found;
    Clock::time_point pulledAt{};
    found.onRow = [&](const ScanRow& r) {
        if (r.address != 3) return;
        line->pullAdapter();
        pulledAt = clock.now();
    };
    NetworkScan scan({zet, channels, g, ui}, found);
    const ScanOutcome lost = scan.scanAllRates();
    EXPECT_EQ(lost.result, kResultLineLost);
    EXPECT_FALSE(lost.notOpened);
    EXPECT_LT(clock.now() - pulledAt, kOneWait);
    ASSERT_FALSE(found.rows.empty());
    EXPECT_EQ(found.rows.back().address, 3);
    EXPECT_EQ(scan.failure(), "COM 1 (sim:line): Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?)");
    EXPECT_FALSE(scan.running());
    EXPECT_EQ(g.baudIndex, kBaudIndex115200);
    EXPECT_EQ(g.scanResult[3], 1) << "what was found stays found";

    // Start again while the adapter is still out: the port does not open, said at once.
    found.onRow = nullptr;
    found.rows.clear();
    const auto restart = clock.now();
    EXPECT_TRUE(scan.scanAllRates().notOpened);
    EXPECT_EQ(clock.now(), restart);
    EXPECT_EQ(scan.failure().rfind("COM 1[1]Açılamadı: ", 0), 0u) << scan.failure();
    EXPECT_NE(scan.failure().find("çıkarıldı mı?"), std::string::npos) << scan.failure();

    // Plugged in again: Start opens the device anew.
    line->plugAdapter();
    EXPECT_TRUE(scan.scanAllRates().succeeded());
    EXPECT_TRUE(scan.failure().empty());
    EXPECT_GT(found.rows.size(), 5u);
}

TEST_F(LostLineScanTest, DetailedScanNoticesAFailedReopenAtTheNextRate) {
    test::ScanCollector<ScanRow> found;
    NetworkScan scan({zet, channels, g, ui}, found);
    // After the last address at 115,200 bit/s, before the port is reopened at 57,600.
    int calls = 0;
    ui.onProcessEvents = [&] {
        if (++calls == 256) line->pullAdapter();
    };
    EXPECT_TRUE(scan.scanAllRates().notOpened);
    EXPECT_EQ(scan.failure().rfind("COM 1[1]Açılamadı: ", 0), 0u) << scan.failure();
    EXPECT_EQ(g.baudIndex, kBaudIndex115200);
    for (const ScanRow& r : found.rows) EXPECT_EQ(r.baud, 115200u);
    EXPECT_EQ(calls, 256) << "no address is tried at 57,600";
}

TEST_F(LostLineScanTest, SingleAddressScanOnALostLineSaysWhy) {
    ASSERT_EQ(zet.OpenPort(1, kBaudIndex115200), 0);
    line->pullAdapter();
    test::ScanCollector<ScanRow> found;
    NetworkScan scan({zet, channels, g, ui}, found);
    scan.scanAddresses(5, 5);
    EXPECT_TRUE(found.rows.empty());
    EXPECT_FALSE(scan.failure().empty());
    EXPECT_FALSE(scan.running());
}

TEST_F(LostLineScanTest, CommissioningScanEndsWhenTheAdapterIsPulledAndRunsAgainOnceItIsBack) {
    test::ScanCollector<CommissionRow> found;
    Clock::time_point pulledAt{};
    found.onRow = [&](const CommissionRow& r) {
        if (r.address != 2) return;
        line->pullAdapter();
        pulledAt = clock.now();
    };
    CommissioningScan scan({zet, channels, g, ui}, found);
    EXPECT_EQ(scan.run().result, kChannelLineLost);
    EXPECT_LT(clock.now() - pulledAt, kOneWait);
    ASSERT_EQ(found.rows.size(), 2u);
    EXPECT_EQ(found.rows.back().address, 2);
    EXPECT_EQ(scan.failure(), "COM 1 (sim:line): Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?)");
    EXPECT_FALSE(scan.running());
    EXPECT_EQ(ui.progressSeen.size(), 3u) << "address 3 was the last one begun";

    found.onRow = nullptr;
    EXPECT_TRUE(scan.run().notOpened);
    EXPECT_EQ(scan.failure(), channels.ChannelOpenFailure());

    line->plugAdapter();
    found.rows.clear();
    EXPECT_TRUE(scan.run().succeeded());
    EXPECT_TRUE(scan.failure().empty());
    EXPECT_GT(found.rows.size(), 5u);
    channels.CloseChannel(g.comPortNumber);
}

TEST_F(LostLineScanTest, ParameterListStopsAtTheTerminalWhoseExchangeFoundTheLineLost) {
    g.targetList.addresses = {1, 2, 3};
    g.baudIndex = kBaudIndex115200;
    ASSERT_EQ(zet.PreparePort(), 0);
    line->pullAdapter();
    std::optional<TextPair> problem;
    const std::string report = setParametersOnList({zet, channels, g, ui}, {"", "", "", ""}, problem);
    EXPECT_FALSE(problem);
    EXPECT_NE(report.find("ZET 1"), std::string::npos) << report;
    EXPECT_EQ(report.find("ZET 2"), std::string::npos) << report;
}

}  // namespace
}  // namespace zet
