// The two network scans against the demo line on a virtual clock: which rows each kind of terminal
// gives, the scan result, Stop before the next address, the saved list formats byte for byte, and
// a channel that cannot be opened.

#include <gtest/gtest.h>

#include <map>

#include "core/command/ZET.h"
#include "core/channel/ZET50LowLevel.h"
#include "core/pages/network/NetScan2.h"
#include "core/pages/network/NetScanDevreyeAlma2.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"
#include "sim/Scenario.h"
#include "sim/SimSerialLine.h"
#include "support/ScanCollector.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

class NetScanTest : public ::testing::Test {
protected:
    NetScanTest() {
        // Port 1 has to lead to the simulated device before a scan opens it. The channel failure
        // test relies on port 3 staying unmapped.
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.receiveMode = 1;
    }

    // The detailed scan of the whole demo line; rows by address.
    std::vector<ScanRow> detailedScan() {
        test::ScanCollector<ScanRow> rows;
        NetworkScan scan({zet, channels, g, ui}, rows);
        EXPECT_TRUE(scan.scanAllRates().succeeded());
        zet.ClosePort();
        return rows.rows;
    }

    // `opens`: the channel opens and the scan runs to its end; else nothing is scanned.
    std::vector<CommissionRow> commissioningScan(bool opens = true) {
        test::ScanCollector<CommissionRow> rows;
        CommissioningScan scan({zet, channels, g, ui}, rows);
        const ScanOutcome outcome = scan.run();
        EXPECT_EQ(outcome.succeeded(), opens);
        EXPECT_EQ(outcome.notOpened, !opens);
        channels.CloseChannel(g.comPortNumber);
        return rows.rows;
    }

    // The order of these members matters: g takes dir and clock, the opener takes the line and the
    // clock, and both channel objects take g and the opener. Destruction runs in reverse, so the
    // channels go while what they were built on still exists.
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    std::unique_ptr<sim::SimLine> line = sim::demoLine();
    sim::SimOpener opener{*line, clock};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
    test::ScriptedUi ui;
};

// Keeps duplicates: two rows for address 5 give one key with a vector of two. So count(a) tells
// only whether an address has a row at all, and a check for exactly one row needs size(), as for
// address 7 below.
template <class Row>
std::map<int, std::vector<Row>> byAddress(const std::vector<Row>& rows) {
    std::map<int, std::vector<Row>> out;
    for (const Row& r : rows) out[r.address].push_back(r);
    return out;
}

