// Driver queries for performance runs: the process's resident memory, and the wall time since
// the program started, so a script can time its own stretch without the shell's process start.
#include <chrono>
#include <fstream>
#include <string>

#include "app/commands.h"
#include "app/driver.h"

namespace app {
namespace {

// Taken while the program's statics are set up, before main: the closest the program can get to
// its own start without asking the system.
const std::chrono::steady_clock::time_point kProgramStart = std::chrono::steady_clock::now();

// A "Vm...:   1234 kB" line of /proc/self/status, in kB; -1 where there is no such file (not Linux).
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  const std::string prefix = field + ":";
  while (std::getline(status, line))
    if (line.compare(0, prefix.size(), prefix) == 0) return std::stol(line.substr(prefix.size()));
  return -1;
}

// rss -> {"rss_kb": resident now, "peak_kb": the most resident so far}
void RssQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "rss");
  const long rss = StatusKb("VmRSS");
  if (rss < 0) throw DriverError("rss: no /proc/self/status on this system");
  c.answer(Json{{"rss_kb", rss}, {"peak_kb", StatusKb("VmHWM")}});
}

// wall -> {"wall_ms": milliseconds since the program started}
void WallQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "wall");
  const std::chrono::duration<double, std::milli> since = std::chrono::steady_clock::now() - kProgramStart;
  c.answer(Json{{"wall_ms", since.count()}});
}

}  // namespace

void RegisterPerfCommands() {
  Commands()["rss"] = RssQuery;
  Commands()["wall"] = WallQuery;
}

}  // namespace app
