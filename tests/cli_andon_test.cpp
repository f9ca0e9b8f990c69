// zetctl andon: the arguments refused before the port is opened, and the lit lamps in the words a
// technician reads for both lamp layouts.

#include <gtest/gtest.h>

#include "cli/commands/Groups.h"
#include "support/CliCommandFixture.h"

namespace zet {
namespace {

// What the command line's checks say; "" when it may run.
std::string problemOf(const std::string& commandLine) { return test::commandProblem(cli::addAndonCommands, commandLine); }

TEST(AndonArguments, AreCheckedBeforeThePortOpens) {
    struct Case {
        std::string commandLine;
        std::string problem;  // a piece of the refusal; empty: accepted
    };
    const Case cases[] = {
        {"andon outputs 30 21 3 on", "MACHINE must be 1..20"},
        {"andon outputs 30 20 7 off", ""},
        {"andon outputs 30 2 8 on", "FUNCTION must be 1..7"},
        {"andon outputs 30 2 8 on --seri", ""},
        {"andon outputs 30 2 9 on --seri", "FUNCTION must be 1..8"},
        {"andon outputs 0 2 3 on", "address 0"},
        {"andon address 0 40 --serial A0000000", "9 characters"},
        {"andon address 0 40 --serial A00000005", ""},
        {"andon address 0 40", "address 0"},
        {"andon address 5 0", "NEW must be 1..255"},
        {"andon address 5 255 --random", ""},
        {"andon params write 30 --TimeOut1 60001", "--TimeOut1 must be 1..60000"},
        {"andon params write 30 --TimeOut1 60000 --TimeOut7 65000", ""},
        {"andon params write 30 --TimeOut2 0", "--TimeOut2 must be 1..65000"},
        {"andon params write 30 --melodi3 8", ""},  // a melody past the page's list, as typed there
        {"andon params write 30 --melodi3 256", "--melodi3 must be 0..255"},
        {"andon params write 30 --melodi3 0 --MelodiSure 65535", ""},
        {"andon params write 30 --yansonsure 0", "--yansonsure must be 1..65535"},
    };
    for (const Case& c : cases) {
        const std::string problem = problemOf(c.commandLine);
        if (c.problem.empty()) EXPECT_EQ(problem, "") << c.commandLine;
        else EXPECT_NE(problem.find(c.problem), std::string::npos) << c.commandLine << ": " << problem;
    }
}

std::vector<std::string> linesOf(AndonVariant variant, const AndonLampWords& words) {
    std::vector<int> lit;
    for (int lamp = 1; lamp <= andonLampCount(variant); ++lamp)
        if (andonLampLit(words, lamp)) lit.push_back(lamp);
    return cli::andonLampLines(variant, lit);
}

TEST(AndonLampLines, NameEachMachinesLitFunctionsBuzzerLast) {
    using Lines = std::vector<std::string>;
    // Zet: machine 2 function 3 (group bit 9); the buzzers of machines 2 and 1 (bits 30 and 31, in the second word);
    // machine 5 function 7 (the second group's bit 6).
    const AndonLampWords zet{0x000200, 0x0040C0, 0, 0, 0, 0, 0};
    EXPECT_EQ(linesOf(AndonVariant::Zet, zet),
              (Lines{"machine 1: buzzer", "machine 2: function 3, buzzer", "machine 5: function 7"}));
    // Seri: bit 3 of the buzzer byte; bits 1 and 8 of machine 4's byte (the lamp stream's fifth byte).
    const AndonLampWords seri{0x000004, 0x008100, 0, 0, 0, 0, 0};
    EXPECT_EQ(linesOf(AndonVariant::Seri, seri), (Lines{"buzzer byte: bit 3", "machine 4: bit 1, bit 8"}));
    EXPECT_EQ(linesOf(AndonVariant::Zet, AndonLampWords{}), Lines{"no lamp lit"});
}

}  // namespace
}  // namespace zet
