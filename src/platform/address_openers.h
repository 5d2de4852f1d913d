#pragma once
// Address openers: one that only records (the driver reads it, and tests) and one that hands
// the address to the desktop's opener program.
#include <sys/types.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/backends.h"

namespace platform {

class RecordingOpener : public engine::AddressOpener {
 public:
  // Keeps the latest kKept only: a long headless run opens links nobody reads back here.
  void Open(const std::string& address) override {
    if (opened_.size() == kKept) opened_.pop_front();
    opened_.push_back(address);
  }
  // The addresses opened since the previous call, oldest first.
  std::vector<std::string> TakeOpened() {
    std::vector<std::string> out(opened_.begin(), opened_.end());
    opened_.clear();
    return out;
  }
  size_t Held() const { return opened_.size(); }
  static constexpr size_t kKept = 1024;

 private:
  std::deque<std::string> opened_;
};

class SystemOpener : public engine::AddressOpener {
 public:
  using ErrorLog = std::function<void(const std::string&)>;

  // program is looked up on PATH unless it contains a slash.
  explicit SystemOpener(ErrorLog logError = {}, std::string program = "xdg-open");
  ~SystemOpener() override;
  SystemOpener(const SystemOpener&) = delete;
  SystemOpener& operator=(const SystemOpener&) = delete;

  // Starts `program address` without a shell and returns at once. The address goes through as
  // a single argument, byte for byte. Empty addresses, ones holding a NUL byte and ones starting
  // with '-' (the program would read them as options) are refused with an error.
  void Open(const std::string& address) override;

  // Collects opener processes that have exited, without blocking; returns how many are still
  // running. Open calls it too.
  std::size_t ReapFinished();

 private:
  void LogError(const std::string& message) const;

  ErrorLog logError_;
  std::string program_;
  std::vector<pid_t> children_;
};

}  // namespace platform
