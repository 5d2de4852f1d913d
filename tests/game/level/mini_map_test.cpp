/*
 * Places enemies by hand round the player of a small level rig and checks where the radar draws
 * them. Registering an enemy copies the template into a marker under the frame and adds it to
 * EnemyMiniList, so markers are found by order of registration. Positions are set at the physics
 * steps, so a test moves things, runs frames and then reads the marker. At 0.1 units a metre, the
 * expected places can be worked out by hand.
 */
#include "game/level/mini_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

#include "engine/ui.h"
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
    // Away from the origin, so a marker placed by its enemy's world position and not by its offset
    // from the player would land in the wrong spot.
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
  // Index by order of registration; an unregistered enemy's marker leaves the list and later ones
  // move down. A missing marker makes at() throw instead of reading past the end.
  engine::SceneObject& MarkerOf(size_t i) { return rig.map->EnemyMiniList.at(i)->Object(); }
};

// The rim is where a marker meets the frame's edge: a 300-unit frame, rim marks 12 long, 0.1
// units a metre: (150 - 6 - 1) / 0.1 metres.
TEST_F(MiniMapTest, RingAndRigComeFromTheFrameAndTheCamera) {
  EXPECT_FLOAT_EQ(rig.map->MaxDistance, 1430);
  EXPECT_FLOAT_EQ(rig.map->MinDistance, 0);
  // Offsets and the frame's turn are taken from this object, which is why the tests move and turn
  // rig.player.
  EXPECT_EQ(rig.map->ViewCamera.get(), rig.player);
}

TEST_F(MiniMapTest, MarkersSitInTheEnemysDirectionAndFarOnesOnTheRimPointingThere) {
  struct Case {
    glm::vec3 offset;  // enemy relative to the rig
    glm::vec2 marker;
    bool onRim;
  };
  // The offset's x and z become the marker's x and y, and height is dropped. The first case has
  // direction (0.6, 0.8), and 143 times that is (85.8, 114.4); unclamped it would be 500 units
  // out.
  const Case cases[] = {
      {{3000, 0, 4000}, {85.8f, 114.4f}, true},  // 5000 away: on the rim, 143 units out
      {{600, 0, 800}, {60, 80}, false},          // 1000 away: inside, 100 units out
      {{30, 0, -40}, {3, -4}, false},            // 50 away: 5 units out
      {{0, 12, 0}, {0, 0}, false},               // straight above the rig: the centre
      {{0.000005f, 0, 0}, {0, 0}, false},        // too close to have a direction
  };
  // Registered in the order of the table, so marker k belongs to case k.
  for (const Case& c : cases) rig.map->RegisterEnemy(Enemy(rig.player->local.position + c.offset));
  ASSERT_TRUE(rig.map->ReadySuccess);
  const auto& look = *rig.map->PointTemplate->Object().GetComponent<engine::UIRect>();
  const glm::vec2 dot = look.sizeDelta;
  platform_.Frames(2);  // placed at the physics steps
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    const engine::SceneObject& m = MarkerOf(k);
    const glm::vec3 p = m.local.position;
    EXPECT_NEAR(p.x, cases[k].marker.x, 1e-3f);
    EXPECT_NEAR(p.y, cases[k].marker.y, 1e-3f);
    EXPECT_EQ(p.z, 0);
    const auto& rect = *m.GetComponent<engine::UIRect>();
    EXPECT_EQ(rig.map->EnemyMiniList[k]->onRim, cases[k].onRim);
    EXPECT_EQ(rect.sizeDelta, cases[k].onRim ? rig.map->rimMarkSize : dot);
    EXPECT_EQ(rect.round, !cases[k].onRim && look.round);
  }
  // The rim mark's length runs the enemy's way: up, turned by atan2(-3, 4).
  EXPECT_NEAR(MarkerOf(0).local.euler.z, -36.8699f, 1e-3f);
  // A marker inside the frame is not turned, though its enemy lies in the same direction as the
  // first one.
  EXPECT_EQ(MarkerOf(1).local.euler.z, 0);
}

