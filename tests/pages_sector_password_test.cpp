// The sector erase and the password list against simulated terminals on a virtual clock: the range
// check after the version reads, the erase and its wait of one step a sector, the version checks, the
// password's block in flash after its sector was erased, the report and log lines, and a password
// that never reaches the operation log, packet dumps included.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/pages/memory/FlashPassword.h"
#include "core/pages/memory/SectorErase.h"
#include "core/protocol/ProtocolCatalogue.h"
#include "core/shell/CodePage1254.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedUi.h"
#include "support/SimPortTest.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace std::chrono_literals;

// The fixture inherits ListSink itself, so a test can hand *this to a FlashPasswordRun as its
// sink. The inheritance is protected, which still lets the test bodies make that conversion
// because TEST_F derives them from this class.
class SectorPasswordTest : public test::SimPortTest, protected ListSink {
protected:
    // The terminal belongs to the line and the caller gets a reference. Tests keep such references
    // across later calls of add, so the line must not move its terminals when it grows.
    sim::SimTerminal& add(std::uint8_t address, sim::Model model = sim::Model::Zet50, sim::Faults faults = {}) {
        return line.add(sim::defaultTerminal(model, address, 115200), faults);
    }
    // The log is stored in code page 1254 while the literals here are UTF-8, so Turkish text only
    // matches after this conversion. A log nothing was written to must come back as an empty
    // string, since several tests compare it with "".
    std::string logText() const { return utf8FromCp1254(test::readFileBytes(g.home.operationLog())); }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : ui.messages) texts.push_back(m.text);
        return texts;
    }
    // Fills the flash around and in a range with a written pattern, so that what the erase touched shows.
    static void fill(sim::SimTerminal& t, std::size_t from, std::size_t count, std::uint8_t value) {
        auto& flash = t.state().memory.flash;
        std::fill(flash.begin() + static_cast<std::ptrdiff_t>(from), flash.begin() + static_cast<std::ptrdiff_t>(from + count), value);
    }
    // Sectors are counted from 0 at the start of flash: sector 5 covers bytes 640 to 767. One byte
    // other than 0xFF is enough to make the sector count as not erased.
    static bool erased(const sim::SimTerminal& t, int sector) {
        const auto& flash = t.state().memory.flash;
        const auto at = flash.begin() + sector * kFlashSectorBytes;
        return std::all_of(at, at + kFlashSectorBytes, [](std::uint8_t b) { return b == 0xFF; });
    }
};

// --- Sector erase ---

TEST_F(SectorPasswordTest, ARangeOfOneSectorErasesItAndWaitsOneStep) {
    sim::SimTerminal& t = add(5);
    fill(t, 4 * 128, 3 * 128, 0x11);
    const SectorEraseOutcome out = eraseFlashSectors({port, channels, g, ui}, 5, 5, 5);
    EXPECT_EQ(out.result, 0);
    EXPECT_FALSE(out.versionReadFailed);
    EXPECT_TRUE(erased(t, 5));
    EXPECT_FALSE(erased(t, 4));
    EXPECT_FALSE(erased(t, 6));
    using namespace cmd;
    EXPECT_EQ(t.commandsTaken(), (Bytes{kReadIdentity, kReadIdentity, kEraseFlashSectors, kReadIdentity}));
    ASSERT_EQ(ui.progressSeen.size(), 2u);
    EXPECT_EQ(ui.progressSeen[0].percent, 100);
    EXPECT_EQ(ui.progressSeen[1].percent, 0);
    EXPECT_EQ(ui.processEventsCalls, 1);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Sektörler silindi"}));
    EXPECT_NE(logText().find(OperationLogLine(g, "Sektor Silindi", 5, 0, "Baş Sektor:5 Son Sektor:5")), std::string::npos)
        << logText();
}

