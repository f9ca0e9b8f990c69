// The memory tests against simulated terminals on a virtual clock: each passes on a good terminal and
// puts back what it kept; a "no" sends nothing; a memory that does not hold fails with its text and
// keeps the test bytes; the full flash test restores its backup on every way out once it erased, logs
// its steps and saves the backup file; the full FRAM test waits for the power cycle. A scripted
// terminal answers the FRAM test with the terminal's own error codes.

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <iterator>

#include "core/pages/hwtest/MemoryTests.h"
#include "core/pages/hwtest/TestRun.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/UDil.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedPort.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Bytes in front of the command code in a request frame, which makes it the index of that code.
constexpr std::size_t kFrameHeader = 5;
// These are the addresses of the two terminals on the line, not model numbers.
constexpr std::uint8_t kZet50 = 5;
constexpr std::uint8_t kZet21 = 7;

// Lets a test change a terminal just before a request reaches it (a cell that loses its value, a block
// that will not program): `before` gets each written frame.
class HookedLine final : public SerialLine {
public:
    // The hook is kept by reference to the opener's member, not copied. A test can therefore set,
    // replace or clear it long after the port was opened, but the opener has to outlive every line
    // it wrapped.
    HookedLine(std::unique_ptr<SerialLine> inner, std::function<void(std::span<const std::uint8_t>)>& before)
        : inner_(std::move(inner)), before_(before) {}
    std::size_t write(std::span<const std::uint8_t> bytes) override {
        // The hook runs ahead of the inner write so that the terminal already meets the changed
        // memory when it handles this very request. An empty hook is skipped.
        if (before_) before_(bytes);
        return inner_->write(bytes);
    }
    std::size_t queued() override { return inner_->queued(); }
    bool waitReadable(Clock::time_point deadline) override { return inner_->waitReadable(deadline); }
    std::optional<std::size_t> read(std::span<std::uint8_t> into) override { return inner_->read(into); }
    void flushInput() override { inner_->flushInput(); }
    bool lost() const override { return inner_->lost(); }

private:
    std::unique_ptr<SerialLine> inner_;
    std::function<void(std::span<const std::uint8_t>)>& before_;
};

class HookedOpener final : public SerialOpener {
public:
    explicit HookedOpener(SerialOpener& inner) : inner_(inner) {}
    OpenResult open(const std::string& device, std::uint32_t baud) override {
        OpenResult r = inner_.open(device, baud);
        // A failed open has no line to wrap and goes back to the caller unchanged, with whatever
        // else the result carries.
        if (r.line) r.line = std::make_unique<HookedLine>(std::move(r.line), before);
        return r;
    }
    std::function<void(std::span<const std::uint8_t>)> before;

private:
    SerialOpener& inner_;
};

// The frame must be at least six bytes long, since the length is not checked here.
std::uint8_t commandOf(std::span<const std::uint8_t> frame) { return frame[kFrameHeader]; }

std::vector<std::string> messages(const test::ScriptedUi& ui) {
    std::vector<std::string> texts;
    for (const auto& m : ui.messages) texts.push_back(m.text);
    return texts;
}

