// periods.h -- the ranking's periods: all time, today and this week, in UTC (a week starts on
// Monday). Each period is a board of its own in the stores, holding each player's best ride
// registered within it; a board is named by its key, made here from a calendar time.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class Period { AllTime, Today, ThisWeek };

inline constexpr std::array<Period, 3> kPeriods = {Period::AllTime, Period::Today, Period::ThisWeek};

// The board of a period that holds nowMs (calendar ms): "" for all time, "day:2026-12-19",
// "week:2026-12-14" (its Monday).
std::string BoardOf(Period period, int64_t nowMs);

// The period a query names ("today", "week", "all"); nullopt for any other word.
std::optional<Period> PeriodNamed(std::string_view word);
const char* PeriodWord(Period period);
