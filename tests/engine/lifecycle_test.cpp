// Activation, lifecycle hooks, fixed steps, destruction and hierarchy queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::Lines;
using enginetest::Probe;
using engine::Ref;
using engine::SceneObject;

// ---- activation and Created/Enabled/Disabled ----

TEST(ActiveInHierarchy, NeedsSelfAndEveryAncestorActive) {
  // One row of the truth table for a three-level chain; expected is simply grand && parent &&
  // child. The eight rows cover every combination of three flags, so an ancestor check that stops
  // at the direct parent fails on {false, true, true}.
  struct Case {
    bool grand, parent, child, expected;
  };
  const Case cases[] = {
      {true, true, true, true},    {false, true, true, false}, {true, false, true, false},
      {true, true, false, false},  {false, false, true, false}, {false, true, false, false},
      {true, false, false, false}, {false, false, false, false},
  };
  for (const Case& c : cases) {
    // Each row gets its own engine, so flags set for one row cannot leak into the next.
    engine::Engine e{engine::Platform{}};
    e.RegisterScene("s", [](engine::Scene&) {});
    e.StartScene("s");
    SceneObject& g = e.ActiveScene()->CreateRoot("g");
    SceneObject& p = g.CreateChild("p");
    SceneObject& ch = p.CreateChild("c");
    // The flags are set from the leaf up, so the child's own flag changes while both ancestors are
    // still active. The result must depend on the final flags, not on the order of the calls.
    ch.SetActive(c.child);
    p.SetActive(c.parent);
    g.SetActive(c.grand);
    EXPECT_EQ(ch.ActiveInHierarchy(), c.expected) << c.grand << c.parent << c.child;
    // ActiveSelf reports the object's own flag and ignores its ancestors: in the row {false, true,
    // true} it stays true while ActiveInHierarchy is false.
    EXPECT_EQ(ch.ActiveSelf(), c.child);
  }
}

TEST_F(EngineTest, SceneStartRunsHeldBackHooksInHierarchyOrder) {
  Start([&](engine::Scene& s) {
    auto& a = s.CreateRoot("a");
    AddProbe(a, "a1");
    AddProbe(a, "a2");
    AddProbe(a.CreateChild("b"), "b");
    AddProbe(s.CreateRoot("c"), "c");
    EXPECT_TRUE(j.lines.empty()) << "hooks ran while the scene was being built";
  });
  // The walk is depth first: both components of a, then its child b, and only then the next root
  // c. Each component gets Enabled straight after its own Created, so a2 is not yet created when
  // a1 is enabled.
  EXPECT_EQ(j.Take(), (Lines{"a1.Created", "a1.Enabled", "a2.Created", "a2.Enabled", "b.Created", "b.Enabled",
                             "c.Created", "c.Enabled"}));
  // Frame runs in this tick as well, but a probe writes it to the journal only when logFrames is
  // set, so FirstFrame stands alone here.
  Tick();
  EXPECT_EQ(j.Take(), (Lines{"a1.FirstFrame", "a2.FirstFrame", "b.FirstFrame", "c.FirstFrame"}));
  Tick(3);
  EXPECT_TRUE(j.lines.empty());
  // One tick plus three gives 4, which shows that the tick that ran FirstFrame also ran Frame.
  EXPECT_EQ(e.ActiveScene()->Find("c")->GetComponent<Probe>()->frames, 4);
}

TEST_F(EngineTest, HiddenPanelIsCreatedOnFirstShowInsideSetActive) {
  SceneObject* panel = nullptr;
  Start([&](engine::Scene& s) {
    panel = &s.CreateRoot("panel");
    AddProbe(*panel, "panel");
    AddProbe(panel->CreateChild("row"), "row");
    // The panel is switched off while the builder still runs, before the held-back hooks are
    // released, so starting the scene creates neither the panel nor its row.
    panel->SetActive(false);
  });
  Tick(5);
  EXPECT_TRUE(j.lines.empty()) << "a hidden panel ran hooks before it was shown";

  panel->SetActive(true);
  // No Tick lies between SetActive and this check, so the whole cascade must have finished by the
  // time SetActive returned, parent before child.
  EXPECT_EQ(j.Take(), (Lines{"panel.Created", "panel.Enabled", "row.Created", "row.Enabled"}));
  panel->SetActive(false);
  // Disabling walks in the same order as enabling, from the parent down, not in reverse.
  EXPECT_EQ(j.Take(), (Lines{"panel.Disabled", "row.Disabled"}));
  panel->SetActive(true);
  EXPECT_EQ(j.Take(), (Lines{"panel.Enabled", "row.Enabled"})) << "Created must run only once";
  panel->SetActive(true);  // already active: nothing
  EXPECT_TRUE(j.lines.empty());
}