TEST_F(SectorPasswordTest, TheWaitTakesOneStepOf35MsASector) {
    add(5);
    std::vector<Clock::time_point> progressAt;
    // Each step ends with the window's turn, after its wait and its identity exchange.
    ui.onProcessEvents = [&] { progressAt.push_back(clock.now()); };
    const Clock::time_point start = clock.now();
    ASSERT_EQ(eraseFlashSectors({port, channels, g, ui}, 5, 10, 13).result, 0);
    ASSERT_EQ(progressAt.size(), 4u);
    for (std::size_t i = 1; i < progressAt.size(); ++i) {
        const auto step = progressAt[i] - progressAt[i - 1];
        EXPECT_GE(step, 35ms) << i;
        EXPECT_LT(step, 45ms) << i << ": a step is the wait and one identity exchange";
    }
    EXPECT_GE(progressAt.back() - start, 4 * 35ms);
    std::vector<int> percents;
    for (const Progress& p : ui.progressSeen) percents.push_back(p.percent);
    EXPECT_EQ(percents, (std::vector<int>{25, 50, 75, 100, 0}));
}

// A range the erase must turn down; the text only labels a failing expectation.
struct RefusedRange {
    int first;
    int last;
    const char* why;
};

TEST_F(SectorPasswordTest, ARangeThePageCannotMeanIsRefusedAfterTheVersionReadsBeforeTheErase) {
    sim::SimTerminal& t = add(5);
    const RefusedRange cases[] = {
        {7, 5, "last below first"},
        {0, 3, "sector 0 holds the password"},
        {4000, 4096, "past the last sector"},
    };
    using namespace cmd;
    for (const RefusedRange& c : cases) {
        ui.messages.clear();
        const std::size_t before = t.commandsTaken().size();
        const SectorEraseOutcome out = eraseFlashSectors({port, channels, g, ui}, 5, c.first, c.last);
        EXPECT_EQ(out.result, kResultIncorrectInput) << c.why;
        EXPECT_FALSE(out.versionReadFailed) << c.why << ": the page keeps polling";
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Hatalı sektör no girişi"})) << c.why;
        EXPECT_EQ(Bytes(t.commandsTaken().begin() + static_cast<std::ptrdiff_t>(before), t.commandsTaken().end()),
                  (Bytes{kReadIdentity, kReadIdentity}))
            << c.why << ": both version reads, no erase";
    }
    EXPECT_EQ(logText(), "") << "nothing was erased, nothing logged";
}

TEST_F(SectorPasswordTest, TheVersionChecksComeBeforeTheRangeCheck) {
    add(7, sim::Model::Zet21);
    const struct {
        const char* name;
        std::uint8_t address;
        std::string message;
    } cases[] = {{"nobody at 9", 9, "Bağlantı Kopuk"}, {"a 2.1", 7, "Tanımsız Komut"}};
    for (const auto& c : cases) {
        ui.messages.clear();
        const SectorEraseOutcome out = eraseFlashSectors({port, channels, g, ui}, c.address, 7, 5);
        EXPECT_NE(out.result, kResultIncorrectInput) << c.name;
        EXPECT_EQ(messageTexts(), (std::vector<std::string>{c.message})) << c.name;
    }
}

// One check that fails before the erase, with what the caller gets back. The flag
// versionReadFailed is kept apart from the result because the page decides by it whether to go on
// polling.
struct EraseFailure {
    const char* name;
    std::uint8_t address;
    std::uint8_t result;
    bool versionReadFailed;
    std::vector<std::string> messages;
    Bytes commands;  // what terminal 5 or 7 took
};

TEST_F(SectorPasswordTest, AFailedCheckEndsTheEraseWithItsMessage) {
    add(5);
    add(7, sim::Model::Zet21);
    using namespace cmd;
    const EraseFailure cases[] = {
        // The page stops polling after this one; the others restart the timer.
        {"nobody at 9", 9, kResultNoAnswer, true, {"Bağlantı Kopuk"}, {}},
        // The handler ends after "Tanımsız Komut": no second read, no erase.
        {"a 2.1", 7, kResultHardwareMismatch, false, {"Tanımsız Komut"}, {kReadIdentity}},
    };
    for (const EraseFailure& c : cases) {
        ui.messages.clear();
        const SectorEraseOutcome out = eraseFlashSectors({port, channels, g, ui}, c.address, 5, 6);
        EXPECT_EQ(out.result, c.result) << c.name;
        EXPECT_EQ(out.versionReadFailed, c.versionReadFailed) << c.name;
        EXPECT_EQ(messageTexts(), c.messages) << c.name;
        if (auto* t = line.find(c.address)) {
            EXPECT_EQ(t->commandsTaken(), c.commands) << c.name;
        }
    }
    EXPECT_EQ(logText(), "");
}

