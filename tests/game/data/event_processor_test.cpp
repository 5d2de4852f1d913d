/*
 * Exercises EventProcessor, which queues actions posted from any thread and runs them on the main
 * thread when a frame is run. The fixture starts a scene with one dispatcher; tests post work,
 * advance frames by hand through platform_.Frames and then look at what the actions recorded.
 * Because the actions run on the thread that calls Frames, they write plain vectors and counters
 * without a lock. The tests cover order, exceptions, coroutines, a missing or second dispatcher,
 * and posters racing the drain.
 */
#include "game/data/event_processor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/test_platform.h"

namespace {

using game::EventProcessor;

class EventProcessorTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    // The callback builds the scene, so loading S again later creates another dispatcher; the test
    // of a second dispatcher depends on that.
    engine().RegisterScene("S", [](engine::Scene& s) { s.CreateRoot("Dispatcher").AddComponent<EventProcessor>(); });
    engine().StartScene("S");
    platform_.Frames(1);  // also drains anything an earlier test left queued
    ASSERT_TRUE(EventProcessor::Instance().alive());
    // SetUp runs on the thread that also calls Frames, so this is the thread the actions are
    // expected on.
    mainThread_ = std::this_thread::get_id();
  }
  std::thread::id mainThread_;
  std::vector<std::string> ran_;
};

TEST_F(EventProcessorTest, WorkFromAnotherThreadRunsInOrderOnTheMainThread) {
  std::vector<std::thread::id> threads;
  std::thread worker([&] {
    for (const char* name : {"a", "b", "c"})
      EventProcessor::RunOnGameThread([&, name] {
        // name is captured by value because the loop variable is gone by the time the action runs.
        // The captured references stay valid, since the frame below drains the queue before the
        // test returns.
        ran_.push_back(name);
        threads.push_back(std::this_thread::get_id());
      });
  });
  // Joining first means that all three posts are done, so the empty result shows that they wait
  // for a frame, not that the worker was slow.
  worker.join();
  EXPECT_TRUE(ran_.empty()) << "posted work waits for a frame";
  platform_.Frames(1);
  EXPECT_EQ(ran_, (std::vector<std::string>{"a", "b", "c"}));
  for (auto id : threads) EXPECT_EQ(id, mainThread_);
  platform_.Frames(1);
  EXPECT_EQ(ran_.size(), 3u) << "each action runs once";
}

TEST_F(EventProcessorTest, ManyPostersLoseNothing) {
  constexpr int kThreads = 4, kEach = 500;
  std::vector<int> count(kThreads, 0);
  // Starts at -1 so that a poster's first action, number 0, passes the test i == lastSeen + 1. A
  // lost, repeated or swapped action breaks the chain, and inOrder then stays false.
  std::vector<int> lastSeen(kThreads, -1);
  bool inOrder = true;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i)
        EventProcessor::RunOnGameThread([&, t, i] {
          inOrder = inOrder && i == lastSeen[t] + 1;
          lastSeen[t] = i;
          ++count[t];
        });
    });
  // Frames run while the posters are still going.
  for (int f = 0; f < 50; ++f) platform_.Frames(1);
  // Posts can still arrive after the fiftieth frame. Once the posters are joined no more can come,
  // and one last frame drains what is left.
  for (auto& p : posters) p.join();
  platform_.Frames(1);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(count[t], kEach);
  EXPECT_TRUE(inOrder) << "one poster's work must run in its posting order";
}

TEST_F(EventProcessorTest, WorkPostedDuringADrainWaitsForTheNextFrame) {
  EventProcessor::RunOnGameThread([&] {
    ran_.push_back("first");
    // The drain runs what was queued when it began, so this inner post is left for the following
    // frame. An action that keeps posting itself therefore cannot hold up a frame for ever.
    EventProcessor::RunOnGameThread([&] { ran_.push_back("second"); });
  });
  platform_.Frames(1);
  EXPECT_EQ(ran_, (std::vector<std::string>{"first"}));
  platform_.Frames(1);
  EXPECT_EQ(ran_, (std::vector<std::string>{"first", "second"}));
}

TEST_F(EventProcessorTest, AThrowingActionDropsTheRestOfItsBatchAndTheGameGoesOn) {
  EventProcessor::RunOnGameThread([&] { ran_.push_back("before"); });
  EventProcessor::RunOnGameThread([] { throw std::runtime_error("bad work"); });
  EventProcessor::RunOnGameThread([&] { ran_.push_back("after"); });
  // The exception does not come out of Frames; it ends the batch and turns into one error line
  // that carries its text.
  platform_.Frames(1);
  EXPECT_EQ(ran_, (std::vector<std::string>{"before"}));
  auto errors = platform_.TakeLog(engine::LogLevel::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("bad work"), std::string::npos) << errors[0];

  EventProcessor::RunOnGameThread([] { throw 42; });  // not an std::exception
  EventProcessor::RunOnGameThread([&] { ran_.push_back("dropped too"); });
  platform_.Frames(1);
  EXPECT_EQ(platform_.TakeLog(engine::LogLevel::Error).size(), 1u);

  EventProcessor::RunOnGameThread([&] { ran_.push_back("later"); });
  // Two frames, so that an action from either broken batch would have had time to turn up late.
  platform_.Frames(2);
  EXPECT_EQ(ran_, (std::vector<std::string>{"before", "later"}));
}

