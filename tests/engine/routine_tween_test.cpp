// Routines (waits in game time, stopping with their object) and tweens.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::Probe;
using engine::Ease;
using engine::NextFrame;
using engine::Routine;
using engine::SceneObject;
using engine::TweenProperty;
using engine::Wait;

// Coroutines take what they use as parameters: a capturing lambda would dangle.
Routine WaitThenMark(engine::Engine& e, double seconds, long long& resumedAt) {
  co_await Wait{seconds};
  resumedAt = e.Time().frame;
}

Routine MarkEveryFrame(engine::Engine& e, std::vector<long long>& frames, int count) {
  // The wait comes before the mark, so nothing is recorded in the frame that starts the routine;
  // after count marks it ends by itself.
  for (int i = 0; i < count; ++i) {
    co_await NextFrame{};
    frames.push_back(e.Time().frame);
  }
}

// Hides or destroys its own object, optionally after a frame, then tries to go on.
Routine StopOwnObject(engine::Component& c, bool waitFirst, bool destroy, int& marks) {
  // Without the wait, the routine hides or destroys its object while StartRoutine is still on the
  // stack.
  if (waitFirst) co_await NextFrame{};
  if (destroy)
    c.GetEngine().Destroy(c.Object());
  else
    c.Object().SetActive(false);
  ++marks;  // the routine itself carries on until it next suspends
  co_await NextFrame{};
  marks += 100;  // never: it was stopped
}

// Starts a routine that hides the shared object; the outer one must not be torn down mid-call.
Routine StartsOneThatHides(engine::Component& c, int& marks) {
  co_await NextFrame{};
  // The inner routine runs at once up to its first wait: it hides the object and adds 1. The outer
  // one then adds its own 1 and is stopped at its next wait, so marks ends at 2.
  c.StartRoutine(StopOwnObject(c, false, false, marks));
  ++marks;
  co_await NextFrame{};
  marks += 100;
}

Routine Throws(int& before) {
  ++before;
  co_await NextFrame{};
  throw std::runtime_error("lost the target");
}

class RoutineTest : public EngineTest {
 protected:
  void SetUp() override {
    Start([&](engine::Scene& s) {
      obj = &s.CreateRoot("host");
      host = &AddProbe(*obj, "host");
    });
  }
  SceneObject* obj = nullptr;
  Probe* host = nullptr;
};

struct WaitCase {
  float timeScale;
  double seconds;
  long long expectedFrame;  // -1: not within 600 frames
};

class WaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WaitTest, ResumesAtTheFirstFrameThatReachesTheGameTime) {
  const WaitCase c = GetParam();
  e.Time().timeScale = c.timeScale;
  long long resumedAt = -1;
  host->StartRoutine(WaitThenMark(e, c.seconds, resumedAt));
  // Stops at the first resume; the limit of 600 ends the run when game time stands still.
  for (int i = 0; i < 600 && resumedAt < 0; ++i) Tick();
  EXPECT_EQ(resumedAt, c.expectedFrame);
}

// The frame is seconds / (timeScale / 60): 1 s at half speed takes 120 frames, 0.5 s at double
// speed 15. A wait of 0 still resumes in the next frame, not inside the call, and at timeScale 0
// the wait does not end.
INSTANTIATE_TEST_SUITE_P(GameTime, WaitTest,
                         ::testing::Values(WaitCase{1.f, 1.0, 60}, WaitCase{0.5f, 1.0, 120}, WaitCase{2.f, 0.5, 15},
                                           WaitCase{1.f, 0.25, 15}, WaitCase{1.f, 0.0, 1}, WaitCase{0.f, 0.1, -1}));

