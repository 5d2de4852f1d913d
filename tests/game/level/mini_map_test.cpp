/*
 * Checks how the mini map turns registered enemies into markers on a flat frame. The fixture
 * starts a level and moves the player; the tests register bare enemies and read the markers back
 * from the map's list, which keeps the order of registration. Marker positions and the frame's
 * turn change in physics steps, so tests of those run frames first, while registering and
 * unregistering show their result at once.
 */
#include "game/level/mini_map.h"

#include <gtest/gtest.h>

#include "kit/enemy.h"
#include "level_fixture.h"

namespace {

using leveltest::LevelTest;
using leveltest::RigOptions;

class MiniMapTest : public LevelTest {
 protected:
  void SetUp() override {
    RigOptions opt;
    opt.services = false;
    StartLevel(opt);
    // With the player away from the origin, a marker computed from an enemy's world position
    // instead of its offset would miss the expected values.
    rig.player->local.position = {5, 0, -3};
  }
  // A bare enemy: an object with a damage component, standing at `at`.
  engine::SceneObject& Enemy(glm::vec3 at) {
    engine::SceneObject& o = engine().Instantiate(nullptr, "Enemy", [](engine::SceneObject& e) {
      e.AddComponent<kit::EnemyHealth>();
    });
    o.local.position = at;
    return o;
  }
  engine::SceneObject& MarkerOf(size_t i) { return rig.map->EnemyMiniList.at(i)->Object(); }
};

TEST_F(MiniMapTest, RingAndRigComeFromTheFrameAndTheCamera) {
  EXPECT_FLOAT_EQ(rig.map->MaxDistance, 130);
  EXPECT_FLOAT_EQ(rig.map->MinDistance, 0);
  EXPECT_EQ(rig.map->ViewCamera.get(), rig.player);
}

// The enemy's x and z offsets become the marker's x and y, height is dropped, and the distance is
// limited to 130 before scaling by 0.1. For {600, 0, 800} the direction is (0.6, 0.8), so 13 units
// out gives (7.8, 10.4).
TEST_F(MiniMapTest, MarkersSitInTheEnemysDirectionClampedToTheRing) {
  struct Case {
    glm::vec3 offset;  // enemy relative to the rig
    glm::vec2 marker;
  };
  const Case cases[] = {
      {{600, 0, 800}, {7.8f, 10.4f}},  // 1000 away: on the ring, 130 x 0.1 = 13 units out
      {{30, 0, -40}, {3, -4}},         // 50 away: inside the ring, 5 units out
      {{0, 12, 0}, {0, 0}},            // straight above the rig: the centre
      {{0.000005f, 0, 0}, {0, 0}},     // too close to have a direction
  };
  for (const Case& c : cases) rig.map->RegisterEnemy(Enemy(rig.player->local.position + c.offset));
  ASSERT_TRUE(rig.map->ReadySuccess);
  platform_.Frames(2);  // placed at the physics steps
  for (size_t k = 0; k < std::size(cases); ++k) {
    const glm::vec3 p = MarkerOf(k).local.position;
    EXPECT_NEAR(p.x, cases[k].marker.x, 1e-3f) << "case " << k;
    EXPECT_NEAR(p.y, cases[k].marker.y, 1e-3f) << "case " << k;
    EXPECT_EQ(p.z, 0) << "case " << k;
  }
}

TEST_F(MiniMapTest, MarkersAreCopiesUnderTheFrameAndTheTemplateStaysHidden) {
  engine::SceneObject& e = Enemy({0, 0, 10});
  rig.map->RegisterEnemy(e);
  engine::SceneObject& m = MarkerOf(0);
  EXPECT_EQ(m.Parent(), &rig.map->MiniMapFrame->Object());
  EXPECT_TRUE(m.ActiveInHierarchy());
  EXPECT_EQ(m.name, "MiniMapItem-0");
  EXPECT_EQ(rig.map->EnemyMiniList[0]->healthSc.get(), e.GetComponent<kit::EnemyHealth>());
  EXPECT_FALSE(rig.map->PointTemplate->Object().ActiveSelf());
}

TEST_F(MiniMapTest, FrameTurnsWithTheViewAndDeadEnemiesKeepTheirPlace) {
  engine::SceneObject& e = Enemy(rig.player->local.position + glm::vec3(0, 0, 20));
  rig.map->RegisterEnemy(e);
  rig.player->local.euler.y = 30;
  platform_.Frames(2);
  EXPECT_FLOAT_EQ(rig.map->MiniMapFrame->Object().local.euler.z, 30);
  const glm::vec3 placed = MarkerOf(0).local.position;
  // 20 units straight ahead times 0.1 gives 2. The view's 30 degrees turn the frame, not the
  // marker's place inside it.
  EXPECT_NEAR(placed.y, 2, 1e-4f);

  // At zero hit points the enemy is skipped, so neither its 40 unit move nor the view's turn to 75
  // degrees may show after the next frames.
  e.GetComponent<kit::EnemyHealth>()->hitPoints = 0;
  e.local.position.x += 40;
  rig.player->local.euler.y = 75;
  platform_.Frames(2);
  EXPECT_EQ(MarkerOf(0).local.position, placed);
  // No marker was placed, so the frame kept its turn.
  EXPECT_FLOAT_EQ(rig.map->MiniMapFrame->Object().local.euler.z, 30);
}

TEST_F(MiniMapTest, UnregisterRemovesTheLastMarkerOfThatEnemyOnly) {
  engine::SceneObject& a = Enemy({0, 0, 10});
  engine::SceneObject& b = Enemy({0, 0, 20});
  rig.map->RegisterEnemy(a);
  rig.map->RegisterEnemy(b);
  // Registering an enemy twice gives it two markers, so the list is now a, b, a. Removing a takes
  // index 2 and leaves index 0 and b where they were.
  rig.map->RegisterEnemy(a);
  engine::SceneObject* firstOfA = &MarkerOf(0);
  engine::SceneObject* secondOfA = &MarkerOf(2);

  engine::SceneObject& stranger = Enemy({0, 0, 30});
  rig.map->UnRegisterEnemy(stranger);
  EXPECT_EQ(rig.map->EnemyMiniList.size(), 3u);

  rig.map->UnRegisterEnemy(a);
  ASSERT_EQ(rig.map->EnemyMiniList.size(), 2u);
  EXPECT_TRUE(secondOfA->IsDestroyed());
  EXPECT_FALSE(firstOfA->IsDestroyed());
  EXPECT_EQ(&MarkerOf(0), firstOfA);
  EXPECT_EQ(rig.map->EnemyMiniList[1]->monsterObj.get(), &b);
}

TEST_F(MiniMapTest, BrokenTemplateGivesNoMarkerAndSaysSo) {
  rig.map->PointTemplate = nullptr;
  rig.map->RegisterEnemy(Enemy({0, 0, 5}));
  EXPECT_TRUE(rig.map->EnemyMiniList.empty());
  EXPECT_FALSE(rig.map->ReadySuccess);
  EXPECT_FALSE(platform_.TakeLog(engine::LogLevel::Error).empty());
}

}  // namespace
