// Scene switching: deferred loads, background loads with held activation, reloads and the
// persistent root.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::Lines;
using enginetest::Probe;
using engine::SceneObject;

// Two scenes, each one root with a probe named after the scene; counts builds.
class SceneSwitchTest : public EngineTest {
 protected:
  // Registers both scenes but starts neither; each test chooses its first scene. Registering does
  // not run the builders.
  void SetUp() override {
    for (std::string name : {"A", "B"}) {
      // The name is captured by copy because the builder runs long after this loop variable is
      // gone.
      e.RegisterScene(name, [this, name](engine::Scene& s) {
        ++builds[name];
        auto& root = s.CreateRoot(name + "-root");
        Probe& p = AddProbe(root, name);
        // Runs inside the builder while hooks are still held back, so a test can attach
        // whenCreated here and have it called for the first Created. It is read at build time, so
        // setting it after SetUp works.
        if (onBuild) onBuild(name, p);
      });
    }
  }
  // Looks in the active scene alone. It gives null when there is no scene, when another scene is
  // active, or when the root was moved to the persistent one.
  Probe* ProbeIn(const std::string& scene) {
    if (!e.ActiveScene()) return nullptr;
    SceneObject* o = e.ActiveScene()->Find(scene + "-root");
    return o ? o->GetComponent<Probe>() : nullptr;
  }
  std::map<std::string, int> builds;
  std::function<void(const std::string&, Probe&)> onBuild;
};

TEST_F(SceneSwitchTest, LoadSceneSwitchesAtEndOfFrame) {
  e.StartScene("A");
  Tick();
  j.Take();
  bool asked = false;
  ProbeIn("A")->whenFrame = [&](Probe&) {
    // Only the first Frame asks for the load; later calls return at once.
    if (std::exchange(asked, true)) return;
    e.LoadScene("B");
    EXPECT_EQ(e.ActiveScene()->Name(), "A") << "the switch waits for the end of the frame";
    j.Add("--load asked--");
  };
  Tick();
  // The old scene finishes its Disabled and Destroyed before any hook of the new scene runs, so
  // the two are not live side by side.
  EXPECT_EQ(j.Take(), (Lines{"--load asked--", "A.Disabled", "A.Destroyed", "B.Created", "B.Enabled"}));
  EXPECT_EQ(e.ActiveScene()->Name(), "B");
  EXPECT_EQ(ProbeIn("A"), nullptr);
  Tick();
  // FirstFrame comes one tick after Created, because the switch happened when the frame's updates
  // were already over.
  EXPECT_EQ(j.Take(), (Lines{"B.FirstFrame"}));
}

TEST_F(SceneSwitchTest, UnknownSceneIsAnErrorAndChangesNothing) {
  e.StartScene("A");
  e.LoadScene("Nowhere");
  // A failed background load still returns an operation that can be asked for its state. It stays
  // unfinished, so code that waits for IsDone needs its own way out.
  auto op = e.LoadSceneAsync("Nowhere");
  Tick(40);
  EXPECT_EQ(e.ActiveScene()->Name(), "A");
  EXPECT_FALSE(op->IsDone());
  const auto errors = Errors();
  // One error from LoadScene and one from LoadSceneAsync. Forty ticks add no more, so the failure
  // is reported once per request and not once per frame.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Nowhere"), std::string::npos);
}

TEST_F(SceneSwitchTest, HeldBackgroundLoadStopsAtNinetyPercentUntilAllowed) {
  e.StartScene("A");
  Tick();
  j.Take();
  auto op = e.LoadSceneAsync("B");
  // Set before the first tick; otherwise the load could finish and switch by itself.
  op->allowActivation = false;
  float last = op->Progress();
  int partial = 0;
  for (int i = 0; i < 120; ++i) {
    Tick();
    EXPECT_GE(op->Progress(), last) << "progress went back at frame " << i;
    last = op->Progress();
    // The condition adds 1 for each frame whose progress lies strictly between 0 and 0.9, so the
    // total proves that intermediate values were reported.
    partial += last > 0.f && last < 0.9f;
  }
  EXPECT_GT(partial, 0) << "progress jumped straight to the end";
  EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
  EXPECT_FALSE(op->IsDone());
  EXPECT_EQ(e.ActiveScene()->Name(), "A");
  // The scene was built in the background while A stayed active, and its hooks are held back until
  // the switch.
  EXPECT_EQ(builds["B"], 1);
  EXPECT_TRUE(j.lines.empty()) << "the waiting scene ran hooks, or the old one stopped";
  // One tick before the load and 120 during it: the old scene does not lose a frame while the
  // other one loads.
  EXPECT_EQ(ProbeIn("A")->frames, 121);

  // Allowed during a frame: that frame and the whole next one still belong to A.
  bool allowed = false;
  ProbeIn("A")->whenFrame = [&](Probe&) {
    if (!std::exchange(allowed, true)) op->allowActivation = true;
  };
  Tick();
  EXPECT_EQ(e.ActiveScene()->Name(), "A") << "switched in the same frame it was allowed";
  EXPECT_FALSE(op->IsDone());
  Tick();
  EXPECT_EQ(e.ActiveScene()->Name(), "B");
  EXPECT_TRUE(op->IsDone());
  EXPECT_FLOAT_EQ(op->Progress(), 1.f);
  EXPECT_EQ(j.Take(), (Lines{"A.Disabled", "A.Destroyed", "B.Created", "B.Enabled"}));
  // Activation uses the scene that was already built; a second build here would mean that the
  // background work was thrown away.
  EXPECT_EQ(builds["B"], 1);
}

