#include "app/driver.h"

#include <charconv>
#include <cmath>
#include <iostream>

#include <unistd.h>

#include "app/commands.h"
#include "app/runtime.h"
#include "app/stop_signals.h"

namespace app {

// The map is built on the first call, so a caller need not care about the order in which statics
// are set up.
std::map<std::string, CommandFn>& Commands() {
  static std::map<std::string, CommandFn> commands;
  return commands;
}

namespace {
void EnsureCommands() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterCoreCommands();
  RegisterServiceCommands();
  RegisterLevelCommands();
  RegisterPerfCommands();
  RegisterProgressCommands();
}

// Empty parts are kept, so that TryResolve can turn them down: "a//b" gives "a", "", "b", and "a/"
// gives "a", "". The `<=` in the loop is what yields the last empty part, and one empty part for
// an empty path.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  return parts;
}
}  // namespace

// The text is escaped inside the initializer because the base class takes its message at
// construction. A tab comes out as \x09; bytes from 0x80 up pass through, which keeps UTF-8 names
// readable.
DriverError::DriverError(const std::string& what) : std::runtime_error([&] {
  std::string shown;
  shown.reserve(what.size());
  for (const char ch : what) {
    // Where char is signed, a byte from 0x80 up would be negative and pass for a control byte
    // without this cast.
    const auto b = static_cast<unsigned char>(ch);
    if (b < 0x20 || b == 0x7f) {
      static const char kHex[] = "0123456789abcdef";
      shown += "\\x";
      shown += kHex[b >> 4];
      shown += kHex[b & 15];
    } else {
      shown += ch;
    }
  }
  return shown;
}()) {}

std::vector<std::string> SplitLine(const std::string& line) {
  // The same white space as the stream's `>>`.
  auto space = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r'; };
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && space(line[i])) ++i;
    const size_t start = i;
    while (i < line.size() && !space(line[i])) ++i;
    if (i > start) words.emplace_back(line, start, i - start);
  }
  // Only a `#` that begins the first word makes a comment: "frames 3 # x" still gives four words.
  if (!words.empty() && words[0][0] == '#') words.clear();
  return words;
}

// Reads byte by byte so that an endless line costs at most maxBytes + 1 bytes of memory.
bool ReadScriptLine(std::istream& in, std::string& line, bool& tooLong, size_t maxBytes) {
  line.clear();
  tooLong = false;
  // The `true` keeps the sentry from skipping white space, which would swallow blank lines and put
  // the line count out.
  const std::istream::sentry ok(in, true);
  if (!ok) return false;
  std::streambuf* buf = in.rdbuf();
  bool any = false;
  for (;;) {
    const int ch = buf->sbumpc();
    if (ch == std::char_traits<char>::eof()) {
      // A last line without "\n" is still returned, with only eofbit set; the next call then fails
      // at the sentry. With nothing read, failbit is set too, as std::getline does.
      in.setstate(any ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
      if (!any) return false;
      break;
    }
    any = true;
    if (ch == '\n') break;
    // Room for one byte more: a "\r" before the "\n".
    if (line.size() > maxBytes) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(ch));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  // The spare byte may have been an ordinary one. With maxBytes 4, "abcd\r\n" is down to four
  // bytes here and passes, while "abcde\n" still has five and is too long.
  tooLong = line.size() > maxBytes;
  return true;
}

InputBuffer::int_type InputBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  const ssize_t n = ::read(fd_, buf_, sizeof buf_);
  if (n <= 0) return traits_type::eof();  // the end, a fault, or a stop signal
  setg(buf_, buf_, buf_ + n);
  return traits_type::to_int_type(*gptr());
}

// An indent of -1 keeps the dump on one line. The `replace` handler matters because the default
// one throws on bytes that are not UTF-8.
std::string JsonLine(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

void AnswerText(CommandContext& c, const std::string& text) {
  if (c.answerText) return c.answerText(text);
  c.answer(Json::parse(text));
}

std::string ErrorLine(const std::string& message, int line) {
  Json j;
  j["error"] = message;
  j["line"] = line;
  return JsonLine(j);
}

engine::SceneObject* TryResolve(engine::Engine& e, const std::string& path) {
  const auto parts = SplitPath(path);
  for (auto& p : parts)
    if (p.empty()) return nullptr;
  // The first name matches any object, at any depth, of the active scene or the persistent root
  // (the first in the order of WalkAll).
  engine::SceneObject* found = e.ActiveScene() ? e.ActiveScene()->Find(parts[0]) : nullptr;
  if (!found) found = e.Persistent().Find(parts[0]);
  for (size_t i = 1; found && i < parts.size(); ++i) found = found->FindDescendant(parts[i]);
  return found;
}

engine::SceneObject& Resolve(engine::Engine& e, const std::string& path) {
  if (auto* o = TryResolve(e, path)) return *o;
  throw DriverError("no such object: " + path);
}

int ParseInt(const std::string& s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Checking the end pointer rejects trailing text such as "12x"; a value too big for an int gets
  // the same message.
  if (ec != std::errc() || p != s.data() + s.size()) throw DriverError("not a whole number: " + s);
  return v;
}

double ParseNumber(const std::string& s) {
  // The plain decimals a bot sends most, without the locale and the exceptions of stod; the
  // rest (a sign, hex, ...) as stod reads them.
  double v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec == std::errc() && p == s.data() + s.size() && std::isfinite(v)) return v;
  try {
    size_t used = 0;
    const double v = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(v)) throw DriverError("not a number: " + s);
    return v;
  } catch (const std::logic_error&) {
    throw DriverError("not a number: " + s);
  }
}

