#include "game/data/singleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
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

}  // namespace
