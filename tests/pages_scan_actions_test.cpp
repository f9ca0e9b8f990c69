// The scan list's service actions against simulated terminals on a virtual clock: which actions a
// row offers, what each one leaves in the terminal and in the operation log, the waits, the retry
// question, Stop, and the files refused before anything is sent. Also the QC error-code file reader.

#include <gtest/gtest.h>

#include "core/formats/QcErrorCodes.h"
#include "core/pages/network/ScanListActions.h"
#include "core/shell/CodePage1254.h"
#include "core/shell/UDil.h"
#include "sim/SimSerialLine.h"
#include "sim/state/BiosImage.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;

// A row as the scan leaves it, at a fixed address and rate. An empty version gives an identity of
// one space instead of an empty text; otherwise the version is put into the terminal's own
// identity form.
ScanRow rowOf(const std::string& state, const std::string& hw, const std::string& sw) {
    ScanRow row;
    row.address = 5;
    row.baud = 115200;
    row.state = state;
    row.hardwareIdentity = hw.empty() ? " " : sim::identityText("KEYZET", hw);
    row.softwareIdentity = sw.empty() ? " " : sim::identityText("BIOS", sw);
    return row;
}

TEST(ScanListPopup, EnablesTheActionsEachRowTakes) {
    test::TempDir dir;
    VirtualClock clock;
    // Keeps using the folder and the clock, so it has to be declared after both of them.
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    struct Case {
        const char* state;
        const char* hw;
        const char* sw;
        PopupEnabling expected;  // parameter1..4, bios, qcErrorCodes
    };
    const char* running = "Çalışıyor";
    const char* setup = "Setup Modunda";
    // For a running 5.0, parameters 1 and 2 appear with software 5.21 and parameters 3 and 4 with
    // 5.41; 5.20 and 5.40 lie just below those limits. A 4.0 gets no action even with 5.41. A
    // terminal in setup mode has no identity and is offered the BIOS load alone, and the conflict
    // and CRC states get nothing.
    const Case cases[] = {
        {running, "5.0", "5.20", {false, false, false, false, true, true}},
        {running, "5.0", "5.21", {true, true, false, false, true, true}},
        {running, "5.0", "5.40", {true, true, false, false, true, true}},
        {running, "5.0", "5.41", {true, true, true, true, true, true}},
        {running, "2.1", "2.20", {false, false, false, false, true, true}},
        {running, "4.0", "5.41", {false, false, false, false, false, false}},
        {setup, "", "", {false, false, false, false, true, false}},
        {"Adres Çakışması", "", "", {}},
        {"CRC Hatası", "5.0", "5.41", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(popupEnablingOf(g, rowOf(c.state, c.hw, c.sw)), c.expected) << c.state << " " << c.hw << "/" << c.sw;

    // The state texts are those of the language the scan ran in.
    g.languageIndex = 1;
    // With the index at 1 the English texts must be recognised. The row is compared by its text,
    // so both must come from the same language.
    EXPECT_TRUE(popupEnablingOf(g, rowOf("Setup Mode", "", "")).bios);
    EXPECT_TRUE(popupEnablingOf(g, rowOf("Running", "5.0", "5.41")).parameter4);
}

TEST(ScanListPopup, InputBoxValuesAreWholeNumbersInRange) {
    struct Case { const char* text; std::optional<std::uint16_t> p1; std::optional<std::uint8_t> p4; };
    // 256 separates the two: it fits the 16 bits of parameter 1 but not the 8 bits of parameter 4.
    // 65536 is refused instead of wrapping round to 0, and no part of "12a" or "1e3" is taken as a
    // number.
    const Case cases[] = {
        {"0", 0, 0},           {"255", 255, 255},        {"256", 256, std::nullopt},
        {"65535", 65535, std::nullopt}, {"65536", std::nullopt, std::nullopt}, {"-1", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt}, {"12a", std::nullopt, std::nullopt}, {"1e3", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parameter1FromText(c.text), c.p1) << c.text;
        EXPECT_EQ(parameter4FromText(c.text), c.p4) << c.text;
    }
}

TEST(QcErrorCodeFiles, MakeOneEntryOf20CharactersPerLine) {
    struct Case { std::string bytes; std::vector<std::string> entries; int lines; };
    const std::string blank(20, ' ');
    const Case cases[] = {
        {"ONE\r\nTWO\r\n", {"ONE" + std::string(17, ' '), "TWO" + std::string(17, ' '), blank}, 2},
        {"ONE\nTWO", {"ONE" + std::string(17, ' '), "TWO" + std::string(17, ' ')}, 2},
        {"ONE\rTWO\r", {"ONE" + std::string(17, ' '), "TWO" + std::string(17, ' ')}, 2},
        {"\n\nX\n", {blank, blank, "X" + std::string(19, ' ')}, 3},
        {"123456789012345678901234\n", {"12345678901234567890"}, 1},
        // UTF-8 (with its mark) becomes the terminal's code page 1254; 1254 bytes stay as they are.
        {"\xEF\xBB\xBF" "Çıkış\n", {cp1254FromUtf8("Çıkış") + std::string(15, ' ')}, 1},
        {"\xC7\xFD" "k\n", {"\xC7\xFD" "k" + std::string(17, ' ')}, 1},
    };
    for (const Case& c : cases) {
        const QcErrorCodeFile file = parseQcErrorCodes(c.bytes);
        EXPECT_EQ(file.problem, QcFileProblem::None);
        EXPECT_EQ(file.lineCount, c.lines) << c.bytes;
        for (std::size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(file.entries[i], c.entries[i]) << c.bytes << " " << i;
        for (const std::string& entry : file.entries) EXPECT_EQ(entry.size(), kQcEntryLength);
    }
}

// Windows' "Unicode" files: UTF-16 with its mark, either byte order, read as the text they hold.
TEST(QcErrorCodeFiles, DecodeUtf16WithItsByteOrderMark) {
    const std::string little("\xFF\xFE" "\xC7\x00" "a\0" "\x31\x01" "\r\0\n\0" "B\0", 14);
    const std::string big("\xFE\xFF" "\x00\xC7" "\0a" "\x01\x31" "\0\r\0\n" "\0B", 14);
    for (const std::string& bytes : {little, big}) {
        const QcErrorCodeFile file = parseQcErrorCodes(bytes);
        EXPECT_EQ(file.problem, QcFileProblem::None);
        EXPECT_EQ(file.lineCount, 2);
        EXPECT_EQ(file.entries[0], "\xC7" "a" "\xFD" + std::string(17, ' ')) << "Ça\u0131 in code page 1254";
        EXPECT_EQ(file.entries[1], "B" + std::string(19, ' '));
    }
    // A character from outside the Basic Multilingual Plane (a surrogate pair) has no 1254 byte.
    EXPECT_EQ(parseQcErrorCodes(std::string("\xFF\xFE" "\x3D\xD8\x00\xDE" "x\0", 8)).entries[0],
              "?x" + std::string(18, ' '));
}

// Files that would blank the table or fill it with bytes that are no text: refused, nothing taken.
TEST(QcErrorCodeFiles, RefuseAFileWithoutTextLines) {
    const struct {
        const char* name;
        std::string bytes;
        QcFileProblem problem;
    } cases[] = {
        {"empty", "", QcFileProblem::NoText},
        {"line ends only", "\r\n\r\n\n", QcFileProblem::NoText},
        {"blank lines", "   \r\n                        \r\n", QcFileProblem::NoText},
        {"a UTF-8 mark alone", "\xEF\xBB\xBF\r\n", QcFileProblem::NoText},
        {"a UTF-16 mark alone", "\xFF\xFE", QcFileProblem::NoText},
        {"text past the 20th character only", std::string(20, ' ') + "Motor\r\n", QcFileProblem::NoText},
        {"binary", std::string("\x7F" "ELF\x02\x01\x01\0\0\0\n", 11), QcFileProblem::NotText},
        {"UTF-16 without its mark", std::string("M\0o\0t\0o\0r\0\r\0\n\0", 14), QcFileProblem::NotText},
        {"UTF-16 of an odd length", std::string("\xFF\xFE" "M\0o", 5), QcFileProblem::NotText},
        {"UTF-16 with a lone surrogate", std::string("\xFF\xFE" "\x00\xDC" "M\0", 6), QcFileProblem::NotText},
        {"UTF-16 with a NUL character", std::string("\xFF\xFE" "M\0\0\0", 6), QcFileProblem::NotText},
    };
    for (const auto& c : cases) {
        const QcErrorCodeFile file = parseQcErrorCodes(c.bytes);
        EXPECT_EQ(file.problem, c.problem) << c.name;
        for (const std::string& entry : file.entries) EXPECT_EQ(entry, std::string(20, ' ')) << c.name;
    }
}

TEST(QcErrorCodeFiles, Take99LinesAndRefuse100) {
    std::string lines;
    for (int i = 0; i < 99; ++i) lines += "E" + std::to_string(i) + "\r\n";
    const QcErrorCodeFile ninetyNine = parseQcErrorCodes(lines);
    EXPECT_EQ(ninetyNine.problem, QcFileProblem::None);
    // The 99th line lands in slot 98, the last one a file can fill.
    EXPECT_EQ(ninetyNine.entries[98].substr(0, 3), "E98");
    EXPECT_EQ(ninetyNine.entries[99], std::string(20, ' '));
    // The 100th line has no line end here and is still counted, so the limit cannot be passed by
    // leaving the end off.
    EXPECT_EQ(parseQcErrorCodes(lines + "E99").problem, QcFileProblem::TooLarge);
    EXPECT_EQ(parseQcErrorCodes(lines + "\r\n").problem, QcFileProblem::TooLarge) << "an empty 100th line counts";
}

class ScanActionsTest : public ::testing::Test {
protected:
    ScanActionsTest() {
        // Maps port 1 to the simulated device, so opening that port reaches the simulated line and
        // no real hardware.
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
    }
    // Returns the terminal held by the line, so changes made through the reference take effect at
    // once. Without a version the terminal keeps the default one of its model.
    sim::SimTerminal& add(sim::Model model, std::uint8_t address, const std::string& sw = {}) {
        sim::TerminalState t = sim::defaultTerminal(model, address, 115200);
        if (!sw.empty()) t.softwareIdentity = sim::identityText("BIOS", sw);
        return line.add(t);
    }
    std::filesystem::path file(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const auto path = dir.path() / name;
        test::writeFileBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    std::filesystem::path textFile(const std::string& name, const std::string& bytes) {
        const auto path = dir.path() / name;
        test::writeFileBytes(path, bytes);
        return path;
    }
    // Writes to the same name each time, so a test has one 5.0 image at a time. The version is
    // built into the image and is what the terminal reports once it runs the new BIOS.
    std::filesystem::path biosFile50(const std::string& version) {
        return file("bios50.zet", sim::biosFileBytes(sim::makeBiosImage50(version), sim::kBiosLayout50));
    }
    std::vector<std::string> logLines() const { return test::logLinesOf(g.home.operationLog()); }
    // Asks over the line instead of looking into the simulated state, so it also proves that the
    // terminal answers again after a load. The answer is left in g.result.
    std::string softwareOf(std::uint8_t address) {
        EXPECT_EQ(zet.ReadIdentity(address), 0);
        return g.result.softwareIdentity;
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET zet{g, opener};
    ZET50LowLevel channels{g, opener};
    test::ScriptedUi ui;
};

TEST_F(ScanActionsTest, ParametersOneAndFourAreWrittenAndLogged) {
    sim::SimTerminal& t = add(sim::Model::Zet50, 5, "5.41");
    // Four different starting values, so a write that touched a neighbouring parameter would show.
    t.state().basic.parameters = {1111, 22, 3333, 4};
    ASSERT_EQ(zet.PreparePort(), 0);
    // The largest value 16 bits can hold.
    EXPECT_EQ(setRowParameter1(zet, 5, 65535), 0);
    EXPECT_EQ(setRowParameter4(zet, 5, 200), 0);
    const sim::CounterParameters& p = t.state().basic.parameters;
    EXPECT_EQ(p.p1, 65535);
    EXPECT_EQ(p.p2, 22) << "kept";
    EXPECT_EQ(p.p3, 3333) << "kept";
    EXPECT_EQ(p.p4, 200);
    const auto lines = logLines();
    ASSERT_EQ(lines.size(), 2u);
    // The log has fixed columns: the action is padded to 20 characters and the address to 3, so
    // the address 5 has two spaces before it.
    EXPECT_EQ(lines[0], "Set Parametre1      Adres:  5 Sonuç:Single - Tamam                Parametre 1:65535");
    EXPECT_EQ(lines[1], "Set Parametre4      Adres:  5 Sonuç:Single - Tamam                Parametre 4:200");
}

TEST_F(ScanActionsTest, ClockIsSetLoggedAndReadBack) {
    add(sim::Model::Zet50, 5);
    // Sets the virtual wall clock, so the year in the answer is known in advance and does not
    // depend on the day of the run.
    clock.setWall(std::chrono::sys_days{std::chrono::year{2026} / 12 / 15} + 9h + 30min);
    ASSERT_EQ(zet.PreparePort(), 0);
    const ClockOutcome outcome = setRowClock(zet, 5);
    EXPECT_EQ(outcome.result, 0);
    EXPECT_NE(outcome.dateTime.find("2026"), std::string::npos) << outcome.dateTime;
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0].rfind("Set RealTimeClock   Adres:  5 Sonuç:", 0), 0u) << logLines()[0];

    // Nobody at 6: the result is logged and no date comes back.
    const ClockOutcome missing = setRowClock(zet, 6);
    EXPECT_EQ(missing.result, kResultNoAnswer);
    EXPECT_TRUE(missing.dateTime.empty());
    EXPECT_EQ(logLines().size(), 2u);
}

TEST_F(ScanActionsTest, BiosLoadIntoASetupModeTerminalRunsItAfterTheResetWait) {
    sim::SimTerminal& t = add(sim::Model::Zet50, 12);
    t.state().setupMode = true;
    const auto path = biosFile50("5.60");
    const auto start = clock.elapsed();
    const LoadOutcome outcome = loadBios({zet, channels, g, ui}, 12, BiosGeneration::Zet50, path);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_TRUE(outcome.reachedTerminal);
    EXPECT_FALSE(t.state().setupMode);
    EXPECT_EQ(softwareOf(12), "BIOS    5.60        ");
    EXPECT_GE(clock.elapsed() - start, 100 * 35ms) << "the terminal gets its time to reset";
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"ZET Sıfırlanıyor", "Bios Yükleniyor", "Bios Yüklemesi Tamamlandı"}));
    EXPECT_EQ(ui.progressSeen.back().bytesDone, 865u * 64);
    EXPECT_EQ(ui.progressSeen.back().percent, 100);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_TRUE(ui.messages.empty());
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], "Bios Yükle (AğTara) Adres: 12 Sonuç:Single - Tamam                " + path.string());
}

