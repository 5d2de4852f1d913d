#pragma once
// What a window loop says about its frames with --verbose: every five seconds the frames a
// second, how many were drawn, the busy time a frame and the worst, the CPU of all the
// process's threads a frame (the software renderer's included; less moved by a busy machine
// than the wall time), and, where the loop names them, the parts of the busy time (so a frame
// that misses its slot shows where it went).
#include <chrono>
#include <string>
#include <vector>

namespace window {

class FrameLog {
 public:
  using Clock = std::chrono::steady_clock;

  // on: whether to say anything; parts: the names of the parts each frame reports, in order.
  explicit FrameLog(bool on, std::vector<std::string> parts = {});

  // One frame that ended at done: whether it drew, its busy milliseconds and its parts' (as
  // many as named; missing ones count 0). Prints a line once five seconds have gathered.
  void Add(Clock::time_point done, bool drawn, double busyMs, const std::vector<double>& partMs = {});

  // The line for what has gathered so far (empty before any frame); Add prints it.
  std::string Line(Clock::time_point now) const;

 private:
  bool on_;
  std::vector<std::string> names_;
  Clock::time_point from_ = Clock::now();
  double cpuFrom_ = 0;
  int frames_ = 0, drawn_ = 0;
  double busy_ = 0, worst_ = 0;
  std::vector<double> parts_;
};

}  // namespace window