// Two terminals share one simulated line. The tests change their memory directly, through the
// state or through the opener's hook, and compare it after a run with what they put there.
class MemoryTestSim : public ::testing::Test {
protected:
    MemoryTestSim() {
        g.portMap.set(1, sim::kSimulatedDevice);
        zet50 = &line.add(sim::defaultTerminal(sim::Model::Zet50, kZet50, 115200));
        zet21 = &line.add(sim::defaultTerminal(sim::Model::Zet21, kZet21, 115200));
        // The port is open before a test body starts, so its line is already wrapped when the test
        // sets opener.before.
        EXPECT_EQ(port.OpenPort(1, kBaudIndex115200), 0);
        // One yes, enough for the single question of one run. A test with several runs replaces
        // the window and sets the answer anew, because a window without answers says No.
        ui.answers = {true};
    }
    sim::MemoryState& memory() { return zet50->state().memory; }
    Bytes flash() { return Bytes(memory().flash.begin(), memory().flash.end()); }
    std::vector<std::string> logLines() const { return test::logLinesOf(g.home.operationLog()); }
    std::string logLine(const std::string& operation, std::uint8_t code = 0) const {
        return OperationLogLine(g, operation, kZet50, code, "");
    }
    std::string text(const TextPair& pair) const { return g.text(pair); }
    // The qualified name is needed: inside the class this member hides the free function of the
    // same name.
    std::vector<std::string> messages() const { return zet::messages(ui); }
    std::size_t commandCount(const sim::SimTerminal& t, std::uint8_t code) const {
        return static_cast<std::size_t>(std::count(t.commandsTaken().begin(), t.commandsTaken().end(), code));
    }
    // A flash that is not a pattern the test could write by chance, the password in sector 0.
    void fillFlash() {
        // The term i / 251 shifts the pattern so that it does not repeat every 256 bytes: byte 0
        // is 0, while byte 256 is (1792 + 1) & 0xFF = 1. A block put back at the wrong address
        // would otherwise look right.
        for (std::size_t i = 0; i < memory().flash.size(); ++i) memory().flash[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
        memory().flash[0] = '4';
        memory().flash[1] = '2';
        memory().flash[2] = 0;
    }
    // Stops the run once the phase with this text has begun.
    void stopDuring(const TextPair& phase) {
        // The phase is captured by reference and must live as long as the hook, which the UDil
        // texts do. Stop is set and never taken back here, so the restore that follows runs with
        // it still set.
        ui.onProcessEvents = [this, &phase] {
            if (!ui.statuses.empty() && ui.statuses.back() == text(phase)) ui.stop = true;
        };
    }
    // Makes the n-th flash write of the run (1 = the first) meet a block that is not erased.
    void spoilFlashWrite(std::size_t n) {
        // The counter lives in the closure, so each call of this method starts counting at zero.
        // It passes n once, so later writes, such as those of a restore, are left alone.
        opener.before = [this, n, seen = std::size_t{0}](std::span<const std::uint8_t> frame) mutable {
            if (commandOf(frame) != cmd::kWriteFlash || ++seen != n) return;
            // The block number follows from the count, which holds only while the run writes from
            // address 0 upwards without gaps: n = 101 gives 100 * 64 = 6400. The zeros arrive
            // after the erase and just before the write; programming flash cannot turn them back
            // into ones.
            std::fill_n(memory().flash.begin() + static_cast<std::ptrdiff_t>((n - 1) * kFullFlashBlock), kFullFlashBlock, 0);
        };
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener simOpener{line, clock};
    // The order of these members matters: the opener wraps simOpener, and port and channels are
    // built from it. They are destroyed before it, so no wrapped line is left holding a reference
    // to a hook that is gone.
    HookedOpener opener{simOpener};
    ZET port{g, opener};
    ZET50LowLevel channels{g, opener};
    test::ScriptedUi ui;
    sim::SimTerminal* zet50 = nullptr;
    sim::SimTerminal* zet21 = nullptr;
};

using TestRunFn = std::function<MemoryTestOutcome(const OperationContext&, std::uint8_t)>;

struct NamedRun {
    const char* name;
    TestRunFn run;
};

// The tests pick entries by index: the first three are the short tests and index 3 is the full
// FRAM test, so new entries belong at the end. The lambdas give the full tests, which take
// options, the common two-argument form.
const NamedRun kRuns[] = {
    {"flash", runFlashEepromTest},
    {"nvram", runNvramTest},
    {"fram", runFramTest},
    {"fram full", [](const OperationContext& c, std::uint8_t a) { return runFullFramTest(c, a); }},
    {"flash full",
     [](const OperationContext& c, std::uint8_t a) {
         return runFullFlashTest(c, a, {true, {}});
     }},
};

TEST_F(MemoryTestSim, EachTestPassesOnAGoodTerminalPutsBackWhatItKeptAndReportsTheRun) {
    memory().nvram = {1, 2, 3, 4, 5, 6, 7, 8};
    // Values from 200 upwards differ from cell to cell, so the comparison of the whole FRAM at the
    // end would notice bytes put back in the wrong order or not at all.
    for (std::size_t i = 0; i < kFramTestLength; ++i) memory().fram[kFramTestAddress + i] = static_cast<std::uint8_t>(200 + i);
    const Bytes nvram = memory().nvram;
    const Bytes fram(memory().fram.begin(), memory().fram.end());

    const std::string question = text(UDil::sDataLossWarning) + "\r" + text(UDil::sConfirmContinue);
    // Only the short tests run here. The full ones have their own cases, as they take a backup or
    // wait for a power cycle.
    for (const auto& [name, run] : {kRuns[0], kRuns[1], kRuns[2]}) {
        ui = test::ScriptedUi{};
        ui.answers = {true};
        const MemoryTestOutcome out = run({port, channels, g, ui}, kZet50);
        EXPECT_TRUE(out.ran && out.passed) << name << ": " << out.text;
        ASSERT_EQ(ui.questions.size(), 1u) << name;
        EXPECT_EQ(ui.questions[0].text, question) << name;
        EXPECT_EQ(messages(), std::vector<std::string>{"Test İşlemi Bitti"}) << name;
        ASSERT_FALSE(out.reportFile.empty()) << name << ": " << out.reportError;
        const std::vector<std::string> report = test::logLinesOf(out.reportFile);
        ASSERT_GE(report.size(), 2u) << name;
        // The verdict stands in the second line from the end of the report, together with the name
        // of the test.
        EXPECT_NE(report[report.size() - 2].find(out.report.test), std::string::npos) << name;
        EXPECT_NE(report[report.size() - 2].find("PASSED"), std::string::npos) << name;
    }
    EXPECT_EQ(memory().nvram, nvram);
    EXPECT_EQ(Bytes(memory().fram.begin(), memory().fram.end()), fram);
    // Unlike NVRAM and FRAM, the flash is not put back: the four test bytes stay where they were
    // written.
    EXPECT_EQ(Bytes(memory().flash.begin() + kFlashTestAddress, memory().flash.begin() + kFlashTestAddress + 4),
              Bytes({'T', 'E', 'S', 'T'}));
    EXPECT_EQ(commandCount(*zet50, cmd::kReadFlash), 1u) << "a 5.0 reads the test bytes back";
}

TEST_F(MemoryTestSim, AFlashTestOnA21WritesItsEepromWithoutReadingBack) {
    const MemoryTestOutcome out = runFlashEepromTest({port, channels, g, ui}, kZet21);
    EXPECT_TRUE(out.passed) << out.text;
    const auto& eeprom = zet21->state().memory.eeprom;
    EXPECT_EQ(Bytes(eeprom.begin() + kFlashTestAddress, eeprom.begin() + kFlashTestAddress + 4), Bytes({'T', 'E', 'S', 'T'}));
    // No flash read is sent to this model, so the pass does not come from a comparison; the test
    // looks into the simulated EEPROM itself to see that the bytes arrived.
    EXPECT_EQ(commandCount(*zet21, cmd::kReadFlash), 0u);
}

TEST_F(MemoryTestSim, ANoSendsNothingAndReportsNothing) {
    for (const auto& [name, run] : kRuns) {
        // The new window has no answers, which makes it say No to the one question each run asks.
        ui = test::ScriptedUi{};
        const std::size_t before = zet50->commandsTaken().size();
        const MemoryTestOutcome out = run({port, channels, g, ui}, kZet50);
        EXPECT_FALSE(out.ran || out.passed) << name;
        EXPECT_EQ(ui.questions.size(), 1u) << name;
        EXPECT_TRUE(ui.messages.empty()) << name;
        EXPECT_EQ(zet50->commandsTaken().size(), before) << name;
        EXPECT_TRUE(out.reportFile.empty()) << name;
    }
    // The loop threw away the window of this entry, so it runs once more to have its question at
    // the back of the list.
    EXPECT_EQ(kRuns[3].run({port, channels, g, ui}, kZet50).ran, false);
    EXPECT_EQ(ui.questions.back().text, "ZET'de ITF yüklü ise önce ITF'yi silin") << "the full FRAM test asks its own question";
}

TEST_F(MemoryTestSim, AMemoryThatDoesNotHoldFailsWithItsTextAndKeepsTheTestBytes) {
    struct Row {
        const char* name;
        std::uint8_t readCommand;
        std::function<void()> spoil;  // what the cell does before the terminal reads it
        TestRunFn run;
        std::string expected;
    };
    // NVRAM is read and written with one command, so its bit flips before all three exchanges. The
    // flip before the first read only changes what is kept, the one before the write is
    // overwritten, and the one before the read back makes the comparison fail. The FRAM cell flips
    // before both reads, and again the second one counts.
    const Row rows[] = {
        {"nvram", cmd::kReadWriteNvram, [this] { memory().nvram[3] ^= 0x01; }, runNvramTest, "NVRAM Okuma Hatası"},
        {"fram", cmd::kReadFram, [this] { memory().fram[kFramTestAddress + 19] ^= 0x80; }, runFramTest, "FRAM Okuma Hatası"},
        {"flash", cmd::kReadFlash, [this] { memory().flash[kFlashTestAddress + 1] = 'X'; }, runFlashEepromTest,
         "Flash Okuma Hatası"},
    };
    memory().nvram = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const Row& r : rows) {
        ui = test::ScriptedUi{};
        ui.answers = {true};
        opener.before = [&r](std::span<const std::uint8_t> frame) {
            if (commandOf(frame) == r.readCommand) r.spoil();
        };
        // The terminal's command list keeps growing from row to row, so only the difference to
        // this count belongs to the run.
        const std::size_t writesBefore = commandCount(*zet50, cmd::kReadWriteNvram) + commandCount(*zet50, cmd::kWriteFram);
        const MemoryTestOutcome out = r.run({port, channels, g, ui}, kZet50);
        // The hook belongs to this row alone and must not spoil memory during the checks or the
        // next row.
        opener.before = nullptr;
        EXPECT_TRUE(out.ran) << r.name;
        EXPECT_FALSE(out.passed) << r.name;
        EXPECT_EQ(messages(), std::vector<std::string>{r.expected}) << r.name;
        EXPECT_EQ(out.text, r.expected) << r.name;
        const std::vector<std::string> report = test::logLinesOf(out.reportFile);
        ASSERT_GE(report.size(), 2u) << r.name;
        EXPECT_NE(report[report.size() - 2].find("FAILED"), std::string::npos) << r.name;
        // read, write, read: the saved bytes do not go back
        if (r.readCommand != cmd::kReadFlash) {
            // Putting the saved bytes back would add one command: a fourth NVRAM exchange or a
            // second FRAM write.
            EXPECT_EQ(commandCount(*zet50, cmd::kReadWriteNvram) + commandCount(*zet50, cmd::kWriteFram) - writesBefore,
                      r.readCommand == cmd::kReadWriteNvram ? 3u : 1u)
                << r.name;
        }
    }
    EXPECT_NE(memory().nvram, Bytes({1, 2, 3, 4, 5, 6, 7, 8})) << "the test bytes stay";
}

// Each full flash run moves 8,192 blocks two to four times: the cases share runs where they can.
TEST_F(MemoryTestSim, TheFullFlashTestKeepsTheFlashInItsFilePutsEveryByteBackAndLogsItsRun) {
    fillFlash();
    const Bytes before = flash();
    const std::filesystem::path file = dir.path() / "zet5.bin";
    const MemoryTestOutcome out = runFullFlashTest({port, channels, g, ui}, kZet50, {false, file});
    EXPECT_TRUE(out.passed) << out.text;
    EXPECT_EQ(messages(), std::vector<std::string>{"Test İşlemi Bitti"});
    EXPECT_TRUE(flash() == before) << "the backup went back byte for byte";
    std::ifstream in(file, std::ios::binary);
    EXPECT_TRUE(Bytes(std::istreambuf_iterator<char>(in), {}) == before) << "a file implies the backup";
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Flash Alanın Yedeği Alınıyor", "Flash Alanı Siliniyor",
                                                     "Flash'a Test Değerleri Yükleniyor.", "Test Değerleri Okunuyor",
                                                     "Flash Alanı Siliniyor", "Flash'a Eski Değerleri Yükleniyor."}));
    EXPECT_EQ(logLines(), (std::vector<std::string>{logLine("Flash Full Test Başladı"), logLine("Flash FullTest Bitti")}));
    // The first erase makes room for the test bytes and the second for the backup, because written
    // flash has to be erased before it can take other values.
    EXPECT_EQ(commandCount(*zet50, cmd::kEraseFlashSectors), 2u);
    EXPECT_EQ(commandCount(*zet50, cmd::kStopInterpreter), 1u);
    // Only the block transfers carry the size of the whole flash as their total, which keeps the
    // progress of the erases out of the count. Four passes of 8,192 blocks give 32,768 reports.
    const auto transfer = std::count_if(ui.progressSeen.begin(), ui.progressSeen.end(),
                                        [](const Progress& p) { return p.bytesTotal == kFullFlashBytes; });
    EXPECT_EQ(transfer, 4 * kFullFlashBlocks) << "backup, write, read and restore report each block in bytes";
    EXPECT_EQ(ui.progressSeen.back().percent, 0);
}

