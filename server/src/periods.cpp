/*
 * Turns a calendar time into the key of a period's board, and query words into periods and back.
 * BoardOf reduces the milliseconds to a UTC day number, moves it back to Monday for a week, and
 * has DateOf write it as a date. Nothing here keeps state.
 */
#include "periods.h"

#include <cstdio>

namespace {

// Days since 1970-01-01 to a civil date (proleptic Gregorian), for any day count.
std::string DateOf(int64_t days)
{
    // Counts from 0000-03-01, so that a leap day ends its year. Day 0 becomes 719468: era 4, year
    // 369, day of year 306, month index 10, hence 1970-01-01.
    days += 719'468;
    const int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
    const int64_t dayOfEra = days - era * 146'097;
    const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36'524 - dayOfEra / 146'096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
    const int64_t day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const int64_t month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const int64_t year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    char text[64];
    std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day));
    return text;
}

int64_t DayOf(int64_t ms)
{
    constexpr int64_t kDayMs = 86'400'000;
    // Rounds down, not toward zero: -1 ms belongs to day -1.
    return (ms >= 0 ? ms : ms - kDayMs + 1) / kDayMs;
}

} // namespace

std::string BoardOf(Period period, int64_t nowMs)
{
    const int64_t day = DayOf(nowMs);
    switch (period) {
    case Period::AllTime: return "";
    case Period::Today: return "day:" + DateOf(day);
    case Period::ThisWeek: {
        // Day 0 gives 3, so its week starts on 1969-12-29; adding 7 keeps days before 1970 in 0 to
        // 6.
        const int64_t sinceMonday = ((day + 3) % 7 + 7) % 7; // 1970-01-01 was a Thursday
        return "week:" + DateOf(day - sinceMonday);
    }
    }
    return "";
}

std::optional<Period> PeriodNamed(std::string_view word)
{
    for (Period period : kPeriods) {
        if (word == PeriodWord(period))
            return period;
    }
    return std::nullopt;
}

const char* PeriodWord(Period period)
{
    switch (period) {
    case Period::AllTime: return "all";
    case Period::Today: return "today";
    case Period::ThisWeek: return "week";
    }
    return "all";
}