TEST_F(ScanActionsTest, TwoOneBiosLoadRunsAndWritesNoLogLine) {
    add(sim::Model::Zet21, 7);
    const auto path = file("bios21.zet", sim::biosFileBytes(sim::makeBiosImage21("2.30"), sim::kBiosLayout21));
    EXPECT_TRUE(loadBios({zet, channels, g, ui}, 7, BiosGeneration::Zet21, path).succeeded());
    EXPECT_EQ(softwareOf(7), "BIOS    2.30        ");
    EXPECT_EQ(ui.progressSeen.back().bytesDone, 80u * 64);
    EXPECT_TRUE(logLines().empty());
}

TEST_F(ScanActionsTest, ATerminalThatStopsAnsweringGetsTheRetryQuestionNotAnEndlessLoop) {
    sim::SimTerminal& t = add(sim::Model::Zet50, 5);
    // Flags left behind by another page: a Cancel and an automatic retry.
    g.abortFlag = 1;
    g.autoRetry = 1;
    ui.onProcessEvents = [&] {
        if (g.sentCount > 300) t.faults().requestLossRate = 1;
    };
    ui.answers = {true, false};  // retry once, then give up
    const LoadOutcome outcome = loadBios({zet, channels, g, ui}, 5, BiosGeneration::Zet50, biosFile50("5.60"));
    EXPECT_EQ(outcome.result, kResultNoAnswer);
    EXPECT_FALSE(outcome.stopped);
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].text, "Hata oluştu... Tekrar et?");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Bağlantı Kopuk");
    EXPECT_NE(ui.statuses.back(), "Bios Yüklemesi Tamamlandı");
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0].rfind("Bios Yükle (AğTara) Adres:  5 Sonuç:Bağlantı Kopuk      ", 0), 0u) << logLines()[0];
}