TEST_F(SceneSwitchTest, BackgroundLoadAllowedBetweenFramesSwitchesOneFrameLater) {
  e.StartScene("A");
  auto op = e.LoadSceneAsync("B");
  op->allowActivation = false;
  Tick(40);
  ASSERT_FLOAT_EQ(op->Progress(), 0.9f);
  // Set outside a frame, yet the effect is the same as from inside one: the next tick still ends
  // in A, and the one after it ends in B.
  op->allowActivation = true;
  Tick();
  EXPECT_EQ(e.ActiveScene()->Name(), "A");
  Tick();
  EXPECT_EQ(e.ActiveScene()->Name(), "B");
}

TEST_F(SceneSwitchTest, BackgroundLoadAllowedFromTheStartCompletes) {
  e.StartScene("A");
  auto op = e.LoadSceneAsync("B");
  int frames = 0;
  // The limit of 100 ticks turns a load that never completes into a failed check instead of an
  // endless loop.
  while (!op->IsDone() && frames < 100) {
    Tick();
    ++frames;
  }
  EXPECT_TRUE(op->IsDone());
  EXPECT_EQ(e.ActiveScene()->Name(), "B");
  EXPECT_EQ(builds["B"], 1);
}

TEST_F(SceneSwitchTest, ReloadBuildsAFreshCopyOfTheActiveScene) {
  e.StartScene("A");
  Tick();
  Probe* before = ProbeIn("A");
  before->whenDestroyed = [&](Probe&) { j.Add("old copy destroyed"); };
  j.Take();
  e.ReloadActiveScene();
  Tick();
  // The old copy is gone before the new one is created, even though both have the same scene name
  // and the same root name.
  EXPECT_EQ(j.Take(), (Lines{"A.Disabled", "A.Destroyed", "old copy destroyed", "A.Created", "A.Enabled"}));
  EXPECT_EQ(builds["A"], 2);
  EXPECT_EQ(e.ActiveScene()->Name(), "A");
  ASSERT_NE(ProbeIn("A"), nullptr);
  EXPECT_EQ(ProbeIn("A")->frames, 0);
}

TEST_F(SceneSwitchTest, ObjectDestroyedInTheFrameOfASwitchGetsItsHooksOnce) {
  e.StartScene("A");
  Tick();
  j.Take();
  // The end of the next frame has two reasons to tear this root down, the Destroy and the scene
  // switch. Its hooks must still run once.
  e.Destroy(*e.ActiveScene()->Find("A-root"));
  e.LoadScene("B");
  Tick();
  EXPECT_EQ(j.Take(), (Lines{"A.Disabled", "A.Destroyed", "B.Created", "B.Enabled"}));
}

TEST_F(SceneSwitchTest, KeptObjectSurvivesLoadsAndKeepsRunning) {
  // Scene A keeps its probe's object from its Created hook.
  onBuild = [&](const std::string& name, Probe& p) {
    // The move happens inside Created, while the engine is still walking the roots of scene A to
    // start them.
    if (name == "A") p.whenCreated = [&](Probe& self) { e.KeepAcrossLoads(self.Object()); };
  };
  e.StartScene("A");
  Probe* kept = e.Persistent().Find("A-root")->GetComponent<Probe>();
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(e.ActiveScene()->Find("A-root"), nullptr);
  Tick();
  e.LoadScene("B");
  Tick();
  // Loading the scene that is already active is a real switch too, so the kept object has to
  // survive a second one.
  e.LoadScene("B");
  Tick(3);
  const Lines got = j.Take();
  EXPECT_EQ(std::count(got.begin(), got.end(), "A.Destroyed"), 0);
  EXPECT_EQ(std::count(got.begin(), got.end(), "A.Disabled"), 0);
  // 1 + 1 + 3 ticks: the frames in which a switch took place count as well.
  EXPECT_EQ(kept->frames, 5);
  EXPECT_EQ(kept->Object().GetScene(), &e.Persistent());
  // Persistent objects are found by tag across scenes.
  kept->Object().tag = "Music";
  EXPECT_EQ(e.FindWithTag("Music"), &kept->Object());
}

