// The engine keeps the components that get Frame and PhysicsStep in lists it rebuilds only when
// the hierarchy changes. These cases change it between frames in every way it can change and
// check that the next frames see the change, in hierarchy order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::Lines;
using enginetest::Probe;
using engine::SceneObject;

// Roots "a" (probe A) and "b" holding "c" (probe C), and a hidden root "hidden".
struct Layout {
  engine::Engine* e = nullptr;
  SceneObject *a = nullptr, *b = nullptr, *c = nullptr, *hidden = nullptr;
  Probe *A = nullptr, *C = nullptr;
  // Counted outside the probes, which may be gone.
  int aFrames = 0, cFrames = 0, cSteps = 0;
};

class HookListTest : public EngineTest {
 protected:
  void Build() {
    Start([this](engine::Scene& s) {
      t.e = &e;
      t.a = &s.CreateRoot("a");
      t.A = &AddProbe(*t.a, "A");
      t.b = &s.CreateRoot("b");
      t.c = &t.b->CreateChild("c");
      t.C = &AddProbe(*t.c, "C");
      t.hidden = &s.CreateRoot("hidden");
      t.hidden->SetActive(false);
    });
    t.aFrames = t.cFrames = t.cSteps = 0;
    t.A->whenFrame = [this](Probe&) { ++t.aFrames; };
    t.C->whenFrame = [this](Probe&) { ++t.cFrames; };
    t.C->whenPhysics = [this](Probe&) { ++t.cSteps; };
    Tick();  // first frames done: the lists hold A and C
  }
  Layout t;
};

struct ChangeCase {
  const char* name;
  std::function<void(Layout&)> change;
  bool cRuns;  // whether C still gets its hooks afterwards
};

TEST_F(HookListTest, ChangesBetweenFramesReachTheNextFrames) {
  const std::vector<ChangeCase> cases = {
      {"component switched off", [](Layout& t) { t.C->SetEnabled(false); }, false},
      {"component switched off and on", [](Layout& t) { t.C->SetEnabled(false), t.C->SetEnabled(true); }, true},
      {"object hidden", [](Layout& t) { t.c->SetActive(false); }, false},
      {"parent hidden", [](Layout& t) { t.b->SetActive(false); }, false},
      {"parent hidden and shown", [](Layout& t) { t.b->SetActive(false), t.b->SetActive(true); }, true},
      {"moved under a hidden object", [](Layout& t) { t.c->SetParent(t.hidden); }, false},
      {"moved out from under a hidden object",
       [](Layout& t) { t.c->SetParent(t.hidden), t.c->SetParent(t.a); }, true},
      {"object destroyed", [](Layout& t) { t.e->Destroy(*t.c); }, false},
      {"parent destroyed", [](Layout& t) { t.e->Destroy(*t.b); }, false},
      {"component destroyed", [](Layout& t) { t.e->Destroy(*t.C); }, false},
      {"unrelated object added", [](Layout& t) { t.a->CreateChild("new"); }, true},
  };
  for (const ChangeCase& k : cases) {
    SCOPED_TRACE(k.name);
    Build();
    const int frames = t.cFrames, steps = t.cSteps, aFrames = t.aFrames;
    k.change(t);
    Tick(3);
    EXPECT_EQ(t.cFrames - frames, k.cRuns ? 3 : 0);
    EXPECT_EQ(t.cSteps - steps > 0, k.cRuns);
    EXPECT_EQ(t.aFrames - aFrames, 3) << "the others are untouched";
  }
}

TEST_F(HookListTest, ReparentingChangesTheOrderOfHooks) {
  Build();
  j.Take();
  t.A->logFrames = t.C->logFrames = true;
  Tick();
  EXPECT_EQ(j.Take(), (Lines{"A.Frame", "C.Frame"}));
  t.a->SetParent(t.c);  // active to active: no hook runs, only the order changes
  Tick();
  EXPECT_EQ(j.Take(), (Lines{"C.Frame", "A.Frame"}));
}

TEST_F(HookListTest, NewComponentsAndKeptObjectsJoinTheLists) {
  Build();
  int lateFrames = 0;  // counted outside: the probe goes with its scene
  AddProbe(*t.a, "late").whenFrame = [&](Probe&) { ++lateFrames; };
  e.KeepAcrossLoads(*t.b);
  e.RegisterScene("next", [](engine::Scene& s) { s.CreateRoot("plain"); });
  e.LoadScene("next");
  Tick();  // the newcomer's first frame; the switch happens at its end
  EXPECT_EQ(lateFrames, 1);
  const int kept = t.C->frames;
  Tick(2);
  EXPECT_EQ(t.C->frames - kept, 2) << "kept across the switch";
  EXPECT_EQ(lateFrames, 1) << "went with its scene";
}

// A component that uses only one of the two per-frame hooks still gets that one, however often
// the lists are rebuilt.
class FrameOnly : public engine::Component {
 public:
  int frames = 0;
  void Frame() override { ++frames; }
};
class StepOnly : public engine::Component {
 public:
  int steps = 0;
  void PhysicsStep() override { ++steps; }
};

TEST_F(EngineTest, ComponentsUsingOneHookKeepGettingIt) {
  FrameOnly* f = nullptr;
  StepOnly* p = nullptr;
  SceneObject* toggle = nullptr;
  Start([&](engine::Scene& s) {
    auto& o = s.CreateRoot("o");
    f = &o.AddComponent<FrameOnly>();
    p = &o.AddComponent<StepOnly>();
    toggle = &s.CreateRoot("toggle");
  });
  Tick(6);  // 0.1 s: six frames, five steps of 0.02 s
  EXPECT_EQ(f->frames, 6);
  EXPECT_EQ(p->steps, 5);
  for (int i = 0; i < 6; ++i) {
    toggle->SetActive(i % 2 == 1);  // a rebuild before every frame
    Tick();
  }
  EXPECT_EQ(f->frames, 12);
  EXPECT_EQ(p->steps, 10);
}

// A Frame or PhysicsStep that throws is logged with its object, and every other component of
// the list still gets its call, in that frame and the next.
TEST_F(EngineTest, AHookThatThrowsIsLoggedAndTheRestOfTheListRuns) {
  Probe *first = nullptr, *thrower = nullptr, *last = nullptr;
  Start([&](engine::Scene& s) {
    first = &AddProbe(s.CreateRoot("first"), "first");
    thrower = &AddProbe(s.CreateRoot("thrower"), "thrower");
    last = &AddProbe(s.CreateRoot("last"), "last");
  });
  thrower->whenFrame = [](Probe&) { throw std::runtime_error("frame broke"); };
  thrower->whenPhysics = [](Probe&) { throw std::runtime_error("step broke"); };
  Tick(3);  // 0.05 s: three frames, two steps
  EXPECT_EQ(first->frames, 3);
  EXPECT_EQ(last->frames, 3);
  EXPECT_EQ(thrower->frames, 3);
  EXPECT_EQ(first->physicsSteps, 2);
  EXPECT_EQ(last->physicsSteps, 2);
  const auto errors = Errors();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "frame of thrower failed: frame broke"), 3);
  EXPECT_EQ(std::count(errors.begin(), errors.end(), "physics step of thrower failed: step broke"), 2);
  EXPECT_EQ(errors.size(), 5u);
}

}  // namespace
