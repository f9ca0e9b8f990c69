#pragma once
// Date-time values as the program keeps them: a day count in a double, whole days since 1899-12-30,
// the fraction the time of day. 0 stands for "no valid date".

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace zet {

using DateTimeValue = double;

// The value of a calendar date and time; nullopt when the fields do not form a valid one
// (month 13, 31 April, hour 24, ...).
std::optional<DateTimeValue> encodeDateTime(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond = 0);

struct DateTimeFields {
    int year, month, day, hour, minute, second, millisecond;
    int dayOfWeek;  // 1 = Sunday .. 7 = Saturday
};
DateTimeFields decodeDateTime(DateTimeValue value);

// A wall-clock moment in the local time zone as a DateTimeValue.
DateTimeValue localDateTime(std::chrono::system_clock::time_point t);

// "dd.MM.yyyy hh:mm:ss", the local date-time text of log lines.
std::string dateTimeText(DateTimeValue value);

// The proleptic Gregorian calendar, for the readers of files that write dates as fields.
bool isLeapYear(int year);
// 28..31; `month` 1..12.
int daysInMonth(int year, int month);
// Days since 1970-01-01 of a date, and back.
std::int64_t daysFromCivil(int year, int month, int day);
struct CivilDate {
    int year, month, day;
};
CivilDate civilFromDays(std::int64_t days);

// Low nibble + 10 x high nibble; no validity test.
inline int BcdToInt(unsigned char b) { return (b & 0x0F) + 10 * (b >> 4); }

}  // namespace zet