TEST_F(EngineTest, CascadeSkipsChildrenThatAreInactiveThemselves) {
  SceneObject *parent = nullptr, *child = nullptr;
  Start([&](engine::Scene& s) {
    parent = &s.CreateRoot("parent");
    AddProbe(*parent, "p");
    child = &parent->CreateChild("child");
    AddProbe(*child, "c");
    child->SetActive(false);
  });
  EXPECT_EQ(j.Take(), (Lines{"p.Created", "p.Enabled"}));
  // Switching the parent off and on again must leave no line for c, because the child's own flag
  // is off and its place in the hierarchy stays inactive throughout.
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(j.Take(), (Lines{"p.Disabled", "p.Enabled"}));

  parent->SetActive(false);
  j.Take();
  child->SetActive(true);  // still hidden by its parent
  EXPECT_TRUE(j.lines.empty());
  EXPECT_FALSE(child->ActiveInHierarchy());
  parent->SetActive(true);
  // The child's flag was turned on under a hidden parent, so this is the first time it is active
  // in the hierarchy. Its delayed Created therefore runs now, after the parent's Enabled.
  EXPECT_EQ(j.Take(), (Lines{"p.Enabled", "c.Created", "c.Enabled"}));
}

TEST_F(EngineTest, ComponentAddedToLiveObjectRunsCreatedAndEnabledAtOnce) {
  Start([](engine::Scene& s) { s.CreateRoot("o"); });
  SceneObject& o = *e.ActiveScene()->Find("o");
  // The object is live and nothing is being built, so there is no later point to hold the hooks
  // for; they run before the next statement.
  Probe& p = AddProbe(o, "late");
  EXPECT_EQ(j.Take(), (Lines{"late.Created", "late.Enabled"}));
  // A component's own switch runs the same Disabled and Enabled hooks as its object's flag does,
  // and it does not repeat Created.
  p.SetEnabled(false);
  EXPECT_EQ(j.Take(), (Lines{"late.Disabled"}));
  EXPECT_FALSE(p.IsActiveAndEnabled());
  p.SetEnabled(true);
  EXPECT_EQ(j.Take(), (Lines{"late.Enabled"}));
}

TEST_F(EngineTest, HookThatHidesItsObjectStopsTheCascade) {
  SceneObject* panel = nullptr;
  Start([&](engine::Scene& s) {
    panel = &s.CreateRoot("panel");
    // Hidden during the build, so the hooks run inside the SetActive(true) below and not at scene
    // start. That puts the nested SetActive(false) in the middle of a running cascade.
    panel->SetActive(false);
    AddProbe(*panel, "first").whenEnabled = [&](Probe&) { panel->SetActive(false); };
    AddProbe(*panel, "second");
    AddProbe(panel->CreateChild("child"), "child");
  });
  panel->SetActive(true);
  // first hid the panel again from its Enabled: the rest of the walk must not run.
  EXPECT_EQ(j.Take(), (Lines{"first.Created", "first.Enabled", "first.Disabled"}));
  // The inner call has the last word: the outer SetActive(true) must not put the flag back when it
  // unwinds. Only first, which had already been enabled, gets a Disabled; second and child were
  // not reached.
  EXPECT_FALSE(panel->ActiveSelf());
}

// ---- FirstFrame and Frame ----

TEST_F(EngineTest, ComponentEnabledMidFrameGetsFirstFrameBeforeNextFramesFrame) {
  Probe* spawner = nullptr;
  Start([&](engine::Scene& s) { spawner = &AddProbe(s.CreateRoot("spawner"), "spawner"); });
  Tick();
  j.Take();
  Probe* late = nullptr;
  spawner->whenFrame = [&](Probe& self) {
    // Frame runs in each tick, so this guard keeps the spawner from adding another child every
    // time.
    if (late) return;
    // The spawner's object is live, so the new child runs Created and Enabled here, in the middle
    // of the frame. Its FirstFrame has to wait for the next round.
    late = &AddProbe(self.Object().CreateChild("late"), "late");
    // Frame is logged for this probe so that the journal shows its order relative to FirstFrame,
    // and would expose a Frame run too early.
    late->logFrames = true;
  };
  Tick();
  EXPECT_EQ(j.Take(), (Lines{"late.Created", "late.Enabled"})) << "no FirstFrame or Frame in the frame it was added";
  Tick();
  EXPECT_EQ(j.Take(), (Lines{"late.FirstFrame", "late.Frame"}));
  // Deactivation and reactivation do not repeat FirstFrame.
  late->Object().SetActive(false);
  late->Object().SetActive(true);
  Tick();
  // The toggle above gives one Disabled and one Enabled, then the tick gives a plain Frame: having
  // started once is remembered across deactivation.
  EXPECT_EQ(j.Take(), (Lines{"late.Disabled", "late.Enabled", "late.Frame"}));
  EXPECT_EQ(late->firstFrames, 1);
}

