// The arenas as laid out: every one a mesh of its own on which monsters reach every start,
// spawners out of sight of where the player starts, one arena per scene index of the catalogue.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/data/catalogue.h"
#include "kit/arena.h"
#include "kit/navmesh.h"
#include "scenes/map/arena_layout.h"

namespace {

// The level manager places the player up to 2.5 m from the start point, either way on x and z.
constexpr float kStartOffset = 2.5f;
constexpr float kEye = 1.6f, kChest = 1.0f;

class ArenaLayoutTest : public ::testing::TestWithParam<const scenes::ArenaLayout*> {};

TEST_P(ArenaLayoutTest, MonstersWalkFromEverySpawnerToEveryStartAndUpToEveryTop) {
  const scenes::ArenaLayout& layout = *GetParam();
  const kit::Arena arena = scenes::MakeArena(layout);
  std::string error;
  auto mesh = kit::NavMesh::Build(arena.ToNavGeometry(scenes::ReachablePoints(layout)), scenes::ArenaNavSettings(), &error);
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_GT(mesh->PolygonCount(), 10);
  std::vector<glm::vec3> goals;
  for (const scenes::ArenaPoint& p : layout.starts) goals.push_back(p.position);
  goals.insert(goals.end(), layout.tops.begin(), layout.tops.end());
  for (const scenes::ArenaSpawner& sp : layout.spawners)
    for (glm::vec3 goal : goals) {
      SCOPED_TRACE(std::string(sp.name) + " to " + std::to_string(goal.x) + " " + std::to_string(goal.y) + " " +
                   std::to_string(goal.z));
      std::vector<glm::vec3> corners;
      const kit::PathStatus status = mesh->FindPath(sp.position, goal, corners, kit::kMaskGround);
      ASSERT_FALSE(corners.empty());
      ASSERT_EQ(status, kit::PathStatus::kComplete)
          << "ends at " << corners.back().x << " " << corners.back().y << " " << corners.back().z;
      EXPECT_NEAR(corners.back().y, goal.y, 0.35f);  // on the top, not under it
    }
}

TEST_P(ArenaLayoutTest, NoSpawnerIsInSightOfAnywhereThePlayerStarts) {
  const scenes::ArenaLayout& layout = *GetParam();
  const kit::Arena arena = scenes::MakeArena(layout);
  for (const scenes::ArenaPoint& start : layout.starts)
    for (float dx = -kStartOffset; dx <= kStartOffset; dx += kStartOffset / 2)
      for (float dz = -kStartOffset; dz <= kStartOffset; dz += kStartOffset / 2) {
        const glm::vec3 eye = start.position + glm::vec3(dx, kEye, dz);
        for (const scenes::ArenaSpawner& sp : layout.spawners)
          for (float lift : {0.2f, kChest, 1.8f})  // feet, chest and head of the monster coming in
            EXPECT_FALSE(arena.LineOfSight(eye, sp.position + glm::vec3(0, lift, 0)))
                << sp.name << " seen from " << eye.x << " " << eye.y << " " << eye.z;
      }
}

INSTANTIATE_TEST_SUITE_P(Depths, ArenaLayoutTest, ::testing::Values(&scenes::DepotLayout(), &scenes::DistrictLayout()),
                         [](const auto& info) { return std::string(info.param->name); });

// The yard keeps its spawners where older saves' levels had them, in sight or not.
TEST(ArenaLayouts, TheYardIsTheFirstSceneAndEveryArenaItsOwnIndexLayoutAndPicture) {
  const game::Catalogue& c = game::Catalogue::Game();
  ASSERT_EQ(c.arenas.size(), 3u);
  std::set<int> indices;
  std::set<std::string> layouts, pictures;
  for (size_t i = 0; i < c.arenas.size(); ++i) {
    const game::ArenaData& a = c.arenas[i];
    EXPECT_EQ(a.sceneIndex, static_cast<int>(i));
    indices.insert(a.sceneIndex);
    layouts.insert(a.layout);
    pictures.insert(a.picture);
    EXPECT_EQ(scenes::ArenaLayoutOfScene(a.sceneIndex).name, a.layout) << "no layout of that name";
    EXPECT_FALSE(a.name.empty());
  }
  EXPECT_EQ(indices.size(), 3u);
  EXPECT_EQ(layouts.size(), 3u);
  EXPECT_EQ(pictures.size(), 3u);
  EXPECT_EQ(scenes::ArenaLayoutOfScene(0).name, "yard");
  // A scene index no arena stands for (a save from elsewhere) plays in the yard.
  EXPECT_EQ(scenes::ArenaLayoutOfScene(-1).name, "yard");
  EXPECT_EQ(scenes::ArenaLayoutOfScene(99).name, "yard");
  EXPECT_EQ(&scenes::ArenaLayoutNamed("nowhere"), &scenes::YardLayout());
  for (const scenes::ArenaLayout* l : scenes::ArenaLayouts()) EXPECT_EQ(l->spawners.size(), 2u) << l->name;
}

}  // namespace
