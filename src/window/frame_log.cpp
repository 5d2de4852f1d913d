/*
 * Gathers frame timings into running sums and turns them into averages for a line on standard
 * error. Add collects, and once the stretch since from_ reaches kEvery it prints what Line makes
 * of the sums, then starts the next stretch from zero. Nothing here runs on a timer, so a loop
 * that stops calling Add prints nothing.
 */
#include "window/frame_log.h"

#include <time.h>

#include <algorithm>
#include <iostream>
#include <sstream>

namespace window {

namespace {
double Millis(FrameLog::Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }
constexpr auto kEvery = std::chrono::seconds(5);

// The CPU time of every thread of the process (the renderer's own included), in milliseconds.
double ProcessCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
}  // namespace

// parts_ takes its size from names_, which is declared earlier and so already holds the moved
// names; parts itself is empty by then.
FrameLog::FrameLog(bool on, std::vector<std::string> parts)
    : on_(on), names_(std::move(parts)), cpuFrom_(on ? ProcessCpuMs() : 0), parts_(names_.size(), 0.0) {}

void FrameLog::Add(Clock::time_point done, bool drawn, double busyMs, const std::vector<double>& partMs) {
  if (!on_) return;
  ++frames_;
  drawn_ += drawn ? 1 : 0;
  busy_ += busyMs;
  worst_ = std::max(worst_, busyMs);
  for (size_t i = 0; i < parts_.size() && i < partMs.size(); ++i) parts_[i] += partMs[i];
  if (done - from_ < kEvery) return;
  std::cerr << Line(done) << "\n" << std::flush;
  // Reset only after Line has read the sums.
  from_ = done;
  cpuFrom_ = ProcessCpuMs();
  frames_ = drawn_ = 0;
  busy_ = worst_ = 0;
  std::fill(parts_.begin(), parts_.end(), 0.0);
}

std::string FrameLog::Line(Clock::time_point now) const {
  if (frames_ == 0) return {};
  // At least a microsecond, so the divisions stay finite when now equals from_. 300 frames over
  // 5000 ms give 300 * 1000 / 5000 = 60 a second.
  const double span = std::max(Millis(now - from_), 1e-3);
  std::ostringstream s;
  s << "window: " << frames_ * 1000.0 / span << " frames a second, " << drawn_ * 1000.0 / span << " drawn, "
    << busy_ / frames_ << " ms busy a frame, worst " << worst_ << " ms, " << (ProcessCpuMs() - cpuFrom_) / frames_
    << " ms of CPU a frame";
  for (size_t i = 0; i < names_.size(); ++i) s << (i ? ", " : " (") << names_[i] << " " << parts_[i] / frames_ << " ms";
  if (!names_.empty()) s << ")";
  return s.str();
}

}  // namespace window