// Components put off (a hidden panel's) are looked at again only after the hierarchy changed,
// including a change made by another component's FirstFrame in the same round.
TEST_F(EngineTest, APutOffComponentStartsOnceItsObjectShows) {
  Probe* hidden = nullptr;
  Probe* opener = nullptr;
  Start([&](engine::Scene& s) {
    auto& panel = s.CreateRoot("panel");
    hidden = &AddProbe(panel, "hidden");
    panel.SetActive(false);
    opener = &AddProbe(s.CreateRoot("opener"), "opener");
  });
  // Five rounds pass with the panel hidden. The opener starts in them, while the hidden probe
  // stays waiting without losing its later start.
  Tick(5);
  EXPECT_EQ(hidden->firstFrames, 0);
  ASSERT_EQ(opener->firstFrames, 1);
  // Showing the panel changes the hierarchy, which is what must bring the put-off probe back into
  // the next round.
  hidden->Object().SetActive(true);
  Tick();
  EXPECT_EQ(hidden->firstFrames, 1);

  // Hidden again before its first frame; the next FirstFrame of the round shows it.
  Probe* later = nullptr;
  Probe* shower = nullptr;
  auto& second = e.ActiveScene()->CreateRoot("second");
  later = &AddProbe(second, "later");
  // Both probes are created in a live scene, so later has already run Created and is waiting when
  // its object is hidden. It also waits ahead of shower, so the round meets it while it is still
  // hidden.
  second.SetActive(false);
  shower = &AddProbe(e.ActiveScene()->CreateRoot("shower"), "shower");
  shower->whenFirstFrame = [&](Probe&) { later->Object().SetActive(true); };
  Tick();
  EXPECT_EQ(shower->firstFrames, 1);
  // The count is checked after a second tick, so the test accepts a start in the same round as the
  // shower or in the one after. Missing the change, or starting twice, fails.
  Tick();
  EXPECT_EQ(later->firstFrames, 1);
}

