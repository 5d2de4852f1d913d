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

// One reading a frame: the loop sets it before each frame, and every read inside the frame
// gives the same answer. This is what makes a window session replayable: the recording keeps
// the reading of each frame.
class FrameClock : public engine::WallClock {
 public:
  // utcOffsetTicks: UTC minus local time, for the millisecond clock.
  FrameClock(int64_t localTicks, int64_t utcOffsetTicks) : ticks_(localTicks), offset_(utcOffsetTicks) {}
  int64_t NowLocalTicks() override { return ticks_; }
  double NowUnixMillisUtc() override;
  void Set(int64_t localTicks) { ticks_ = localTicks; }
  int64_t UtcOffsetTicks() const { return offset_; }

 private:
  int64_t ticks_;
  int64_t offset_;
};

// UTC minus local time now, in ticks (rounded to whole seconds).
int64_t LocalUtcOffsetTicks();

}  // namespace platform