TEST_F(MemoryTestSim, WithoutABackupTheFlashEndsErasedWithTheDefaultPassword) {
    fillFlash();
    g.defaultTerminalPassword = "739";
    const MemoryTestOutcome out = runFullFlashTest({port, channels, g, ui}, kZet50, {});
    EXPECT_TRUE(out.passed) << out.text;
    // Erased flash reads 0xFF, so this is the whole expected content apart from sector 0, where
    // the password and its closing zero go.
    Bytes expected(kFullFlashBytes, 0xFF);
    expected[0] = '7', expected[1] = '3', expected[2] = '9', expected[3] = 0;
    EXPECT_TRUE(flash() == expected);
    // The four are erase, write, read and erase again.
    EXPECT_EQ(ui.statuses.size(), 4u) << "no backup, no restore";
    // The password was written to the terminal in this run, but it must not turn up in the
    // operation log.
    for (const std::string& line : logLines()) EXPECT_EQ(line.find("739"), std::string::npos) << line;
}

TEST_F(MemoryTestSim, AStopOnceTheEraseBeganPutsTheBackupBack) {
    // Once test bytes are written the restore erases again first.
    // (A stop during the erase itself, where the flash is erased already, is in the next test.)
    for (const TextPair* phase : {&UDil::sFlashLoadingTestValues}) {
        fillFlash();
        const Bytes before = flash();
        ui = test::ScriptedUi{};
        ui.answers = {true};
        stopDuring(*phase);
        const MemoryTestOutcome out = runFullFlashTest({port, channels, g, ui}, kZet50, {true, {}});
        EXPECT_TRUE(out.stopped && !out.passed) << phase->tr;
        EXPECT_TRUE(flash() == before) << phase->tr;
        // Stop is still set while the restore runs: it ends the test but may not cut the restore
        // short, or the terminal would be left with a partly written flash.
        EXPECT_EQ(ui.statuses.back(), "Flash'a Eski Değerleri Yükleniyor.") << phase->tr;
        EXPECT_TRUE(ui.messages.empty()) << phase->tr;
        EXPECT_EQ(logLines().back(), OperationLogLine("Flash FullTest", kZet50, "İşlem İptal Edildi", "")) << phase->tr;
        EXPECT_EQ(verdictText(out.report), "STOPPED at Flash Full Test") << "a stopped test is not judged";
        EXPECT_NE(test::readFileBytes(out.reportFile).find("  STOPPED at Flash Full Test"), std::string::npos);
    }
    // One erase for the test and one ahead of the restore, since the stop came after the writing
    // had been announced.
    EXPECT_EQ(commandCount(*zet50, cmd::kEraseFlashSectors), 2u);
}

