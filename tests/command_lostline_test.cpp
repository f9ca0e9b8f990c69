// A port whose device goes away (a USB adapter pulled out, a simulator that ended): the exchange says
// so with result 160 at once instead of waiting out the answer time, and the next PreparePort opens the
// device again. On a scripted line and the simulated line, on a virtual clock.

#include <gtest/gtest.h>

#include "core/protocol/Frame.h"
#include "core/command/ZET.h"
#include "core/shell/CodePage1254.h"
#include "sim/Scenario.h"
#include "sim/SimSerialLine.h"
#include "support/ScriptedLine.h"
#include "support/ScriptedPort.h"
#include "support/TestSupport.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

using test::answerFrame;

using LostLineTest = test::ScriptedPortTest;

// The hang-up comes before the exchange, so the loss has to be noticed before anything is written.
// The virtual clock lets the test demand exactly zero elapsed time. Lost and open are separate
// states: both lineLost() and isOpen() hold here until the caller acts.
TEST_F(LostLineTest, AnExchangeOnALostLineSendsNothingAndDoesNotWait) {
    script.hangUp();
    const auto start = clock.now();
    EXPECT_EQ(zet.Transact(5, Bytes{70}), kResultLineLost);
    EXPECT_EQ(zet.lastResult(), kResultLineLost);
    EXPECT_TRUE(script.written().empty());
    EXPECT_EQ(clock.now(), start);
    EXPECT_TRUE(zet.lineLost());
    EXPECT_TRUE(zet.isOpen()) << "the port is not closed behind the caller's back";
}

// Here the request is already out when the line goes, hence one write. With the hang-up at start +
// 5 ms the clock must stop at exactly start + 5 ms, so the wait has to end on the loss itself and
// not on the answer deadline.
TEST_F(LostLineTest, AHangUpWhileTheAnswerIsAwaitedEndsTheExchangeThen) {
    const auto start = clock.now();
    script.hangUpAt(start + 5ms);
    EXPECT_EQ(zet.Transact(5, Bytes{70}), kResultLineLost);
    EXPECT_EQ(script.written().size(), 1u);
    EXPECT_EQ(clock.now(), start + 5ms) << "the rest of the answer time is not waited out";
}

TEST_F(LostLineTest, TheBulkReaderDoesNotWaitOnALostLineEither) {
    // Receive mode 0 takes the other reading path, which needs its own check for a lost line.
    g.receiveMode = 0;
    script.hangUp();
    const auto start = clock.now();
    EXPECT_EQ(zet.Transact(5, Bytes{70}), kResultLineLost);
    EXPECT_EQ(clock.now(), start);
}

TEST_F(LostLineTest, AnAnswerBeforeTheHangUpStillCounts) {
    script.answerNext(answerFrame(5, 0));
    // The hang-up is set by time, so the scripted answer is taken while the line still stands.
    script.hangUpAt(clock.now() + 50ms);
    EXPECT_EQ(zet.Transact(5, Bytes{70}), kResultOk);
    EXPECT_FALSE(zet.lineLost());
    // 60 ms passes the 50 ms mark however little time the first exchange took, so the second one
    // must find the line lost.
    clock.advance(60ms);
    EXPECT_EQ(zet.Transact(5, Bytes{70}), kResultLineLost);
}

// The calls share one lost line with no PreparePort between them, so the result must persist from
// one routine to the next.
TEST_F(LostLineTest, EveryCommandRoutineReturnsTheResult) {
    script.hangUp();
    EXPECT_EQ(zet.ReadIdentity(5), kResultLineLost);
    EXPECT_EQ(zet.PollTerminal(5), kResultLineLost);
    std::uint16_t hw = 0, sw = 0;
    EXPECT_EQ(zet.ReadVersionNumbers(5, hw, sw), kResultLineLost);
}

TEST_F(LostLineTest, PacketLogShowsTheRequestAndNoAnswer) {
    g.packetLogging = 1;
    // The first exchange gets its request out before the line goes 1 ms later; the second starts
    // on a line already lost.
    script.hangUpAt(clock.now() + 1ms);
    zet.Transact(5, Bytes{70});
    zet.Transact(5, Bytes{70});
    // The log is stored in code page 1254 and converted before searching. Both headings must be
    // present, although no answer was scripted.
    const std::string log = utf8FromCp1254(test::readFileBytes(g.home.operationLog()));
    EXPECT_NE(log.find("PC  to ZET 5:"), std::string::npos) << log;
    EXPECT_NE(log.find("ZET to PC  5:"), std::string::npos) << log;
}