TEST_F(SceneSwitchTest, KeptWhileBuildingStillGetsItsHooksWhenTheSceneStarts) {
  onBuild = [&](const std::string& name, Probe& p) {
    // Here the move comes before any hook has run, so the object is no longer among the scene's
    // roots when the scene starts. Its held-back hooks must be released all the same.
    if (name == "A") e.KeepAcrossLoads(p.Object());
  };
  e.StartScene("A");
  EXPECT_EQ(j.Take(), (Lines{"A.Created", "A.Enabled"}));
  Tick(2);
  Probe* kept = e.Persistent().Find("A-root")->GetComponent<Probe>();
  EXPECT_EQ(kept->frames, 2);
  e.LoadScene("B");
  Tick();
  EXPECT_EQ(kept->frames, 3);
}

TEST_F(EngineTest, RootAfterOneKeptFromItsCreatedHookStillStarts) {
  Start([&](engine::Scene& s) {
    // Keeping the object takes it out of the scene's root list during the start walk, and hud
    // slides into its place. A walk that simply moved on to the next index would skip hud.
    AddProbe(s.CreateRoot("music"), "music").whenCreated = [&](Probe& p) { e.KeepAcrossLoads(p.Object()); };
    AddProbe(s.CreateRoot("hud"), "hud");
    AddProbe(s.CreateRoot("player"), "player");
  });
  EXPECT_EQ(j.Take(), (Lines{"music.Created", "music.Enabled", "hud.Created", "hud.Enabled", "player.Created",
                             "player.Enabled"}));
}

TEST_F(SceneSwitchTest, KeepingAChildKeepsItsWholeRoot) {
  e.StartScene("A");
  SceneObject& root = *e.ActiveScene()->Find("A-root");
  SceneObject& child = root.CreateChild("child");
  AddProbe(child, "child");
  // Only roots can be moved across, so the request climbs from the child to its root. The child
  // keeps its parent, and both report the persistent scene.
  e.KeepAcrossLoads(child);
  EXPECT_EQ(child.Parent(), &root);
  EXPECT_EQ(root.GetScene(), &e.Persistent());
  EXPECT_EQ(child.GetScene(), &e.Persistent());
  e.LoadScene("B");
  Tick();
  EXPECT_FALSE(child.IsDestroyed());
}

TEST_F(EngineTest, SceneBuilderThatThrowsLeavesTheEngineUsable) {
  e.RegisterScene("broken", [](engine::Scene& s) {
    s.CreateRoot("half");
    throw std::runtime_error("bad level file");
  });
  Start([&](engine::Scene& s) { AddProbe(s.CreateRoot("ok"), "ok"); }, "ok");
  // The exception reaches the caller, and the scene that was active before the call stays active.
  EXPECT_THROW(e.StartScene("broken"), std::runtime_error);
  EXPECT_EQ(e.ActiveScene()->Name(), "ok");
  // If the build state were left set after the throw, hooks would be held back from then on and
  // the objects made below would not start.
  EXPECT_FALSE(e.Building());
  // Hooks still run after the failed build.
  SceneObject& later = e.ActiveScene()->CreateRoot("later");
  AddProbe(later, "later");
  EXPECT_EQ(j.Take(), (Lines{"ok.Created", "ok.Enabled", "later.Created", "later.Enabled"}));
}

TEST_F(EngineTest, InstantiateHoldsHooksUntilTheObjectIsBuilt) {
  Start([](engine::Scene& s) { s.CreateRoot("world"); });
  SceneObject& world = *e.ActiveScene()->Find("world");
  SceneObject& enemy = e.Instantiate(&world, "enemy", [&](SceneObject& o) {
    AddProbe(o, "body");
    AddProbe(o.CreateChild("gun"), "gun");
    EXPECT_TRUE(j.lines.empty());
  });
  EXPECT_EQ(enemy.Parent(), &world);
  // The hooks are released by the time Instantiate returns, in hierarchy order, so the caller
  // receives a started object.
  EXPECT_EQ(j.Take(), (Lines{"body.Created", "body.Enabled", "gun.Created", "gun.Enabled"}));
  // Both the parent and the builder may be null: the object then becomes an empty root of the
  // active scene.
  SceneObject& root = e.Instantiate(nullptr, "pickup", nullptr);
  EXPECT_EQ(root.GetScene(), e.ActiveScene());
  EXPECT_EQ(root.Parent(), nullptr);
}

