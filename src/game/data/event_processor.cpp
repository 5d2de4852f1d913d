/*
 * Carries work from the posting thread to the main loop through a static queue, which outlives any
 * single dispatcher and holds early posts until one runs Frame. A drain swaps the queue out under
 * the lock and runs the batch after releasing it, so an action can post more work without
 * deadlock. Coroutines take the same path, wrapped in an action that starts them.
 */
#include "game/data/event_processor.h"

#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

#include "engine/engine.h"

namespace game {

void EventProcessor::RunOnGameThread(Action action) {
  if (!action) throw std::invalid_argument("action");
  if (sIsDummy) return;
  std::lock_guard<std::mutex> guard(sQueueLock);
  sQueue.push_back(std::move(action));
  sQueueEmpty.store(false, std::memory_order_release);
}

void EventProcessor::RunCoroutine(engine::Routine routine) {
  if (!instance_.alive()) return;
  // std::function needs a copyable target; the routine itself is move-only.
  auto held = std::make_shared<engine::Routine>(std::move(routine));
  RunOnGameThread([held] {
    if (EventProcessor* d = instance_.get()) d->StartRoutine(std::move(*held));
  });
}

void EventProcessor::Created() {
  engine::Engine& e = GetEngine();
  if (instance_.alive()) {
    e.Destroy(Object());
    return;
  }
  instance_ = engine::Ref<EventProcessor>(this);
  e.KeepAcrossLoads(Object());
}

void EventProcessor::Frame() {
  if (sIsDummy) return;
  if (sQueueEmpty.load(std::memory_order_acquire)) return;
  localQueue.clear();
  {
    std::lock_guard<std::mutex> guard(sQueueLock);
    localQueue.swap(sQueue);
    // Set under the lock that posting also holds; otherwise it could overwrite a poster's false
    // and leave that action waiting.
    sQueueEmpty.store(true, std::memory_order_release);
  }
  try {
    for (auto& action : localQueue) action();
  } catch (const std::exception& ex) {
    GetEngine().GetLog().Error(std::string("posted work failed: ") + ex.what());
  } catch (...) {
    GetEngine().GetLog().Error("posted work failed");
  }
  localQueue.clear();
}

}  // namespace game
