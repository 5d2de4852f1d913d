// Local date-times as ticks: civil conversion both ways, tick text, event time text.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/datetime.h"

namespace {

using engine::CivilTime;

// One moment in three forms. A tick is 100 ns counted from 0001-01-01 00:00, so a second holds
// 10,000,000 and the fraction field runs from 0 to 9999999. The day of the year starts at 1:
// 2024-03-03 is 31 + 29 + 3 = 63.
struct DateCase {
  CivilTime civil;
  int64_t ticks;
  int dayOfYear;
};

// Expected ticks worked out independently of the engine's day arithmetic.
const DateCase kDates[] = {
    {{2020, 1, 1, 0, 0, 0, 0}, 637134336000000000, 1},
    {{1, 1, 1, 0, 0, 0, 0}, 0, 1},
    {{1, 12, 31, 23, 59, 59, 9999999}, 315359999999999, 365},
    {{4, 2, 29, 0, 0, 0, 0}, 997056000000000, 60},
    {{400, 2, 29, 0, 0, 0, 0}, 125962560000000000, 60},
    {{1900, 2, 28, 23, 59, 59, 0}, 599317055990000000, 59},
    {{1900, 3, 1, 0, 0, 0, 0}, 599317056000000000, 60},  // 1900 has no Feb 29
    {{1970, 1, 1, 0, 0, 0, 0}, 621355968000000000, 1},
    {{2000, 2, 29, 6, 30, 15, 1234567}, 630874026151234567, 60},
    {{2024, 2, 29, 12, 34, 56, 7890000}, 638448068967890000, 60},
    {{2024, 3, 3, 14, 5, 9, 0}, 638450715090000000, 63},
    {{2024, 12, 31, 0, 0, 0, 0}, 638712000000000000, 366},
    {{2100, 3, 1, 0, 0, 0, 0}, 662431392000000000, 60},
    {{9999, 12, 31, 23, 59, 59, 9999999}, engine::kMaxTicks, 365},
};

// Besides labelling failures, this text is how the round trip compares whole dates, so every field
// has to appear in it. The fraction is padded to seven digits: 12345 ticks print as .0012345, not
// .12345.
std::string Show(const CivilTime& c) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%07lld", c.year, c.month, c.day, c.hour, c.minute,
                c.second, static_cast<long long>(c.fraction));
  return buf;
}

TEST(CivilTicks, RoundTripForKnownDates) {
  // Pinned as a literal because the last row of kDates uses the constant itself and so could not
  // notice a change in it.
  EXPECT_EQ(engine::kMaxTicks, 3155378975999999999);
  for (const DateCase& d : kDates) {
    const std::string name = Show(d.civil);
    EXPECT_EQ(engine::TicksFromCivil(d.civil), d.ticks) << name;
    const CivilTime back = engine::CivilFromTicks(d.ticks);
    EXPECT_EQ(Show(back), name);
    EXPECT_EQ(engine::DayOfYear(d.ticks), d.dayOfYear) << name;
    EXPECT_EQ(engine::DayOfMonth(d.ticks), d.civil.day) << name;
  }
}

// 146097 days make 400 Gregorian years, and the extra 400 days carry the walk past the point where
// the cycle repeats. Starting in 1897 it crosses 1900, 2100 and 2200, which have no Feb 29, and
// 2000, which has one.
TEST(CivilTicks, EveryDayOfALeapCycleRoundTrips) {
  // Four centuries hold every calendar rule; walk them a day at a time.
  const int64_t start = *engine::TicksFromCivil({1897, 1, 1});
  // Zero lets the first day, Jan 1, pass the check below as 0 + 1.
  int lastDayOfYear = 0;
  for (int64_t day = 0; day < 146097 + 400; ++day) {
    // The odd 12345 ticks keep each moment off midnight, so the trip must preserve the fraction as
    // well as the date.
    const int64_t t = start + day * engine::kTicksPerDay + 12345;
    const CivilTime c = engine::CivilFromTicks(t);
    ASSERT_EQ(engine::TicksFromCivil(c), t) << Show(c);
    const int doy = engine::DayOfYear(t);
    // The day number either goes up by one or returns to 1 after a year of 365 or 366 days; a
    // skipped or repeated day fails here.
    ASSERT_TRUE(doy == lastDayOfYear + 1 || (doy == 1 && (lastDayOfYear == 365 || lastDayOfYear == 366)))
        << Show(c) << " after day " << lastDayOfYear;
    lastDayOfYear = doy;
  }
}