TEST_F(EngineTest, InstantiateWhoseBuildThrowsLeavesNothingBehind) {
  Start([](engine::Scene& s) { s.CreateRoot("world"); });
  SceneObject& world = *e.ActiveScene()->Find("world");
  // The probe is attached before the throw, so there is a half-built child under world that has to
  // be taken away again without running its hooks.
  EXPECT_THROW(e.Instantiate(&world, "broken", [&](SceneObject& o) {
    AddProbe(o, "broken");
    throw std::runtime_error("missing model");
  }),
               std::runtime_error);
  EXPECT_FALSE(e.Building());
  // The tick lets removal at the end of the frame take place before the child is looked up.
  Tick();
  EXPECT_EQ(world.Child("broken"), nullptr);
  EXPECT_TRUE(j.lines.empty()) << "hooks ran for a half-built object";
}

TEST(EngineWithoutScene, RootInstantiateIsAClearError) {
  engine::Engine e{engine::Platform{}};
  // A root needs an active scene to belong to. The throw must leave the build state clear, as the
  // next check confirms.
  EXPECT_THROW(e.Instantiate(nullptr, "orphan", nullptr), std::logic_error);
  EXPECT_FALSE(e.Building());
  e.Tick(0.1f);  // ticking with no scene is fine
}

}  // namespace

// What a kit lookup keeps per root: a root's TreeVersion moves with a change inside its own
// tree alone, and the structure version with any change that is not only a switch.
TEST_F(EngineTest, TreeVersionsMoveWithTheirOwnTreeAlone) {
  SceneObject *a = nullptr, *b = nullptr, *inA = nullptr;
  Start([&](engine::Scene& s) {
    a = &s.CreateRoot("a");
    inA = &a->CreateChild("inA");
    b = &s.CreateRoot("b");
  });
  Probe* onB = nullptr;
  SceneObject* made = nullptr;
  // One change to the tree, with the versions it should move: that of root a, that of root b, and
  // the structure version. HierarchyVersion has no column because every step must move it.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool a, b, structure;
  };
  // The steps run in order and build on each other: made and onB are filled in by early steps and
  // used by later ones. Destroying onB moves b twice, once when it is marked and again when the
  // end of the frame removes it. By the time made is destroyed it lives under b, so a stays
  // unchanged.
  const Step steps[] = {
      {"a switch", [&] { inA->SetActive(false); }, false, false, false},
      {"a child made", [&] { made = &inA->CreateChild("made"); }, true, false, true},
      {"a component added", [&] { onB = &AddProbe(*b, "onB"); }, false, true, true},
      {"a component switched off", [&] { onB->SetEnabled(false); }, false, false, false},
      {"a component destroyed", [&] { e.Destroy(*onB); }, false, true, true},
      {"the end of the frame", [&] { Tick(); }, false, true, true},
      {"a move to another root", [&] { made->SetParent(b); }, true, true, true},
      {"an object destroyed", [&] { e.Destroy(*made); }, false, true, true},
      {"a root made", [&] { e.ActiveScene()->CreateRoot("c"); }, false, false, true},
  };
  for (const Step& st : steps) {
    // All four versions are read just before the step, and the checks compare for a difference
    // only. How far a version moves is left open.
    const uint64_t va = a->TreeVersion(), vb = b->TreeVersion(), vs = e.StructureVersion(), vh = e.HierarchyVersion();
    st.act();
    EXPECT_EQ(a->TreeVersion() != va, st.a) << st.what;
    EXPECT_EQ(b->TreeVersion() != vb, st.b) << st.what;
    EXPECT_EQ(e.StructureVersion() != vs, st.structure) << st.what;
    EXPECT_NE(e.HierarchyVersion(), vh) << st.what;
  }
  SceneObject* c = e.ActiveScene()->Find("c");
  ASSERT_NE(c, nullptr);
  // Versions also differ between roots, so a result remembered for one root's version cannot be
  // mistaken for that of another, newer root.
  EXPECT_NE(c->TreeVersion(), a->TreeVersion());
  EXPECT_NE(c->TreeVersion(), b->TreeVersion());
}
