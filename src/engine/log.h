#pragma once
// The engine's log: levelled lines kept in memory so tests and the driver can read them.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };
const char* LogLevelName(LogLevel l);

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  void Info(const std::string& text) { Write(LogLevel::Info, text); }
  void Warning(const std::string& text) { Write(LogLevel::Warning, text); }
  void Error(const std::string& text) { Write(LogLevel::Error, text); }
  void Write(LogLevel level, const std::string& text);
  // Writes the line only the first time this log sees `once` (e.g. a key and its bad value),
  // so a damaged value read every frame reports itself once, not once a frame.
  void WarningOnce(const std::string& once, const std::string& text) {
    if (onceSeen_.insert(once).second) Warning(text);
  }

  // Lines written since the previous call.
  std::vector<LogLine> Take();
  // Everything still held (not cleared by Take): at most the latest kKeptLines lines.
  const std::vector<LogLine>& All() const { return all_; }
  static constexpr size_t kKeptLines = 4096;
  // Optional mirror, e.g. to stderr.
  std::function<void(const LogLine&)> echo;

 private:
  std::vector<LogLine> all_;
  size_t taken_ = 0;
  std::unordered_set<std::string> onceSeen_;
};

}  // namespace engine
