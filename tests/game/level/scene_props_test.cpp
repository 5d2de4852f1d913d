/*
 * Checks three small scene components: one that picks a variant for each body part, one that
 * enables another component when something enters its volume, and one that copies a target's local
 * rotation. Each test builds its own scene through a callback, which stores raw pointers to the
 * objects for later checks. The first frame has already run when the helper returns, so start-up
 * work is done by then.
 */
#include "game/level/scene_props.h"

#include <set>

#include <gtest/gtest.h>

#include "engine/ui.h"
#include "support/test_platform.h"

namespace {

class ScenePropsTest : public testsupport::PlatformTest {
 protected:
  void Start(std::function<void(engine::Scene&)> build) {
    engine().RegisterScene("Props", std::move(build));
    engine().StartScene("Props");
    platform_.Frames(1);
  }
};

// The order of the returned references is the order of the numbers in the names, so an index found
// later identifies the variant.
std::vector<engine::Ref<engine::SceneObject>> Variants(engine::SceneObject& parent, const char* part, int n,
                                                       bool active) {
  std::vector<engine::Ref<engine::SceneObject>> out;
  for (int i = 0; i < n; ++i) {
    engine::SceneObject& v = parent.CreateChild(part + std::to_string(i));
    v.SetActive(active);
    out.emplace_back(&v);
  }
  return out;
}

// Gives the index when exactly one variant is active and -2 when none or several are, so a check
// for zero or more also proves there is just one.
int ShownIndex(const std::vector<engine::Ref<engine::SceneObject>>& v) {
  int shown = -1, count = 0;
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i]->ActiveSelf()) {
      shown = static_cast<int>(i);
      ++count;
    }
  return count == 1 ? shown : -2;
}

TEST_F(ScenePropsTest, ChangeSkinShowsExactlyOneVariantOfEachPart) {
  std::set<int> heads;
  for (uint64_t seed = 1; seed <= 30; ++seed) {
    // Seeding comes before the scene starts because the pick is made during start-up. Thirty seeds
    // are enough here for each of the three heads to turn up at least once, which the set
    // collects.
    engine().Rng().Seed(seed);
    game::ChangeSkin* skin = nullptr;
    Start([&](engine::Scene& s) {
      engine::SceneObject& model = s.CreateRoot("Model");
      skin = &model.AddComponent<game::ChangeSkin>();
      skin->Heads = Variants(model, "Head", 3, true);
      skin->Bodys = Variants(model, "Body", 1, false);  // a lone variant shows even when hidden
      skin->Legs = Variants(model, "Leg", 2, true);
    });
    const int head = ShownIndex(skin->Heads);
    ASSERT_GE(head, 0);
    heads.insert(head);
    EXPECT_EQ(ShownIndex(skin->Bodys), 0);
    EXPECT_GE(ShownIndex(skin->Legs), 0);
  }
  EXPECT_EQ(heads, (std::set<int>{0, 1, 2}));
}

TEST_F(ScenePropsTest, TriggerArmsTheOtherForGoodWhateverEnters) {
  engine::SceneObject* volume = nullptr;
  engine::Component* armed = nullptr;
  engine::SceneObject* passer = nullptr;
  Start([&](engine::Scene& s) {
    armed = &s.CreateRoot("Ledge").AddComponent<engine::UIRect>();
    armed->SetEnabled(false);
    volume = &s.CreateRoot("Arm");
    volume->AddComponent<game::EdgeClimbTriggerActivate>().triggerToActivate = engine::Ref<engine::Component>(armed);
    passer = &s.CreateRoot("Crate");
  });
  EXPECT_FALSE(armed->IsEnabled());
  engine().FireTrigger(*volume, *passer);
  // The component is enabled during the trigger call itself, before another frame runs; the frames
  // after it check that nothing switches it off again.
  EXPECT_TRUE(armed->IsEnabled());
  platform_.Frames(3);
  EXPECT_TRUE(armed->IsEnabled());
}

TEST_F(ScenePropsTest, RotationHelpCopiesTheTargetsLocalRotation) {
  engine::SceneObject* follower = nullptr;
  engine::SceneObject* target = nullptr;
  Start([&](engine::Scene& s) {
    engine::SceneObject& parent = s.CreateRoot("Rig");
    parent.local.euler = {0, 90, 0};  // only local angles are copied, not the parent's turn
    target = &parent.CreateChild("Camera");
    follower = &s.CreateRoot("Torch");
    follower->AddComponent<game::RotationHelp>().target = target;
  });
  target->local.euler = {12, -30, 4};
  // The angles are changed after start-up, so this frame shows that the copy is repeated and not
  // taken once at the beginning.
  platform_.Frames(1);
  EXPECT_EQ(follower->local.euler, glm::vec3(12, -30, 4));
}

}  // namespace
