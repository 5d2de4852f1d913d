// Ramps: a wedge under a sloped top that walkers climb, and that stops shots and sight only
// under its slope.
#include <gtest/gtest.h>

#include <string>

#include "kit/arena.h"
#include "kit/navmesh.h"

namespace kit {
namespace {

// A floor, a deck 2 m up at its north end, and a ramp climbing north from the floor to it.
Arena RampToDeck(Rise rise = Rise::kNorth) {
  Arena a;
  a.AddFloor({-10, -0.5f, -10}, {10, 0, 10}, "Ground");
  a.AddFloor({-3, 0, 4}, {3, 2, 10}, "Deck");
  a.AddRamp({-3, 0, -4}, {3, 2, 4}, rise, "Ramp");
  return a;
}

TEST(ArenaRamp, ShotsAndSightPassAboveTheSlopeAndStopUnderIt) {
  const Arena a = RampToDeck();
  struct Case {
    const char* name;
    glm::vec3 from, to;
    bool seen;
  };
  const Case cases[] = {
      // Across the ramp at 1.2 m: over its low half (top under 1 m), into its high half.
      {"over the low end", {-8, 1.2f, -2}, {8, 1.2f, -2}, true},
      {"into the high end", {-8, 1.2f, 2}, {8, 1.2f, 2}, false},
      // Along the slope, 0.3 m above it all the way: clear; 0.3 m below the top: blocked.
      {"just above the slope", {0, 0.3f, -4}, {0, 2.3f, 4}, true},
      {"under the slope", {0, 0.2f, -1}, {0, 1.2f, 3}, false},
      // Down onto the slope from above: stopped at the top, not at the box's.
      {"onto the top", {0, 5, 0}, {0, 0.5f, 0}, false},
      {"beside the ramp", {4, 1, -8}, {4, 1, 8}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(a.LineOfSight(c.from, c.to), c.seen) << c.name;
  // A shot straight down meets the top at its height there: 1 m at the ramp's middle.
  auto hit = a.Raycast({0, 5, 0}, {0, -1, 0}, 10);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->distance, 4.0f, 1e-4f);
  EXPECT_EQ(a.Boxes()[static_cast<size_t>(hit->box)].name, "Ramp");
}

TEST(ArenaRamp, EachWayOfClimbingTopsOutAtItsOwnEnd) {
  struct Case {
    Rise rise;
    glm::vec3 low, high;  // points 0.2 m inside the low and the high end of an 8 x 8 ramp, 3 m up
  };
  const Case cases[] = {
      {Rise::kNorth, {0, 3, -3.8f}, {0, 3, 3.8f}},
      {Rise::kSouth, {0, 3, 3.8f}, {0, 3, -3.8f}},
      {Rise::kEast, {-3.8f, 3, 0}, {3.8f, 3, 0}},
      {Rise::kWest, {3.8f, 3, 0}, {-3.8f, 3, 0}},
  };
  for (const Case& c : cases) {
    Arena a;
    ASSERT_TRUE(a.AddRamp({-4, 0, -4}, {4, 2, 4}, c.rise));
    const auto low = a.Raycast(c.low, {0, -1, 0}, 10), high = a.Raycast(c.high, {0, -1, 0}, 10);
    ASSERT_TRUE(low && high);
    EXPECT_NEAR(3 - low->distance, 0.05f, 0.01f) << static_cast<int>(c.rise);
    EXPECT_NEAR(3 - high->distance, 1.95f, 0.01f) << static_cast<int>(c.rise);
  }
  Arena a;
  EXPECT_FALSE(a.AddRamp({-3, 0, -4}, {3, 2, 4}, Rise::kNone)) << "a ramp climbs some way";
  EXPECT_TRUE(a.Boxes().empty());
}

TEST(ArenaRamp, WalkersGoUpTheRampOntoTheDeckAndNotThroughItsHighEnd) {
  const Arena a = RampToDeck();
  std::string error;
  NavBuildSettings s;
  s.cellSize = 0.4f;
  auto mesh = NavMesh::Build(a.ToNavGeometry({{0, 0, -8}, {0, 2, 7}}), s, &error);
  ASSERT_NE(mesh, nullptr) << error;
  std::vector<glm::vec3> corners;
  ASSERT_EQ(mesh->FindPath({0, 0, -8}, {0, 2, 7}, corners, kMaskGround), PathStatus::kComplete);
  EXPECT_NEAR(corners.back().y, 2.f, 0.3f);
  // Halfway up the slope the walker stands at the slope's height.
  const auto mid = mesh->FindNearest({0, 3, 0}, 5, kMaskGround);
  ASSERT_TRUE(mid.has_value());
  EXPECT_NEAR(mid->y, 1.f, 0.3f);
  // From the floor beside the deck's foot the way up goes round by the ramp's low half, where
  // its side is low enough to step onto.
  ASSERT_EQ(mesh->FindPath({6, 0, 3}, {0, 2, 7}, corners, kMaskGround), PathStatus::kComplete);
  bool byTheFoot = false;
  for (const glm::vec3& c : corners) byTheFoot = byTheFoot || c.z < -1.5f;
  EXPECT_TRUE(byTheFoot) << "climbed the ramp's side at its high end";
}

}  // namespace
}  // namespace kit