TEST_F(MemoryTestSim, AFailedWriteShowsItsBlockAndRestoresOnlyWithABackup) {
    for (const bool keep : {true, false}) {
        fillFlash();
        const Bytes before = flash();
        ui = test::ScriptedUi{};
        ui.answers = {true};
        // A fresh hook for each round, so the 101st write is counted from the start of this run
        // and not across both.
        spoilFlashWrite(101);
        const MemoryTestOutcome out = runFullFlashTest({port, channels, g, ui}, kZet50, {keep, {}});
        EXPECT_FALSE(out.passed);
        EXPECT_EQ(out.result, 3) << "the terminal's program error";
        // Block 101 begins at 100 * 64 = 6400, the address shown to the operator. The text after
        // it is that of the terminal's own result code.
        EXPECT_EQ(messages(), std::vector<std::string>{"Err:3 Address:6400\r" + ResultText(g, 3)}) << keep;
        EXPECT_EQ(logLines().back(), logLine("Flash FullTest Err:3", 3)) << keep;
        if (keep) {
            EXPECT_TRUE(flash() == before);
        } else {
            const Bytes now = flash();
            // 6464 is 6400 + 64, the first byte after the block that failed.
            EXPECT_TRUE(std::all_of(now.begin() + 6464, now.end(), [](std::uint8_t b) { return b == 0xFF; }))
                << "the rest stays erased, nothing is written after the failure";
            EXPECT_EQ(commandCount(*zet50, cmd::kEraseFlashSectors), 3u) << "two for the run with its backup, one now";
        }
    }
}