TEST_F(SectorPasswordTest, ATerminalThatStopsAnsweringWhileItErasesEndsTheWait) {
    sim::Faults faults;
    faults.unplugAfterRequests = 4;  // two version reads, the erase, one identity
    sim::SimTerminal& t = add(5, sim::Model::Zet50, faults);
    const SectorEraseOutcome out = eraseFlashSectors({port, channels, g, ui}, 5, 20, 29);
    EXPECT_EQ(out.result, kResultNoAnswer);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Bağlantı Kopuk"}));
    EXPECT_EQ(t.requestsHeard(), 6) << "the step's identity is asked once more before giving up";
    EXPECT_EQ(ui.progressSeen.back().percent, 0);
    EXPECT_NE(logText().find(OperationLogLine(g, "Sektor Silindi", 5, 0, "Baş Sektor:20 Son Sektor:29")),
              std::string::npos)
        << "the erase itself went through and is logged so";
}

TEST_F(SectorPasswordTest, AFailedEraseIsLoggedAndShown) {
    // A 3.0 terminal has flash but no 128-byte sectors: it does not know the command, yet reports
    // hardware 5.0 here to get as far as the erase.
    sim::SimTerminal& t = add(5, sim::Model::Zet30);
    t.state().hardwareIdentity = sim::defaultTerminal(sim::Model::Zet50, 5, 115200).hardwareIdentity;
    const SectorEraseOutcome out = eraseFlashSectors({port, channels, g, ui}, 5, 5, 6);
    EXPECT_EQ(out.result, 4);
    EXPECT_EQ(messageTexts(), (std::vector<std::string>{"Tanımsız Komut"}));
    EXPECT_NE(logText().find(OperationLogLine(g, "Sektor Silindi", 5, 4, "Baş Sektor:5 Son Sektor:6")), std::string::npos);
}

// --- Password ---

TEST(PasswordEntry, TakesOneToEightDigitsTypedTwiceAlike) {
    struct Case {
        const char* password;
        bool valid;
    };
    // The text must be judged character by character. A conversion to a number would let " 1234"
    // and "-1" through and could not tell "00000000" from "0". Eight digits is the longest entry,
    // which leaves at least one zero byte in the nine-byte block written to flash.
    const Case cases[] = {{"1", true},      {"12345678", true}, {"", false},   {"123456789", false},
                          {"12a4", false},  {" 1234", false},   {"-1", false}, {"00000000", true}};
    for (const Case& c : cases) EXPECT_EQ(isValidPassword(c.password), c.valid) << c.password;

    VirtualClock clock;
    test::TempDir dir;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    EXPECT_EQ(passwordEntryProblem(g, "1234", "1234"), "");
    // Only the equality of the two entries is checked here, so an empty pair passes although
    // isValidPassword refuses "". The refusal comes later, for each terminal after its version
    // read.
    EXPECT_EQ(passwordEntryProblem(g, "", ""), "") << "each terminal then gets 133";
    EXPECT_EQ(passwordEntryProblem(g, "1234", "1243"), "Girilen Şifreler Aynı Değil. Hiçbir ZETye Gönderilmedi.");
    g.languageIndex = 1;
    EXPECT_EQ(passwordEntryProblem(g, "1234", ""), "The passwords entered differ. Nothing was sent.");
}