TEST_F(ScanActionsTest, StopEndsABiosLoadAfterTheCurrentBlockAndLogsTheCancel) {
    sim::SimTerminal& t = add(sim::Model::Zet50, 5);
    int blocks = 0;
    ui.onProcessEvents = [&] {
        if (g.sentCount > 1 && ++blocks == 400) ui.stop = true;
    };
    const LoadOutcome outcome = loadBios({zet, channels, g, ui}, 5, BiosGeneration::Zet50, biosFile50("5.60"));
    EXPECT_TRUE(outcome.stopped);
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_LT(g.sentCount, 500);
    EXPECT_EQ(g.abortFlag, 0) << "no Cancel is left for the next load";
    EXPECT_EQ(ui.statuses.back(), "İşlem İptal Edildi");
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("Sonuç:İşlem İptal Edildi"), std::string::npos) << logLines()[0];
    (void)t;
}

TEST_F(ScanActionsTest, ATerminalThatNeverComesBackAfterTheLastBlockIsNotASuccess) {
    sim::SimTerminal& t = add(sim::Model::Zet50, 5);
    t.faults().unplugAfterRequests = 1 + 865;  // the restart and every block are answered, no ping
    const LoadOutcome outcome = loadBios({zet, channels, g, ui}, 5, BiosGeneration::Zet50, biosFile50("5.60"));
    EXPECT_EQ(outcome.result, kResultNoAnswer);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Bağlantı Kopuk");
    EXPECT_NE(ui.statuses.back(), "Bios Yüklemesi Tamamlandı");
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_NE(logLines()[0].find("Sonuç:Bağlantı Kopuk"), std::string::npos);
}

