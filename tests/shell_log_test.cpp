// The operation log: fixed-column operation lines and time-stamped appending.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/serial/Clock.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/ProjectGlobals.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

namespace fs = std::filesystem;
using test::readFileBytes;
using test::TempDir;
using test::writeFileBytes;

// Follows an operation into the log: OperationLogLine pads and cuts the fields to fixed columns,
// AppendLog adds the time stamp, the arrow and CR LF and writes code page 1254, and LogOperation
// does both. The tests share a fixture with a temporary home, a virtual clock and the globals
// built on them, so stamps and file contents can be compared byte for byte. The failure tests
// build further ProjectGlobals whose log cannot be written, and watch onFirstLogFailure and
// logFailureReported.
class OperationLog : public ::testing::Test {
protected:
    void SetUp() override {
        // Time stamps are local time; a fixed zone makes them predictable.
        setenv("TZ", "UTC", 1);
        // Makes the C library take over the new TZ now; not every local time function reads the
        // variable again by itself.
        tzset();
    }

    // Members are built in the order they stand here. g takes the folder's path and the clock, so
    // both have to come before it.
    TempDir dir;
    VirtualClock clock;  // 01.01.2025 00:00:00
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};

    std::string logBytes() const { return readFileBytes(g.home.operationLog()); }
};

// The name fills columns 1 to 20, "Adres:" 21 to 26 and the right-aligned address 27 to 29. "
// Sonuç:" follows in 30 to 36, the result in 37 to 66, and the free text starts at 67 with no
// blank of its own before it.
TEST_F(OperationLog, LineOfASuccessfulBiosLoadHasItsFixedColumns) {
    EXPECT_EQ(OperationLogLine(g, "BIOS Yüklendi", 5, 0, "/home/tech/ZET50.zet"),
              "BIOS Yüklendi       Adres:  5 Sonuç:Tamam                         /home/tech/ZET50.zet");
}

TEST_F(OperationLog, ColumnsArePaddedAndCutToTheirWidths) {
    struct Case {
        const char* name;
        std::string operation;
        int address;
        std::uint8_t code;
        std::uint8_t language;
        std::string modeText;
        std::string expected;
    };
    // The closing "d" is the free text and marks where the result column ends: after a result of
    // 30 characters or more it follows directly, after "Tamam" only behind 25 blanks.
    const std::vector<Case> cases = {
        {"name of 25 characters keeps 20", "Flash Dosya Yükleme 12345", 7, 0, 0, "",
         "Flash Dosya Yükleme Adres:  7 Sonuç:Tamam                         d"},
        {"two-digit address", "Set Parametre", 42, 2, 0, "",
         "Set Parametre       Adres: 42 Sonuç:Parametre Hatası              d"},
        {"three-digit address", "Sektor Silindi", 255, 14, 0, "",
         "Sektor Silindi      Adres:255 Sonuç:Bağlantı Kopuk                d"},
        {"address 1000 keeps its last three digits", "FIFO Resetlendi", 1000, 0, 0, "",
         "FIFO Resetlendi     Adres:000 Sonuç:Tamam                         d"},
        {"result text of 31 characters keeps 30", "IT Yüklendi", 3, 3, 0, "",
         "IT Yüklendi         Adres:  3 Sonuç:EEProm/Flash Programlama Hatasd"},
        {"result text of exactly 30 characters", "IT Yüklendi", 3, 129, 1, "",
         "IT Yüklendi         Adres:  3 Sonuç:Check the ZET Hardware Versiond"},
        {"English result with the run mode, fixed words stay Turkish", "Set RealTimeClock", 9, 0, 1, "OffSM",
         "Set RealTimeClock   Adres:  9 Sonuç:OffSM - Ok                    d"},
    };
    for (const auto& c : cases) {
        g.languageIndex = c.language;
        // Set anew for every row, so no mode text is carried over to the next one. The mode counts
        // towards the 30 columns of the result: "OffSM - Ok" takes 10 and leaves 20 blanks.
        g.TerminalModeText = c.modeText;
        EXPECT_EQ(OperationLogLine(g, c.operation, c.address, c.code, "d"), c.expected) << c.name;
    }
}

TEST_F(OperationLog, TurkishLettersTakeOneColumnEach) {
    const std::string line = OperationLogLine(g, "Çğıİöşü ÇĞIİÖŞÜ çğıöşü", 1, 0, "");
    // The name has 22 characters, so its last two are cut, and 20 plus the 6 of "Adres:" make 26.
    // Counting UTF-8 bytes instead would cut the name much earlier.
    EXPECT_EQ(utf8Left(line, 26), "Çğıİöşü ÇĞIİÖŞÜ çğıöAdres:");
    // In the file every character is one byte, so the columns line up there too.
    LogOperation(g, "Çğıİöşü ÇĞIİÖŞÜ çğıöşü", 1, 0, "");
    const std::string stamp = "01.01.2025 00:00:00 -> ";
    // The stamp is 23 bytes long, so "Adres:" has to start at byte 43 of the file.
    EXPECT_EQ(logBytes().substr(stamp.size() + 20, 6), "Adres:");
}