// The engine keeps the components waiting for their first frame by address: one freed while it
// waits (on its own, with its object, with its scene) must leave the lists, or the next round
// reads freed memory (the sanitizer build sees it). Those that stay still start once.
TEST_F(EngineTest, AComponentFreedBeforeItsFirstFrameLeavesTheWaitingLists) {
  struct Case {
    const char* name;
    bool hidden;  // waits in the put-off list (its panel is hidden), else in the next round's
    // Frees the waiting probe in one of several ways. After the tick that follows, the reference
    // passed in here is dangling and must not be used.
    std::function<void(engine::Engine&, Probe& waiting)> free;
  };
  const Case cases[] = {
      {"the component", false, [](engine::Engine& e, Probe& p) { e.Destroy(p); }},
      {"the component, put off", true, [](engine::Engine& e, Probe& p) { e.Destroy(p); }},
      {"its object", false, [](engine::Engine& e, Probe& p) { e.Destroy(p.Object()); }},
      {"its parent, put off", true, [](engine::Engine& e, Probe& p) { e.Destroy(*p.Object().Parent()); }},
      {"its scene", false, [](engine::Engine& e, Probe&) { e.LoadScene("other"); }},
      {"its scene, put off", true, [](engine::Engine& e, Probe&) { e.LoadScene("other"); }},
  };
  // Set again by every build of "test", so it points into the current copy of that scene and is
  // valid only while that scene is active.
  Probe* stays = nullptr;
  e.RegisterScene("test", [&](engine::Scene& s) { stays = &AddProbe(s.CreateRoot("stays"), "stays"); });
  e.RegisterScene("other", [&](engine::Scene& s) { AddProbe(s.CreateRoot("o"), "fresh"); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    e.StartScene("test");
    // This tick gives stays its first frame before the waiting probe exists, so a later count of 2
    // would mean that clearing the lists made it start again.
    Tick();
    auto& panel = e.ActiveScene()->CreateRoot("panel");
    Probe& waiting = AddProbe(panel.CreateChild("item"), "waiting");
    // When the panel is not hidden no tick runs here, since one would start the probe and take it
    // out of the list under test.
    if (c.hidden) {
      panel.SetActive(false);
      Tick(2);  // a round puts it off
    }
    EXPECT_EQ(waiting.firstFrames, 0);
    c.free(e, waiting);
    Tick(3);  // freed at the end of the first; the rounds after look at the lists again
    // Objects made now may take the freed addresses; they start as usual.
    Probe& next = AddProbe(e.ActiveScene()->CreateRoot("next"), "next");
    // An address left behind in a list could match this new probe and start it twice, or mark it
    // as already handled; exactly one FirstFrame rules out both.
    Tick(2);
    EXPECT_EQ(next.firstFrames, 1);
    // The two scene cases leave "other" active and the old "test" objects freed, so stays may be
    // read only when the scene did not change.
    if (e.ActiveScene()->Name() == "test") {
      EXPECT_EQ(stays->firstFrames, 1);
    }
    // The journal is emptied for the next case, which starts the scene again and logs the same
    // names.
    j.Take();
  }
  EXPECT_TRUE(Errors().empty());
}

// A window keeps the last picture while the scene that came in has not run a frame.
TEST(SceneNotYetRun, FromTheSwitchUntilTheNextFrame) {
  engine::Engine e{engine::Platform{}};
  e.RegisterScene("a", [](engine::Scene&) {});
  e.RegisterScene("b", [](engine::Scene&) {});
  EXPECT_FALSE(e.SceneNotYetRun()) << "no scene yet";
  // Starting a scene builds it and runs its first hooks, yet this does not count as a frame: the
  // flag goes up here and drops with the first Tick.
  e.StartScene("a");
  EXPECT_TRUE(e.SceneNotYetRun());
  e.Tick(0.02f);
  EXPECT_FALSE(e.SceneNotYetRun());
  e.LoadScene("b");  // switches at the end of the next frame
  // This tick still runs scene a and switches at its end, so b is active afterwards with no frame
  // behind it and the flag is up again.
  e.Tick(0.02f);
  EXPECT_EQ(e.ActiveScene()->Name(), "b");
  EXPECT_TRUE(e.SceneNotYetRun());
  e.Tick(0.02f);
  EXPECT_FALSE(e.SceneNotYetRun());
  e.Tick(0.02f);
  EXPECT_FALSE(e.SceneNotYetRun());
}

TEST_F(EngineTest, FirstFrameWaitsWhileComponentIsDisabled) {
  Probe* p = nullptr;
  Start([&](engine::Scene& s) { p = &AddProbe(s.CreateRoot("o"), "p"); });
  // Enabled has already run at scene start, so the probe is waiting for its first frame when it is
  // switched off.
  p->SetEnabled(false);
  Tick(3);
  EXPECT_EQ(p->firstFrames, 0);
  EXPECT_EQ(p->frames, 0);
  // Toggle a few times while never reaching a frame: still one FirstFrame once it runs.
  for (int i = 0; i < 3; ++i) {
    // Each pass enables a component that has not started yet. If every enable added another entry
    // to the waiting list, FirstFrame would run several times later on.
    p->SetEnabled(true);
    p->SetEnabled(false);
  }
  Tick();
  EXPECT_EQ(p->firstFrames, 0);
  p->SetEnabled(true);
  Tick(2);
  EXPECT_EQ(p->firstFrames, 1);
  // Two ticks give two frames, so the delayed FirstFrame shares its tick with the first Frame, as
  // it does for a component that was enabled from the start.
  EXPECT_EQ(p->frames, 2);
}

TEST_F(EngineTest, InactiveAndDisabledComponentsGetNoFrame) {
  Probe *off = nullptr, *hidden = nullptr, *on = nullptr;
  Start([&](engine::Scene& s) {
    auto& o = s.CreateRoot("o");
    on = &AddProbe(o, "on");
    off = &AddProbe(o, "off");
    off->SetEnabled(false);
    auto& h = o.CreateChild("h");
    hidden = &AddProbe(h, "hidden");
    h.SetActive(false);
  });
  Tick(4);
  // The active probe is the control: with 4 frames in 4 ticks, the zeros below come from the
  // switches and not from an engine that stands still.
  EXPECT_EQ(on->frames, 4);
  EXPECT_EQ(off->frames, 0);
  EXPECT_EQ(hidden->frames, 0);
  EXPECT_EQ(on->physicsSteps, 3);  // 4/60 s holds three 0.02 s steps
  EXPECT_EQ(off->physicsSteps, 0);
  EXPECT_EQ(hidden->physicsSteps, 0);
}

// ---- PhysicsStep ----

struct StepCase {
  // Multiplies the frame time before it is counted towards steps: at 0.5, sixty frames of 1/60 s
  // make 0.5 s of game time and so 25 steps of 0.02 s.
  float timeScale;
  float dt;
  int frames;
  // Steps summed over all frames: timeScale * dt * frames / 0.02. For 2 * (1/60) * 60 that is 2 s,
  // or 100 steps.
  int expectedSteps;
};

// Joins the engine fixture with a StepCase parameter, so each row below runs as its own test on a
// fresh fixture.
class PhysicsStepTest : public EngineTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PhysicsStepTest, FollowsGameTimeAtFixedStep) {
  const StepCase c = GetParam();
  Probe* p = nullptr;
  Start([&](engine::Scene& s) { p = &AddProbe(s.CreateRoot("body"), "body"); });
  // Set after the scene has started and before the first tick, so the scale applies to every frame
  // that is counted.
  e.Time().timeScale = c.timeScale;
  Tick(c.frames, c.dt);
  EXPECT_EQ(p->physicsSteps, c.expectedSteps);
}

// Each total lands exactly on a step boundary, so an accumulator that drifts slightly low loses
// the last step; the 600-frame row gives such drift more time to build up. Frames of 1/144 s are
// shorter than a step. Frames of 0.25 s hold 12.5 steps, so the leftover half must carry over (12,
// then 13), and the number of steps in a long frame must not be capped below that.
INSTANTIATE_TEST_SUITE_P(Steps, PhysicsStepTest,
                         ::testing::Values(StepCase{1.f, 1.f / 60.f, 60, 50}, StepCase{1.f, 1.f / 60.f, 600, 500},
                                           StepCase{0.f, 1.f / 60.f, 60, 0}, StepCase{0.5f, 1.f / 60.f, 60, 25},
                                           StepCase{2.f, 1.f / 60.f, 60, 100}, StepCase{1.f, 0.1f, 10, 50},
                                           StepCase{1.f, 1.f / 144.f, 144, 50}, StepCase{1.f, 0.25f, 4, 50}));

