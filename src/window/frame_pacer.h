#pragma once
// Paces the window's loop to the display: where vsync really waits in the swap, the swap is the
// pace; where it is missing or only claimed (no real display, some drivers), and for frames that
// show nothing new, the loop sleeps to a fixed rate instead of spinning.
#include <chrono>

namespace window {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;

  // rate: frames a second (at least 1); vsync: whether swaps are meant to wait for the display;
  // unlimited: a frame that drew starts the next at once (only frames that show nothing new
  // keep to the rate, so a menu at rest does not spin).
  FramePacer(double rate, bool vsync, bool unlimited = false);

  // When the next frame may start, given when this one started, now (its work and any swap
  // done) and whether it swapped. A swap that took a good part of a frame was vsync's wait,
  // so the next one starts at once.
  Clock::time_point NextStart(Clock::time_point frameStart, Clock::time_point now, bool swapped);

  Clock::duration Period() const { return period_; }
  bool Vsync() const { return vsync_; }
  bool Unlimited() const { return unlimited_; }

 private:
  Clock::duration period_;
  bool vsync_;
  bool unlimited_;
  Clock::time_point deadline_{};
};

}  // namespace window
