// zetctl refuses what it cannot do before it talks to a terminal, and shows Turkish screens whole:
// against the demo line of zetsim.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/PtyPeer.h"
#include "support/TestSupport.h"
#include "support/ZetsimProcess.h"

namespace zet::test {
namespace {

// Drives zetctl against a zetsim started anew for each test and checks refusals from both sides:
// exit code 2 with a message on standard error and nothing on standard output, and counters at
// terminal 5 that read the same before and after. The screen test writes lines with two runs and
// reads them back with a third.
class ZetctlArgumentsTest : public ::testing::Test {
protected:
    ProgramRun zetctl(std::vector<std::string> args) {
        args.insert(args.begin(), {programPath("zetctl").string(), "--port", sim.devicePath(), "--json"});
        return runProgram(args, {"ZETTOOLS_HOME=" + home.path().string(), "ZETTOOLS_PORTS="});
    }
    nlohmann::json pollCounters() {
        const ProgramRun run = zetctl({"poll", "5"});
        const auto poll = nlohmann::json::parse(run.out, nullptr, false);
        // A poll whose output is no JSON gives null, which equals no array of counters.
        if (poll.is_discarded()) return {};
        nlohmann::json counters = nlohmann::json::array();
        for (const char* name : {"counter1", "counter2", "counter3", "counter4", "counter5"})
            counters.push_back(poll["fields"][name]);
        return counters;
    }

    TempDir home;
    ZetsimProcess sim;
};

TEST_F(ZetctlArgumentsTest, RefusedCommandLinesExitWithTwoAndChangeNothing) {
    ASSERT_EQ(zetctl({"counters", "set", "5", "10", "20", "30", "40", "50"}).exitCode, 0);
    const nlohmann::json before = pollCounters();
    // The start values have to be pinned here: two failed polls would both be null and would pass
    // as unchanged.
    ASSERT_EQ(before, nlohmann::json({10, 20, 30, 40, 50}));

    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string said;
    };
    // The counter cases put the bad value in the first, second and third place; 2147483648 is
    // 2^31, one more than a counter takes.
    const Case cases[] = {
        {"-1 is no count, only - keeps", {"counters", "set", "5", "-1", "-", "-", "-", "-"}, "'-1' is not a counter value"},
        {"-2", {"counters", "set", "5", "-", "-2", "-", "-", "-"}, "'-2' is not a counter value"},
        {"beyond 2^31-1", {"counters", "set", "5", "-", "-", "2147483648", "-", "-"}, "is not a counter value"},
        {"a rate the channel does not run at", {"--baud", "230400", "--channel", "identify", "5"},
         "the channel runs at 9600, 19200, 38400, 57600, 115200 bps, not at 230400"},
        {"a list file in a missing folder", {"scan", "--save", (home.path() / "missing" / "list.txt").string()},
         "cannot write " + (home.path() / "missing" / "list.txt").string()},
        {"the same for the commissioning scan",
         {"scan", "--commission", "--save", (home.path() / "missing" / "list.txt").string()}, "cannot write"},
    };
    for (const Case& c : cases) {
        const ProgramRun run = zetctl(c.args);
        EXPECT_EQ(run.exitCode, 2) << c.name << run.out << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.name << ": nothing scanned or printed";
    }
    EXPECT_EQ(pollCounters(), before);

    // The largest count, 2^31-1, is accepted, and each - leaves its counter as set above: 20, 30
    // and 40.
    ASSERT_EQ(zetctl({"counters", "set", "5", "0", "-", "-", "-", "2147483647"}).exitCode, 0);
    EXPECT_EQ(pollCounters(), nlohmann::json({0, 20, 30, 40, 2147483647}));
}

TEST_F(ZetctlArgumentsTest, ScreenLinesAreTwentyCharactersTurkishLettersIncluded) {
    const std::string line = "ÇĞİÖŞÜçğıöşü ABCDEFG";  // 20 characters, 32 bytes in UTF-8
    // Twelve letters of two bytes, a blank and seven plain letters: 24 + 8 = 32 bytes. A width
    // counted in bytes would be used up after ten letters.
    ASSERT_EQ(zetctl({"display", "5", "1", line}).exitCode, 0);
    ASSERT_EQ(zetctl({"display", "5", "2", "İkinci satır"}).exitCode, 0);
    const ProgramRun run = zetctl({"screen", "5"});
    const auto screen = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_FALSE(screen.is_discarded()) << run.out;
    const auto lines = screen["fields"]["screen"];
    ASSERT_GE(lines.size(), 2u) << run.out;
    EXPECT_EQ(lines[0], line);
    // 12 characters and 8 blanks make 20; the text takes 14 bytes, so padding by bytes would add
    // only 6.
    EXPECT_EQ(lines[1], "İkinci satır        ");
}

}  // namespace
}  // namespace zet::test
