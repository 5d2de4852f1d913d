#pragma once
// The headless driver: reads one command a line and answers queries with one JSON object a line.
#include <cstdint>
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace app {

class Runtime;

// A malformed or impossible command; the run stops with exit status 2. Control bytes in the
// message (a NUL from the script would cut it short) are shown as \xNN.
struct DriverError : std::runtime_error {
  explicit DriverError(const std::string& what);
};

using Json = nlohmann::ordered_json;

// Bounds on script input. Real scripts stay far below them; past them a line is an error, so a
// typo like `frames 6000000000` stops the run at once instead of playing for days.
constexpr size_t kMaxLineBytes = 64 * 1024;
constexpr int kMaxFramesPerCommand = 1'000'000;  // about 4.6 hours of game time
constexpr double kMaxSecondsPerCommand = kMaxFramesPerCommand / 60.0;

// One line of a script: the command word and its arguments; no words for a blank or `#` line.
std::vector<std::string> SplitLine(const std::string& line);
// Reads one line (without its "\n" or "\r\n") into `line`. False at the end of the input.
// A line longer than maxBytes is not read to its end: `tooLong` is set and true is returned.
bool ReadScriptLine(std::istream& in, std::string& line, bool& tooLong, size_t maxBytes = kMaxLineBytes);
// The one line printed for an answer or an error. Bytes that are not UTF-8 come out as U+FFFD,
// so the line is always valid JSON.
std::string JsonLine(const Json& j);
std::string ErrorLine(const std::string& message, int line);

struct CommandContext {
  Runtime& rt;
  engine::Engine& engine;
  const std::vector<std::string>& args;  // words after the command word
  int line;
  // Runs frames of the fixed headless delta.
  std::function<void(int)> runFrames;
  // Prints one answer line.
  std::function<void(const Json&)> answer;
  // Prints one answer line made as text (compact, valid JSON, no line break), for answers
  // asked so often that building a Json tree for them costs more than the work they report.
  // Empty where a command is run outside the driver: AnswerText then parses the text.
  std::function<void(const std::string&)> answerText;
};

void AnswerText(CommandContext& c, const std::string& text);

using CommandFn = std::function<void(CommandContext&)>;

// Registered commands, by first word. Each command file registers its own.
std::map<std::string, CommandFn>& Commands();

// Helpers for command files.
engine::SceneObject& Resolve(engine::Engine& e, const std::string& path);  // throws DriverError
engine::SceneObject* TryResolve(engine::Engine& e, const std::string& path);
int ParseInt(const std::string& s);      // throws DriverError
double ParseNumber(const std::string& s);  // finite; throws DriverError
// A count of frames for one command: 0..kMaxFramesPerCommand; throws DriverError naming `what`.
int ParseFrameCount(const std::string& s, const char* what);
void ExpectArgs(const CommandContext& c, size_t min, size_t max, const char* usage);
// The `level` answer for the running level; null when no level runs.
Json LevelRecord(engine::Engine& e);

// The driver's standard input, read a buffer at a time: the stream kept in step with C's
// stdio takes it a byte at a time, a lock each, which a bot's thousands of lines a run pay for.
// A read cut short by a stop signal (no restart) ends the input, as the stdio read did.
class InputBuffer : public std::streambuf {
 public:
  explicit InputBuffer(int fd) : fd_(fd) {}

 protected:
  int_type underflow() override;

 private:
  int fd_;
  char buf_[64 * 1024];
};

class Driver {
 public:
  Driver(Runtime& rt, std::ostream& out) : rt_(rt), out_(out) {}
  // Runs the script; returns the process exit status (0, or 2 after an error). A stop signal
  // (see stop_signals.h) ends it with 0 once the command under way is done.
  int Run(std::istream& in);
  // Throws DriverError for more than kMaxFramesPerCommand frames or past the frame budget.
  void RunFrames(int n);
  // Frames the whole run may take; past it the run stops with an error. Unbounded unless set
  // (the fuzzer keeps each input short with it).
  void SetFrameBudget(int64_t frames) { frameBudget_ = frames; }
  // Called after every frame a command runs (a watched run draws it).
  void SetAfterFrame(std::function<void()> f) { afterFrame_ = std::move(f); }

 private:
  Runtime& rt_;
  std::ostream& out_;
  int64_t frameBudget_ = -1;
  int64_t framesRun_ = 0;
  int64_t commandFrames_ = 0;  // frames the command under way has run
  std::function<void()> afterFrame_;
};

}  // namespace app
