/*
 * Converts between tick counts and calendar fields by way of a day number, and reads and writes
 * both as text. The day arithmetic starts its years in March, which puts the leap day last and
 * lets one formula give the month starts. Parsers return nullopt for a wrong shape, and
 * ParseDateTime leaves the field ranges to TicksFromCivil. CivilFromTicks and the formatters built
 * on it do not check their range.
 */
#include "engine/datetime.h"

#include <charconv>
#include <cstdio>

namespace engine {
namespace {

// Days from 0001-01-01 to y-m-d (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // January and February belong to the year that began the March before.
  y -= m <= 2;
  // Division truncates towards zero, so negative years are shifted first to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  // March is month 0 here, and (153 * month + 2) / 5 is the days before it: 31 for April, 61 for
  // May.
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // era/doe count from 0000-03-01; 0001-01-01 is day 306 of that count.
  return era * 146097 + doe - 306;
}

// The inverse of DaysFromCivil, moving back to the count from 0000-03-01 first.
void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 306;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes 145999
  // and so year 399, not 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

std::optional<int64_t> TicksFromCivil(const CivilTime& c) {
  if (c.year < 1 || c.year > 9999 || c.month < 1 || c.month > 12) return std::nullopt;
  // The month has to be checked before this, as DaysInMonth indexes its table with it.
  if (c.day < 1 || c.day > DaysInMonth(c.year, c.month)) return std::nullopt;
  if (c.hour < 0 || c.hour > 23 || c.minute < 0 || c.minute > 59 || c.second < 0 || c.second > 59)
    return std::nullopt;
  if (c.fraction < 0 || c.fraction >= kTicksPerSecond) return std::nullopt;
  const int64_t days = DaysFromCivil(c.year, c.month, c.day);
  return days * kTicksPerDay + (int64_t{c.hour} * 3600 + c.minute * 60 + c.second) * kTicksPerSecond + c.fraction;
}

CivilTime CivilFromTicks(int64_t ticks) {
  CivilTime c;
  const int64_t days = ticks / kTicksPerDay;
  int64_t rest = ticks % kTicksPerDay;
  CivilFromDays(days, c.year, c.month, c.day);
  const int64_t secs = rest / kTicksPerSecond;
  c.fraction = rest % kTicksPerSecond;
  c.hour = static_cast<int>(secs / 3600);
  c.minute = static_cast<int>(secs / 60 % 60);
  c.second = static_cast<int>(secs % 60);
  return c;
}

int DayOfYear(int64_t ticks) {
  const CivilTime c = CivilFromTicks(ticks);
  return static_cast<int>(DaysFromCivil(c.year, c.month, c.day) - DaysFromCivil(c.year, 1, 1)) + 1;
}

int DayOfMonth(int64_t ticks) { return CivilFromTicks(ticks).day; }

std::optional<int64_t> ParseTickText(std::string_view text) {
  // kMaxTicks has 19 digits. A 19-digit number too large for int64_t is caught by from_chars
  // below.
  if (text.empty() || text.size() > 19) return std::nullopt;
  for (char ch : text)
    if (ch < '0' || ch > '9') return std::nullopt;
  // "0" is accepted and "007" is not, so accepted text is exactly what TickText would write.
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  int64_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
  if (v < 0 || v > kMaxTicks) return std::nullopt;
  return v;
}

std::string TickText(int64_t ticks) { return std::to_string(ticks); }

std::string FormatEventTime(int64_t ticks) {
  const CivilTime c = CivilFromTicks(ticks);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02dZ", c.year, c.month, c.day, c.hour, c.minute,
                c.second);
  return buf;
}

std::string FormatDateTime(int64_t ticks) {
  const CivilTime c = CivilFromTicks(ticks);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%07lld", c.year, c.month, c.day, c.hour, c.minute,
                c.second, static_cast<long long>(c.fraction));
  return buf;
}

std::optional<int64_t> ParseDateTime(std::string_view text) {
  CivilTime c;
  auto num = [&](size_t pos, size_t len, int& out) {
    if (pos + len > text.size()) return false;
    for (size_t i = pos; i < pos + len; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    std::from_chars(text.data() + pos, text.data() + pos + len, out);
    return true;
  };
  // The length test comes first so that the fixed positions can be read.
  if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
      text[16] != ':')
    return std::nullopt;
  if (!num(0, 4, c.year) || !num(5, 2, c.month) || !num(8, 2, c.day) || !num(11, 2, c.hour) ||
      !num(14, 2, c.minute) || !num(17, 2, c.second))
    return std::nullopt;
  if (text.size() > 19) {
    // A point needs one to seven digits after it.
    if (text[19] != '.' || text.size() == 20 || text.size() > 27) return std::nullopt;
    int64_t frac = 0;
    size_t digits = 0;
    for (size_t i = 20; i < text.size(); ++i, ++digits) {
      if (text[i] < '0' || text[i] > '9') return std::nullopt;
      frac = frac * 10 + (text[i] - '0');
    }
    // Missing digits count as zeros: ".5" becomes 5000000 ticks.
    for (; digits < 7; ++digits) frac *= 10;
    c.fraction = frac;
  }
  return TicksFromCivil(c);
}

}  // namespace engine
