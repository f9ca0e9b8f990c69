// The files that hold terminals' texts (the scan lists, the test report): a text's control characters
// are escaped before it takes its column, so no text adds a row or reaches a reader's screen raw.

#include <gtest/gtest.h>

#include "core/pages/hwtest/TestReport.h"
#include "core/pages/network/NetScan2.h"
#include "core/pages/network/NetScanDevreyeAlma2.h"
#include "core/serial/Clock.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/ProjectGlobals.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

struct HostileText {
    const char* name;
    std::string text;
    std::string shown;     // escaped, whole
    std::string column21;  // an identity column of the lists
    std::string column12;  // the serial number column
};

const std::vector<HostileText>& hostileTexts() {
    static const std::vector<HostileText> texts = {
        {"CR LF that would start a forged row", "KEY\r\nZET 9", "KEY\\r\\nZET 9", "KEY\\r\\nZET 9         ", "KEY\\r\\nZET 9"},
        {"an escape sequence that clears the screen", "\x1B[2J", "\\x1B[2J", "\\x1B[2J              ", "\\x1B[2J     "},
        {"the bell", "ZET\a", "ZET\\x07", "ZET\\x07              ", "ZET\\x07     "},
        {"DEL", "AB\x7F", "AB\\x7F", "AB\\x7F               ", "AB\\x7F      "},
        {"C1 NEL and CSI as UTF-8", "\u0085x\u009B2J", "\\u0085x\\u009B2J", "\\u0085x\\u009B2J      ", "\\u0085x\\u009"},
        {"the code page's undefined byte, a C1 control", utf8FromCp1254("\x9D"), "\\u009D", "\\u009D               ", "\\u009D      "},
        {"the code page's euro sign and S caron stay", utf8FromCp1254("5\x80\x8A"), "5€Š", "5€Š                  ", "5€Š         "},
    };
    return texts;
}

class OutsideTextFiles : public ::testing::Test {
protected:
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
};

TEST_F(OutsideTextFiles, TheScanListHasOneRowPerTerminalWithItsTextsEscaped) {
    for (const HostileText& t : hostileTexts()) {
        ScanRow row;
        row.address = 5;
        row.hardwareIdentity = t.text;
        row.softwareIdentity = "BIOS    5.41        ";
        row.serialNumber = t.text;
        row.parameters = {12, 3, -1, -1};
        row.state = "Çalışıyor";
        EXPECT_EQ(scanListText(g, {row}),
                  "Adres  Donanım Versiyon     Yazılım Versiyon     ZET Seri No Prm#1 Prm#2 Durumu     \r\n"
                  "-----  -------------------- -------------------- ----------- ----- ----- -----------\r\n"
                  "    5  " + t.column21 + "BIOS    5.41         " + t.column12 + "   12    3  Çalışıyor\r\n")
            << t.name;
    }
}

TEST_F(OutsideTextFiles, TheCommissioningListHasOneRowPerTerminalWithItsTextsEscaped) {
    for (const HostileText& t : hostileTexts()) {
        CommissionRow row;
        row.address = 41;
        row.hardwareIdentity = "KEYZET  5.0         ";
        row.softwareIdentity = t.text;
        row.serialNumber = t.text;
        row.state = "Çalışıyor";
        EXPECT_EQ(commissionListText(g, {row}),
                  "Adres  Donanım Versiyon     Yazılım Versiyon     ZET Seri No Durumu     \r\n"
                  "-----  -------------------- -------------------- -----------  -----------\r\n"
                  "   41  KEYZET  5.0          " + t.column21 + t.column12 + "  Çalışıyor\r\n")
            << t.name;
    }
}

TEST_F(OutsideTextFiles, TheSavedListIsCodePage1254WithTheEuroSignAsItsByte) {
    ScanRow row;
    row.address = 5;
    row.hardwareIdentity = utf8FromCp1254("5\x80\x8A\x1B");
    const std::string file = (dir.path() / "scan.txt").string();
    ASSERT_EQ(saveScanList(g, {row}, file), "");
    const std::string saved = test::readFileBytes(file);
    EXPECT_NE(saved.find("    5  5\x80\x8A\\x1B              "), std::string::npos) << saved;
    EXPECT_EQ(saved.find('\x1B'), std::string::npos);
}

TEST_F(OutsideTextFiles, TheTestReportsLinesHoldTheTerminalsTextsEscaped) {
    for (const HostileText& t : hostileTexts()) {
        TestReport report;
        report.test = "Full Test";
        report.address = 5;
        report.hardware = t.text;
        report.software = "BIOS 5.41";
        report.serialNumber = t.text;
        report.add("RS232", false, "Yanlış Cevap " + t.text);
        EXPECT_EQ(testReportLines(report),
                  (std::vector<std::string>{"Full Test  ZET 5  " + t.shown + " / BIOS 5.41  serial " + t.shown + "  FAILED",
                                            "  RS232: FAIL  Yanlış Cevap " + t.shown}))
            << t.name;
    }
}

}  // namespace
}  // namespace zet