TEST(CivilTicks, OutOfRangeFieldsAreRefused) {
  // Each row breaks a single field, so nothing else can explain its refusal. Values just outside a
  // range, such as hour 24 or -1, must not roll over into the neighbouring day.
  const CivilTime bad[] = {
      {2023, 2, 29}, {1900, 2, 29}, {2000, 2, 30}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1},
      {2024, 1, 0},  {0, 12, 31},   {10000, 1, 1}, {-5, 1, 1},
      {2024, 1, 1, 24, 0, 0, 0},    {2024, 1, 1, 0, 60, 0, 0},    {2024, 1, 1, 0, 0, 60, 0},
      {2024, 1, 1, -1, 0, 0, 0},    {2024, 1, 1, 0, 0, 0, 10000000}, {2024, 1, 1, 0, 0, 0, -1},
  };
  for (const CivilTime& c : bad) EXPECT_EQ(engine::TicksFromCivil(c), std::nullopt) << Show(c);
}

// Signs, spaces and leading zeros are refused, which leaves one accepted spelling per tick count.
// Length alone cannot settle the range: the largest tick has 19 digits, and so do values beyond it
// and beyond 64 bits.
TEST(TickText, ParsesOnlyPlainInRangeDecimals) {
  struct Case {
    const char* text;
    std::optional<int64_t> expected;
  };
  const Case cases[] = {
      {"0", 0},
      {"7", 7},
      {"637134336000000000", 637134336000000000},
      {"3155378975999999999", engine::kMaxTicks},
      {"", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {"01", std::nullopt},
      {"00", std::nullopt},
      {"12a", std::nullopt},
      {" 12", std::nullopt},
      {"12 ", std::nullopt},
      {"1.5", std::nullopt},
      {"3155378976000000000", std::nullopt},   // one past the last tick
      {"9223372036854775807", std::nullopt},   // fits in 64 bits, still out of range
      {"9999999999999999999", std::nullopt},   // 19 digits beyond 64 bits
      {"12345678901234567890", std::nullopt},  // 20 digits
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ParseTickText(c.text), c.expected) << '"' << c.text << '"';
  for (const DateCase& d : kDates) EXPECT_EQ(engine::ParseTickText(engine::TickText(d.ticks)), d.ticks);
}

// The clock reading is printed unshifted, with Z simply appended. Rounding would turn the last row
// into year 10000, which has no valid tick.
TEST(EventTime, FormatsSecondsWithZ) {
  struct Case {
    CivilTime civil;
    const char* text;
  };
  const Case cases[] = {
      {{2024, 3, 3, 14, 5, 9, 0}, "2024-03-03 14:05:09Z"},
      {{2024, 3, 3, 14, 5, 9, 9999999}, "2024-03-03 14:05:09Z"},  // fractions are dropped, not rounded
      {{1, 1, 1, 0, 0, 0, 0}, "0001-01-01 00:00:00Z"},
      {{9999, 12, 31, 23, 59, 59, 9999999}, "9999-12-31 23:59:59Z"},
  };
  // The dereference needs every row to be a valid date, since TicksFromCivil returns an empty
  // optional for others.
  for (const Case& c : cases) EXPECT_EQ(engine::FormatEventTime(*engine::TicksFromCivil(c.civil)), c.text);
}

// Fraction digits count from the left, so .5 is 5,000,000 ticks rather than 5. One to seven digits
// may follow the dot. The other fields have fixed widths and take digits only, and a trailing Z is
// refused, so FormatEventTime's output does not parse here.
TEST(DateTimeText, ParsesSecondsAndOptionalFraction) {
  struct Case {
    const char* text;
    std::optional<int64_t> expected;
  };
  const int64_t base = 638450715090000000;  // 2024-03-03 14:05:09
  const Case cases[] = {
      {"2024-03-03 14:05:09", base},
      {"2024-03-03 14:05:09.5", base + 5000000},
      {"2024-03-03 14:05:09.1234567", base + 1234567},
      {"0001-01-01 00:00:00", 0},
      {"9999-12-31 23:59:59.9999999", engine::kMaxTicks},
      {"", std::nullopt},
      {"2024-03-03", std::nullopt},
      {"2024-3-03 14:05:09", std::nullopt},
      {"2024-03-03T14:05:09", std::nullopt},
      {"2024-03-03 14:05:09.", std::nullopt},
      {"2024-03-03 14:05:09.12345678", std::nullopt},
      {"2024-03-03 14:05:09Z", std::nullopt},
      {"2023-02-29 00:00:00", std::nullopt},
      {"2024-03-03 24:00:00", std::nullopt},
      {"2024-03-03 14:05:+9", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::ParseDateTime(c.text), c.expected) << '"' << c.text << '"';
}

}  // namespace