TEST_F(MemoryTestSim, ARestoreThatFailsIsShownAndLogged) {
    fillFlash();
    stopDuring(UDil::sFlashErasing);
    // The stop comes before any test byte is written, so the first write of the run is already the
    // restore's, and its 11th block begins at 10 * 64 = 640.
    spoilFlashWrite(11);  // stopped before the test bytes: the restore's 11th block
    const Bytes before = flash();
    const MemoryTestOutcome out = runFullFlashTest({port, channels, g, ui}, kZet50, {true, {}});
    EXPECT_FALSE(out.passed);
    // The number after Err is not the terminal's result code: here it is 7 for the failed restore,
    // while the result and its text belong to code 3.
    EXPECT_EQ(messages(), std::vector<std::string>{"Err:7 Address:640\r" + ResultText(g, 3)});
    EXPECT_EQ(logLines().back(), logLine("Flash FullTest Err:7", 3));
    EXPECT_EQ(commandCount(*zet50, cmd::kEraseFlashSectors), 1u) << "a stop during the erase's bar restores without erasing again";
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 640, memory().flash.begin())) << "the blocks before went back";
}

TEST_F(MemoryTestSim, ABackupFileThatCannotBeMadeEndsTheTestBeforeTheFlashIsRead) {
    fillFlash();
    const Bytes before = flash();
    // The path given for the backup is the test's own folder, which exists and cannot be opened as
    // a file.
    const MemoryTestOutcome out = runFullFlashTest({port, channels, g, ui}, kZet50, {true, dir.path()});
    EXPECT_FALSE(out.passed);
    EXPECT_EQ(out.result, kResultFileCannotOpen);
    EXPECT_EQ(messages(), std::vector<std::string>{"Dosya Oluşturulamadı.\r" + dir.path().string() +
                                                   ": is a folder, not a regular file"});
    EXPECT_EQ(commandCount(*zet50, cmd::kEraseFlashSectors), 0u);
    EXPECT_EQ(commandCount(*zet50, cmd::kReadFlash), 0u);
    EXPECT_TRUE(flash() == before);
}

