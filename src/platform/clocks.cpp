/*
 * Turns system time into 100 ns ticks of local time and into UTC milliseconds, and measures the
 * offset between the two. The system clock reads afresh on each call, while the other clocks
 * compute from a stored tick count.
 */
#include "platform/clocks.h"

#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/datetime.h"

namespace platform {
namespace {
// Ticks of 1970-01-01 00:00.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
}

int64_t SystemClock::NowLocalTicks() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const auto ns = duration_cast<nanoseconds>(now.time_since_epoch()).count();
  const std::time_t secs = static_cast<std::time_t>(ns / 1'000'000'000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  engine::CivilTime c;
  c.year = tm.tm_year + 1900;
  c.month = tm.tm_mon + 1;
  c.day = tm.tm_mday;
  c.hour = tm.tm_hour;
  c.minute = tm.tm_min;
  c.second = std::min(tm.tm_sec, 59);
  // Nanoseconds past the second become ticks: 123,456,789 ns gives 1,234,567.
  c.fraction = (ns % 1'000'000'000) / 100;
  return engine::TicksFromCivil(c).value_or(kUnixEpochTicks);
}

double SystemClock::NowUnixMillisUtc() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
}

SimulatedClock::SimulatedClock() : ticks_(SystemClock().NowLocalTicks()) {}

double SimulatedClock::NowUnixMillisUtc() { return static_cast<double>(ticks_ - kUnixEpochTicks) / 10'000.0; }

void SimulatedClock::Add(double seconds) {
  // A frame of 1/60 s is 166,666.67 ticks: 166,666 are added and 0.67 waits for the next call, so
  // rounding does not pile up.
  const double t = seconds * 1e7 + fraction_;
  const double whole = std::floor(t);
  fraction_ = t - whole;
  ticks_ += static_cast<int64_t>(whole);
}

double FrameClock::NowUnixMillisUtc() {
  return static_cast<double>(ticks_ + offset_ - kUnixEpochTicks) / 10'000.0;
}

int64_t LocalUtcOffsetTicks() {
  SystemClock c;
  const double utcTicks = c.NowUnixMillisUtc() * 10'000.0 + static_cast<double>(kUnixEpochTicks);
  const double diff = utcTicks - static_cast<double>(c.NowLocalTicks());
  // The two readings are a moment apart and doubles this large step by 128 ticks; rounding to
  // seconds hides both. Two hours east of UTC gives -72,000,000,000.
  return static_cast<int64_t>(std::llround(diff / 1e7)) * 10'000'000;
}

}  // namespace platform