TEST_F(EngineTest, PhysicsStepsPerFrameVaryWithFrameLength) {
  Probe* p = nullptr;
  Start([&](engine::Scene& s) { p = &AddProbe(s.CreateRoot("body"), "body"); });
  std::vector<int> perFrame;
  // Time left over carries to the next frame. 0.01 s is too short for a step; another 0.01 makes
  // 0.02, one step; 0.05 gives two steps and leaves 0.01; a frame of zero length adds nothing, so
  // that rest stays unused.
  for (float dt : {0.01f, 0.01f, 0.05f, 0.f}) {
    const int before = p->physicsSteps;
    Tick(1, dt);
    perFrame.push_back(p->physicsSteps - before);
  }
  EXPECT_EQ(perFrame, (std::vector<int>{0, 1, 2, 0}));
}

// ---- Destroy ----

TEST_F(EngineTest, DestroyIsVisibleAtOnceAndRunsHooksAtEndOfFrame) {
  Probe *victim = nullptr, *killer = nullptr;
  SceneObject* target = nullptr;
  Start([&](engine::Scene& s) {
    // The killer's root is made before the target, so its Frame runs first and the victim is
    // destroyed before its own turn in the same frame.
    killer = &AddProbe(s.CreateRoot("killer"), "killer");
    target = &s.CreateRoot("target");
    victim = &AddProbe(*target, "victim");
    victim->logFrames = true;
    AddProbe(target->CreateChild("kid"), "kid");
  });
  Tick();
  j.Take();
  // The two refs watch the object and its component, to show that destroying the object ends
  // references to both.
  Ref<SceneObject> ref(target);
  Ref<engine::Component> compRef(victim);
  bool fired = false;
  killer->whenFrame = [&](Probe&) {
    // exchange returns the old value, so the body runs in the first call only; later frames must
    // not call Destroy on a target that has been freed.
    if (std::exchange(fired, true)) return;
    e.Destroy(*target);
    // The raw pointers may still be read here because the memory lives until the end of the frame.
    // The refs already report the object as gone, so code holding a Ref stops using it at once.
    EXPECT_TRUE(target->IsDestroyed());
    EXPECT_TRUE(victim->IsDestroyed());
    EXPECT_FALSE(ref.alive());
    EXPECT_FALSE(compRef.alive());
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_TRUE(j.lines.empty()) << "hooks must wait for the end of the frame";
    j.Add("--destroy called--");
  };
  Tick();
  // The victim comes after the killer in order, so it gets no Frame once destroyed.
  EXPECT_EQ(j.Take(), (Lines{"--destroy called--", "victim.Disabled", "victim.Destroyed", "kid.Disabled",
                             "kid.Destroyed"}));
  EXPECT_EQ(e.ActiveScene()->Find("target"), nullptr);
  EXPECT_EQ(e.ActiveScene()->Find("kid"), nullptr);
  Tick();
  EXPECT_TRUE(j.lines.empty());
}

TEST_F(EngineTest, DestroyingInactiveObjectRunsDestroyedOnlyForCreatedComponents) {
  SceneObject *shown = nullptr, *never = nullptr;
  Start([&](engine::Scene& s) {
    shown = &s.CreateRoot("shown");
    AddProbe(*shown, "shown");
    never = &s.CreateRoot("never");
    AddProbe(*never, "never");
    never->SetActive(false);
  });
  // Hiding the object runs its Disabled now, and the Take below drops that line. The destruction
  // that follows must not run it a second time.
  shown->SetActive(false);
  j.Take();
  e.Destroy(*shown);
  e.Destroy(*never);
  Tick();
  EXPECT_EQ(j.Take(), (Lines{"shown.Destroyed"})) << "no second Disabled, no Destroyed without Created";
}

TEST_F(EngineTest, DestroyingParentAndChildInOneFrameIsSafeInEitherOrder) {
  for (bool parentFirst : {true, false}) {
    SceneObject *parent = nullptr, *child = nullptr;
    // Start is called once per pass on the same engine, so the second pass replaces the scene that
    // the first one emptied.
    Start([&](engine::Scene& s) {
      parent = &s.CreateRoot("parent");
      AddProbe(*parent, "p");
      child = &parent->CreateChild("child");
      AddProbe(*child, "c");
      AddProbe(child->CreateChild("grandchild"), "g");
    });
    j.Take();
    if (parentFirst) {
      e.Destroy(*parent);
      e.Destroy(*child);
    } else {
      e.Destroy(*child);
      e.Destroy(*parent);
    }
    e.Destroy(*parent);  // twice is harmless
    Tick();
    // The order is the hierarchy's, not that of the Destroy calls: the parent comes first even
    // when the child was destroyed first, and each object gets its pair of hooks once.
    EXPECT_EQ(j.Take(), (Lines{"p.Disabled", "p.Destroyed", "c.Disabled", "c.Destroyed", "g.Disabled",
                               "g.Destroyed"}))
        << "parentFirst=" << parentFirst;
    EXPECT_TRUE(e.ActiveScene()->Roots().empty());
  }
}