TEST_F(MemoryTestSim, TheFullFramTestWaitsForThePowerCycleAndClearsTheVariables) {
    // Every byte below 128 gets a value other than zero, so clearing even one of them would show.
    for (std::size_t i = 0; i < 128; ++i) memory().fram[i] = static_cast<std::uint8_t>(i + 1);
    memory().fram[4000] = 0x12;
    const MemoryTestOutcome out = runFullFramTest({port, channels, g, ui}, kZet50);
    EXPECT_TRUE(out.passed) << out.text;
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[0].text, "ZET Cihazını Kapatıp 30 sn sonra açarak devam edin!");
    EXPECT_EQ(ui.messages[1].title, " ");
    EXPECT_EQ(ui.messages[1].text, "Test İşlemi Bitti");
    for (std::size_t i = 0; i < 128; ++i) ASSERT_EQ(memory().fram[i], i + 1) << "below 128 stays";
    EXPECT_TRUE(std::all_of(memory().fram.begin() + 128, memory().fram.end(), [](std::uint8_t b) { return b == 0; }));
    // One pass of 126 writes fills the area from 128 upwards with the test value, and a second
    // pass of 126 clears it.
    EXPECT_EQ(commandCount(*zet50, cmd::kWriteFram), 2u * 126u);
    EXPECT_EQ(zet50->state().basic.displayLines[3].substr(0, 13), "   FULL  TEST");
}

