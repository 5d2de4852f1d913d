#pragma once
// The one way to make a process-wide object: a plain class gets one lazily created instance.
//   class Foo : public Singleton<Foo> { ... private: friend class Singleton<Foo>; Foo(); };
//   Foo::Instance().Bar();
// Creation is safe when threads race; the instance is never released. Objects that live in a
// scene are not singletons: they keep a static Ref<T> Instance instead.
#include <atomic>
#include <mutex>

namespace game {

template <class T>
class Singleton {
 public:
  Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  static T& Instance() {
    // Fast path without the lock; acquire pairs with the release below so a thread that
    // sees the pointer also sees the finished object.
    if (T* p = _instance.load(std::memory_order_acquire)) return *p;
    std::lock_guard<std::mutex> guard(Lock);
    T* p = _instance.load(std::memory_order_relaxed);
    if (!p) {
      p = new T();  // if this throws, the lock is released and the next access tries again
      _instance.store(p, std::memory_order_release);
    }
    return *p;
  }

 private:
  static inline std::atomic<T*> _instance{nullptr};
  static inline std::mutex Lock;
};

}  // namespace game