TEST_F(EventProcessorTest, AnEmptyActionIsRefused) {
  try {
    // The refusal reaches the poster at the call itself, where the mistake was made, and not a
    // later frame on the main thread.
    EventProcessor::RunOnGameThread(nullptr);
    FAIL() << "no error";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "action");
  }
}

// The coroutine keeps a reference to out, so the vector must outlive it; the tests pass the
// fixture's ran_. Creating the routine does not run its body, which is why "start" appears only
// once the dispatcher takes it up.
engine::Routine Steps(std::vector<std::string>& out) {
  out.push_back("start");
  co_await engine::NextFrame{};
  out.push_back("next frame");
}

TEST_F(EventProcessorTest, RoutinesStartOnTheDispatcher) {
  EventProcessor::RunCoroutine(Steps(ran_));
  EXPECT_TRUE(ran_.empty());
  platform_.Frames(1);
  EXPECT_EQ(ran_, (std::vector<std::string>{"start"}));
  platform_.Frames(1);
  EXPECT_EQ(ran_, (std::vector<std::string>{"start", "next frame"}));
}

TEST_F(EventProcessorTest, RoutinesAreDroppedWithoutADispatcher) {
  engine().Destroy(EventProcessor::Instance()->Object());
  // Destroying takes effect with a frame; the instance is checked as gone only after it.
  platform_.Frames(1);
  ASSERT_FALSE(EventProcessor::Instance().alive());
  EventProcessor::RunCoroutine(Steps(ran_));
  platform_.Frames(2);
  EXPECT_TRUE(ran_.empty());
}

TEST_F(EventProcessorTest, ASecondDispatcherRemovesItselfAndTheFirstKeepsServing) {
  // A raw pointer kept only to compare identity after the load.
  EventProcessor* first = EventProcessor::Instance().get();
  engine().LoadScene("S");
  platform_.Frames(2);  // the copy is removed at the end of the frame after the load
  EXPECT_TRUE(EventProcessor::Instance().Is(first));
  // The active scene holds no dispatcher, although the instance is alive: the first one survived
  // the load outside this scene, and the new scene's copy is gone.
  EXPECT_EQ(engine().ActiveScene()->Find("Dispatcher"), nullptr);
  EventProcessor::RunOnGameThread([&] { ran_.push_back("served"); });
  platform_.Frames(1);
  EXPECT_EQ(ran_, (std::vector<std::string>{"served"}));
}

// The cases that post from other threads while the main thread drains (the ThreadSanitizer
// stage picks them by name).
using EventProcessorThreads = EventProcessorTest;

// Each poster posts in rounds and waits for the main thread to drain its round before the
// next, so drains really happen while the other posters are mid-round.
TEST_F(EventProcessorThreads, PostersRacingTheDrainLoseNothingAndKeepTheirOrder) {
  // Each poster sends 20 * 25 = 500 actions, numbered 0 to 499 across its rounds.
  constexpr int kThreads = 6, kRounds = 20, kPerRound = 25;
  std::vector<std::vector<int>> got(kThreads);  // touched by the actions, on the main thread only
  std::vector<std::atomic<int>> drained(kThreads);
  std::atomic<int> finished{0};
  // Releases posters still waiting for a drain when the frame limit is reached; without it the
  // joins below would hang after a lost action.
  std::atomic<bool> giveUp{false};
  bool allOnMain = true;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      int next = 0;
      for (int r = 0; r < kRounds; ++r) {
        for (int i = 0; i < kPerRound; ++i, ++next)
          EventProcessor::RunOnGameThread([&, t, next] {
            got[t].push_back(next);
            allOnMain = allOnMain && std::this_thread::get_id() == mainThread_;
            // Stores the number of this poster's actions run so far, so after round one the poster
            // waits for 25. The release here pairs with the acquire load in the waiting loop.
            drained[t].store(next + 1, std::memory_order_release);
          });
        while (drained[t].load(std::memory_order_acquire) < next && !giveUp.load()) std::this_thread::yield();
      }
      finished.fetch_add(1);
    });
  // Frames until every poster is done; far more than needed, so a lost action fails, not hangs.
  int frames = 0;
  for (; finished.load() < kThreads && frames < 20000; ++frames) platform_.Frames(1);
  giveUp.store(true);
  for (auto& p : posters) p.join();
  platform_.Frames(1);

  // A poster begins its next round only after the last one was drained, so its 20 rounds cannot
  // fit into fewer than 20 frames.
  EXPECT_GE(frames, kRounds) << "each round needs a drain of its own";
  EXPECT_TRUE(allOnMain);
  std::vector<int> expected(kRounds * kPerRound);
  for (size_t i = 0; i < expected.size(); ++i) expected[i] = int(i);
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(got[t], expected) << "poster " << t;
}

}  // namespace
