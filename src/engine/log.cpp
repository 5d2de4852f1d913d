#include "engine/log.h"

namespace engine {

const char* LogLevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

void Log::Write(LogLevel level, const std::string& text) {
  all_.push_back({level, text});
  if (echo) echo(all_.back());
  // A long session must not grow without end: past the limit the oldest half goes, taken or not.
  if (all_.size() > kKeptLines) {
    const size_t drop = all_.size() - kKeptLines / 2;
    all_.erase(all_.begin(), all_.begin() + static_cast<long>(drop));
    taken_ = taken_ > drop ? taken_ - drop : 0;
  }
}

std::vector<LogLine> Log::Take() {
  std::vector<LogLine> out(all_.begin() + static_cast<long>(taken_), all_.end());
  taken_ = all_.size();
  return out;
}

}  // namespace engine