TEST_F(ScanActionsTest, BadFilesAreRefusedBeforeAnythingIsSent) {
    add(sim::Model::Zet50, 5);
    add(sim::Model::Zet21, 7);
    const auto image50 = biosFile50("5.60");
    const auto empty = file("empty.zet", {});
    const auto huge = file("huge.bin", std::vector<std::uint8_t>(kFileReadLimit + 1, 0x11));
    std::string hundredLines;
    for (int i = 0; i < 100; ++i) hundredLines += "E\r\n";
    const auto qc100 = textFile("qc100.txt", hundredLines);
    struct Case { const char* what; std::function<LoadOutcome()> run; std::uint8_t result; };
    const Case cases[] = {
        {"missing BIOS",
         [&] { return loadBios({zet, channels, g, ui}, 5, BiosGeneration::Zet50, dir.path() / "none.zet"); },
         130},
        {"empty BIOS", [&] { return loadBios({zet, channels, g, ui}, 5, BiosGeneration::Zet50, empty); }, 130},
        {"5.0 image for a 2.1",
         [&] { return loadBios({zet, channels, g, ui}, 7, BiosGeneration::Zet21, image50); },
         131},
        {"folder as BIOS", [&] { return loadBios({zet, channels, g, ui}, 5, BiosGeneration::Zet50, dir.path()); }, 130},
        {"missing IT", [&] { return loadInterpreterTable({zet, channels, g, ui}, 5, dir.path() / "none.it"); }, 130},
        {"empty IT", [&] { return loadInterpreterTable({zet, channels, g, ui}, 5, empty); }, 130},
        {"IT above 122,880 bytes", [&] { return loadInterpreterTable({zet, channels, g, ui}, 5, huge); }, 131},
        {"missing QC", [&] { return loadQcErrorCodes({zet, channels, g, ui}, 5, dir.path() / "none.txt"); }, 130},
        {"QC of 100 lines", [&] { return loadQcErrorCodes({zet, channels, g, ui}, 5, qc100); }, 131},
    };
    for (const Case& c : cases) {
        ui.messages.clear();
        const LoadOutcome outcome = c.run();
        EXPECT_EQ(outcome.result, c.result) << c.what;
        EXPECT_FALSE(outcome.reachedTerminal) << c.what;
        EXPECT_EQ(ui.messages.size(), 1u) << c.what;
    }
    EXPECT_EQ(g.sentCount, 0);
    EXPECT_EQ(ui.messages.back().text, "Dosya yüklenemeyecek kadar büyük");
}

