#pragma once
// Analytics back end: appends accepted events to a newline-delimited JSON file and keeps them
// in memory for the driver and tests.
#include <sys/types.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/backends.h"

namespace platform {

class AnalyticsSink : public engine::AnalyticsService {
 public:
  using ErrorLog = std::function<void(const std::string&)>;

  // An empty path keeps events in memory only. A file that cannot be opened, or a path that
  // is not a regular file (a FIFO would block the start for good), is reported once through
  // logError; events are still accepted and kept in memory. A file left with a torn last line
  // gets its newline first, so the next event starts a line of its own.
  // A line that would take the file past rotateAt bytes first moves it to <path>.1 (replacing
  // the older one there) and starts the file anew, so the two never hold much more than twice
  // the cap, and a line is never split between them.
  AnalyticsSink(std::string ndjsonPath, ErrorLog logError, off_t rotateAt = kRotateAt);
  static constexpr off_t kRotateAt = off_t{16} << 20;
  ~AnalyticsSink() override;
  AnalyticsSink(const AnalyticsSink&) = delete;
  AnalyticsSink& operator=(const AnalyticsSink&) = delete;

  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool on) override { enabled_ = on; }
  void SetLimitUserTracking(bool on) override { limitUserTracking_ = on; }
  void SetDeviceStatsEnabled(bool on) override { deviceStats_ = on; }
  void SetInitializeOnStartup(bool on) override { initializeOnStartup_ = on; }

  bool LimitUserTracking() const { return limitUserTracking_; }
  bool DeviceStatsEnabled() const { return deviceStats_; }
  bool InitializeOnStartup() const { return initializeOnStartup_; }

  // One line per event: {"name": ..., "params": {...}} with parameters in the order given.
  // A repeated parameter key keeps its first position and takes the last value. A line that
  // cannot be written whole (a full disk) is cut off again, so the file ends on a whole line.
  Result SendEvent(const std::string& name, const engine::EventParams& params) override;
  // The events accepted since the previous call, oldest first: at most the latest kKeptEvents,
  // since in a session that never asks (a player's) they must not pile up.
  std::vector<engine::AnalyticsEvent> TakeRecent() override;
  static constexpr size_t kKeptEvents = 1024;
  size_t Held() const { return recent_.size(); }  // waiting for TakeRecent
  // Called with each accepted event's line, as the file gets it (a session recorder).
  void SetLineWatcher(std::function<void(const std::string&)> fn) { watcher_ = std::move(fn); }

 private:
  void ReportFileError(const std::string& what);
  bool Append(const std::string& bytes);  // all of it or none
  bool Rotate();

  std::string path_;
  ErrorLog logError_;
  int fd_ = -1;
  off_t size_ = 0;  // the file's length up to its last whole line
  off_t rotateAt_;
  bool errorReported_ = false;

  bool enabled_ = true;
  bool limitUserTracking_ = false;
  bool deviceStats_ = true;
  bool initializeOnStartup_ = true;

  std::deque<engine::AnalyticsEvent> recent_;
  std::function<void(const std::string&)> watcher_;
};

}  // namespace platform