// Keeps "too big" apart from "not a number", which ParseInt does not.
int ParseFrameCount(const std::string& s, const char* what) {
  int n = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (p != s.data() + s.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
    throw DriverError(std::string(what) + ": not a whole number: " + s);
  // On overflow from_chars leaves n at 0, so a value just outside the range stands in:
  // "6000000000" becomes 1000001 and gets the "at most" message, "-6000000000" becomes -1 and gets
  // the "negative" one.
  if (ec == std::errc::result_out_of_range) n = s[0] == '-' ? -1 : kMaxFramesPerCommand + 1;
  if (n < 0) throw DriverError(std::string(what) + " must not be negative: " + s);
  if (n > kMaxFramesPerCommand)
    throw DriverError(std::string(what) + " must be at most " + std::to_string(kMaxFramesPerCommand) + ": " + s);
  return n;
}

void ExpectArgs(const CommandContext& c, size_t min, size_t max, const char* usage) {
  if (c.args.size() < min || c.args.size() > max) throw DriverError(std::string("usage: ") + usage);
}

namespace {
// Thrown past every command when a stop signal came in the middle of its frames.
struct Stopped {};
}  // namespace

void Driver::RunFrames(int n) {
  if (n < 0 || n > kMaxFramesPerCommand)
    throw DriverError("at most " + std::to_string(kMaxFramesPerCommand) + " frames a command");
  for (int i = 0; i < n && !rt_.Engine().QuitRequested(); ++i) {
    // Between frames nothing is half done: a command that has run one stops here, however
    // many it asked for (a click's one frame always runs).
    if (commandFrames_ > 0 && StopRequested()) throw Stopped{};
    if (frameBudget_ >= 0 && framesRun_ >= frameBudget_)
      throw DriverError("the run's budget of " + std::to_string(frameBudget_) + " frames is spent");
    ++framesRun_;
    ++commandFrames_;
    rt_.Engine().Tick(Runtime::kHeadlessDelta);
    if (afterFrame_) afterFrame_();
  }
}

int Driver::Run(std::istream& in) {
  EnsureCommands();
  ReceiveStopSignals();
  std::string raw;
  bool tooLong = false;
  int lineNo = 0;
  auto fail = [&](const std::string& message) {
    out_ << ErrorLine(message, lineNo) << "\n" << std::flush;
    return 2;
  };
  while (!StopRequested() && ReadScriptLine(in, raw, tooLong)) {
    // A stop signal cuts the read short, perhaps in the middle of a line: that line is not run.
    if (StopRequested()) break;
    ++lineNo;
    if (tooLong) return fail("line longer than " + std::to_string(kMaxLineBytes) + " bytes");
    auto words = SplitLine(raw);
    if (words.empty()) continue;
    const std::string word = words[0];
    std::vector<std::string> args(words.begin() + 1, words.end());
    // With the log mirrored, each command says that it begins: a program on the other end of
    // the pipe can wait for a long one to be under way.
    if (rt_.Options().echoLog) {
      std::string said = word;
      for (const std::string& a : args) said += " " + a;
      std::cerr << "line " << lineNo << ": " << said.substr(0, 200) << "\n" << std::flush;
    }
    commandFrames_ = 0;
    try {
      if (word == "quit") return 0;
      auto it = Commands().find(word);
      if (it == Commands().end()) throw DriverError("unknown command: " + word);
      CommandContext ctx{rt_, rt_.Engine(), args, lineNo, [this](int n) { RunFrames(n); },
                         [this](const Json& j) { out_ << JsonLine(j) << "\n" << std::flush; },
                         [this](const std::string& text) { out_ << text << "\n" << std::flush; }};
      it->second(ctx);
    } catch (const Stopped&) {
      return 0;
    } catch (const DriverError& err) {
      return fail(err.what());
    } catch (const std::exception& err) {
      // A fault of ours, not of the script; still a clean end with the line that hit it.
      return fail(std::string("internal error: ") + err.what());
    }
    if (rt_.Engine().QuitRequested()) return 0;
  }
  return 0;
}

}  // namespace app