TEST_F(EngineTest, DestroyFromInsideHooksIsSafe) {
  SceneObject *group = nullptr, *other = nullptr;
  Probe* self = nullptr;
  Start([&](engine::Scene& s) {
    group = &s.CreateRoot("group");
    // Each member spawns a sibling when it goes away: the parent's child list grows while the
    // engine is running the members' hooks.
    for (int i = 0; i < 4; ++i) {
      auto& m = AddProbe(group->CreateChild("member" + std::to_string(i)), "m" + std::to_string(i));
      // Runs while the group is being torn down, so the new child joins a parent that is itself
      // marked for destruction and must go with it.
      m.whenDisabled = [&](Probe& p) { p.Object().Parent()->CreateChild("drop"); };
      m.whenDestroyed = [&](Probe& p) {
        e.Instantiate(nullptr, "debris", [&](SceneObject& d) { AddProbe(d, "debris"); });
        // Grows the component list of the very object whose Destroyed hook is running. A loop in
        // the engine that held an iterator or reference into that list could be left with a stale
        // one.
        for (int k = 0; k < 8; ++k) p.Object().AddComponent<engine::Component>();
      };
    }
    other = &s.CreateRoot("other");
    AddProbe(*other, "other");
    self = &AddProbe(s.CreateRoot("self"), "self");
  });
  Tick();
  j.Take();
  // Destroys itself in Frame; its Destroyed hook destroys another object and the group.
  self->whenFrame = [&](Probe& p) { e.Destroy(p.Object()); };
  self->whenDestroyed = [&](Probe&) {
    e.Destroy(*other);
    e.Destroy(*group);
  };
  // The self probe's Destroyed hook runs at the end of this tick and asks for more destruction
  // from there. The second tick gives requests made that late a chance to complete.
  Tick();
  Tick();
  const Lines got = j.Take();
  EXPECT_EQ(got.front(), "self.Disabled");
  // Counts are compared instead of the full journal, because the hooks of the nested destructions
  // may interleave; what must hold is that each one ran once.
  EXPECT_EQ(std::count(got.begin(), got.end(), "m0.Destroyed"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "m3.Destroyed"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "other.Destroyed"), 1);
  // Four members each made one debris object in their Destroyed hook. The objects are roots, so
  // they outlive the group and must start normally although they were made during the teardown.
  EXPECT_EQ(std::count(got.begin(), got.end(), "debris.Created"), 4);
  EXPECT_EQ(e.ActiveScene()->Find("group"), nullptr);
  EXPECT_EQ(e.ActiveScene()->Find("other"), nullptr);
  EXPECT_NE(e.ActiveScene()->Find("debris"), nullptr);
}

TEST_F(EngineTest, ObjectDestroyingItselfWhileStartingStopsTheCascade) {
  Start([&](engine::Scene& s) {
    auto& mine = s.CreateRoot("mine");
    // Destroy is called from Created, before this component's Enabled and before the walk reaches
    // the child fuse.
    AddProbe(mine, "mine").whenCreated = [&](Probe& p) { e.Destroy(p.Object()); };
    AddProbe(mine.CreateChild("fuse"), "fuse");
    AddProbe(s.CreateRoot("next"), "next");
  });
  // The rest of the object is skipped, its Enabled and its child included, but the walk goes on
  // with the next root.
  EXPECT_EQ(j.Take(), (Lines{"mine.Created", "next.Created", "next.Enabled"}));
  Tick();
  // There is no mine.Disabled, since the probe was not enabled, and nothing at all for fuse, which
  // was not created. The destroyed object waits for the end of the frame, after the FirstFrame of
  // next.
  EXPECT_EQ(j.Take(), (Lines{"next.FirstFrame", "mine.Destroyed"}));
}

TEST_F(EngineTest, DestroyComponentRemovesOnlyThatComponentAtEndOfFrame) {
  SceneObject* o = nullptr;
  Probe *a = nullptr, *b = nullptr, *c = nullptr;
  Start([&](engine::Scene& s) {
    o = &s.CreateRoot("o");
    a = &AddProbe(*o, "a");
    b = &AddProbe(*o, "b");
    c = &AddProbe(*o, "c");
  });
  Tick();
  j.Take();
  // a's Destroyed hook destroys c: c goes at the end of the next frame at the latest, never twice.
  a->whenDestroyed = [&](Probe&) { e.Destroy(*c); };
  // Called between frames, so the hooks run at the end of the next tick, while the flags checked
  // below change immediately.
  e.Destroy(*a);
  EXPECT_TRUE(a->IsDestroyed());
  EXPECT_FALSE(a->IsActiveAndEnabled());
  Tick();
  Tick();
  const Lines got = j.Take();
  // Only the first two lines are fixed. Lines for c may follow in the same tick or the next,
  // depending on when the request made inside the hook is picked up.
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 2), (Lines{"a.Disabled", "a.Destroyed"}));
  EXPECT_EQ(std::count(got.begin(), got.end(), "c.Destroyed"), 1);
  EXPECT_EQ(std::count(got.begin(), got.end(), "b.Destroyed"), 0);
  ASSERT_EQ(o->Components().size(), 1u);
  // A lookup by type skips the removed a, which came first on the object, and finds b.
  EXPECT_EQ(o->GetComponent<Probe>(), b);
  EXPECT_GE(b->frames, 2);
}