TEST_F(MemoryTestSim, AFramCellThatLosesItsValueOverThePowerCycleIsNamed) {
    const MemoryTestOutcome out =
        runFullFramTest({port, channels, g, ui}, kZet50, {[this](UiHooks&, const std::string&) {
                            memory().fram[5000] = 0x7F;
                            return true;
                        }});
    EXPECT_FALSE(out.passed);
    EXPECT_EQ(messages(), std::vector<std::string>{"FRAM Okuma Hatası\rAddr:5000"});
    // The neighbouring cell still holds the test value 0xFF, which shows that the clearing pass
    // did not begin.
    EXPECT_EQ(memory().fram[5001], 0xFF) << "nothing cleared after the failure";
}

// The FRAM test's exchanges answered by a script: read, write, read back, write back.
class FramScriptTest : public test::ScriptedPortTest {
protected:
    static Bytes framAnswer(const Bytes& bytes) {
        // The data starts with its tag and a length of one byte, so an answer built here can carry
        // at most 255 bytes.
        Bytes data = {tag::kFramData, static_cast<std::uint8_t>(bytes.size())};
        data.insert(data.end(), bytes.begin(), bytes.end());
        return test::answerFrame(1, 0, data);
    }
    test::ScriptedUi ui;
};

TEST_F(FramScriptTest, TheTerminalsOwnErrorCodesFailTheTestWhereverTheyCome) {
    const std::uint8_t commands[] = {cmd::kReadFram, cmd::kWriteFram, cmd::kReadFram, cmd::kWriteFram};
    for (const std::uint8_t status : {1, 2, 15}) {
        for (std::size_t failAt = 0; failAt < 4; ++failAt) {
            ui = test::ScriptedUi{};
            ui.answers = {true};
            // The run draws its test bytes from the same clock, so they can be worked out in
            // advance. The scripted read back has to match them, or the case that fails at the
            // write back would already end at the comparison.
            const Bytes drawn = TestBytes::seededFrom(clock).draw(kFramTestLength);
            const Bytes ok[] = {framAnswer(Bytes(kFramTestLength, 9)), test::answerFrame(1, 0), framAnswer(drawn),
                                test::answerFrame(1, 0)};
            std::deque<std::optional<Bytes>> answers;
            // The exchanges before the chosen one get good answers: failAt = 2 scripts a good read
            // and a good write, and then the error for the read back.
            for (std::size_t i = 0; i < failAt; ++i) answers.push_back(ok[i]);
            answers.push_back(test::answerFrame(1, status));
            script.answerWrites(answers);
            const std::size_t before = script.written().size();
            const MemoryTestOutcome out = runFramTest({zet, channels, g, ui}, 1);
            const std::string where = std::to_string(status) + " at " + std::to_string(failAt);
            EXPECT_FALSE(out.passed) << where;
            EXPECT_EQ(out.result, status) << where;
            EXPECT_EQ(messages(ui), std::vector<std::string>{ResultText(g, status)}) << where;
            // the failing exchange, then the report's identity and serial number
            ASSERT_EQ(script.written().size() - before, failAt + 1 + 2) << where;
            EXPECT_EQ(commandOf(script.written()[before + failAt]), commands[failAt]) << where;
        }
    }
}

}  // namespace
}  // namespace zet