TEST_F(NetScanTest, DetailedScanListsEachKindOfTerminalOnceAtItsRate) {
    const auto rows = byAddress(detailedScan());
    // The ASSERT has to come before rows.at(a), which throws for an address without rows. The
    // identity is compared by its first 11 characters only, the length of "KEYZET  5.0"; what
    // follows them is left open.
    for (int a : {1, 2, 3, 5, 6}) {
        ASSERT_EQ(rows.count(a), 1u) << a;
        const ScanRow& r = rows.at(a).front();
        EXPECT_EQ(r.state, "Çalışıyor") << a;
        EXPECT_EQ(r.baud, 115200u) << a;
        EXPECT_EQ(r.hardwareIdentity.substr(0, 11), "KEYZET  5.0") << a;
        EXPECT_FALSE(r.serialNumber.empty()) << a;
        EXPECT_NE(r.serialNumber, "Bilinmiyor") << a;
        EXPECT_FALSE(r.dateTime.empty()) << a;
    }
    // 5.30 reads two parameters, 5.27 four.
    EXPECT_EQ(rows.at(2).front().parameters[2], -1);
    // -1 marks a parameter that was not read. Terminal 2 fills indexes 0 and 1 and leaves 2 and 3
    // at -1; terminal 3 fills index 3 too.
    EXPECT_EQ(rows.at(2).front().parameters[3], -1);
    EXPECT_NE(rows.at(2).front().parameters[0], -1);
    EXPECT_NE(rows.at(3).front().parameters[3], -1);
    // Hardware 4.0 is not a 5.0: identity only.
    EXPECT_EQ(rows.at(4).front().serialNumber, "Bilinmiyor");
    EXPECT_EQ(rows.at(4).front().parameters, (ParameterValues{-1, -1, -1, -1}));
    // A field that was not read holds a single space here, not an empty string, so a test for
    // empty() would miss it.
    EXPECT_EQ(rows.at(4).front().itVersion, " ");
    // The 2.1 terminal at 19,200 bit/s is found in that pass only.
    ASSERT_EQ(rows.at(7).size(), 1u);
    EXPECT_EQ(rows.at(7).front().baud, 19200u);
    EXPECT_EQ(rows.at(7).front().state, "Çalışıyor");
    EXPECT_EQ(rows.at(7).front().serialNumber, "Bilinmiyor");
    // Setup mode shows the result text; two terminals at 20 are a conflict.
    ASSERT_EQ(rows.count(12), 1u);
    EXPECT_EQ(rows.at(12).front().state, "Setup Modunda");
    EXPECT_EQ(rows.at(12).front().hardwareIdentity, " ");
    // At least one row, where address 7 must have exactly one: how many rows a conflict gives over
    // the passes is left open.
    ASSERT_GE(rows.count(20), 1u);
    EXPECT_EQ(rows.at(20).front().state, "Adres Çakışması");
    EXPECT_EQ(rows.at(20).front().parameters, (ParameterValues{-1, -1, -1, -1}));
    EXPECT_EQ(rows.count(8), 0u);
    // Entry 0 is 1 after a completed scan of either kind, even though the commissioning scan
    // starts at address 1. It does not mean that a terminal was found at address 0.
    EXPECT_EQ(g.scanResult[0], 1);
    for (int a : {1, 2, 3, 4, 5, 6, 7, 12, 20}) EXPECT_EQ(g.scanResult[static_cast<std::size_t>(a)], 1) << a;
    EXPECT_EQ(g.scanResult[8], 0);
    EXPECT_EQ(g.scanResult[255], 0);
    EXPECT_EQ(g.baudIndex, kBaudIndex115200) << "Stop at the end puts the rate back";
}

TEST_F(NetScanTest, DetailedScanStopsBeforeTheNextAddress) {
    test::ScanCollector<ScanRow> found;
    found.onRow = [this](const ScanRow& r) { ui.stop = r.address == 3; };
    NetworkScan scan({zet, channels, g, ui}, found);
    const std::uint32_t sentBefore = g.sentCount;
    EXPECT_TRUE(scan.scanAllRates().stopped);
    const std::vector<ScanRow>& rows = found.rows;
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back().address, 3);
    EXPECT_EQ(ui.progressSeen.size(), 4u) << "addresses 0..3, none after";
    EXPECT_EQ(g.baudIndex, kBaudIndex115200) << "a stopped scan puts the rate back";
    EXPECT_EQ(g.scanResult[4], 0);
    EXPECT_FALSE(scan.running());
    EXPECT_GT(g.sentCount, sentBefore);
}

TEST_F(NetScanTest, SingleAddressScanAddsOneRowAtTheCurrentRate) {
    ASSERT_EQ(zet.OpenPort(1, kBaudIndex115200), 0);
    test::ScanCollector<ScanRow> found;
    NetworkScan scan({zet, channels, g, ui}, found);
    bool runningMeanwhile = false;
    found.onRow = [&](const ScanRow&) { runningMeanwhile = scan.running(); };
    scan.scanAddresses(5, 5);
    EXPECT_TRUE(runningMeanwhile);
    EXPECT_FALSE(scan.running());
    const std::vector<ScanRow>& rows = found.rows;
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].address, 5);
    EXPECT_EQ(rows[0].state, "Çalışıyor");
}

// Several result codes fold into one text: 32, 48 and 80 give the address conflict, 112, 128 and
// 144 the damaged packet, and 96 the CRC error. The language is read from g at each call, so
// changing the index between two calls is enough.
TEST_F(NetScanTest, StateTextsOfFailedExchanges) {
    EXPECT_EQ(scanStateText(g, 32), "Adres Çakışması");
    EXPECT_EQ(scanStateText(g, 80), "Adres Çakışması");
    EXPECT_EQ(scanStateText(g, 96), "CRC Hatası");
    EXPECT_EQ(scanStateText(g, 112), "Hatalı Paket");
    EXPECT_EQ(scanStateText(g, 144), "Hatalı Paket");
    g.languageIndex = 1;
    EXPECT_EQ(scanStateText(g, 48), "Address Conflict");
    EXPECT_EQ(scanStateText(g, 128), "Packets damaged");
}

