#pragma once
// The headless driver: reads one command a line and answers queries with one JSON object a line.
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"

namespace app {

class Runtime;

// A malformed or impossible command; the run stops with exit status 2.
struct DriverError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

using Json = nlohmann::ordered_json;

struct CommandContext {
  Runtime& rt;
  engine::Engine& engine;
  const std::vector<std::string>& args;  // words after the command word
  int line;
  // Runs frames of the fixed headless delta.
  std::function<void(int)> runFrames;
  // Prints one answer line.
  std::function<void(const Json&)> answer;
};

using CommandFn = std::function<void(CommandContext&)>;

// Registered commands, by first word. Each command file registers its own.
std::map<std::string, CommandFn>& Commands();
struct RegisterCommand {
  RegisterCommand(const std::string& word, CommandFn fn) { Commands()[word] = std::move(fn); }
};

// Helpers for command files.
engine::SceneObject& Resolve(engine::Engine& e, const std::string& path);  // throws DriverError
engine::SceneObject* TryResolve(engine::Engine& e, const std::string& path);
int ParseInt(const std::string& s);      // throws DriverError
double ParseNumber(const std::string& s);  // throws DriverError
void ExpectArgs(const CommandContext& c, size_t min, size_t max, const char* usage);

class Driver {
 public:
  Driver(Runtime& rt, std::ostream& out) : rt_(rt), out_(out) {}
  // Runs the script; returns the process exit status (0, or 2 after an error).
  int Run(std::istream& in);
  void RunFrames(int n);

 private:
  Runtime& rt_;
  std::ostream& out_;
};

}  // namespace app
