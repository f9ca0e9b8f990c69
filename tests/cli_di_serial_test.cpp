// zetctl dicondition load, serial assign and serial clear: what is refused before the port opens, and
// the lists on the demo line in process, on a virtual clock: the table in each terminal, a bad HEX file
// named by its line, the question before the running numbers pass 999 (asked, refused in a script,
// answered by --yes), a failed terminal using its number up, and Ctrl-C between terminals.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "cli/commands/GroupTable.h"
#include "cli/TerminalUi.h"
#include "support/CliCommandFixture.h"

namespace zet {
namespace {

namespace fs = std::filesystem;

// A DI condition table of 20 bytes: 16 at 0xF200 (1..16) and 4 at 0xF240 (0xAA), so two blocks go out.
constexpr const char* kTableHex =
    ":10F200000102030405060708090A0B0C0D0E0F1076\r\n"
    ":04F24000AAAAAAAA22\r\n"
    ":00000001FF\r\n";
// The same with the second record's checksum wrong (0x23 for 0x22).
constexpr const char* kBadChecksumHex =
    ":10F200000102030405060708090A0B0C0D0E0F1076\r\n"
    ":04F24000AAAAAAAA23\r\n"
    ":00000001FF\r\n";

// Tests run a command line through run() and then read the simulated terminals' own state with
// table() and serialOf(), so they check what the terminals hold as well as what the command
// printed.
class DiSerialCommandsTest : public test::CliCommandTest {
protected:
    DiSerialCommandsTest() {
        g.receiveMode = 1;
        // One parser gets the whole command set, so the same fixture serves both the dicondition
        // and the serial command lines.
        cli::addAllCommands(app, commands);
    }

    // A list command line on `addresses`, as zetctl runs it after its checks, with `ui` as the runner.
    Run run(const std::string& commandLine, const std::vector<std::uint8_t>& addresses, bool json, UiHooks& ui) {
        // `addresses` must be the list already written in `commandLine`, in the same order;
        // nothing here derives one from the other.
        Run r = runLine(commandLine, addresses, json, ui);
        // What the runner said follows the command's own stderr, so a test can search r.err for
        // either. The stream is not emptied here: a test that calls run() more than once must
        // clear it in between, or it finds old text.
        r.err += terminalErr.str();
        return r;
    }
    // `from` is an offset into the table, not a device address: 0 stands for 0xF200 and 0x40 for
    // 0xF240. The address must belong to a terminal on the line, and from + count must stay within
    // the table.
    std::vector<std::uint8_t> table(std::uint8_t address, std::size_t from, std::size_t count) {
        const auto& t = line->find(address)->state().memory.diConditions;
        return {t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(from + count)};
    }
    std::string serialOf(std::uint8_t address) { return line->find(address)->state().serialNumber; }