TEST_F(RoutineTest, NextFrameResumesOncePerFrameStartingWithTheNextOne) {
  std::vector<long long> frames;
  host->StartRoutine(MarkEveryFrame(e, frames, 3));
  Tick(5);
  EXPECT_EQ(frames, (std::vector<long long>{1, 2, 3}));
  EXPECT_EQ(e.GetRoutines().Count(), 0u);

  // Started from a Frame hook: not resumed again in that same frame.
  frames.clear();
  bool started = false;
  // Five frames have passed, so the routine starts in frame 6 and its only mark must come from
  // frame 7.
  host->whenFrame = [&](Probe& p) {
    if (!std::exchange(started, true)) p.StartRoutine(MarkEveryFrame(e, frames, 1));
  };
  Tick();
  EXPECT_TRUE(frames.empty());
  Tick();
  EXPECT_EQ(frames, (std::vector<long long>{7}));
}

TEST_F(RoutineTest, RoutinesStopWhenTheirObjectIsHiddenOrDestroyed) {
  // Hiding goes first because the object can be shown again and reused for the second pass; after
  // destroying it there would be no host left.
  for (bool destroy : {false, true}) {
    std::vector<long long> frames;
    host->StartRoutine(MarkEveryFrame(e, frames, 100));
    Tick(2);
    if (destroy)
      e.Destroy(*obj);
    else
      obj->SetActive(false);
    Tick(3);
    EXPECT_EQ(frames.size(), 2u) << "destroy=" << destroy;
    if (!destroy) {
      obj->SetActive(true);
      Tick(3);
      EXPECT_EQ(frames.size(), 2u) << "a stopped routine came back on reactivation";
    }
    EXPECT_EQ(e.GetRoutines().Count(), 0u);
  }
}

TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsItsRoutines) {
  std::vector<long long> frames;
  host->StartRoutine(MarkEveryFrame(e, frames, 3));
  // Unlike hiding the object, this leaves the routine running: all three marks still arrive.
  host->SetEnabled(false);
  Tick(3);
  EXPECT_EQ(frames.size(), 3u);
}

TEST_F(RoutineTest, RoutineThatStopsItsOwnObjectIsSafe) {
  struct Case {
    bool waitFirst, destroy;
  };
  for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
    // Each case ends with its object hidden or destroyed, so each needs a new one.
    SceneObject& o = e.ActiveScene()->CreateRoot("self-stopper");
    Probe& p = AddProbe(o, "p");
    int marks = 0;
    p.StartRoutine(StopOwnObject(p, c.waitFirst, c.destroy, marks));
    Tick(4);
    // The 1 is the mark made after the object was stopped but before the next wait; 101 would mean
    // the routine was resumed after that.
    EXPECT_EQ(marks, 1) << "waitFirst=" << c.waitFirst << " destroy=" << c.destroy;
    EXPECT_EQ(e.GetRoutines().Count(), 0u);
  }
}

TEST_F(RoutineTest, RoutineStartedByARoutineThatHidesTheirObjectIsSafe) {
  int marks = 0;
  host->StartRoutine(StartsOneThatHides(*host, marks));
  Tick(4);
  EXPECT_EQ(marks, 2);
  EXPECT_FALSE(obj->ActiveSelf());
  EXPECT_EQ(e.GetRoutines().Count(), 0u);
}

TEST_F(RoutineTest, RepeatWhoseFirstCallHidesTheObjectIsSafe) {
  int calls = 0;
  // With a delay of 0 the first call happens inside Repeat itself, which must notice that the
  // object is now hidden. The 20 frames cover a third of a second, long enough for three more
  // calls if it went on.
  host->Repeat(0, 0.1, [&] {
    ++calls;
    obj->SetActive(false);
  });
  Tick(20);
  EXPECT_EQ(calls, 1);
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndOthersGoOn) {
  int before = 0;
  std::vector<long long> frames;
  // Started before the marking routine, so its exception comes up while another routine is still
  // waiting for its turn.
  host->StartRoutine(Throws(before));
  host->StartRoutine(MarkEveryFrame(e, frames, 3));
  Tick(4);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(frames.size(), 3u);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("lost the target"), std::string::npos);
}