TEST_F(MiniMapTest, AMarkerComesOffTheRimWhenItsEnemyComesInRange) {
  engine::SceneObject& e = Enemy(rig.player->local.position + glm::vec3(0, 0, -2000));
  rig.map->RegisterEnemy(e);
  const auto& look = *rig.map->PointTemplate->Object().GetComponent<engine::UIRect>();
  platform_.Frames(2);
  ASSERT_TRUE(rig.map->EnemyMiniList[0]->onRim);
  // Straight down may come out as 180 or -180, which are the same turn, hence the absolute value.
  EXPECT_NEAR(std::abs(MarkerOf(0).local.euler.z), 180, 1e-3f);  // behind: pointing down
  e.local.position = rig.player->local.position + glm::vec3(20, 0, 0);
  platform_.Frames(2);
  EXPECT_FALSE(rig.map->EnemyMiniList[0]->onRim);
  // The same marker goes from rim mark back to dot, so size, roundness and turn must each be put
  // back; one left over would give a stretched or tilted dot.
  EXPECT_EQ(MarkerOf(0).GetComponent<engine::UIRect>()->sizeDelta, look.sizeDelta);
  EXPECT_EQ(MarkerOf(0).GetComponent<engine::UIRect>()->round, look.round);
  EXPECT_EQ(MarkerOf(0).local.euler.z, 0);
  EXPECT_NEAR(MarkerOf(0).local.position.x, 2, 1e-4f);
}

TEST_F(MiniMapTest, MarkersAreCopiesUnderTheFrameAndTheTemplateStaysHidden) {
  engine::SceneObject& e = Enemy({0, 0, 10});
  rig.map->RegisterEnemy(e);
  engine::SceneObject& m = MarkerOf(0);
  // Being a child of the frame makes a marker turn with it, so its own position need not take the
  // view's turn into account.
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
  // 20 metres ahead is 2 units up in the frame's own space, even with the view turned by 30
  // degrees: the frame carries the turn, not the marker.
  EXPECT_NEAR(placed.y, 2, 1e-4f);

  // Set directly, so the enemy counts as dead while its marker is still listed. The move of 40
  // metres would shift a live enemy's marker by 4 units, and the new yaw would turn the frame to
  // 75.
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
  // The same enemy twice gives two markers, and the list reads a, b, a.
  rig.map->RegisterEnemy(a);
  engine::SceneObject* firstOfA = &MarkerOf(0);
  engine::SceneObject* secondOfA = &MarkerOf(2);

  engine::SceneObject& stranger = Enemy({0, 0, 30});
  // An enemy that was not registered has no marker, and asking for its removal must leave the list
  // as it was.
  rig.map->UnRegisterEnemy(stranger);
  EXPECT_EQ(rig.map->EnemyMiniList.size(), 3u);

  rig.map->UnRegisterEnemy(a);
  ASSERT_EQ(rig.map->EnemyMiniList.size(), 2u);
  EXPECT_TRUE(secondOfA->IsDestroyed());
  EXPECT_FALSE(firstOfA->IsDestroyed());
  EXPECT_EQ(&MarkerOf(0), firstOfA);
  // The rest keep their order: a's first marker, then b's.
  EXPECT_EQ(rig.map->EnemyMiniList[1]->monsterObj.get(), &b);
}

TEST_F(MiniMapTest, BrokenTemplateGivesNoMarkerAndSaysSo) {
  rig.map->PointTemplate = nullptr;
  // With no template to copy, registering must add no empty entry to the list; it clears
  // ReadySuccess and logs an error.
  rig.map->RegisterEnemy(Enemy({0, 0, 5}));
  EXPECT_TRUE(rig.map->EnemyMiniList.empty());
  EXPECT_FALSE(rig.map->ReadySuccess);
  EXPECT_FALSE(platform_.TakeLog(engine::LogLevel::Error).empty());
}

}  // namespace
