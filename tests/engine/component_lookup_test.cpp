// Component look-ups by kind: the cast each dynamic type remembers, and the components version
// that kept finds are stored under.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;

// A kind hierarchy with an interface that is not a component, at a non-zero offset in one type
// and first in another, so a remembered distance that is wrong for one type shows.
struct Hittable {
  virtual ~Hittable() = default;
  int hits = 0;
};
struct Walker : engine::Component {};
// Walker brings the Component base first and Hittable follows it, while Crate below has the two
// the other way round. The step from a Component pointer to Hittable therefore differs between
// them, and a distance remembered for one would give a wrong address for the other.
struct Runner : Walker, Hittable {};
struct Crate : Hittable, engine::Component {};
struct Lamp : engine::Component {};

TEST(ComponentAs, EachDynamicTypeGetsItsOwnAnswerEveryTime) {
  Walker walker;
  Runner runner;
  Crate crate;
  Lamp lamp;
  struct Case {
    engine::Component* c;
    Walker* asWalker;
    Hittable* asHittable;
  };
  // The static_casts let the compiler work out each Hittable address from the concrete type, so
  // the expected values owe nothing to the look-up under test.
  const std::vector<Case> cases = {
      {&walker, &walker, nullptr},
      {&runner, &runner, static_cast<Hittable*>(&runner)},
      {&crate, nullptr, static_cast<Hittable*>(&crate)},
      {&lamp, nullptr, nullptr},
  };
  // The second round is answered from what the first remembered.
  for (int round = 0; round < 2; ++round)
    for (const Case& k : cases) {
      SCOPED_TRACE("round " + std::to_string(round) + ", case " + std::to_string(&k - cases.data()));
      EXPECT_EQ(engine::ComponentAs<Walker>(k.c), k.asWalker);
      // Only the runner itself may answer here: the plain walker is a Runner's base, not a Runner,
      // so it must give null.
      EXPECT_EQ(engine::ComponentAs<Runner>(k.c), dynamic_cast<Runner*>(k.c));
      EXPECT_EQ(engine::ComponentAs<Hittable>(k.c), k.asHittable);
      EXPECT_EQ(engine::ComponentAs<Lamp>(k.c), dynamic_cast<Lamp*>(k.c));
    }
  EXPECT_EQ(engine::ComponentAs<Walker>(nullptr), nullptr);
}

TEST_F(EngineTest, GetComponentFindsTheFirstOfAKindAmongOthers) {
  Start([](engine::Scene& s) {
    auto& o = s.CreateRoot("o");
    o.AddComponent<Lamp>();
    o.AddComponent<Crate>();
    o.AddComponent<Runner>();
  });
  engine::SceneObject& o = *e.ActiveScene()->Find("o");
  EXPECT_EQ(o.GetComponent<Walker>(), o.GetComponent<Runner>());
  // Crate and Runner are both Hittable, and the Crate wins because it was added earlier, at index
  // 1 after the Lamp.
  EXPECT_EQ(o.GetComponent<Hittable>(), static_cast<Hittable*>(dynamic_cast<Crate*>(o.Components()[1].get())));
  // The object has no children, so the count of 2 shows that the search includes the object's own
  // components.
  EXPECT_EQ(o.GetComponentsInChildren<Hittable>().size(), 2u);
}

TEST_F(EngineTest, StructureVersionMovesOnlyWhenComponentsComeGoOrMove) {
  Start([](engine::Scene& s) { s.CreateRoot("a").CreateChild("b"); });
  Tick();
  engine::SceneObject& a = *e.ActiveScene()->Find("a");
  engine::SceneObject& b = *e.ActiveScene()->Find("b");
  Walker& w = b.AddComponent<Walker>();
  struct Step {
    const char* what;
    std::function<void()> act;
    bool componentsMove;
  };
  // The steps run in order on the same objects: the Lamp must be added before it can be destroyed,
  // and b goes last because earlier steps use it and w.
  const std::vector<Step> steps = {
      {"object switched off", [&] { b.SetActive(false); }, false},
      {"object switched on", [&] { b.SetActive(true); }, false},
      {"component switched off", [&] { w.SetEnabled(false); }, false},
      {"component switched on", [&] { w.SetEnabled(true); }, false},
      {"component added", [&] { a.AddComponent<Lamp>(); }, true},
      {"object made", [&] { e.ActiveScene()->CreateRoot("c"); }, true},
      {"object moved", [&] { b.SetParent(nullptr); }, true},
      {"component destroyed", [&] { e.Destroy(*a.GetComponent<Lamp>()); }, true},
      {"object destroyed", [&] { e.Destroy(b); }, true},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // Both versions are read afresh for each step and compared with no tick between, so a change
    // must show as soon as the call returns.
    const uint64_t hierarchy = e.HierarchyVersion(), components = e.StructureVersion();
    s.act();
    EXPECT_NE(e.HierarchyVersion(), hierarchy) << "every change moves the hierarchy version";
    // Comparing two bools checks both directions: switching on or off must leave this version
    // alone, just as adding, moving or destroying must change it.
    EXPECT_EQ(e.StructureVersion() != components, s.componentsMove);
  }
}

}  // namespace