    std::ostringstream terminalErr;  // what a TerminalUi runner says
};

// Only the checks run here. The HEX file is part of them: a missing file, a folder and an empty
// file are each refused at this stage, like a bad address or serial number.
TEST_F(DiSerialCommandsTest, ArgumentsAreCheckedBeforeThePortOpens) {
    const std::string good = file("table.hex", kTableHex).string();
    const std::string empty = file("empty.hex", "").string();
    const std::string missing = (dir.path() / "missing.hex").string();
    struct Case {
        std::string commandLine;
        std::string problem;  // a piece of the refusal; empty: accepted
    };
    // The address cases cover both ends and the order: 0 is refused even inside a list, 256 does
    // not fit, and 9-5 runs backwards. A letter among the last three characters gets its own
    // message, while one earlier in the number gets the general one.
    const Case cases[] = {
        {"serial assign 1,3,5-9 50-12-34-001", ""},
        {"serial assign 1 50-", "\"50-\" is not a serial number start: give it as 50-12-34-001"},
        {"serial assign 1 50-12-34-0a1", "the running number (its last three characters) must be three digits"},
        {"serial assign 1 5a-12-34-001", "is not a serial number start"},
        {"serial assign 1 50-12-34-0012", "is not a serial number start"},
        {"serial assign 1 50+12+34+001", "is not a serial number start"},
        {"serial assign 0 50-12-34-001", "address 0 is no terminal"},
        {"serial assign 1,x 50-12-34-001", "'x' is not an address"},
        {"serial clear 9-5", "'9-5' is not an address"},
        {"serial clear 256", "'256' is not an address"},
        {"serial clear 1,2", ""},
        {"dicondition load 1,3,5-9 " + good, ""},
        {"dicondition load 1 " + missing, "missing.hex\": no such file"},
        {"dicondition load 1 " + dir.path().string(), "is a folder"},
        {"dicondition load 1 " + empty, "is empty"},
        {"dicondition load 0,1 " + good, "address 0 is no terminal"},
    };
    for (const Case& c : cases) {
        const std::string problem = problemOf(c.commandLine);
        // An accepted line must give exactly "", whereas a refusal is matched by a piece, since
        // the full text can hold the temporary folder's path.
        if (c.problem.empty()) EXPECT_EQ(problem, "") << c.commandLine;
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.commandLine << ": " << problem;
    }
}

// The records' load addresses decide the place in the table: 0xF200 goes to offset 0 and 0xF240 to
// 0x40, with the gap between them left out of the file.
TEST_F(DiSerialCommandsTest, TheTableAboveF200GoesIntoEveryListedTerminal) {
    test::ScriptedUi ui;
    const fs::path hex = file("table.hex", kTableHex);
    const Run r = run("dicondition load 1,2 " + hex.string(), {1, 2}, false, ui);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "ZET 1-----Tamam\nZET 2-----Tamam\n");
    // Progress goes to stderr, which leaves stdout with just the result line of each terminal.
    EXPECT_NE(r.err.find("dicondition load: terminal 2 of 2: 2"), std::string::npos) << r.err;
    for (std::uint8_t address : {1, 2}) {
        EXPECT_EQ(table(address, 0, 16), std::vector<std::uint8_t>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
        // Six bytes are read although the record has four: the two zeros show that the load did
        // not run on past the record's end.
        EXPECT_EQ(table(address, 0x40, 6), std::vector<std::uint8_t>({0xAA, 0xAA, 0xAA, 0xAA, 0, 0}));
    }
}

// The second record's bytes 04 F2 40 00 and four times AA add up to 0x3DE, so the checksum must be
// 0x22 to bring the low byte to 0. With 0x23 the sum ends in 01 and the record is refused.
TEST_F(DiSerialCommandsTest, ABadHexFileFailsEveryTerminalAndNamesItsLine) {
    test::ScriptedUi ui;
    const fs::path hex = file("bad.hex", kBadChecksumHex);
    const Run r = run("dicondition load 1,2 " + hex.string(), {1, 2}, true, ui);
    EXPECT_EQ(r.status, 1);
    const auto printed = test::jsonLines(r.out);
    ASSERT_EQ(printed.size(), 2u) << r.out;
    for (const auto& object : printed) {
        EXPECT_EQ(object["result"], 130) << object;
        EXPECT_EQ(object["resultText"], "Dosya Açılamadı") << object;
    }
    // The reason is said once, before the first terminal, through the runner.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].kind, DialogKind::Error);
    EXPECT_EQ(ui.messages[0].text, "Hex dosyası, satır 2: sağlama toplamı tutmuyor");
    // Zeros at terminal 1 prove that the whole file is checked before the first block goes out.
    EXPECT_EQ(table(1, 0, 16), std::vector<std::uint8_t>(16, 0)) << "not even the good first record is sent";
}

// The hook looks at the first table byte, which turns 1 when the block for 0xF200 arrives. From
// then on `stop` stays set, yet terminal 1 still finishes with "Tamam", because a stop takes
// effect between terminals and not between blocks.
TEST_F(DiSerialCommandsTest, CtrlCEndsTheLoadAfterTheCurrentTerminal) {
    test::ScriptedUi ui;
    // Ctrl-C comes once terminal 1 holds its table.
    ui.onProcessEvents = [&] { ui.stop = ui.stop || table(1, 0, 1)[0] == 1; };
    const Run r = run("dicondition load 1,2 " + file("table.hex", kTableHex).string(), {1, 2}, false, ui);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "ZET 1-----Tamam\nİşlem İptal Edildi\n");
    EXPECT_NE(r.err.find("cancelled by Ctrl-C after the current terminal; 1 of 2 terminals done"), std::string::npos)
        << r.err;
    EXPECT_EQ(table(2, 0, 1)[0], 0) << "terminal 2 was not started";
}

// Starting at 999 with two terminals is the shortest list that wraps: terminal 1 gets 500000999
// and terminal 2 gets 500000000. The carry does not reach the digits before the running number.
TEST_F(DiSerialCommandsTest, NumbersPastNineNineNineAreAskedForFirst) {
    struct Case {
        const char* name;
        cli::TerminalUi::Setup setup;
        const char* typed;
        bool sent;
        const char* said;
    };
    // The first flag of the setup goes with --yes and the second with a user who can be asked;
    // `typed` is what that user enters.
    const Case cases[] = {
        {"a script", {false, false, false}, "", false, "refused: no terminal to ask; --yes answers yes"},
        {"a script with --yes", {true, false, false}, "", true, "yes (--yes)"},
        {"typed no", {false, true, false}, "n\n", false, "[y/N]"},
        {"typed yes", {false, true, false}, "y\n", true, "[y/N]"},
    };
    for (const Case& c : cases) {
        // The cases share one line of terminals. Without this reset "typed no" would find the
        // 500000999 left by the --yes case before it and fail its check for an unchanged number.
        for (std::uint8_t address : {1, 2}) line->find(address)->state().serialNumber = "000000000";
        // Without clearing, the "[y/N]" of "typed no" would still be there to satisfy "typed yes".
        terminalErr.str("");
        std::istringstream typed(c.typed);
        cli::TerminalUi ui(clock, c.setup, typed, terminalErr);
        const Run r = run("serial assign 1,2 50-00-00-999", {1, 2}, false, ui);
        // The warning about the wrap is expected in each case, including those where nobody can be
        // asked, so a script's log shows why it was refused or what --yes agreed to.
        EXPECT_NE(r.err.find("999'dan sonra 000'dan devam edecek"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.name << ": " << r.err;
        if (c.sent) {
            EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
            // In plain output the assigned number stands directly before the terminal's result,
            // with no separator.
            EXPECT_EQ(r.out, "500000999ZET 1-----Tamam\n500000000ZET 2-----Tamam\n") << c.name;
            EXPECT_EQ(serialOf(1), "500000999") << c.name;
            EXPECT_EQ(serialOf(2), "500000000") << c.name;
        } else {
            EXPECT_EQ(r.status, 1) << c.name;
            // A refusal prints no result lines at all, since it comes before the first terminal is
            // tried.
            EXPECT_EQ(r.out, "") << c.name;
            EXPECT_NE(r.err.find("no serial number was sent"), std::string::npos) << c.name << ": " << r.err;
            EXPECT_EQ(serialOf(1), "000000000") << c.name;
        }
    }
}

// Numbers follow the position in the list, not the count of successes: 50 fails with 002, and
// terminal 2 still gets 003 rather than the unused number.
TEST_F(DiSerialCommandsTest, AFailedTerminalUsesItsNumberUpAndJsonCarriesEachNumber) {
    test::ScriptedUi ui;
    // Nobody is at 50.
    const Run r = run("serial assign 1,50,2 50-12-34-001", {1, 50, 2}, true, ui);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(ui.questions.empty()) << "no wrap, no question";
    const auto printed = test::jsonLines(r.out);
    ASSERT_EQ(printed.size(), 3u) << r.out;
    // The order is that of the command line, unsorted, and the failed terminal's object carries
    // its number too.
    const std::pair<int, const char*> expected[] = {{1, "501234001"}, {50, "501234002"}, {2, "501234003"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(printed[i]["command"], "serial assign");
        EXPECT_EQ(printed[i]["address"], expected[i].first);
        EXPECT_EQ(printed[i]["serialNumber"], expected[i].second);
        // Compares two truths: the result must be 0 for terminals 1 and 2, and must differ from 0
        // for 50.
        EXPECT_EQ(printed[i]["result"] == 0, expected[i].first != 50) << printed[i];
    }
    EXPECT_EQ(serialOf(1), "501234001");
    EXPECT_EQ(serialOf(2), "501234003");
}

// The failing address stands first on purpose of the check: terminal 1 can only be cleared if the
// list continues after an error.
TEST_F(DiSerialCommandsTest, ClearErasesTheNumbersOfTheList) {
    test::ScriptedUi ui;
    const Run r = run("serial clear 20,1", {20, 1}, true, ui);
    // Two terminals answer at 20: the answer is damaged, the list goes on to 1.
    EXPECT_EQ(r.status, 1);
    const auto printed = test::jsonLines(r.out);
    ASSERT_EQ(printed.size(), 2u) << r.out;
    EXPECT_NE(printed[0]["result"], 0);
    EXPECT_EQ(printed[1]["result"], 0);
    EXPECT_FALSE(printed[1].contains("serialNumber")) << "nothing was assigned";
    // A cleared number reads back as spaces that keep the field's length, not as an empty string.
    EXPECT_EQ(serialOf(1), "         ");
}

}  // namespace
}  // namespace zet
