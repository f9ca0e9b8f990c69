// Day-count date-time values: encoding, decoding, local time and the log's date-time text.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "core/shell/DateTime.h"

namespace zet {
namespace {

TEST(DateTime, EncodesDaysSince30December1899WithTheTimeAsFraction) {
    struct Case {
        int year, month, day, hour, minute, second, ms;
        double value;
    };
    // Day 0 is 30 December 1899, so 1 January 1900 is day 2. Adding 31 days of January and 28 of
    // February gives 61 for 1 March, which also shows that 1900 has no leap day. Noon adds 0.5.
    const std::vector<Case> cases = {
        {1899, 12, 30, 0, 0, 0, 0, 0.0},
        {1900, 1, 1, 0, 0, 0, 0, 2.0},
        {1900, 3, 1, 0, 0, 0, 0, 61.0},
        {2000, 2, 29, 0, 0, 0, 0, 36585.0},
        {2025, 1, 1, 12, 0, 0, 0, 45658.5},
        {2025, 1, 1, 6, 0, 0, 0, 45658.25},
        {2025, 1, 1, 0, 0, 0, 500, 45658.0 + 0.5 / 86400},
    };
    for (const auto& c : cases) {
        const auto value = encodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms);
        // The value is read on the next line, so an empty result has to end the test here.
        ASSERT_TRUE(value) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_DOUBLE_EQ(*value, c.value) << c.year << "-" << c.month << "-" << c.day;
    }
}

// Fields past their range are refused and not carried over: 31 April does not become 1 May, nor
// hour 24 the next day.
TEST(DateTime, RefusesFieldsThatAreNoRealMoment) {
    struct Case {
        const char* name;
        int year, month, day, hour, minute, second, ms;
    };
    const std::vector<Case> cases = {
        {"29 February of a common year", 2023, 2, 29, 0, 0, 0, 0},
        {"29 February 1900, not a leap year", 1900, 2, 29, 0, 0, 0, 0},
        {"29 February 2100, not a leap year", 2100, 2, 29, 0, 0, 0, 0},
        {"31 April", 2024, 4, 31, 0, 0, 0, 0},
        {"32 January", 2024, 1, 32, 0, 0, 0, 0},
        {"day 0", 2024, 1, 0, 0, 0, 0, 0},
        {"month 0", 2024, 0, 1, 0, 0, 0, 0},
        {"month 13", 2024, 13, 1, 0, 0, 0, 0},
        {"year 0", 0, 1, 1, 0, 0, 0, 0},
        {"year 10000", 10000, 1, 1, 0, 0, 0, 0},
        {"hour 24", 2024, 1, 1, 24, 0, 0, 0},
        {"minute 60", 2024, 1, 1, 0, 60, 0, 0},
        {"second 60", 2024, 1, 1, 0, 0, 60, 0},
        {"millisecond 1000", 2024, 1, 1, 0, 0, 0, 1000},
        {"negative hour", 2024, 1, 1, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(encodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second, c.ms)) << c.name;
    }
}

TEST(DateTime, LeapDaysOfLeapYearsAreAccepted) {
    // 2000 and 2400 are century years divisible by 400, which keep their leap day, unlike 1900 and
    // 2100.
    for (int year : {1904, 2000, 2024, 2400}) EXPECT_TRUE(encodeDateTime(year, 2, 29, 0, 0, 0)) << year;
}

TEST(DateTime, DecodesEveryMillisecondStepOfADayBackToItsFields) {
    // A step that is prime to 1000 visits every millisecond digit and every second of the day.
    constexpr int kStepMs = 997;
    // The step is shorter than a second, so no second is skipped.
    for (int msOfDay = 0; msOfDay < 86'400'000; msOfDay += kStepMs) {
        // For example, 3,988,997 ms gives hour 1, minute 66 % 60 = 6, second 3988 % 60 = 28 and
        // 997 ms.
        const int hour = msOfDay / 3'600'000;
        const int minute = msOfDay / 60'000 % 60;
        const int second = msOfDay / 1000 % 60;
        const int ms = msOfDay % 1000;
        const DateTimeFields f = decodeDateTime(*encodeDateTime(2031, 12, 31, hour, minute, second, ms));
        // The ASSERT stops at the first wrong step; otherwise one error could be reported for tens
        // of thousands of them.
        ASSERT_EQ(std::vector<int>({f.year, f.month, f.day, f.hour, f.minute, f.second, f.millisecond}),
                  std::vector<int>({2031, 12, 31, hour, minute, second, ms}))
            << "ms of day " << msOfDay;
    }
}

TEST(DateTime, ValueJustBelowAWholeSecondDecodesToThatSecond) {
    const double tenOClock = *encodeDateTime(2025, 6, 1, 10, 0, 0);
    // 1e-10 of a day is about 9 microseconds. Cutting off instead of rounding would give
    // 09:59:59.999.
    DateTimeFields f = decodeDateTime(tenOClock - 1e-10);
    EXPECT_EQ(std::vector<int>({f.hour, f.minute, f.second, f.millisecond}), std::vector<int>({10, 0, 0, 0}));

    // Rounding up here has to carry into the date as well; otherwise the result would still be 31
    // May.
    f = decodeDateTime(*encodeDateTime(2025, 6, 1, 0, 0, 0) - 1e-10);  // a hair before midnight
    EXPECT_EQ(std::vector<int>({f.year, f.month, f.day, f.hour}), std::vector<int>({2025, 6, 1, 0}));
}

TEST(DateTime, DayOfWeekCountsFromSundayAsOne) {
    struct Case {
        int year, month, day;
        int dayOfWeek;
    };
    // The expected numbers match the day count modulo 7, with remainder 0 as Saturday, 7. For 1
    // January 2025, 45658 leaves 4, Wednesday.
    const std::vector<Case> cases = {
        {1899, 12, 30, 7},  // Saturday
        {1899, 12, 31, 1},  // Sunday
        {2025, 1, 1, 4},    // Wednesday
        {2024, 2, 29, 5},   // Thursday
        {2025, 6, 7, 7},    // Saturday
    };
    for (const auto& c : cases) {
        // At 13:00 the fraction is above one half, so rounding the value to the nearest day would
        // give the next weekday.
        EXPECT_EQ(decodeDateTime(*encodeDateTime(c.year, c.month, c.day, 13, 0, 0)).dayOfWeek, c.dayOfWeek)
            << c.year << "-" << c.month << "-" << c.day;
    }
}

TEST(DateTime, TextShowsDayMonthYearAndTimeWithLeadingZeros) {
    // The 999 ms are dropped, not rounded up to second 10.
    EXPECT_EQ(dateTimeText(*encodeDateTime(2024, 3, 5, 7, 8, 9, 999)), "05.03.2024 07:08:09");
    EXPECT_EQ(dateTimeText(*encodeDateTime(2025, 12, 31, 23, 59, 59)), "31.12.2025 23:59:59");
}

TEST(DateTime, LocalDateTimeFollowsTheTimeZone) {
    using namespace std::chrono;
    const sys_time<milliseconds> moment = sys_days{year{2025} / 1 / 1} + hours(22) + milliseconds(30'250);

    // The zone belongs to the whole process, and tzset makes the C library read the changed
    // variable.
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_DOUBLE_EQ(localDateTime(moment), *encodeDateTime(2025, 1, 1, 22, 0, 30, 250));

    // In this notation the number is what must be added to local time to reach UTC, so east is
    // negative; the part in angle brackets is only the zone's name. 22:00 UTC becomes 01:00 on 2
    // January, so the date has to move too.
    setenv("TZ", "<+03>-3", 1);  // three hours east of UTC, as Turkey all year
    tzset();
    const DateTimeFields f = decodeDateTime(localDateTime(moment));
    EXPECT_EQ(std::vector<int>({f.year, f.month, f.day, f.hour, f.second, f.millisecond}),
              std::vector<int>({2025, 1, 2, 1, 30, 250}));
}

}  // namespace
}  // namespace zet
