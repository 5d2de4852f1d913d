#pragma once
// Frame-driven routines as C++ coroutines. A routine waits in game time and belongs to a component.
#include <coroutine>
#include <exception>
#include <utility>

#include "engine/live_count.h"

namespace engine {

class Routines;

class Routine {
 public:
  struct promise_type {
    double wakeAt = 0;  // game time at which to resume
    long long wakeFrame = -1;  // resume no earlier than this frame
    Routines* owner = nullptr;
    std::exception_ptr error;
    [[no_unique_address]] LiveCount<promise_type> counted;  // one per coroutine frame

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (h_) h_.destroy();
  }
  Handle release() { return std::exchange(h_, {}); }
  // Routine frames alive in the process: made and not yet destroyed, run or not.
  static int64_t LiveFrames() { return LiveCount<promise_type>::Now(); }

 private:
  Handle h_;
};

// co_await Wait{seconds}: resumes at the first frame whose game time has reached now + seconds.
struct Wait {
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

// co_await NextFrame{}: resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

}  // namespace engine