TEST_F(RoutineTest, RepeatAndAfterFireOnTheirGameTimes) {
  struct Case {
    double delay, interval;
    std::vector<long long> expected;  // frames (0: inside the call, before any frame)
  };
  // At 0.05 s per frame, a delay of 0.5 is frame 10 and an interval of 0.25 is 5 frames. The 0.1
  // row must stay on even frames up to 26, so rounding may not build up from call to call.
  const Case cases[] = {
      {0.5, 0.25, {10, 15, 20, 25}},
      {0.0, 0.25, {0, 5, 10, 15, 20, 25}},
      {0.1, 0.1, {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26}},
  };
  for (const Case& c : cases) {
    SceneObject& o = e.ActiveScene()->CreateRoot("timer");
    Probe& p = AddProbe(o, "timer");
    std::vector<long long> fired;
    const long long start = e.Time().frame;
    p.Repeat(c.delay, c.interval, [&] { fired.push_back(e.Time().frame - start); });
    Tick(26, 0.05f);
    EXPECT_EQ(fired, c.expected) << "delay " << c.delay << " interval " << c.interval;
    // The callback refers to fired, which ends with this pass, so the timer has to be stopped with
    // its object first.
    e.Destroy(o);
    Tick();
  }

  std::vector<long long> once;
  const long long start = e.Time().frame;
  host->After(0.3, [&] { once.push_back(e.Time().frame - start); });
  Tick(30, 0.05f);
  EXPECT_EQ(once, (std::vector<long long>{6}));
}

TEST_F(RoutineTest, RepeatStopsWithItsObjectAndFreezesWithTime) {
  int calls = 0;
  host->Repeat(0.1, 0.1, [&] { ++calls; });
  // 5 * 0.05 s is 0.25 s, which reaches the calls at 0.1 and 0.2.
  Tick(5, 0.05f);
  EXPECT_EQ(calls, 2);
  e.Time().timeScale = 0;
  Tick(20, 0.05f);
  EXPECT_EQ(calls, 2);
  e.Time().timeScale = 1;
  obj->SetActive(false);
  Tick(20, 0.05f);
  EXPECT_EQ(calls, 2);
}

// ---- tweens ----

TEST(Ease, CurvesMatchTheirFormulas) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // OutQuad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375. InOutQuad is 2t^2 up to the
  // middle and 1 - 2(1 - t)^2 after it, so 0.75 gives 0.875. The rows with t of -1 and 2 check
  // that t is clamped to 0..1.
  const Case cases[] = {
      {Ease::Linear, 0.f, 0.f},      {Ease::Linear, 0.3f, 0.3f},      {Ease::Linear, 1.f, 1.f},
      {Ease::OutQuad, 0.25f, 0.4375f}, {Ease::OutQuad, 0.5f, 0.75f},  {Ease::OutQuad, 1.f, 1.f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.5f, 0.5f}, {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InOutQuad, 1.f, 1.f},   {Ease::OutQuad, -1.f, 0.f},      {Ease::InOutQuad, 2.f, 1.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(engine::ApplyEase(c.ease, c.t), c.expected, 1e-6) << static_cast<int>(c.ease) << " t=" << c.t;
  EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad);
}

class TweenTest : public EngineTest {
 protected:
  static constexpr float kStep = 0.1f;
  void SetUp() override {
    Start([&](engine::Scene& s) {
      obj = &s.CreateRoot("door");
      // Three different values, so that a tween writing to the wrong axis or starting from the
      // wrong one is noticed.
      obj->local.position = {2, 3, 4};
    });
  }
  SceneObject* obj = nullptr;
};

