/*
 * Converts between calendar fields, whole-day counts and the day-count double. daysFromCivil and
 * civilFromDays count from 1970-01-01, and encodeDateTime and decodeDateTime shift that count by
 * kEpochShift. localDateTime sends a clock reading through encodeDateTime, and dateTimeText prints
 * what decodeDateTime returns. Range checks happen only in encodeDateTime; the other functions
 * take their arguments as given.
 */
#include "core/shell/DateTime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace zet {

namespace {

constexpr std::int64_t kMsPerDay = 24LL * 60 * 60 * 1000;
// Days from 1970-01-01 back to 1899-12-30, the day the program's day count starts.
constexpr std::int64_t kEpochShift = 25569;
constexpr int kMinYear = 1;
constexpr int kMaxYear = 9999;

// C++ division truncates toward zero, so one is subtracted when there is a remainder and the signs
// differ. floorDiv(-1, kMsPerDay) is -1, which puts a moment just before day 0 on the previous
// day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

}  // namespace

bool isLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// `month` indexes the table directly and must be 1..12; encodeDateTime tests it before calling.
int daysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// H. Hinnant's civil-date algorithms.
std::int64_t daysFromCivil(int year, int month, int day) {
    // Years are counted from 1 March, which puts the leap day last; January and February belong to
    // the previous year.
    const std::int64_t y = year - (month <= 2 ? 1 : 0);
    // An era is 400 years or 146097 days, after which the calendar repeats. Subtracting 399 first
    // makes the division round down for negative years.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yearOfEra = y - era * 400;
    // With March as month 0, (153 * m + 2) / 5 gives the days before month m: 0, 31, 61 and so on.
    const std::int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719468 is the day number of 1970-01-01 counted from 0000-03-01: 4 eras (584388) plus day
    // 135080 of the next.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate civilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t dayOfEra = z - era * 146097;
    // Leap days are taken out before dividing by 365. The last term matters on the final day of an
    // era, 146096, which would otherwise give year 400 instead of 399.
    const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const std::int64_t mp = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    // Months 0..9 are March to December; 10 and 11 are January and February, which is why the year
    // below gains one for them.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::optional<DateTimeValue> encodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond) {
    if (year < kMinYear || year > kMaxYear || month < 1 || month > 12) return std::nullopt;
    if (day < 1 || day > daysInMonth(year, month)) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    if (millisecond < 0 || millisecond > 999) return std::nullopt;

    const std::int64_t days = daysFromCivil(year, month, day) + kEpochShift;
    const std::int64_t msOfDay = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    // 1970-01-01 06:00 becomes 25569.25. The fraction is added before day 0 as well, so 1899-12-29
    // 06:00 is -0.75, and decodeDateTime rounds down to match.
    return static_cast<double>(days) + static_cast<double>(msOfDay) / kMsPerDay;
}

DateTimeFields decodeDateTime(DateTimeValue value) {
    // The fraction of a day is rarely exact in a double: 10:00:00 may be stored as 09:59:59.9999999.
    // Rounding the whole value to milliseconds first keeps such moments on their intended second
    // (and a moment just before midnight on the next day when it rounds up).
    const auto totalMs = static_cast<std::int64_t>(std::llround(value * kMsPerDay));
    const std::int64_t days = floorDiv(totalMs, kMsPerDay);
    std::int64_t ms = totalMs - days * kMsPerDay;

    DateTimeFields f{};
    const CivilDate date = civilFromDays(days - kEpochShift);
    f.year = date.year;
    f.month = date.month;
    f.day = date.day;
    f.millisecond = static_cast<int>(ms % 1000);
    ms /= 1000;
    f.second = static_cast<int>(ms % 60);
    ms /= 60;
    f.minute = static_cast<int>(ms % 60);
    f.hour = static_cast<int>(ms / 60);
    // Day 0 (1899-12-30) was a Saturday.
    f.dayOfWeek = static_cast<int>((days % 7 + 7 + 6) % 7) + 1;
    return f;
}

DateTimeValue localDateTime(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // floor, unlike duration_cast, rounds down before 1970 too, so the milliseconds stay within
    // 0..999 as encodeDateTime requires.
    const auto wholeSeconds = floor<seconds>(t);
    const auto ms = duration_cast<milliseconds>(t - wholeSeconds).count();
    const std::time_t seconds = static_cast<std::time_t>(wholeSeconds.time_since_epoch().count());

    // Zones that count leap seconds can report second 60; the day count has no room for it.
    constexpr int kLastSecond = 59;
    std::tm local{};
    if (!localtime_r(&seconds, &local)) return 0;
    const auto value = encodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                                      local.tm_min, std::min(local.tm_sec, kLastSecond), static_cast<int>(ms));
    // A local year outside 1..9999 also ends up as 0.
    return value.value_or(0);
}

std::string dateTimeText(DateTimeValue value) {
    // The value 0 gets no special treatment and prints as "30.12.1899 00:00:00".
    const DateTimeFields f = decodeDateTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d %02d:%02d:%02d", f.day, f.month, f.year, f.hour, f.minute,
                  f.second);
    return text;
}

}  // namespace zet