// ---- templates and queries ----

class Marker : public engine::Component {};

TEST_F(EngineTest, CopyTemplateBuildsUnderParentWithTemplateLayoutAndActiveFlag) {
  SceneObject *list = nullptr, *tmpl = nullptr;
  // Numbers the probes by build, so the journal tells which copy a hook belongs to.
  int builds = 0;
  Start([&](engine::Scene& s) {
    list = &s.CreateRoot("list");
    tmpl = &list->CreateChild("row");
    tmpl->tag = "row";
    tmpl->templateBuild = [&](SceneObject& o) {
      ++builds;
      o.local.position = {9, 9, 9};  // the template's own layout wins
      AddProbe(o, "row" + std::to_string(builds));
      AddProbe(o.CreateChild("icon"), "icon" + std::to_string(builds));
      EXPECT_TRUE(j.lines.empty()) << "hooks must be held back while the copy is built";
    };
    // The builder is run by hand to make the template itself, which is build 1. The first copy is
    // therefore row2.
    tmpl->templateBuild(*tmpl);
    // Set after the builder has written {9, 9, 9}, so the template's layout differs from what the
    // builder alone would produce.
    tmpl->local.position = {1, 2, 3};
    tmpl->local.euler = {0, 90, 0};
    tmpl->local.scale = {2, 2, 2};
    tmpl->SetActive(false);
  });
  EXPECT_TRUE(j.lines.empty());
  SceneObject* host = &e.ActiveScene()->CreateRoot("host");

  SceneObject& hidden = e.CopyTemplate(*tmpl, host);
  EXPECT_EQ(hidden.Parent(), host);
  EXPECT_EQ(hidden.name, "row");
  EXPECT_EQ(hidden.tag, "row");
  // The builder ran again for this copy and wrote {9, 9, 9}; seeing {1, 2, 3} means the template's
  // layout is applied after the build.
  EXPECT_EQ(hidden.local.position, glm::vec3(1, 2, 3));
  EXPECT_EQ(hidden.local.euler, glm::vec3(0, 90, 0));
  EXPECT_EQ(hidden.local.scale, glm::vec3(2, 2, 2));
  EXPECT_FALSE(hidden.ActiveSelf());
  ASSERT_NE(hidden.Child("icon"), nullptr);
  EXPECT_TRUE(j.lines.empty()) << "an inactive copy is not created";
  hidden.SetActive(true);
  EXPECT_EQ(j.Take(), (Lines{"row2.Created", "row2.Enabled", "icon2.Created", "icon2.Enabled"}));

  // Showing the template runs its own held-back hooks, which the Take below drops so that only the
  // copy's lines remain.
  tmpl->SetActive(true);
  j.Take();
  SceneObject& shown = e.CopyTemplate(*tmpl, host);
  EXPECT_TRUE(shown.ActiveSelf());
  // An active template gives an active copy, and its hooks have already run when CopyTemplate
  // returns.
  EXPECT_EQ(j.Take(), (Lines{"row3.Created", "row3.Enabled", "icon3.Created", "icon3.Enabled"}));
  // The hidden copy made earlier holds index 0 under host, so new copies are added at the end.
  EXPECT_EQ(shown.SiblingIndex(), 1);
  // A copy of a copy uses the same builder.
  SceneObject& again = e.CopyTemplate(shown, list);
  EXPECT_NE(again.Child("icon"), nullptr);
  // One build for the template and three for the copies; the copy of a copy calls the builder
  // through the function it was given.
  EXPECT_EQ(builds, 4);
}

TEST_F(EngineTest, GetComponentsInChildrenKeepsHierarchyOrderAndInactiveOnes) {
  SceneObject* root = nullptr;
  Marker *m0 = nullptr, *m1 = nullptr, *m2 = nullptr, *m3 = nullptr, *m4 = nullptr;
  Start([&](engine::Scene& s) {
    root = &s.CreateRoot("root");
    m0 = &root->AddComponent<Marker>();
    auto& a = root->CreateChild("a");
    m1 = &a.AddComponent<Marker>();
    auto& hidden = a.CreateChild("hidden");
    m2 = &hidden.AddComponent<Marker>();
    hidden.SetActive(false);
    // This object's own flag is on and only its parent is off, which separates a check of the
    // whole hierarchy from a check of the object alone.
    m3 = &hidden.CreateChild("under-hidden").AddComponent<Marker>();
    m4 = &root->CreateChild("b").AddComponent<Marker>();
  });
  // Without an argument inactive objects are included, and the order is depth first: everything
  // under a comes before b.
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(), (std::vector<Marker*>{m0, m1, m2, m3, m4}));
  // Passing false drops m2 and also m3, which is hidden only through its parent.
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(false), (std::vector<Marker*>{m0, m1, m4}));
  EXPECT_EQ(root->GetComponentsInChildren<Probe>(), std::vector<Probe*>{});
}

