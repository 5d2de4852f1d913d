#pragma once
// Wall clocks: the system's, and a simulated one that the driver sets and that runs with frame time.
#include <cstdint>

#include "engine/backends.h"

namespace platform {

class SystemClock : public engine::WallClock {
 public:
  int64_t NowLocalTicks() override;
  double NowUnixMillisUtc() override;
};

class SimulatedClock : public engine::WallClock {
 public:
  // Starts at the system's local time unless set.
  SimulatedClock();
  explicit SimulatedClock(int64_t localTicks) : ticks_(localTicks) {}
  int64_t NowLocalTicks() override { return ticks_; }
  // The simulated local time is taken as UTC for the millisecond clock.
  double NowUnixMillisUtc() override;
  void OnFrame(double seconds) override { Add(seconds); }
  void Set(int64_t localTicks) { ticks_ = localTicks; }
  void Add(double seconds);

 private:
  int64_t ticks_;
  double fraction_ = 0;  // sub-tick remainder of frame time
};

}  // namespace platform
