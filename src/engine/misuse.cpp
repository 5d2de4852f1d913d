/*
 * Reports calls that break an engine rule. A refusal on the main thread goes straight to the log,
 * while one from another thread goes to stderr and into a queue that TakeOffThreadRefusals later
 * empties into the log. Both paths end in StopIfAsked, which aborts the process while g_stops is
 * set.
 */
#include "engine/misuse.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

#ifdef NDEBUG
constexpr bool kStopsByDefault = false;
#else
constexpr bool kStopsByDefault = true;
#endif

std::atomic<bool> g_stops{kStopsByDefault};
std::mutex g_waitingLock;
std::vector<std::string> g_waiting;
std::atomic<bool> g_anyWaiting{false};  // lets every frame skip the lock when nothing waits

std::string Text(const std::string& call, const std::string& why) { return call + ": refused, " + why; }

void StopIfAsked(const std::string& text) {
  if (!g_stops.load()) return;
  std::fprintf(stderr, "ravelmoor: misuse: %s\n", text.c_str());
  std::abort();
}

}  // namespace

void RefuseMisuse(Log& log, const std::string& call, const std::string& why) {
  const std::string text = Text(call, why);
  log.Error(text);
  StopIfAsked(text);
}

void RefuseOffThread(const std::string& call) {
  const std::string text = Text(call, "called from a thread other than the one that owns it");
  std::fprintf(stderr, "ravelmoor: %s\n", text.c_str());
  {
    std::lock_guard<std::mutex> guard(g_waitingLock);
    // From the 65th waiting text on, a refusal reaches stderr only, so a thread repeating a call
    // cannot grow the queue without bound.
    if (g_waiting.size() < 64) g_waiting.push_back(text);  // one is enough to find the fault
    g_anyWaiting.store(true, std::memory_order_release);
  }
  StopIfAsked(text);
}

void TakeOffThreadRefusals(Log& log) {
  if (!g_anyWaiting.load(std::memory_order_acquire)) return;
  std::vector<std::string> waiting;
  {
    std::lock_guard<std::mutex> guard(g_waitingLock);
    // The swap empties the queue under the lock and leaves the logging until after it, so refusing
    // threads do not wait on the log.
    waiting.swap(g_waiting);
    g_anyWaiting.store(false, std::memory_order_relaxed);
  }
  for (const std::string& text : waiting) log.Error(text);
}

// Keeping the previous value lets nested guards restore correctly.
MisuseStopsOff::MisuseStopsOff() : was_(g_stops.exchange(false)) {}
MisuseStopsOff::~MisuseStopsOff() { g_stops.store(was_); }

}  // namespace engine