TEST_F(OperationLog, AppendWritesTimeStampArrowTextAndCrLfIn1254) {
    // 9999 milliseconds make 07:08:09.999. The stamp shows second 09, so the fraction is dropped
    // and not rounded up.
    clock.setWall(std::chrono::sys_days{std::chrono::year{2024} / 3 / 5} + std::chrono::hours(7) +
                  std::chrono::minutes(8) + std::chrono::milliseconds(9999));
    AppendLog(g, "Paket gönderildi: AA 05");
    EXPECT_EQ(logBytes(), "05.03.2024 07:08:09 -> Paket g\xF6nderildi: AA 05\r\n");
}

TEST_F(OperationLog, AppendAddsToTheEndOfAnExistingLog) {
    writeFileBytes(g.home.operationLog(), "earlier line\r\n");
    AppendLog(g, "one");
    clock.advance(std::chrono::seconds(61));
    AppendLog(g, "two");
    EXPECT_EQ(logBytes(), "earlier line\r\n01.01.2025 00:00:00 -> one\r\n01.01.2025 00:01:01 -> two\r\n");
}

TEST_F(OperationLog, LogOperationWritesTheExampleLineToTheFile) {
    LogOperation(g, "BIOS Yüklendi", 5, 0, "C:\\Bios\\zet.zet");
    EXPECT_EQ(logBytes(),
              "01.01.2025 00:00:00 -> BIOS Y\xFCklendi       Adres:  5 Sonu\xE7:Tamam                         "
              "C:\\Bios\\zet.zet\r\n");
}

TEST_F(OperationLog, FirstFailedLineIsReportedOnceNamingTheFile) {
    // createFolders() is not called for this home, so its folder does not exist and every append
    // fails.
    ProjectGlobals unwritable{DataHome::inFolder(dir.path() / "missing"), clock};
    std::vector<std::string> reports;
    unwritable.onFirstLogFailure = [&](const std::string& text) { reports.push_back(text); };

    AppendLog(unwritable, "lost one");
    LogOperation(unwritable, "BIOS Yüklendi", 5, 0, "");
    AppendLog(unwritable, "lost three");

    // Three lines were lost but only the first is reported, so a lasting fault does not bring a
    // message with each line.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(unwritable.home.operationLog().string()), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("No such file or directory"), std::string::npos) << reports[0];
    EXPECT_TRUE(unwritable.logFailureReported);
    // A failed append must not create the missing folder on its own.
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
}

TEST_F(OperationLog, ALogThatIsNoRegularFileIsNeverWaitedForOrReplacedAndIsReportedOnce) {
    // This first set only tells how many kinds there are. Each round makes a fresh set in its own
    // home and takes the k-th, so no round meets what an earlier one left behind.
    const std::size_t kinds = test::makeSpecialTargets(dir.path()).size();
    for (std::size_t k = 0; k < kinds; ++k) {
        ProjectGlobals other{DataHome::inFolder(dir.path() / ("home" + std::to_string(k))), clock};
        other.home.createFolders();
        test::SpecialTarget target = test::makeSpecialTargets(other.home.operationLog().parent_path())[k];
        if (target.kind == "folder") continue;  // a folder in its place is no case of its own here
        // A rename keeps the file's kind, so a FIFO is still a FIFO under the log's name. The
        // targets are made in the log's own folder because a rename cannot cross file systems.
        fs::rename(target.path, other.home.operationLog());
        // The expected message and the check of the target below both go by this path, so it has
        // to follow the rename.
        target.path = other.home.operationLog();
        std::vector<std::string> reports;
        other.onFirstLogFailure = [&](const std::string& text) { reports.push_back(text); };
        AppendLog(other, "lost one");  // a FIFO without a reader would hold an ordinary open until one came
        AppendLog(other, "lost two");
        ASSERT_EQ(reports.size(), 1u) << target.kind;
        EXPECT_NE(reports[0].find(target.path.string() + ": " + target.problem), std::string::npos) << reports[0];
        std::string what;
        // Checked after both appends, since even a reported failure must not have replaced or
        // altered the target.
        EXPECT_TRUE(test::specialTargetIntact(target, what)) << target.kind << ": " << what;
    }
}

TEST_F(OperationLog, FailedLineWithoutAListenerIsDroppedQuietly) {
    ProjectGlobals unwritable{DataHome::inFolder(dir.path() / "missing"), clock};
    // No listener is set, so the append has to manage without one; the failure is still marked as
    // reported.
    AppendLog(unwritable, "lost");
    EXPECT_TRUE(unwritable.logFailureReported);
}

TEST_F(OperationLog, WorkingLogNeverCallsTheFailureListener) {
    int calls = 0;
    g.onFirstLogFailure = [&](const std::string&) { ++calls; };
    AppendLog(g, "fine");
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(g.logFailureReported);
}

}  // namespace
}  // namespace zet
