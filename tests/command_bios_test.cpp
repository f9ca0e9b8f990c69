// Loading a BIOS over the command interface into simulated terminals of both series.

#include <gtest/gtest.h>

#include "core/command/ZET.h"
#include "sim/SimSerialLine.h"
#include "sim/state/BiosImage.h"
#include "support/ScriptedUi.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;

class BiosTest : public ::testing::Test {
protected:
    BiosTest() {
        g.portMap.set(1, sim::kSimulatedDevice);
        g.receiveMode = 1;
        g.targetAddress = 5;
    }
    sim::SimTerminal& addTerminal(sim::Model model) {
        sim::SimTerminal& t = line.add(sim::defaultTerminal(model, 5, 115200));
        EXPECT_EQ(zet.OpenPort(1, kBaudIndex115200), 0);
        return t;
    }

    // Sends every block as a page does; `beforeBlock` may change the line between blocks.
    std::uint8_t load50(const std::vector<std::uint8_t>& image, const std::function<void(int)>& beforeBlock = {}) {
        std::uint8_t r = zet.PrepareBios50(image);
        int block = 0;
        bool finished = false;
        while (r == 0 && !finished) {
            if (beforeBlock) beforeBlock(block);
            r = zet.SendBiosBlock50(image, block, finished, ui);
        }
        return r;
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    sim::SimLine line;
    sim::SimOpener opener{line, clock};
    ZET zet{g, opener};
    test::ScriptedUi ui;
};

TEST_F(BiosTest, FiveSeriesTerminalRunsTheLoadedBios) {
    addTerminal(sim::Model::Zet50);
    EXPECT_EQ(load50(sim::makeBiosImage50("5.60")), 0);
    EXPECT_EQ(g.sentCount, 1 + 865 + 1) << "restart, every block, one ping";
    std::uint16_t hw = 0, sw = 0;
    EXPECT_EQ(zet.ReadVersionNumbers(5, hw, sw), 0);
    EXPECT_EQ(sw, 560);
    EXPECT_TRUE(ui.questions.empty());
}

TEST_F(BiosTest, TwoOneSeriesTerminalRunsTheLoadedBios) {
    addTerminal(sim::Model::Zet21);
    const auto image = sim::makeBiosImage21("2.20");
    std::uint8_t r = zet.PrepareBios21(image);
    int block = 0;
    bool finished = false;
    while (r == 0 && !finished) r = zet.SendBiosBlock21(image, block, finished);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(block, 80);
    EXPECT_EQ(zet.ReadIdentity(5), 0);
    EXPECT_EQ(g.result.softwareIdentity, "BIOS    2.20        ");
}

TEST_F(BiosTest, AbortStopsAfterTheCurrentBlockAndATerminalMissingABlockStaysInSetupMode) {
    sim::SimTerminal& t = addTerminal(sim::Model::Zet50);
    int attemptsOfBlock300 = 0;
    // Block 300 is lost on the line; the user presses Cancel while it is being sent.
    const auto r = load50(sim::makeBiosImage50("5.60"), [&](int block) {
        t.faults().requestLossRate = block == 300 ? 1 : 0;
        ui.onProcessEvents = [&, block] {
            if (block == 300) {
                ++attemptsOfBlock300;
                g.abortFlag = 1;
            } else {
                g.abortFlag = 0;
            }
        };
    });
    EXPECT_EQ(r, 1) << "the aborted block is skipped, the check fails and the final ping finds setup mode";
    EXPECT_EQ(attemptsOfBlock300, 1);
    EXPECT_TRUE(ui.questions.empty());
    EXPECT_EQ(zet.PingTerminal(5), 1) << "the check value did not match: setup mode";
}

TEST_F(BiosTest, FailedBlockIsRetriedAfterAskingOrEvery100msWithAutoRetry) {
    sim::SimTerminal& t = addTerminal(sim::Model::Zet50);
    const auto image = sim::makeBiosImage50("5.60");
    ASSERT_EQ(zet.PrepareBios50(image), 0);
    int block = 0;
    bool finished = false;
    t.faults().unplugAfterRequests = t.requestsHeard() + 2;  // two blocks, then silence

    ASSERT_EQ(zet.SendBiosBlock50(image, block, finished, ui), 0);
    ASSERT_EQ(zet.SendBiosBlock50(image, block, finished, ui), 0);
    ui.answers = {true, false};
    EXPECT_EQ(zet.SendBiosBlock50(image, block, finished, ui), kResultNoAnswer);
    EXPECT_EQ(block, 2) << "the block number stays on the failed block";
    ASSERT_EQ(ui.questions.size(), 2u);
    EXPECT_EQ(ui.questions[0].title, "Onay");
    EXPECT_EQ(ui.questions[0].text, "Hata oluştu... Tekrar et?");

    // With auto-retry nobody is asked: the block is sent again every 100 ms until it goes through.
    g.autoRetry = 1;
    t.faults().unplugAfterRequests = -1;
    t.faults().requestLossRate = 1;
    int attempts = 0;
    ui.onProcessEvents = [&] {
        if (++attempts == 3) t.faults().requestLossRate = 0;
    };
    const auto before = clock.now();
    EXPECT_EQ(zet.SendBiosBlock50(image, block, finished, ui), 0);
    EXPECT_EQ(attempts, 4);
    EXPECT_EQ(ui.questions.size(), 2u);
    // Three silent attempts (the window of 10 ms + 72 ms wait: base 60 at 115,200) with 100 ms pauses, then
    // the answer, which the unpaced simulated line brings at once.
    EXPECT_EQ(clock.now() - before, 3 * (10ms + 72ms + 100ms));
}

}  // namespace
}  // namespace zet