TEST_F(SectorPasswordTest, ThePasswordGoesToFlashAddressZeroAfterItsSectorIsErased) {
    sim::SimTerminal& five = add(5);
    sim::SimTerminal& two = add(7, sim::Model::Zet21);
    sim::SimTerminal& six = add(6);
    // The old password and what else sector 0 held: written over only because the sector is erased.
    fill(five, 0, 128, 0x00);
    fill(six, 0, 10, '9');
    FlashPasswordRun run({port, channels, g, ui}, *this);
    ASSERT_TRUE(run.run({5, 7, 6}, "4711"));

    using namespace cmd;
    for (sim::SimTerminal* t : {&five, &six}) {
        const auto& flash = t->state().memory.flash;
        EXPECT_EQ(Bytes(flash.begin(), flash.begin() + 10), (Bytes{'4', '7', '1', '1', 0, 0, 0, 0, 0, 0xFF}))
            << int(t->address()) << ": the digits, zero bytes to 9, the rest erased";
        EXPECT_TRUE(std::all_of(flash.begin() + 10, flash.begin() + 128, [](std::uint8_t b) { return b == 0xFF; }));
        EXPECT_EQ(t->state().memory.terminalPassword(), "4711");
        EXPECT_EQ(t->commandsTaken(), (Bytes{kReadIdentity, kEraseFlashSectors, kWriteFlash})) << int(t->address());
    }
    EXPECT_EQ(two.commandsTaken(), (Bytes{kReadIdentity})) << "a 2.1 gets nothing but the version read";
    EXPECT_EQ(run.report(), "ZET 5-----Tamam               \r\n"
                            "ZET 7-----ZET Versiyonu Uyumlu\r\n"
                            "ZET 6-----Tamam               \r\n");
    ASSERT_EQ(run.lines().size(), 3u);
    EXPECT_EQ(run.lines()[1].result, kResultHardwareMismatch);
    EXPECT_EQ(ResultText(g, run.lines()[1].result), "ZET Versiyonu Uyumlu Değil") << "cut to 20 in the report";
    EXPECT_FALSE(port.isOpen()) << "the page keeps the port closed between lists";
    for (int a : {5, 7, 6}) {
        const std::uint8_t code = a == 7 ? kResultHardwareMismatch : 0;
        EXPECT_NE(logText().find(OperationLogLine(g, "Parametre Şifre", a, code, "Şifre:") + "\r\n"), std::string::npos) << a;
    }
}

TEST_F(SectorPasswordTest, ReportsEachTerminalAsThePageDoes) {
    struct Case {
        const char* name;
        sim::Model model;
        const char* password;
        const char* line;
        Bytes commands;
    };
    using namespace cmd;
    const Case cases[] = {
        {"success at 7", sim::Model::Zet50, "12345678", "ZET 7-----Tamam               \r\n",
         {kReadIdentity, kEraseFlashSectors, kWriteFlash}},
        {"a 2.1 at 7", sim::Model::Zet21, "12345678", "ZET 7-----ZET Versiyonu Uyumlu\r\n", {kReadIdentity}},
        {"an empty password", sim::Model::Zet50, "", "ZET 7-----Hatalı Veri Girişi  \r\n", {kReadIdentity}},
    };
    for (const Case& c : cases) {
        sim::SimLine own;
        sim::SimOpener ownOpener{own, clock};
        ZET ownPort{g, ownOpener};
        sim::SimTerminal& t = own.add(sim::defaultTerminal(c.model, 7, 115200));
        FlashPasswordRun run({ownPort, channels, g, ui}, *this);
        ASSERT_TRUE(run.run({7}, c.password)) << c.name;
        EXPECT_EQ(run.report(), c.line) << c.name;
        EXPECT_EQ(t.commandsTaken(), c.commands) << c.name;
    }
    EXPECT_EQ(listReportLine(g, 7, 0), "ZET 7-----Tamam" + std::string(15, ' ') + "\r\n");
    FlashPasswordRun run({port, channels, g, ui}, *this);
    EXPECT_EQ(run.setPassword(9, ""), kResultNoAnswer) << "the version read comes first";
}

