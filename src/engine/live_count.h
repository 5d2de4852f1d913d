#pragma once
// Process-wide counts of live engine things (objects, components, routine frames, tweens), so a
// long run can show that nothing piles up. A member of this type counts its holder.
#include <atomic>
#include <cstdint>

namespace engine {

template <class Tag>
class LiveCount {
 public:
  LiveCount() noexcept { live_.fetch_add(1, std::memory_order_relaxed); }
  LiveCount(const LiveCount&) noexcept : LiveCount() {}
  LiveCount& operator=(const LiveCount&) noexcept { return *this; }
  ~LiveCount() { live_.fetch_sub(1, std::memory_order_relaxed); }

  static int64_t Now() { return live_.load(std::memory_order_relaxed); }

 private:
  // Relaxed: a count is read for reports, never to order other work.
  static inline std::atomic<int64_t> live_{0};
};

}  // namespace engine