TEST_F(TweenTest, MoveLocalEasesOneAxisAndIsKeptAfterCompletion) {
  struct Case {
    TweenProperty axis;
    int index;
  };
  for (Case c : {Case{TweenProperty::LocalX, 0}, Case{TweenProperty::LocalY, 1}, Case{TweenProperty::LocalZ, 2}}) {
    // The previous pass left one axis at 10, so the position is set back before the start value is
    // read.
    obj->local.position = {2, 3, 4};
    const glm::vec3 start = obj->local.position;
    const float from = start[c.index];
    int done = 0;
    auto t = e.GetTweens().MoveLocal(*obj, c.axis, 10.f, 1.f);
    t->OnComplete([&] { ++done; });
    // Half the duration with OutQuad gives 0.75 of the way: on x, 2 + 8 * 0.75 = 8.
    Tick(5, kStep);
    EXPECT_NEAR(obj->local.position[c.index], from + (10 - from) * 0.75f, 1e-4) << "default ease is OutQuad";
    for (int other = 0; other < 3; ++other) {
      if (other != c.index) {
        EXPECT_EQ(obj->local.position[other], start[other]);
      }
    }
    Tick(5, kStep);
    EXPECT_FLOAT_EQ(obj->local.position[c.index], 10.f);
    EXPECT_TRUE(t->IsComplete());
    EXPECT_EQ(done, 1);
    Tick(5, kStep);
    EXPECT_EQ(done, 1) << "completion fires once";
    EXPECT_FALSE(t->Killed()) << "a finished tween is kept";

    // Restart from the end replays from the original start.
    t->Restart();
    // Restart writes the start value back at once, before the next Tick.
    EXPECT_FLOAT_EQ(obj->local.position[c.index], from);
    EXPECT_TRUE(t->IsPlaying());
    Tick(10, kStep);
    EXPECT_FLOAT_EQ(obj->local.position[c.index], 10.f);
    EXPECT_EQ(done, 2);
  }
}

TEST_F(TweenTest, InOutQuadIsHalfWayAtHalfTime) {
  auto t = e.GetTweens().MoveLocal(*obj, TweenProperty::LocalX, 12.f, 1.f);
  t->SetEase(Ease::InOutQuad);
  Tick(5, kStep);
  EXPECT_NEAR(obj->local.position.x, 7.f, 1e-4);
  Tick(1, kStep);
  // At t = 0.6 the curve gives 1 - 2 * 0.4^2 = 0.68, so x is 8.8.
  EXPECT_NEAR(obj->local.position.x, 2.f + 10.f * 0.68f, 1e-4);
}

TEST_F(TweenTest, RestartWhileRunningStartsOverWithTheFullDuration) {
  auto t = e.GetTweens().MoveLocal(*obj, TweenProperty::LocalX, 10.f, 1.f);
  t->SetEase(Ease::Linear);
  Tick(6, kStep);
  // Six steps have passed. If they still counted, the five steps after this would complete the
  // tween instead of reaching x = 6.
  t->Restart();
  EXPECT_FLOAT_EQ(obj->local.position.x, 2.f);
  EXPECT_FLOAT_EQ(t->Elapsed(), 0.f);
  Tick(5, kStep);
  EXPECT_NEAR(obj->local.position.x, 6.f, 1e-4);
  EXPECT_FALSE(t->IsComplete());
  Tick(5, kStep);
  EXPECT_TRUE(t->IsComplete());
}

TEST_F(TweenTest, PauseFreezesAndPlayContinues) {
  auto t = e.GetTweens().MoveLocal(*obj, TweenProperty::LocalX, 10.f, 1.f);
  t->SetEase(Ease::Linear);
  Tick(3, kStep);
  t->Pause();
  const float frozen = obj->local.position.x;
  Tick(20, kStep);
  EXPECT_FLOAT_EQ(obj->local.position.x, frozen);
  EXPECT_TRUE(t->IsPaused());
  EXPECT_FALSE(t->IsPlaying());
  t->Play();
  // 0.3 s had run before the pause, so 0.7 s remain: six steps are not enough and the seventh
  // completes it.
  Tick(6, kStep);
  EXPECT_FALSE(t->IsComplete());
  Tick(1, kStep);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_FLOAT_EQ(obj->local.position.x, 10.f);
}

