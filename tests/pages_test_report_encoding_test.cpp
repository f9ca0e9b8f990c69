// Which files are written in which encoding: the test reports are this program's own and UTF-8; the
// files the Windows version wrote (the operation log, the channel log, the settings) stay in code page
// 1254 byte for byte.

#include <gtest/gtest.h>

#include <string>

#include "core/pages/hwtest/TestReport.h"
#include "core/serial/Clock.h"
#include "core/shell/DateTime.h"
#include "core/shell/ProjectGlobals.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

class FileEncodings : public ::testing::Test {
protected:
    FileEncodings() { g.home.createFolders(); }
    std::string stamp() const { return dateTimeText(localDateTime(clock.wallNow())) + " -> "; }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
};

TEST_F(FileEncodings, TheTestReportIsUtf8) {
    TestReport report;
    report.test = "Full Test";
    report.address = 5;
    report.hardware = "ZET50";
    report.software = "BIOS    5.67";
    report.serialNumber = "K50000010";
    report.add("Set Şifre", true, "Tamam");
    report.add("Çıkışlar", false, "Hatalı Paket Alınıyor");
    std::string error;
    const auto file = saveTestReport(g, report, error);
    ASSERT_EQ(error, "");
    EXPECT_EQ(test::readFileBytes(file),
              stamp() + "Full Test  ZET 5  ZET50 / BIOS    5.67  serial K50000010  FAILED\r\n"
                        "  Set \xC5\x9E" "ifre: pass  Tamam\r\n"
                        "  \xC3\x87\xC4\xB1k\xC4\xB1\xC5\x9Flar: FAIL  Hatal\xC4\xB1 Paket Al\xC4\xB1n\xC4\xB1yor\r\n");
}

TEST_F(FileEncodings, TheWindowsVersionsFilesStayInCodePage1254) {
    AppendLog(g, "Set Şifre");
    AppendLogLines(g, g.home.channelLog(), "channel log", "Çıkış", {"ğü"});
    setSettingsLine(g, kSettingsBiosFile, "/home/tech/Şifre.zet");
    EXPECT_EQ(test::readFileBytes(g.home.operationLog()), stamp() + "Set \xDE" "ifre\r\n");
    EXPECT_EQ(test::readFileBytes(g.home.channelLog()), stamp() + "\xC7\xFDk\xFD\xFE\r\n\xF0\xFC\r\n");
    EXPECT_EQ(test::readFileBytes(g.home.settingsFile()), "ZETTools\r\n/home/tech/\xDE" "ifre.zet\r\n\r\n\r\n\r\n\r\n");
}

}  // namespace
}  // namespace zet