TEST_F(SectorPasswordTest, NoDigitOfThePasswordReachesTheLogWithPacketLoggingOn) {
    add(5);
    add(7, sim::Model::Zet21);
    g.packetLogging = 1;
    FlashPasswordRun run({port, channels, g, ui}, *this);
    ASSERT_TRUE(run.run({5, 7}, "86420135"));
    const std::string log = logText();
    EXPECT_EQ(log.find("86420135"), std::string::npos);
    // The digits as a dump would show them: 56-54-52-50-48-49-51-53.
    EXPECT_EQ(log.find("56-54-52-50"), std::string::npos) << log;
    EXPECT_EQ(log.find("48-49-51-53"), std::string::npos) << log;
    // The write's dump is there, its data and check value blanked: nine bytes and two.
    std::string blanked;
    for (int i = 0; i < 11; ++i) blanked += "*-";
    EXPECT_NE(log.find("PC  to ZET 5:170-5-250-14-241-123-0-0-0-0-" + blanked + "\r\n"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '*'), 11) << "only the password write is blanked";
    EXPECT_NE(log.find("PC  to ZET 5:170-5-250-5-250-139-0-0-0-0-"), std::string::npos) << "the erase dumps in full";
}

TEST_F(SectorPasswordTest, TheDumpKeepsTheDoubledStartBytesOfWhatItShowsAndHidesTheRest) {
    // Address 170 is 0xAA, the start byte itself, so it goes out doubled. The dump therefore
    // begins 170, then 170-170 for the address, then 85, which is 255 - 170.
    add(170);
    g.packetLogging = 1;
    // WriteFlash is called directly here, without a FlashPasswordRun that would open the port
    // first.
    port.PreparePort();
    const Bytes data = {0xAA, 0xAA, 0, 0, 0, 0, 0, 0, 0};
    {
        // The marker works for as long as it lives, so the braces decide which writes are hidden.
        // Widening the block to the second write would break the last expectation.
        const ZET::SecretData secret(port, 5);
        port.WriteFlash(170, 0xAA, data, 9);
    }
    port.WriteFlash(170, 0xAA, data, 9);
    const std::string log = logText();
    std::string blanked;
    // Eleven stars although the two 0xAA data bytes are doubled on the wire: nine data bytes and
    // two check bytes count once each. The number of stars thus does not give away how many start
    // bytes the hidden data held.
    for (int i = 0; i < 11; ++i) blanked += "*-";
    EXPECT_NE(log.find("PC  to ZET 170:170-170-170-85-14-241-123-170-170-0-0-0-" + blanked + "\r\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("PC  to ZET 170:170-170-170-85-14-241-123-170-170-0-0-0-170-170-170-170-0-"), std::string::npos)
        << "the marker ends with its scope";
}

TEST_F(SectorPasswordTest, StopEndsTheListAfterTheTerminalInHand) {
    sim::SimTerminal& five = add(5);
    sim::SimTerminal& six = add(6);
    ui.onProcessEvents = [&] { ui.stop = ui.processEventsCalls == 2; };
    FlashPasswordRun run({port, channels, g, ui}, *this);
    ASSERT_TRUE(run.run({5, 6}, "1234"));
    EXPECT_TRUE(run.stopped());
    EXPECT_EQ(five.state().memory.terminalPassword(), "1234");
    EXPECT_EQ(six.requestsHeard(), 0);
    EXPECT_EQ(run.report(), "ZET 5-----Tamam               \r\nİşlem İptal Edildi");
}

TEST_F(SectorPasswordTest, APortThatCannotBeOpenedEndsTheListBeforeAnythingIsSent) {
    sim::SimTerminal& five = add(5);
    g.comPortNumber = 3;  // not mapped
    FlashPasswordRun run({port, channels, g, ui}, *this);
    EXPECT_FALSE(run.run({5}, "1234"));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("COM 3[1]Açılamadı", 0), 0u) << ui.messages[0].text;
    EXPECT_EQ(five.requestsHeard(), 0);
    EXPECT_EQ(logText(), "");
}

}  // namespace
}  // namespace zet