TEST_F(NetScanTest, CommissioningScanShowsSetupModeAndLineFaults) {
    const auto rows = byAddress(commissioningScan());
    for (int a : {1, 2, 3, 5, 6}) {
        ASSERT_EQ(rows.count(a), 1u) << a;
        EXPECT_EQ(rows.at(a).front().state, "Çalışıyor") << a;
        EXPECT_EQ(rows.at(a).front().baud, 115200u);
        EXPECT_FALSE(rows.at(a).front().serialNumber.empty()) << a;
    }
    EXPECT_EQ(rows.count(7), 0u) << "the 2.1 terminal talks at 19,200 bit/s";
    ASSERT_EQ(rows.count(12), 1u);
    // The opposite of the detailed scan, which puts its setup text in `state`: here `state` stays
    // empty and `detail` carries the message. rfind(text, 0) == 0 means "starts with", so more
    // text may follow.
    EXPECT_EQ(rows.at(12).front().state, "");
    EXPECT_EQ(rows.at(12).front().detail.rfind("ZET Parametre Ekrananında", 0), 0u) << rows.at(12).front().detail;
    ASSERT_EQ(rows.count(41), 1u);
    EXPECT_EQ(rows.at(41).front().state, "ZET Bağlantısı Kopuk !");
    EXPECT_EQ(rows.at(41).front().detail, "Hat Gürültülü, ");
    EXPECT_EQ(rows.at(41).front().hardwareIdentity, " ");
    EXPECT_EQ(rows.count(100), 0u);
    // Address 41 is marked although its state says the connection is broken: noise on the line is
    // enough for a row and a mark. Address 100 gives neither.
    for (int a : {1, 12, 20, 41}) EXPECT_EQ(g.scanResult[static_cast<std::size_t>(a)], 1) << a;
    EXPECT_EQ(g.scanResult[100], 0);
    EXPECT_EQ(g.scanResult[0], 1);
}

TEST_F(NetScanTest, CommissioningScanInEnglishNamesTheSetupScreen) {
    // Has to be set before the scan, because the rows carry finished texts and not codes to be
    // translated later.
    g.languageIndex = 1;
    const auto rows = byAddress(commissioningScan());
    ASSERT_EQ(rows.count(12), 1u);
    EXPECT_EQ(rows.at(12).front().detail.rfind("ZET in Setup Mode", 0), 0u);
}

TEST_F(NetScanTest, CommissioningScanStopsBeforeTheNextAddress) {
    test::ScanCollector<CommissionRow> found;
    found.onRow = [this](const CommissionRow& r) { ui.stop = r.address == 2; };
    CommissioningScan scan({zet, channels, g, ui}, found);
    EXPECT_TRUE(scan.run().stopped);
    const std::vector<CommissionRow>& rows = found.rows;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.back().address, 2);
    EXPECT_EQ(ui.progressSeen.size(), 2u);
    EXPECT_EQ(g.scanResult[3], 0);
}

TEST_F(NetScanTest, CommissioningScanMarksNothingWhenTheChannelDoesNotOpen) {
    g.comPortNumber = 3;  // mapped to nothing
    g.scanResult[5] = 1;
    const auto rows = commissioningScan(false);
    EXPECT_TRUE(rows.empty());
    for (int a = 1; a <= 255; ++a) EXPECT_EQ(g.scanResult[static_cast<std::size_t>(a)], 0) << a;
    EXPECT_FALSE(channels.ChannelOpenFailure().empty());
}

// The texts come in a fixed order, each with a trailing ", " except the data text at the end. 0x08
// alone gives the header text and so does 0x12, yet 0x3F, which contains both, shows it once.
TEST_F(NetScanTest, LineFaultTextsFollowTheirOrder) {
    EXPECT_EQ(lineFaultText(0), "");
    EXPECT_EQ(lineFaultText(0x01), "Hat Gürültülü, ");
    EXPECT_EQ(lineFaultText(0x02 | 0x10), "Paket Header Hatalı, CRC Hatası, ");
    EXPECT_EQ(lineFaultText(0x08), "Paket Header Hatalı, ");
    EXPECT_EQ(lineFaultText(0x3F), "Hat Gürültülü, Paket Header Hatalı, CRC Hatası, Data İçeriği Hatalı");
}

