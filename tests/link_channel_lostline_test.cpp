// The channel on a port whose device goes away: no retries, status 93, one line in the channel log,
// and no waiting out the answer time.

#include <gtest/gtest.h>

#include "support/ChannelTestSupport.h"

namespace zet::test {
namespace {

using namespace std::chrono_literals;

// Takes a scripted port away at different moments and checks what the channel reports, counts and
// logs. The virtual clock shows how long a request really waited, and the script shows how many
// requests reached the line. The last test is the counterpart: a line that is present but silent
// uses up its three attempts and gets another status.
class ChannelLostLineTest : public ChannelTest {};

TEST_F(ChannelLostLineTest, AHangUpDuringTheFirstAttemptEndsTheRequestWithoutRetries) {
    openChannel();
    const auto start = clock.now();
    // The hang-up falls into the answer wait of the first attempt, so the request is already
    // written and counts as sent.
    script.hangUpAt(start + 3ms);
    const Bytes request = {70};
    EXPECT_FALSE(channels.ChannelTransact(kPort, 5, request));
    EXPECT_EQ(script.written().size(), 1u) << "no second or third attempt";
    EXPECT_EQ(clock.now(), start + 3ms) << "neither the answer time nor the retry pause is waited out";
    EXPECT_EQ(channels.ChannelLastStatusCode(kPort), kChannelLineLost);
    EXPECT_EQ(countersOf(5).sent, 1u);
    EXPECT_EQ(countersOf(5).lost, 0u) << "a request is lost after three failed attempts, not on a lost line";
}

TEST_F(ChannelLostLineTest, QueriesOnALostLineReturn93AtOnceAndTheLogSaysSoOnce) {
    openChannel();
    script.hangUp();
    const auto start = clock.now();
    ChannelStatusBlock block;
    EXPECT_EQ(channels.ChannelPoll(kPort, 5, block), kChannelLineLost);
    std::string hw, sw;
    EXPECT_EQ(channels.ChannelReadIdentity(kPort, 5, hw, sw), kChannelLineLost);
    EXPECT_FALSE(channels.ChannelPing(kPort, 5));
    EXPECT_EQ(channels.ChannelLastStatusCode(kPort), kChannelLineLost);
    EXPECT_EQ(clock.now(), start);
    EXPECT_TRUE(script.written().empty());
    EXPECT_EQ(countersOf(5).sent, 0u) << "nothing was sent";
    int lostLines = 0;
    // Each comparison adds 0 or 1; three requests met the lost line, yet one entry is expected.
    for (const std::string& t : logTexts()) lostLines += t == "COM1: line lost (the device went away).";
    EXPECT_EQ(lostLines, 1);
    EXPECT_EQ(ZET50LowLevel::ChannelStatusText(kChannelLineLost), "Port Bağlantısı Koptu !");
}

TEST_F(ChannelLostLineTest, ASilentTerminalIsStillNoConnection) {
    openChannel();
    ChannelStatusBlock block;
    // The line is still there and nothing is scripted to answer, so the retries do take place.
    EXPECT_EQ(channels.ChannelPoll(kPort, 5, block), kChannelNoConnection);
    EXPECT_EQ(script.written().size(), 3u);
}

}  // namespace
}  // namespace zet::test
