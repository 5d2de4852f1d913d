#pragma once
// Local date-times as 100 ns ticks since 0001-01-01 00:00 (proleptic Gregorian).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 9999-12-31 23:59:59.9999999, the last representable tick.
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;

struct CivilTime {
  int year = 1, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;  // ticks within the second, 0..9999999
};

// nullopt for fields out of range.
std::optional<int64_t> TicksFromCivil(const CivilTime& c);
CivilTime CivilFromTicks(int64_t ticks);  // ticks must be in [0, kMaxTicks]
int DayOfYear(int64_t ticks);             // 1..366
int DayOfMonth(int64_t ticks);            // 1..31

// Decimal tick text: ASCII digits only, no sign or leading zeros; nullopt when invalid or out of range.
std::optional<int64_t> ParseTickText(std::string_view text);
std::string TickText(int64_t ticks);

// "yyyy-MM-dd HH:mm:ss" followed by Z (the local time, not converted).
std::string FormatEventTime(int64_t ticks);
// "YYYY-MM-DD HH:MM:SS.fffffff", the form ParseDateTime reads.
std::string FormatDateTime(int64_t ticks);
// Parses "YYYY-MM-DD HH:MM:SS[.fffffff]".
std::optional<int64_t> ParseDateTime(std::string_view text);

}  // namespace engine