std::string bytesOf(const std::string& file) { return test::readFileBytes(file); }

TEST_F(NetScanTest, DetailedListIsSavedByteForByte) {
    ScanRow running;
    running.address = 7;
    running.hardwareIdentity = "KEYZET  5.0         ";
    running.softwareIdentity = "BIOS    5.41        ";
    running.serialNumber = "K50000007";
    running.baud = 115200;
    running.parameters = {1111, 22, 3333, 4};
    running.state = "Çalışıyor";
    ScanRow conflict;
    conflict.address = 120;
    conflict.hardwareIdentity = conflict.softwareIdentity = conflict.serialNumber = " ";
    conflict.state = "Adres Çakışması";
    const std::string file = (std::filesystem::path(dir.path()) / "scan.txt").string();
    ASSERT_EQ(saveScanList(g, {running, conflict}, file), "");
    const std::string expected =
        "Adres  Donan\xFDm Versiyon     Yaz\xFDl\xFDm Versiyon     ZET Seri No Prm#1 Prm#2 Durumu     \r\n"
        "-----  -------------------- -------------------- ----------- ----- ----- -----------\r\n"
        "    7  KEYZET  5.0          BIOS    5.41         K50000007    1111   22  \xC7" "al\xFD\xFE\xFDyor\r\n"
        "  120                                                          ---  ---  Adres \xC7" "ak\xFD\xFE" "mas\xFD\r\n";
    EXPECT_EQ(bytesOf(file), expected);
}

TEST_F(NetScanTest, EmptyListsAreSavedAsTheirHeaderLines) {
    g.languageIndex = 1;
    const std::string file = (std::filesystem::path(dir.path()) / "empty.txt").string();
    ASSERT_EQ(saveScanList(g, {}, file), "");
    EXPECT_EQ(bytesOf(file),
              "Adr    Hardware Version     Software Version     ZET Serial   Prm#1 Prm#2 Status\r\n"
              "-----  -------------------- -------------------- ----------- ----- ----- -----------\r\n");
    ASSERT_EQ(saveCommissionList(g, {}, file), "");
    EXPECT_EQ(bytesOf(file),
              "Adr    Hardware Version     Software Version     ZET Serial  Status     \r\n"
              "-----  -------------------- -------------------- -----------  -----------\r\n");
}

TEST_F(NetScanTest, CommissioningListIsSavedByteForByte) {
    CommissionRow running;
    running.address = 7;
    running.hardwareIdentity = "KEYZET  5.0 and a long tail";
    running.softwareIdentity = "BIOS    5.41";
    running.serialNumber = "K50000007";
    running.state = "Çalışıyor";
    running.detail = "Hat Gürültülü, ";
    CommissionRow setup;
    setup.address = 12;
    setup.hardwareIdentity = setup.softwareIdentity = setup.serialNumber = " ";
    setup.detail = "ZET Parametre Ekrananında";
    const std::string file = (std::filesystem::path(dir.path()) / "commission.txt").string();
    ASSERT_EQ(saveCommissionList(g, {running, setup}, file), "");
    const std::string expected =
        "Adres  Donan\xFDm Versiyon     Yaz\xFDl\xFDm Versiyon     ZET Seri No Durumu     \r\n"
        "-----  -------------------- -------------------- -----------  -----------\r\n"
        "    7  KEYZET  5.0 and a lonBIOS    5.41         K50000007     \xC7" "al\xFD\xFE\xFDyor\r\n"
        "   12                                                          \r\n";
    EXPECT_EQ(bytesOf(file), expected);
}

TEST_F(NetScanTest, SaveReportsAFileThatCannotBeCreated) {
    const std::string missing = (dir.path() / "no/such/folder/x.txt").string();
    EXPECT_EQ(saveScanList(g, {}, missing), missing + ": No such file or directory");
    EXPECT_EQ(saveCommissionList(g, {}, missing), missing + ": No such file or directory");
}

}  // namespace
}  // namespace zet