TEST_F(ScanActionsTest, ItLoadWritesTheTableRestartsTheTerminalAndLogs) {
    sim::SimTerminal& t = add(sim::Model::Zet50, 5);
    std::vector<std::uint8_t> table(1000);
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = static_cast<std::uint8_t>(i * 7 + 1);
    const std::string version = "IT 2.00 2026.12.15  ";
    std::copy(version.begin(), version.end(), table.begin());
    const auto path = file("table.it", table);
    const LoadOutcome outcome = loadInterpreterTable({zet, channels, g, ui}, 5, path);
    EXPECT_TRUE(outcome.succeeded());
    for (std::size_t i = 0; i < table.size(); ++i) ASSERT_EQ(t.state().memory.flash[0x4500 + i], table[i]) << i;
    // The last block was padded with zeros up to its 64 bytes.
    EXPECT_EQ(t.state().memory.flash[0x4500 + 1000], 0);
    EXPECT_EQ(t.state().memory.flash[0x4500 + 1023], 0);
    EXPECT_TRUE(t.state().memory.biosLoaderListening()) << "restarted";
    EXPECT_EQ(zet.ReadItVersion(5), 0);
    EXPECT_EQ(g.result.itVersion, version);
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Flash Sektörleri Siliniyor", "IT Dosyası Yükleniyor"}));
    EXPECT_EQ(ui.progressSeen.back().percent, 0) << "the restart wait counts from the start";
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0], "IT Yükle (AğTara)   Adres:  5 Sonuç:Single - Tamam                " + path.string());
}

