// zetctl osd bios load, osd test and osd version: what is refused before the port opens, and the
// commands on the demo line in process, on a virtual clock (terminal 2 carries an OSD unit): a
// firmware image into the unit, a silent terminal failing the list, a lost block retried or abandoned,
// the test's refreshes on the clock and Ctrl-C ending it at once, and the versions read.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "cli/commands/GroupTable.h"
#include "sim/devices/OsdUnit.h"
#include "support/CliCommandFixture.h"

namespace zet {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string firmwareBytes(const std::string& version, std::size_t length) {
    const std::vector<std::uint8_t> bytes = sim::osd::makeFirmware(version, length);
    return std::string(bytes.begin(), bytes.end());
}

class OsdCommandsTest : public test::CliCommandTest {
protected:
    OsdCommandsTest() {
        g.receiveMode = 1;
        cli::addAllCommands(app, commands);
        EXPECT_TRUE(channels.OpenChannel(1, g.baudIndex));
    }

    const sim::OsdUnit& unit() {
        return dynamic_cast<const sim::OsdUnit&>(*line->find(2)->state().basic.serialDevice);
    }
};

TEST_F(OsdCommandsTest, ArgumentsAreCheckedBeforeThePortOpens) {
    const std::string firmware = file("osd.eeprom", firmwareBytes("OSDZET 2.00", 100)).string();
    const std::string missing = (dir.path() / "none.eeprom").string();
    struct Case {
        std::string commandLine;
        std::string problem;  // a piece of the refusal; empty: accepted
    };
    const Case cases[] = {
        {"osd bios load 2,5-7 " + firmware, ""},
        {"osd bios load 2 " + firmware + " --no-retry", ""},
        {"osd bios load 2 " + missing, "none.eeprom\": no such file"},
        {"osd bios load 2 " + dir.path().string(), "is a folder"},
        {"osd bios load 0,2 " + firmware, "address 0 is no terminal"},
        {"osd bios load 2,x " + firmware, "'x' is not an address"},
        {"osd test 2,3", ""},
        {"osd test 2 --seconds 1", ""},
        {"osd test 2 --seconds 86400", ""},
        {"osd test 2 --seconds 0", "--seconds must be 1..86400, not 0"},
        {"osd test 2 --seconds 86401", "--seconds must be 1..86400, not 86401"},
        {"osd test 9-5", "'9-5' is not an address"},
        {"osd version 1-3", ""},
        {"osd version 0", "address 0 is no terminal"},
        {"osd version 256", "'256' is not an address"},
    };
    for (const Case& c : cases) {
        cli::Command* chosen = parse(c.commandLine);
        ASSERT_NE(chosen, nullptr) << c.commandLine;
        EXPECT_TRUE(chosen->takesWholeLine()) << c.commandLine << ": runs on the whole list over the channel";
        std::vector<std::uint8_t> addresses;
        const std::string problem = cli::checkCommand(*chosen, addresses);
        if (c.problem.empty()) EXPECT_EQ(problem, "") << c.commandLine;
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.commandLine << ": " << problem;
    }
}

TEST_F(OsdCommandsTest, TheUnitTakesTheImageAndASilentTerminalFailsTheList) {
    const std::string bytes = firmwareBytes("OSDZET 2.00", 100);
    const Run r = runLine("osd bios load 2,50 " + file("osd.eeprom", bytes).string(), {2, 50}, false);
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    EXPECT_EQ(r.out, "ZET 2-----Tamam\nZET 50----" + ResultText(g, kResultNoAnswer) + "\n");
    EXPECT_NE(r.err.find("osd bios load: terminal 2 of 2: 50"), std::string::npos) << r.err;
    const std::vector<std::uint8_t>& image = unit().firmwareImage();
    ASSERT_EQ(image.size(), bytes.size() + 3) << "the image, its check value and a zero byte";
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.begin(),
                           [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; }));
    EXPECT_EQ(unit().counters().restarts, 1u);
}

