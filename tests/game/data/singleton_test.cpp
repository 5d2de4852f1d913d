#include "game/data/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <iterator>
#include <utility>
#include <vector>

namespace {

std::atomic<int> g_constructed{0};

// A slow constructor widens the window in which racing threads could both create one.
struct Slow : game::Singleton<Slow> {
  Slow() {
    g_constructed.fetch_add(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ready = true;
  }
  bool ready = false;
};

struct Other : game::Singleton<Other> {};

TEST(Singleton, RacingFirstAccessesCreateOneInstance) {
  constexpr int kThreads = 16;
  std::atomic<int> waiting{kThreads};
  std::vector<Slow*> seen(kThreads, nullptr);
  std::vector<char> sawReady(kThreads, 0);  // not vector<bool>: its bits share words
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      waiting.fetch_sub(1);
      while (waiting.load() > 0) std::this_thread::yield();
      Slow& s = Slow::Instance();
      seen[i] = &s;
      sawReady[i] = s.ready;
    });
  for (auto& t : threads) t.join();

  EXPECT_EQ(g_constructed.load(), 1);
  for (int i = 0; i < kThreads; ++i) {
    EXPECT_EQ(seen[i], seen[0]);
    EXPECT_TRUE(sawReady[i]) << "thread " << i << " got an unfinished instance";
  }
  EXPECT_EQ(&Slow::Instance(), seen[0]);
  EXPECT_EQ(g_constructed.load(), 1);
}

TEST(Singleton, EachTypeHasItsOwnInstance) {
  EXPECT_EQ(&Other::Instance(), &Other::Instance());
  EXPECT_NE(static_cast<void*>(&Other::Instance()), static_cast<void*>(&Slow::Instance()));
}

// A quick constructor, so that racing threads also meet the lock-free fast path while the
// instance is being published; several types, since each has its own instance and lock.
template <int N>
struct Quick : game::Singleton<Quick<N>> {
  static inline std::atomic<int> constructed{0};
  Quick() : value(N) { constructed.fetch_add(1); }
  int value;  // written before publication: a reader must never see it unset
};

template <int... N>
void RaceOnce(std::integer_sequence<int, N...>) {
  constexpr int kThreads = 8;
  std::atomic<bool> go{false};
  std::atomic<int> ready{0};
  std::vector<std::vector<const void*>> seen(kThreads);
  std::vector<char> valuesRight(kThreads, 1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      ready.fetch_add(1);
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      // All threads start at once on the same first accesses; the second round takes the fast path.
      for (int k = 0; k < 2; ++k) {
        ((seen[t].push_back(&Quick<N>::Instance()),
          valuesRight[t] = valuesRight[t] && Quick<N>::Instance().value == N),
         ...);
      }
    });
  while (ready.load() < kThreads) std::this_thread::yield();
  go.store(true, std::memory_order_release);
  for (auto& th : threads) th.join();

  for (int t = 0; t < kThreads; ++t) {
    EXPECT_EQ(seen[t], seen[0]) << "thread " << t << " saw another instance";
    EXPECT_TRUE(valuesRight[t]) << "thread " << t << " saw an unfinished instance";
  }
  const int constructed[] = {Quick<N>::constructed.load()...};
  for (size_t i = 0; i < std::size(constructed); ++i) EXPECT_EQ(constructed[i], 1) << "type " << i;
}

TEST(SingletonThreads, ManyThreadsRacingOverSeveralTypesGetOneFinishedInstanceEach) {
  RaceOnce(std::make_integer_sequence<int, 6>{});
}

}  // namespace