TEST_F(ScanActionsTest, ItLoadAsksOnAFailedBlockAndStopNeverRestartsATableWithHoles) {
    sim::SimTerminal& t = add(sim::Model::Zet50, 5);
    const auto path = file("table.it", std::vector<std::uint8_t>(640, 0x42));
    // Block 3 is lost once: the question is asked, Yes writes it again.
    int writes = 0;
    ui.onProcessEvents = [&] { t.faults().requestLossRate = ++writes == 3 ? 1 : 0; };
    ui.answers = {true};
    EXPECT_TRUE(loadInterpreterTable({zet, channels, g, ui}, 5, path).succeeded());
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].title, "Onay");
    EXPECT_EQ(ui.questions[0].text, "Hata oluştu... Kaldığı yerden devam?");

    // Stop after the fourth block: no restart, the cancel is logged.
    sim::SimTerminal& other = add(sim::Model::Zet50, 6);
    writes = 0;
    ui.onProcessEvents = [&] { ui.stop = ++writes == 4; };
    const LoadOutcome stopped = loadInterpreterTable({zet, channels, g, ui}, 6, path);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_FALSE(other.state().memory.biosLoaderListening()) << "not restarted";
    EXPECT_EQ(other.state().memory.flash[0x4500 + 4 * 64], 0xFF) << "nothing after the fourth block";
    EXPECT_NE(logLines().back().find("İşlem İptal Edildi"), std::string::npos);
}

