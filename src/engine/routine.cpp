// The routine scheduler: each frame resumes the routines whose wait is over.
#include <algorithm>
#include <exception>
#include <string>
#include <utility>

#include "engine/engine.h"

namespace engine {

void Wait::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wakeAt = p.owner ? p.owner->Now() + seconds : 0;
  p.wakeFrame = -1;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  auto& p = h.promise();
  p.wakeAt = 0;
  p.wakeFrame = p.owner ? p.owner->Frame() + 1 : 0;
}

Routines::~Routines() {
  for (auto& i : items_)
    if (i.h) i.h.destroy();
}

double Routines::Now() const { return engine_.Time().time; }
long long Routines::Frame() const { return engine_.Time().frame; }

void Routines::Start(Component& owner, Routine r) {
  if (owner.IsDestroyed()) return;  // it would be stopped at once anyway
  Routine::Handle h = r.release();
  if (!h) return;
  h.promise().owner = this;
  items_.push_back({h, &owner, Ref<Component>(&owner)});
  Step(h);
}

// Runs h to its next suspension; a routine that finished, or was stopped while it ran, goes.
void Routines::Step(Routine::Handle h) {
  running_.push_back(h);
  h.resume();
  running_.pop_back();
  if (h.promise().error) {
    try {
      std::rethrow_exception(std::exchange(h.promise().error, nullptr));
    } catch (const std::exception& ex) {
      engine_.GetLog().Error(std::string("routine failed: ") + ex.what());
    } catch (...) {
      engine_.GetLog().Error("routine failed");
    }
  }
  const auto stopped = std::find(stopping_.begin(), stopping_.end(), h);
  const bool stop = stopped != stopping_.end();
  if (stop) stopping_.erase(stopped);
  if (h.done() || stop) {
    for (auto& i : items_)
      if (i.h == h) i.h = nullptr;
    h.destroy();
  }
}

void Routines::StopFor(const Component& owner) {
  for (auto& i : items_)
    if (i.h && i.owner == &owner) {
      // A routine still on the call stack (it stopped its own owner, or started the one that
      // did) is destroyed once it has suspended.
      if (std::find(running_.begin(), running_.end(), i.h) != running_.end()) {
        if (std::find(stopping_.begin(), stopping_.end(), i.h) == stopping_.end()) stopping_.push_back(i.h);
        continue;
      }
      i.h.destroy();
      i.h = nullptr;
    }
}

void Routines::Resume() {
  const double now = Now() + 1e-9;
  const long long frame = Frame();
  const size_t n = items_.size();
  for (size_t k = 0; k < n && k < items_.size(); ++k) {
    Routine::Handle h = items_[k].h;
    if (!h) continue;
    if (!items_[k].ownerRef.alive()) {
      h.destroy();
      items_[k].h = nullptr;
      continue;
    }
    auto& p = h.promise();
    if (p.wakeFrame >= 0 ? frame < p.wakeFrame : now < p.wakeAt) continue;
    Step(h);
  }
  items_.erase(std::remove_if(items_.begin(), items_.end(), [](const Item& i) { return !i.h; }), items_.end());
}

}  // namespace engine