TEST_F(LostLineTest, PreparePortOpensALostLineAgain) {
    g.comPortNumber = 1;
    g.baudIndex = kBaudIndex115200;
    ASSERT_EQ(zet.PreparePort(), 0);
    const std::string devicesBefore = opener.lastDevice;
    // Clearing the name turns it into a probe: it stays empty unless the opener is called again.
    opener.lastDevice.clear();
    ASSERT_EQ(zet.PreparePort(), 0);
    EXPECT_TRUE(opener.lastDevice.empty()) << "an open port at the same rate is kept";

    script.hangUp();
    zet.Transact(5, Bytes{70});
    // The reopening is made to fail, which shows two things at once: the opener was asked for the
    // same device, and PreparePort returns the failing step as its result.
    opener.failAt = OpenStep::Open;
    opener.failReason = "/dev/scripted: no device behind this name (unplugged?)";
    EXPECT_EQ(zet.PreparePort(), static_cast<std::uint8_t>(OpenStep::Open));
    EXPECT_EQ(opener.lastDevice, devicesBefore) << "the lost line is reopened";
    EXPECT_EQ(zet.openFailureReason(), opener.failReason);
}

TEST(LostLineTexts, ResultTextAndMessageNameTheDevice) {
    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    g.portMap.set(2, "/dev/ttyUSB0");
    // Port 0 is named by its device alone, without a COM number. Port 4 below has no mapping, so
    // its text drops the parentheses.
    g.portMap.set(0, "/tmp/ttyZET");
    EXPECT_EQ(ResultText(g, kResultLineLost), "Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?)");
    EXPECT_EQ(LineLostText(g, 2), "COM 2 (/dev/ttyUSB0): Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?)");
    EXPECT_EQ(LineLostText(g, 0), "/tmp/ttyZET: Port Bağlantısı Koptu (Aygıt Çıkarıldı mı?)");
    g.languageIndex = 1;
    EXPECT_EQ(ResultText(g, kResultLineLost), "Connection to the port lost (device unplugged?)");
    EXPECT_EQ(LineLostText(g, 4), "COM 4: Connection to the port lost (device unplugged?)");
}

// The simulated line's adapter: pulled out, the open line is lost and the device does not open;
// plugged in again, the next PreparePort opens it and the terminals answer.
class SimulatedAdapterTest : public ::testing::Test {
protected:
    SimulatedAdapterTest() {
        // PreparePort takes the port number and rate from these globals, so they must be set
        // before the first call.
        g.portMap.set(1, sim::kSimulatedDevice);
        g.comPortNumber = 1;
        g.baudIndex = kBaudIndex115200;
    }

    test::TempDir dir;
    VirtualClock clock;
    ProjectGlobals g{DataHome::inFolder(dir.path()), clock};
    // Declared before the opener, which keeps working on *line: members are built in this order
    // and destroyed in reverse, so the line outlives its users.
    std::unique_ptr<sim::SimLine> line = sim::demoLine();
    sim::SimOpener opener{*line, clock};
    ZET zet{g, opener};
};

TEST_F(SimulatedAdapterTest, APulledAdapterIsNoticedAndThePortOpensOnceItIsBack) {
    ASSERT_EQ(zet.PreparePort(), 0);
    ASSERT_EQ(zet.ReadIdentity(1), kResultOk);

    line->pullAdapter();
    const auto start = clock.now();
    EXPECT_EQ(zet.ReadIdentity(1), kResultLineLost);
    EXPECT_LT(clock.now() - start, 1ms) << "no more than the gap after the last answer";
    // A failed reopening must leave the interface able to try again, as the PreparePort after
    // plugging in does.
    EXPECT_EQ(zet.PreparePort(), static_cast<std::uint8_t>(OpenStep::Open));
    EXPECT_NE(zet.openFailureReason().find("çıkarıldı mı?"), std::string::npos) << zet.openFailureReason();

    line->plugAdapter();
    ASSERT_EQ(zet.PreparePort(), 0);
    EXPECT_FALSE(zet.lineLost());
    EXPECT_EQ(zet.ReadIdentity(1), kResultOk);
}

}  // namespace
}  // namespace zet
