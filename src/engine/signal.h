#pragma once
// Signals: one sender, any number of listeners, called in the order they came.
//
// A listener is added for as long as the signal lives (`Add`: a widget's own buttons, whose
// listeners die with it) or through a `Connection` (`Connect`), which ends the listening when it
// is destroyed, so whoever keeps it stops hearing the signal when it goes. Either side may go
// first: a connection outlives its signal harmlessly, and a signal outlives its connections.
// A listener may connect or disconnect any listener, itself included, while the signal is sent:
// one disconnected then is not called any more, one connected then is called from the next send.
// Main thread only, like the rest of the engine.
#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// What a connection holds of its signal: the listener's place, which says whether it is still
// listening, and a way to leave.
struct SlotBase {
  bool live = true;
  virtual ~SlotBase() = default;
};

class SignalCore {
 public:
  virtual ~SignalCore() = default;
  virtual void Drop(SlotBase& slot) = 0;
};

}  // namespace detail

// Ends one listener's listening when destroyed (or when Disconnect is called). Moves, never
// copies; an empty one (default-made, moved from, or disconnected) does nothing.
class [[nodiscard]] Connection {
 public:
  Connection() = default;
  Connection(std::weak_ptr<detail::SignalCore> core, std::weak_ptr<detail::SlotBase> slot)
      : core_(std::move(core)), slot_(std::move(slot)) {}
  ~Connection() { Disconnect(); }
  Connection(Connection&& o) noexcept : core_(std::move(o.core_)), slot_(std::move(o.slot_)) {
    o.core_.reset();
    o.slot_.reset();
  }
  Connection& operator=(Connection&& o) noexcept {
    if (this != &o) {
      Disconnect();
      core_ = std::move(o.core_);
      slot_ = std::move(o.slot_);
      o.core_.reset();
      o.slot_.reset();
    }
    return *this;
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  void Disconnect() {
    auto core = core_.lock();
    auto slot = slot_.lock();
    core_.reset();
    slot_.reset();
    if (core && slot) core->Drop(*slot);
  }
  // Still listening: connected, not disconnected, and the signal is alive.
  bool Connected() const {
    auto slot = slot_.lock();
    return slot && slot->live && !core_.expired();
  }

 private:
  std::weak_ptr<detail::SignalCore> core_;
  std::weak_ptr<detail::SlotBase> slot_;
};

// Several connections kept as one, for an owner that listens to many signals.
class Connections {
 public:
  Connections& operator+=(Connection c) {
    list_.push_back(std::move(c));
    return *this;
  }
  void Clear() { list_.clear(); }
  size_t Count() const { return list_.size(); }

 private:
  std::vector<Connection> list_;
};

template <class... Args>
class Signal {
 public:
  using Fn = std::function<void(Args...)>;

  Signal() = default;
  // A signal belongs to its object: a copy would share or lose its listeners, so none is made.
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;
  ~Signal() { core_->Close(); }

  // Listens for as long as the signal lives.
  void Add(Fn f) { core_->Insert(std::move(f)); }
  // Listens for as long as the returned connection is kept.
  Connection Connect(Fn f) {
    auto slot = core_->Insert(std::move(f));
    return Connection(core_, slot);
  }
  // Every listener stops, Add's and connections' alike.
  void Clear() { core_->Close(); }
  void Invoke(Args... a) const {
    // Kept alive through the send: a listener may destroy the signal's owner.
    auto core = core_;
    core->Send(a...);
  }
  size_t Count() const { return core_->Live(); }

 private:
  struct Slot : detail::SlotBase {
    explicit Slot(Fn f) : fn(std::move(f)) {}
    Fn fn;
  };
  class Core : public detail::SignalCore {
   public:
    std::shared_ptr<Slot> Insert(Fn f) {
      auto s = std::make_shared<Slot>(std::move(f));
      slots_.push_back(s);
      return s;
    }
    void Drop(detail::SlotBase& slot) override {
      slot.live = false;
      Compact();
    }
    void Close() {
      for (auto& s : slots_) s->live = false;
      Compact();
    }
    void Send(Args&... a) {
      ++sending_;
      // Only those there when the send began; one added meanwhile waits for the next.
      const size_t n = slots_.size();
      for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Slot> s = slots_[i];  // outlives a disconnect from inside its own call
        if (s->live) s->fn(a...);
      }
      --sending_;
      Compact();
    }
    size_t Live() const {
      size_t n = 0;
      for (const auto& s : slots_) n += s->live ? 1 : 0;
      return n;
    }

   private:
    // Dead places go once no send walks the list.
    void Compact() {
      if (sending_ == 0) std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->live; });
    }
    std::vector<std::shared_ptr<Slot>> slots_;
    int sending_ = 0;
  };

  std::shared_ptr<Core> core_ = std::make_shared<Core>();
};

}  // namespace engine
