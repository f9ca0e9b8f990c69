// zetctl linetest in process on the demo line and a virtual clock: the loop's pace and end, Ctrl-C,
// the running lines in each output mode, and a record file that cannot be made.

#include <gtest/gtest.h>

#include <sstream>

#include "cli/commands/Groups.h"
#include "core/pages/network/NetTestDevreyeAlma2.h"
#include "support/CliCommandFixture.h"

namespace zet {
namespace {

using namespace std::chrono_literals;

constexpr std::size_t kRunawayPasses = 1000;

class LineTestCommandTest : public test::CliCommandTest {
protected:
    LineTestCommandTest() {
        g.home.createFolders();
        // With one terminal per pass, the front end's input is handled once at each pass's end. A loop
        // that never lets the clock move is stopped, so that it fails instead of hanging.
        ui.onProcessEvents = [this] {
            passEnds.push_back(clock.now());
            ui.stop = passEnds.size() > kRunawayPasses;
        };
    }

    int run(const std::vector<std::uint8_t>& addresses, const cli::LineTestArgs& args, bool json = false,
            bool inPlace = false) {
        begin = clock.now();
        const cli::LineTestOutput output{out, err, json, inPlace};
        return cli::runLineTest(zet, channels, g, addresses, args, output, ui);
    }
    static cli::LineTestArgs forSeconds(int seconds) {
        cli::LineTestArgs args;
        args.seconds = seconds;
        return args;
    }
    std::vector<std::string> outLines() const {
        std::vector<std::string> lines;
        std::istringstream in(out.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    Clock::time_point begin;
    std::vector<Clock::time_point> passEnds;
};

TEST_F(LineTestCommandTest, PassesFollowEachOtherAPauseApartUntilTheTimeIsUp) {
    ASSERT_EQ(run({1}, forSeconds(2)), 0) << err.str();
    ASSERT_GE(passEnds.size(), 3u);
    ASSERT_LE(passEnds.size(), kRunawayPasses);
    // A pass over one answering terminal takes a few milliseconds: the gap is the pause and that.
    for (std::size_t i = 1; i < passEnds.size(); ++i) {
        const auto gap = passEnds[i] - passEnds[i - 1];
        EXPECT_GE(gap, NetTestTicker::kPassPause) << "pass " << i;
        EXPECT_LT(gap, NetTestTicker::kPassPause + 100ms) << "pass " << i;
    }
    // The pass that ends past the time is the last one.
    EXPECT_LT(passEnds[passEnds.size() - 2], begin + 2s);
    EXPECT_GE(passEnds.back(), begin + 2s);
    EXPECT_LT(clock.now(), begin + 2s + NetTestTicker::kPassPause) << "no pause after the last pass";
}

TEST_F(LineTestCommandTest, ZeroSecondsIsASinglePass) {
    EXPECT_EQ(run({1}, forSeconds(0)), 0) << err.str();
    EXPECT_EQ(passEnds.size(), 1u);
}

TEST_F(LineTestCommandTest, CtrlCEndsTheTestAfterTheCurrentTerminal) {
    // Pressed while the second pass polls the first of two terminals.
    ui.onProcessEvents = [this] { ui.stop = ui.processEventsCalls == 3; };
    EXPECT_EQ(run({1, 2}, forSeconds(10)), 0) << "both answered before the stop\n" << err.str();
    EXPECT_EQ(ui.processEventsCalls, 3) << "nothing polled after the stop";
    EXPECT_LT(clock.now(), begin + 1s);
    EXPECT_NE(err.str().find("zetctl linetest: stopped by Ctrl-C"), std::string::npos) << err.str();
    // The figures so far are still shown.
    EXPECT_NE(out.str().find("address  status"), std::string::npos) << out.str();
}

TEST_F(LineTestCommandTest, RunningLinesFollowTheOutputMode) {
    struct Case {
        const char* name;
        bool json;
        bool inPlace;
    };
    for (const Case& c : {Case{"plain", false, false}, Case{"in place", false, true}, Case{"json", true, false}}) {
        SCOPED_TRACE(c.name);
        out.str("");
        ASSERT_EQ(run({1, 2}, forSeconds(3), c.json, c.inPlace), 0) << err.str();
        const std::vector<std::string> lines = outLines();
        int perSecond[4] = {0, 0, 0, 0};
        int cursorUps = 0, objects = 0;
        for (const std::string& l : lines) {
            for (int s = 1; s <= 3; ++s)
                if (l.rfind("   " + std::to_string(s) + "s  ZET   ", 0) == 0) ++perSecond[s];
            for (std::size_t at = 0; (at = l.find("\033[2A", at)) != std::string::npos; ++at) ++cursorUps;
            objects += l.rfind("{\"command\":\"linetest\"", 0) == 0;
        }
        if (c.json) {
            // Only the final objects: the output stays one JSON object a line.
            EXPECT_EQ(objects, 2);
            EXPECT_EQ(lines.size(), 2u) << out.str();
        } else if (c.inPlace) {
            // Drawn at the start and redrawn over itself once a second: 3 s give three redraws.
            EXPECT_EQ(cursorUps, 3) << out.str();
            EXPECT_EQ(perSecond[1] + perSecond[2] + perSecond[3], 0);
        } else {
            for (int s = 1; s <= 3; ++s) EXPECT_EQ(perSecond[s], 2) << "second " << s << "\n" << out.str();
            EXPECT_EQ(cursorUps, 0);
        }
    }
}

TEST_F(LineTestCommandTest, ARecordFileThatCannotBeMadeStopsBeforeAnyPoll) {
    cli::LineTestArgs args = forSeconds(1);
    args.record = (dir.path() / "missing" / "record.txt").string();
    EXPECT_EQ(run({1}, args), 1);
    EXPECT_EQ(ui.processEventsCalls, 0);
    EXPECT_NE(err.str().find("cannot create " + args.record), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

}  // namespace
}  // namespace zet