TEST_F(EngineTest, FindWithTagSkipsInactiveAndDestroyedObjects) {
  SceneObject *hidden = nullptr, *first = nullptr, *second = nullptr;
  Start([&](engine::Scene& s) {
    hidden = &s.CreateRoot("hidden");
    hidden->tag = "Player";
    hidden->SetActive(false);
    // Nested one level down but under an earlier root than second, so it is met first in hierarchy
    // order, after the hidden one is passed over.
    first = &s.CreateRoot("holder").CreateChild("first");
    first->tag = "Player";
    second = &s.CreateRoot("second");
    second->tag = "Player";
  });
  EXPECT_EQ(e.FindWithTag("Player"), first);
  EXPECT_EQ(e.FindWithTag("Nobody"), nullptr);
  // No Tick follows, so the lookup must skip an object that is marked as destroyed while it is
  // still in the tree.
  e.Destroy(*first);
  EXPECT_EQ(e.FindWithTag("Player"), second);
  e.Destroy(*second);
  EXPECT_EQ(e.FindWithTag("Player"), nullptr);
  hidden->SetActive(true);
  EXPECT_EQ(e.FindWithTag("Player"), hidden);
}

TEST_F(EngineTest, SiblingIndexFollowsReparentingAndRemoval) {
  SceneObject *list = nullptr, *other = nullptr;
  std::vector<SceneObject*> items;
  Start([&](engine::Scene& s) {
    list = &s.CreateRoot("list");
    for (int i = 0; i < 4; ++i) items.push_back(&list->CreateChild("i" + std::to_string(i)));
    other = &s.CreateRoot("other");
  });
  EXPECT_EQ(items[3]->SiblingIndex(), 3);
  // Roots have sibling indices too, counted among the roots of the scene: list is 0 and other is
  // 1.
  EXPECT_EQ(other->SiblingIndex(), 1);
  // Moving a child closes the gap at once, so items 2 and 3 slide to 1 and 2. Destroying one,
  // below, leaves its slot taken until the end of the frame.
  items[1]->SetParent(other);
  EXPECT_EQ(items[1]->SiblingIndex(), 0);
  EXPECT_EQ(items[2]->SiblingIndex(), 1);
  EXPECT_EQ(items[3]->SiblingIndex(), 2);
  e.Destroy(*items[0]);
  EXPECT_EQ(items[3]->SiblingIndex(), 2) << "removal waits for the end of the frame";
  Tick();
  EXPECT_EQ(items[2]->SiblingIndex(), 0);
  EXPECT_EQ(items[3]->SiblingIndex(), 1);
}

TEST_F(EngineTest, ReparentingUnderHiddenParentDisablesAndBackEnables) {
  SceneObject *hiddenParent = nullptr, *item = nullptr;
  Start([&](engine::Scene& s) {
    hiddenParent = &s.CreateRoot("closed");
    hiddenParent->SetActive(false);
    item = &s.CreateRoot("item");
    AddProbe(*item, "item");
  });
  j.Take();
  // The item's own flag is not touched; it is disabled only because it now has an inactive
  // ancestor.
  item->SetParent(hiddenParent);
  EXPECT_EQ(j.Take(), (Lines{"item.Disabled"}));
  // A null parent makes the object a root again, added after the existing ones. Created is not
  // repeated, since the probe went through it at scene start.
  item->SetParent(nullptr);
  EXPECT_EQ(j.Take(), (Lines{"item.Enabled"}));
  EXPECT_EQ(e.ActiveScene()->Roots().back().get(), item);
}

TEST_F(EngineTest, WorldTransformsFollowParents) {
  SceneObject *parent = nullptr, *child = nullptr;
  Start([&](engine::Scene& s) {
    parent = &s.CreateRoot("parent");
    parent->local.position = {10, 0, 0};
    // Angles are in degrees. A quarter turn about y carries the child's local +z onto world +x, so
    // its offset (0, 0, 1) ends up at 10 + 1 = 11 on x and 0 on z.
    parent->local.euler = {0, 90, 0};
    child = &parent->CreateChild("child");
    child->local.position = {0, 0, 1};
  });
  const glm::vec3 w = child->WorldPosition();
  EXPECT_NEAR(w.x, 11, 1e-4);
  EXPECT_NEAR(w.z, 0, 1e-4);
  // The setter has to undo the parent's transform: the world offset (0, 5, -2) becomes the local
  // position (2, 5, 0) under the turned parent. Storing the world value directly would fail the
  // checks below.
  child->SetWorldPosition({10, 5, -2});
  const glm::vec3 back = child->WorldPosition();
  EXPECT_NEAR(back.x, 10, 1e-4);
  EXPECT_NEAR(back.y, 5, 1e-4);
  EXPECT_NEAR(back.z, -2, 1e-4);
  // The parent is already turned by 90 degrees about y, so the local rotation has to make up the
  // difference for the world angles to read back as given.
  child->SetWorldEuler({10, 30, 0});
  const glm::vec3 we = child->WorldEuler();
  EXPECT_NEAR(we.x, 10, 1e-3);
  EXPECT_NEAR(we.y, 30, 1e-3);
  EXPECT_NEAR(we.z, 0, 1e-3);
}

}  // namespace
