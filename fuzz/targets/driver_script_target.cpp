// A whole script through a fresh headless runtime, as `ravelmoor --headless --script` runs it.
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/driver.h"
#include "app/runtime.h"
#include "engine/datetime.h"
#include "fuzz_dir.h"
#include "fuzz_targets.h"
#include "platform/clocks.h"

namespace fuzz {
namespace {

// Enough for a few screens and the start of a level, and still quick per input.
constexpr int64_t kFrameBudget = 600;
constexpr const char* kSceneLine = "# scene: ";

std::string FirstScene(const std::string& script) {
  const std::string prefix = kSceneLine;
  if (script.compare(0, prefix.size(), prefix) != 0) return "Menu";
  const size_t end = script.find('\n');
  std::string name = script.substr(prefix.size(), end == std::string::npos ? std::string::npos : end - prefix.size());
  if (!name.empty() && name.back() == '\r') name.pop_back();
  return name;
}

}  // namespace

int FuzzDriverScript(const uint8_t* data, size_t size) {
  const std::string script(reinterpret_cast<const char*>(data), size);
  const std::string& dir = ScratchDir("driver");
  ClearScratch(dir);

  app::RuntimeOptions opts;
  opts.dataDir = dir;
  opts.seed = 1;  // the same input plays the same way
  opts.firstScene = FirstScene(script);
  std::ostringstream out;
  int status = 0;
  {
    app::Runtime rt(opts);
    if (!rt.Engine().HasScene(opts.firstScene)) return 0;  // the executable refuses it before any script
    rt.SimClock()->Set(*engine::ParseDateTime("2024-05-01 12:00:00"));
    rt.Start();
    app::Driver driver(rt, out);
    driver.SetFrameBudget(kFrameBudget);
    std::istringstream in(script);
    status = driver.Run(in);
  }
  Check(status == 0 || status == 2, "exit status " + std::to_string(status));

  // Every printed line is one JSON object; an error comes last and names a line of the script.
  std::istringstream lines(out.str());
  std::string line, last;
  while (std::getline(lines, line)) {
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    Check(j.is_object(), "printed line is not a JSON object: " + line);
    last = line;
  }
  if (status == 2) {
    const nlohmann::json err = nlohmann::json::parse(last, nullptr, false);
    Check(err.is_object() && err.contains("error") && err["error"].is_string() && err.contains("line") &&
              err["line"].is_number_integer() && err["line"].get<int>() >= 1,
          "status 2 without an error line: " + last);
    const std::string what = err["error"];
    Check(what.rfind("internal error", 0) != 0, "a command failed inside: " + what);
  }
  return 0;
}

}  // namespace fuzz
