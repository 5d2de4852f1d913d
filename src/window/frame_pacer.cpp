#include "window/frame_pacer.h"

#include <algorithm>

namespace window {

FramePacer::FramePacer(double rate, bool vsync, bool unlimited)
    : period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / std::max(rate, 1.0)))),
      vsync_(vsync),
      unlimited_(unlimited) {}

FramePacer::Clock::time_point FramePacer::NextStart(Clock::time_point frameStart, Clock::time_point now,
                                                    bool swapped) {
  if ((vsync_ && swapped && now - frameStart >= period_ / 2) || (unlimited_ && swapped)) {
    deadline_ = now;  // the display (or nothing) set the pace; a still frame after it counts from here
    return now;
  }
  // A fixed grid keeps the rate exact however long each sleep overruns; a frame that started
  // after its slot (the first, or after one that ran long) starts the grid again rather than
  // hurry to catch up.
  Clock::time_point next = deadline_ + period_;
  if (next < frameStart) next = frameStart + period_;
  deadline_ = next;
  return next;
}

}  // namespace window
