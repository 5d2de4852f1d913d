#pragma once
// Loud refusal of calls that break the engine's rules (a cycle in the tree, a scene switched
// under the frame walk, a main-thread-only call from another thread). The call does nothing,
// an error naming it goes to the log, and in debug builds the program stops there, as at a
// failed assertion, so the fault is found where it is made.
#include <string>
#include <thread>

namespace engine {

class Log;

void RefuseMisuse(Log& log, const std::string& call, const std::string& why);

// The same for a call made on a thread that may not make it. The log belongs to the main thread,
// so the error goes to stderr at once and into the log at the owner's next frame.
void RefuseOffThread(const std::string& call);
// Moves the waiting off-thread refusals into the log; the engine does it once a frame.
void TakeOffThreadRefusals(Log& log);

// Remembers the thread that made it: the only one allowed to call its owner.
class MainThreadOnly {
 public:
  // False, after refusing the call, on any other thread.
  bool Check(const char* call) const {
    if (std::this_thread::get_id() == owner_) return true;
    RefuseOffThread(call);
    return false;
  }

 private:
  std::thread::id owner_ = std::this_thread::get_id();
};

// Tests that look at a refusal turn the debug-build stop off while they live.
class MisuseStopsOff {
 public:
  MisuseStopsOff();
  ~MisuseStopsOff();
  MisuseStopsOff(const MisuseStopsOff&) = delete;
  MisuseStopsOff& operator=(const MisuseStopsOff&) = delete;

 private:
  bool was_;
};

}  // namespace engine
