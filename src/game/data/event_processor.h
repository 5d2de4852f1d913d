#pragma once
// Runs work posted from any thread on the main thread, once a frame, in posting order.
// One dispatcher serves the whole run: it survives scene loads, and a copy brought in by a
// later scene destroys its own object.
#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace game {

class EventProcessor : public engine::Component {
 public:
  using Action = std::function<void()>;

  // The dispatcher in use (dead when there is none).
  static const engine::Ref<EventProcessor>& Instance() { return instance_; }

  // Queues an action for the next frame's drain. Any thread. An empty action is an
  // std::invalid_argument naming "action".
  static void RunOnGameThread(Action action);
  // Main thread: queues the start of the routine on the dispatcher for the next drain. With
  // no living dispatcher the routine is dropped.
  static void RunCoroutine(engine::Routine routine);
  // Actions waiting for the next drain.
  static size_t Queued() {
    std::lock_guard<std::mutex> guard(sQueueLock);
    return sQueue.size();
  }

  void Created() override;
  // Drains what was posted before this frame. Work posted meanwhile waits for the next one.
  // An action that throws ends the drain: the rest of that batch is dropped and the error
  // is logged, so the frame loop carries on.
  void Frame() override;

 private:
  static inline engine::Ref<EventProcessor> instance_;
  static inline bool sIsDummy = false;  // while true, posting and draining do nothing
  static inline std::mutex sQueueLock;
  static inline std::vector<Action> sQueue;
  // True when sQueue is known to be empty, so an idle frame skips the lock.
  static inline std::atomic<bool> sQueueEmpty{true};

  std::vector<Action> localQueue;
};

}  // namespace game