TEST_F(ScanActionsTest, QcErrorCodesGoToEepromFrom256AndSayDone) {
    sim::SimTerminal& t = add(sim::Model::Zet50, 5);
    std::string lines;
    for (int i = 0; i < 99; ++i) lines += "Hata " + std::to_string(i) + (i == 3 ? " Çok uzun bir hata metni" : "") + "\n";
    const auto path = textFile("qc.txt", lines);
    const LoadOutcome outcome = loadQcErrorCodes({zet, channels, g, ui}, 5, path);
    EXPECT_TRUE(outcome.succeeded());
    const auto entry = [&](int i) {
        const std::size_t at = 256 + 20 * static_cast<std::size_t>(i);
        return std::string(t.state().memory.flash.begin() + static_cast<std::ptrdiff_t>(at),
                           t.state().memory.flash.begin() + static_cast<std::ptrdiff_t>(at + 20));
    };
    EXPECT_EQ(entry(0), "Hata 0" + std::string(14, ' '));
    EXPECT_EQ(entry(3), cp1254FromUtf8("Hata 3 Çok uzun bir "));
    EXPECT_EQ(entry(99), std::string(20, ' '));
    EXPECT_EQ(ui.progressSeen.back().percent, 0);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].title, "Bilgi");
    EXPECT_EQ(ui.messages[0].text, "KK Hata Kodu Yüklemesi Tamamlandı");
    EXPECT_EQ(ui.statuses.back(), "KK Hata Kodu Yüklemesi Tamamlandı");
    ASSERT_EQ(logLines().size(), 1u);
    EXPECT_EQ(logLines()[0].rfind("KK Hata Yükle(AğTaraAdres:  5 Sonuç:Single - Tamam", 0), 0u) << logLines()[0];

    // One line more does not fit: nothing is written.
    const int before = g.sentCount;
    EXPECT_EQ(loadQcErrorCodes({zet, channels, g, ui}, 5, textFile("qc100.txt", lines + "Hata 99\n")).result,
              kResultFileTooLarge);
    EXPECT_EQ(g.sentCount, before);
}

TEST_F(ScanActionsTest, RowPortOpensAtTheRowsRate) {
    ScanRow row = rowOf("Çalışıyor", "2.1", "2.20");
    // A rate different from the fixture's usual 115200, so the port must follow the row and not a
    // default.
    row.baud = 19200;
    EXPECT_EQ(prepareRowPort(zet, row), 0);
    EXPECT_EQ(g.baudIndex, 1);
    // The setting and the port actually opened are checked separately: the first could change
    // without the port being opened again.
    EXPECT_EQ(zet.openedBaudIndex(), 1);
    row.baud = 12345;
    // A rate outside the supported list is refused as wrong input instead of being replaced by a
    // near one.
    EXPECT_EQ(prepareRowPort(zet, row), kResultIncorrectInput);
}

}  // namespace
}  // namespace zet
