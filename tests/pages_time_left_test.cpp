// The time left of work measured in percent (a scan's rate) or in terminals (a list), on a virtual clock.

#include <gtest/gtest.h>

#include <chrono>

#include "core/pages/common/TimeLeft.h"
#include "core/serial/Clock.h"

namespace zet {
namespace {

using namespace std::chrono_literals;
using Left = std::optional<Clock::duration>;

TEST(TimeLeft, FromTheShareDoneAndTheTimeItTook) {
    struct Case {
        int percent;
        Clock::duration elapsed;
        Left left;
    };
    const Case cases[] = {
        {0, 10s, std::nullopt},   // nothing done yet: no pace
        {25, 0s, std::nullopt},   // no time passed
        {25, 10s, Left{30s}},
        {50, 10s, Left{10s}},
        {99, 99s, Left{1s}},
        {100, 10s, Left{0s}},
        {120, 10s, Left{0s}},
    };
    for (const Case& c : cases) EXPECT_EQ(timeLeftFromProgress(c.percent, c.elapsed), c.left) << c.percent;
}

TEST(TimeLeft, OfAListFromTheTerminalsDone) {
    EXPECT_EQ(timeLeftOfList(0, 4, 10s), std::nullopt);
    EXPECT_EQ(timeLeftOfList(1, 4, 10s), Left{30s});
    EXPECT_EQ(timeLeftOfList(3, 4, 30s), Left{10s});
    EXPECT_EQ(timeLeftOfList(4, 4, 30s), Left{0s});
}

TEST(TimeLeft, TextInMinutesAndSecondsRoundedUp) {
    EXPECT_EQ(timeLeftText(65s, "kaldı"), "1:05 kaldı");
    EXPECT_EQ(timeLeftText(1500ms, "left"), "0:02 left");
    EXPECT_EQ(timeLeftText(0s, "left"), "0:00 left");
    EXPECT_EQ(timeLeftText(-3s, "left"), "0:00 left");
    EXPECT_EQ(timeLeftText(3600s, "left"), "60:00 left");
}

TEST(TimeLeft, APercentMeterStartsAnewWhenThePercentFalls) {
    VirtualClock clock;
    PercentTimeLeft meter(clock);
    meter.start();
    clock.advance(10s);
    EXPECT_EQ(meter.update(50), Left{10s});
    // The next rate's bar: measured from here.
    EXPECT_EQ(meter.update(0), std::nullopt);
    clock.advance(4s);
    EXPECT_EQ(meter.update(20), Left{16s});
}

TEST(TimeLeft, AListMeterCountsFromItsFirstTerminal) {
    VirtualClock clock;
    clock.advance(100s);  // before the list: not counted
    ListTimeLeft meter(clock);
    EXPECT_EQ(meter.terminalStarted(0, 3), std::nullopt);
    clock.advance(6s);
    EXPECT_EQ(meter.terminalStarted(1, 3), Left{12s});
    clock.advance(6s);
    EXPECT_EQ(meter.terminalStarted(2, 3), Left{6s});
}

}  // namespace
}  // namespace zet
