#include "app/driver.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "app/commands.h"
#include "app/runtime.h"

namespace app {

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
  RegisterMenuCommands();
  RegisterPerfCommands();
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> words;
  std::istringstream in(line);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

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

engine::SceneObject* TryResolve(engine::Engine& e, const std::string& path) {
  const auto parts = SplitPath(path);
  for (auto& p : parts)
    if (p.empty()) return nullptr;
  engine::SceneObject* found = nullptr;
  // The first name matches any object, at any depth, of the active scene or the persistent root.
  e.WalkAll([&](engine::SceneObject& o) {
    if (!found && o.name == parts[0]) found = &o;
  });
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
  if (ec != std::errc() || p != s.data() + s.size()) throw DriverError("not a whole number: " + s);
  return v;
}

double ParseNumber(const std::string& s) {
  try {
    size_t used = 0;
    const double v = std::stod(s, &used);
    if (used != s.size() || !std::isfinite(v)) throw DriverError("not a number: " + s);
    return v;
  } catch (const std::logic_error&) {
    throw DriverError("not a number: " + s);
  }
}

void ExpectArgs(const CommandContext& c, size_t min, size_t max, const char* usage) {
  if (c.args.size() < min || c.args.size() > max) throw DriverError(std::string("usage: ") + usage);
}

void Driver::RunFrames(int n) {
  for (int i = 0; i < n && !rt_.Engine().QuitRequested(); ++i) rt_.Engine().Tick(Runtime::kHeadlessDelta);
}

int Driver::Run(std::istream& in) {
  EnsureCommands();
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    const auto first = raw.find_first_not_of(" \t");
    if (first == std::string::npos || raw[first] == '#') continue;
    auto words = Split(raw);
    const std::string word = words[0];
    std::vector<std::string> args(words.begin() + 1, words.end());
    try {
      if (word == "quit") return 0;
      auto it = Commands().find(word);
      if (it == Commands().end()) throw DriverError("unknown command: " + word);
      CommandContext ctx{rt_, rt_.Engine(), args, lineNo, [this](int n) { RunFrames(n); },
                         [this](const Json& j) { out_ << j.dump() << "\n" << std::flush; }};
      it->second(ctx);
    } catch (const DriverError& err) {
      Json j;
      j["error"] = err.what();
      j["line"] = lineNo;
      out_ << j.dump() << "\n" << std::flush;
      return 2;
    }
    if (rt_.Engine().QuitRequested()) return 0;
  }
  return 0;
}

}  // namespace app