TEST_F(OsdCommandsTest, ALostBlockIsRetriedWhenAnsweredYesAndAbandonedWithNoRetryOrCtrlC) {
    struct Case {
        const char* name;
        std::string options;
        bool json;
        bool ctrlC;             // pressed once the retry was asked; the block keeps failing
        std::size_t questions;  // asked of the runner
        int status;
        std::string out;        // the summary
    };
    // The --no-retry cases come last: one App parses every line here, and a flag once given stays set.
    const Case cases[] = {
        {"answered yes", "", false, false, 1, 0, "ZET 2-----Tamam\n"},
        // The runner would say yes again (--yes does), but after Ctrl-C the retry is not asked again.
        {"Ctrl-C while the block fails", "", false, true, 1, 1,
         "ZET 2-----Hatalı Paket Alınıyor\nİşlem İptal Edildi\n"},
        {"--no-retry", " --no-retry", false, false, 0, 1, "ZET 2-----Hatalı Paket Alınıyor\n"},
        {"--no-retry with --json", " --no-retry", true, false, 0, 1, ""},
    };
    const fs::path firmware = file("osd.eeprom", firmwareBytes("OSDZET 2.00", 200));
    for (const Case& c : cases) {
        ui.questions.clear();
        ui.answers = {true, true, true};
        ui.stop = false;
        // The terminal stops hearing requests once the unit took this load's first block, until a retry
        // was asked.
        sim::Faults& faults = line->find(2)->faults();
        faults.requestLossRate = 0;
        const std::size_t blocksBefore = unit().count(sim::osd::kFirmwareBlock);
        ui.onProcessEvents = [&] {
            const bool started = unit().count(sim::osd::kFirmwareBlock) > blocksBefore;
            faults.requestLossRate = started && (c.ctrlC || ui.questions.empty()) ? 1 : 0;
            ui.stop = c.ctrlC && !ui.questions.empty();
        };
        const Run r = runLine("osd bios load 2 " + firmware.string() + c.options, {2}, c.json);
        faults.requestLossRate = 0;
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.out << r.err;
        EXPECT_EQ(ui.questions.size(), c.questions) << c.name;
        if (c.json) {
            const auto printed = test::jsonLines(r.out);
            ASSERT_EQ(printed.size(), 1u) << c.name << ": " << r.out;
            EXPECT_EQ(printed[0]["result"], 27) << c.name;
            EXPECT_EQ(printed[0]["resultText"], "Hatalı Paket Alınıyor") << c.name << ": the text of code 27";
        } else {
            EXPECT_EQ(r.out, c.out) << c.name;
        }
    }
    ui.stop = false;
}

TEST_F(OsdCommandsTest, TheCounterIsRefreshedEveryFiveSecondsUntilTheTimeOrCtrlC) {
    // Nobody is at 50: its screen and every refresh fail; the test runs its 11 s all the same.
    Clock::time_point start = clock.now();
    Run r = runLine("osd test 2,50 --seconds 11", {2, 50}, true);
    EXPECT_EQ(r.status, 1);
    EXPECT_GE(clock.now() - start, 11s);
    EXPECT_LT(clock.now() - start, 14s) << "no third refresh, no wait past the end";
    EXPECT_NE(r.err.find("terminal 50: the test screen was not loaded"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("terminal 2:"), std::string::npos) << r.err;
    const auto printed = test::jsonLines(r.out);
    ASSERT_EQ(printed.size(), 2u) << "refreshes at 5 s and 10 s: " << r.out;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(printed[i], nlohmann::json::parse(R"({"counter":)" + std::to_string(i + 1) +
                                                    R"(,"taken":[2],"notTaken":[50]})"));
    EXPECT_FALSE(unit().lastValues().empty()) << "the unit got the counter";

    // Without --seconds it runs until Ctrl-C, which ends the wait at once (the counter goes on).
    start = clock.now();
    ui.onProcessEvents = [&] { ui.stop = clock.now() - start >= 7s; };
    r = runLine("osd test 2", {2}, false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_LT(clock.now() - start, 7s + 200ms);
    EXPECT_EQ(r.out, "counter 3  taken by 2\n");
    EXPECT_NE(r.err.find("stopped by Ctrl-C after 1 refresh(es)"), std::string::npos) << r.err;
}

TEST_F(OsdCommandsTest, VersionsAreReadAndEachSilenceIsNamed) {
    const Run r = runLine("osd version 2,1,50", {2, 1, 50}, false);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "2: OSDZET 1.05\n1: no answer from its OSD unit\n50: no answer from the terminal\n");

    const Run json = runLine("osd version 2", {2}, true);
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(test::jsonLines(json.out).at(0), nlohmann::json::parse(R"({"command":"osd version","address":2,"version":"OSDZET 1.05"})"));
}

}  // namespace
}  // namespace zet
