/*
 * Ends two overlapping engines in both orders and checks that Current() falls back to the one
 * still alive, then to whatever was current before them.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/engine.h"

namespace {

// Engines made A then B must leave Current() right whichever ends first.
TEST(EngineCurrent, IsTheNewestLiveEngineWhicheverEndsFirst) {
  for (const bool firstEndsFirst : {true, false}) {
    SCOPED_TRACE(firstEndsFirst ? "A ends first" : "B ends first");
    // Compared against at the end instead of null, so the test holds even if another engine is
    // already alive.
    engine::Engine* const before = engine::Engine::Current();
    auto a = std::make_unique<engine::Engine>(engine::Platform{});
    auto b = std::make_unique<engine::Engine>(engine::Platform{});
    EXPECT_EQ(engine::Engine::Current(), b.get());
    auto& first = firstEndsFirst ? a : b;
    auto& second = firstEndsFirst ? b : a;
    engine::Engine* const survivor = second.get();
    first.reset();
    EXPECT_EQ(engine::Engine::Current(), survivor);
    second.reset();
    EXPECT_EQ(engine::Engine::Current(), before);
  }
}

}  // namespace