TEST_F(TweenTest, ChangeEndValueKeepsStartAndDuration) {
  auto t = e.GetTweens().MoveLocal(*obj, TweenProperty::LocalX, 10.f, 1.f);
  t->SetEase(Ease::Linear);
  Tick(5, kStep);
  // x is 6 here, but the new range is still measured from the start value 2: at 0.6 it is 2 + 20 *
  // 0.6 = 14, and the tween ends at its original time.
  t->ChangeEndValue(22.f);
  Tick(1, kStep);
  EXPECT_NEAR(obj->local.position.x, 2.f + 20.f * 0.6f, 1e-4);
  EXPECT_FLOAT_EQ(t->StartValue().x, 2.f);
  Tick(4, kStep);
  EXPECT_TRUE(t->IsComplete());
  EXPECT_FLOAT_EQ(obj->local.position.x, 22.f);
}

TEST_F(TweenTest, FullAngleRotationTurnsThroughTheWholeDifference) {
  struct Case {
    bool fullAngle;
    float to, expectedEnd, lowestAtLeast, lowestAtMost;
  };
  // Without fullAngle the target is brought to the nearest equal heading: -765 + 720 = -45 and 300
  // - 360 = -60. With it, y really runs down to -765, which the lowest angle seen shows.
  const Case cases[] = {
      {true, -765.f, -765.f, -765.f, -360.f},  // passes well beyond one turn
      {false, -765.f, -45.f, -45.f, -45.f},    // the short way to the same heading
      {false, 300.f, -60.f, -60.f, -60.f},
  };
  for (const Case& c : cases) {
    obj->local.euler = glm::vec3(0.f);
    auto t = e.GetTweens().RotateLocal(*obj, {0.f, c.to, 0.f}, 1.f, c.fullAngle);
    float lowest = 0;
    // 25 steps of 0.05 s run past the 1 s duration, so an overshoot after the end would show too.
    for (int i = 0; i < 25; ++i) {
      Tick(1, 0.05f);
      lowest = std::min(lowest, obj->local.euler.y);
      EXPECT_EQ(obj->local.euler.x, 0.f);
    }
    EXPECT_NEAR(obj->local.euler.y, c.expectedEnd, 1e-3) << "to " << c.to << " full " << c.fullAngle;
    EXPECT_GE(lowest, c.lowestAtLeast - 1e-3);
    EXPECT_LE(lowest, c.lowestAtMost + 1e-3);
  }
}

TEST_F(TweenTest, TweensFollowGameTime) {
  auto t = e.GetTweens().MoveLocal(*obj, TweenProperty::LocalY, 13.f, 1.f);
  t->SetEase(Ease::Linear);
  e.Time().timeScale = 0;
  Tick(30, kStep);
  EXPECT_FLOAT_EQ(obj->local.position.y, 3.f);
  e.Time().timeScale = 0.5f;
  // 10 * 0.1 s at half speed is 0.5 s of game time, half of the way from 3 to 13.
  Tick(10, kStep);
  EXPECT_NEAR(obj->local.position.y, 8.f, 1e-4);
}

TEST_F(TweenTest, TweenOfADestroyedObjectEndsQuietly) {
  int done = 0;
  auto t = e.GetTweens().MoveLocal(*obj, TweenProperty::LocalX, 10.f, 1.f);
  t->OnComplete([&] { ++done; });
  Tick(2, kStep);
  e.Destroy(*obj);
  Tick(20, kStep);
  EXPECT_TRUE(t->Killed());
  EXPECT_EQ(done, 0);
  t->Restart();  // harmless on a dead target
  // The test gives up its own handle before the count is checked; the Tick then lets the list drop
  // the dead tween.
  t.reset();
  Tick();
  EXPECT_EQ(e.GetTweens().Count(), 0u);
}

TEST_F(TweenTest, CompletionCallbackMayRestartForALoop) {
  auto t = e.GetTweens().MoveLocal(*obj, TweenProperty::LocalX, 10.f, 0.5f);
  int laps = 0;
  t->OnComplete([&] {
    ++laps;
    t->Restart();
  });
  // A lap is 5 steps, so laps end at steps 5, 10 and 15, and step 16 is inside the fourth.
  // Restarting from the callback must not be overwritten by the completion that called it.
  Tick(16, kStep);
  EXPECT_EQ(laps, 3);
  EXPECT_TRUE(t->IsPlaying());
}

}  // namespace
