/*
 * Builds navigation meshes from a small made-up arena and checks what can be asked of them:
 * nearest points, paths, moves and nudges. Arena puts the triangles together from quads, and Mesh
 * builds it once with default settings for the query tests to share. Those tests are mostly tables
 * of cases, with wanted positions worked out from the arena's measures and loosened by a
 * tolerance. Separate tests cover what Build keeps, drops and rejects, and the last one has
 * threads build and prepare the same mesh at once.
 */
#include "kit/navmesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kit {
namespace {

// The arena: a 40x40 floor at y=0 centred on the origin, a 6x6x4 crate in the middle (solid,
// so nobody stands on it; the floor runs on inside it), a ramp climbing to y=2 in one corner,
// and an area-1 platform far away that nothing connects to.
constexpr float kCrate = 3.0f;  // half width
const glm::vec3 kPlatform{95.0f, 0.0f, 0.0f};

// The corners go round the quad, which is cut along a-c into two triangles. Indices start after
// the vertices already there, so a second quad gets 4, 5, 6 and 4, 6, 7. The area goes in twice
// because Build wants one per triangle.
void AddQuad(NavGeometry& g, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, uint8_t area) {
  int base = int(g.vertices.size());
  g.vertices.insert(g.vertices.end(), {a, b, c, d});
  g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  g.areas.insert(g.areas.end(), {area, area});
}

void AddFloor(NavGeometry& g, float x0, float z0, float x1, float z1, float y, uint8_t area) {
  AddQuad(g, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, area);
}

void AddBox(NavGeometry& g, glm::vec3 lo, glm::vec3 hi, uint8_t area) {
  AddFloor(g, lo.x, lo.z, hi.x, hi.z, hi.y, area);
  AddQuad(g, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, area);
  AddQuad(g, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, area);
  AddQuad(g, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, area);
  AddQuad(g, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, area);
}

// Heights on the ramp follow from its ends: it rises 2 over a length of 10, so y = (-z - 8) / 5,
// giving 1 at z = -13, 1.2 at z = -14 and 1.8 at z = -17. The cases below take their wanted
// heights from this.
NavGeometry Arena() {
  NavGeometry g;
  AddFloor(g, -20, -20, 20, 20, 0, kAreaGround);
  AddBox(g, {-kCrate, 0, -kCrate}, {kCrate, 4, kCrate}, kAreaSolid);
  // Ramp: y=0 at z=-8 up to y=2 at z=-18, for x in [8, 16].
  AddQuad(g, {8, 0, -8}, {16, 0, -8}, {16, 2, -18}, {8, 2, -18}, kAreaGround);
  AddFloor(g, kPlatform.x - 5, kPlatform.z - 5, kPlatform.x + 5, kPlatform.z + 5, kPlatform.y, 1);
  // One starting point for each piece that should stay: the floor with its ramp, and the platform.
  // They are points 0 and 1, so one pushed after them is reported as point 2.
  g.reachableFrom = {{-10, 0, -10}, kPlatform};
  return g;
}

const NavMesh& Mesh() {
  static std::unique_ptr<NavMesh> mesh = [] {
    std::string error;
    auto m = NavMesh::Build(Arena(), NavBuildSettings{}, &error);
    EXPECT_NE(m, nullptr) << error;
    return m;
  }();
  return *mesh;
}

// Does the XZ segment a-b touch the crate's footprint? (slab clipping)
bool HitsCrate(glm::vec3 a, glm::vec3 b) {
  // t0 to t1 is the stretch of the segment, as fractions of the way from a to b, that lies within
  // the slabs looked at so far. For (-10, 0) to (10, 0) the x slab gives 7/20 = 0.35 to 13/20 =
  // 0.65, and z, which does not change, leaves that as it is.
  float t0 = 0.0f, t1 = 1.0f;
  const float from[2] = {a.x, a.z}, d[2] = {b.x - a.x, b.z - a.z};
  for (int k = 0; k < 2; ++k) {
    // Along an axis where the segment hardly moves, the division below would blow up. Such a
    // segment is either outside the slab for its whole length or not limited by it.
    if (std::abs(d[k]) < 1e-9f) {
      if (from[k] < -kCrate || from[k] > kCrate) return false;
      continue;
    }
    float ta = (-kCrate - from[k]) / d[k], tb = (kCrate - from[k]) / d[k];
    t0 = std::max(t0, std::min(ta, tb));
    t1 = std::min(t1, std::max(ta, tb));
    // An empty stretch means the segment is not within both slabs at the same time. Equality still
    // counts as a hit, so grazing a corner is touching.
    if (t0 > t1) return false;
  }
  return true;
}

bool InsideCrate(glm::vec3 p) { return std::abs(p.x) < kCrate && std::abs(p.z) < kCrate; }

// The mesh sits within a cell height or two of the real surface.
void ExpectNear(glm::vec3 got, glm::vec3 want, float xz, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, xz) << what;
  EXPECT_NEAR(got.z, want.z, xz) << what;
  EXPECT_NEAR(got.y, want.y, 0.45f) << what;
}

TEST(NavMeshBuild, ArenaBuildsAroundAllOfIt) {
  std::string error;
  auto mesh = NavMesh::Build(Arena(), NavBuildSettings{}, &error);
  ASSERT_NE(mesh, nullptr) << error;
  EXPECT_TRUE(error.empty());
  EXPECT_GT(mesh->PolygonCount(), 0);
  EXPECT_LE(mesh->BoundsMin().x, -20.0f);
  EXPECT_GE(mesh->BoundsMax().x, kPlatform.x + 5.0f);
}

TEST(NavMeshBuild, ReachablePointsDropTheFloorSealedInsideTheCrate) {
  const glm::vec3 in_crate{0, 0.5f, 0};
  NavGeometry geo = Arena();
  // With no points given nothing is dropped, and the floor closed in under the crate stays in the
  // mesh.
  geo.reachableFrom.clear();
  std::string error;
  auto everything = NavMesh::Build(geo, NavBuildSettings{}, &error);
  ASSERT_NE(everything, nullptr) << error;
  auto inside = everything->FindNearest(in_crate, 1, kMaskAll);
  ASSERT_TRUE(inside.has_value()) << "the fixture no longer shows why reachable points exist";
  EXPECT_TRUE(InsideCrate(*inside));

  EXPECT_FALSE(Mesh().FindNearest(in_crate, 1, kMaskAll).has_value());
  EXPECT_LT(Mesh().PolygonCount(), everything->PolygonCount());
  EXPECT_TRUE(Mesh().FindNearest(kPlatform, 1, kMaskAll).has_value()) << "the platform has its own point";

  // Only the floor's point now: the platform goes because no walk from (-10, 0, -10) leads to it,
  // and the ramp stays because it joins the floor.
  geo.reachableFrom = {{-10, 0, -10}};
  auto floor_only = NavMesh::Build(geo, NavBuildSettings{}, &error);
  ASSERT_NE(floor_only, nullptr) << error;
  EXPECT_FALSE(floor_only->FindNearest(kPlatform, 1, kMaskAll).has_value());
  EXPECT_TRUE(floor_only->FindNearest({12, 1, -13}, 1, kMaskAll).has_value()) << "the ramp is walkable from the floor";
}

TEST(NavMeshBuild, TheSameArenaBuiltAgainIsAnEqualIndependentMesh) {
  std::string error;
  auto first = NavMesh::Build(Arena(), NavBuildSettings{}, &error);
  ASSERT_NE(first, nullptr) << error;
  const auto path = first->FindPath({-15, 0, -15}, {15, 0, 15});
  const int polygons = first->PolygonCount();
  auto second = NavMesh::Build(Arena(), NavBuildSettings{}, &error);
  ASSERT_NE(second, nullptr) << error;
  first.reset();  // the second must not share the first's memory
  EXPECT_EQ(second->PolygonCount(), polygons);
  EXPECT_EQ(second->FindPath({-15, 0, -15}, {15, 0, 15}), path);

  NavBuildSettings coarse;
  coarse.agentRadius = 2.0f;  // other settings are another build
  auto wide = NavMesh::Build(Arena(), coarse, &error);
  ASSERT_NE(wide, nullptr) << error;
  // The point is 0.8 from the rim at x = -20. A radius of 2 puts the walkable edge near -18, about
  // 1.2 away and beyond the 0.5 reach, while the default radius leaves floor close enough.
  EXPECT_FALSE(wide->FindNearest({-19.2f, 0, 0}, 0.5f, kMaskAll).has_value()) << "kept 2 m from the rim";
  EXPECT_TRUE(second->FindNearest({-19.2f, 0, 0}, 0.5f, kMaskAll).has_value());
}

struct BadBuild {
  const char* name;
  void (*spoil)(NavGeometry&, NavBuildSettings&);
  const char* error_contains;
};

class NavMeshBuildRejects : public ::testing::TestWithParam<BadBuild> {};

TEST_P(NavMeshBuildRejects, ReturnsNullWithAReason) {
  NavGeometry geo = Arena();
  NavBuildSettings settings;
  GetParam().spoil(geo, settings);
  std::string error;
  EXPECT_EQ(NavMesh::Build(geo, settings, &error), nullptr);
  EXPECT_NE(error.find(GetParam().error_contains), std::string::npos) << error;
  EXPECT_EQ(NavMesh::Build(geo, settings, nullptr), nullptr);  // no error string: still no crash
}

// Some cases hang on exact numbers. An index equal to the vertex count is the first one past the
// end. With cells of 0.01 the arena, 120 wide from x = -20 to 100, would need 12000 of them
// across. VerticesWithoutIndices clears the areas as well, so that the missing triangles are
// reported and not a mismatch of counts.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshBuildRejects,
    ::testing::Values(
        BadBuild{"Empty", [](NavGeometry& g, NavBuildSettings&) { g = {}; }, "no triangles"},
        BadBuild{"NoDetailSampling", [](NavGeometry&, NavBuildSettings& s) { s.detailSampleDistance = 0; },
                 "at least one cell"},
        BadBuild{"VerticesWithoutIndices", [](NavGeometry& g, NavBuildSettings&) { g.indices.clear(); g.areas.clear(); },
                 "no triangles"},
        BadBuild{"IndexCountNotTriangles", [](NavGeometry& g, NavBuildSettings&) { g.indices.pop_back(); },
                 "multiple of 3"},
        BadBuild{"IndexPastEnd",
                 [](NavGeometry& g, NavBuildSettings&) { g.indices[4] = int(g.vertices.size()); },
                 "out of range"},
        BadBuild{"NegativeIndex", [](NavGeometry& g, NavBuildSettings&) { g.indices[0] = -1; }, "out of range"},
        BadBuild{"AreaCountMismatch", [](NavGeometry& g, NavBuildSettings&) { g.areas.pop_back(); },
                 "one area per triangle"},
        BadBuild{"AreaTooLarge", [](NavGeometry& g, NavBuildSettings&) { g.areas[0] = kAreaCount; },
                 "area 16 out of range"},
        BadBuild{"NanVertex",
                 [](NavGeometry& g, NavBuildSettings&) { g.vertices[2].y = std::numeric_limits<float>::quiet_NaN(); },
                 "not finite"},
        BadBuild{"AllSolid",
                 [](NavGeometry& g, NavBuildSettings&) { std::fill(g.areas.begin(), g.areas.end(), kAreaSolid); },
                 "nothing walkable"},
        BadBuild{"OnlyAWall",
                 [](NavGeometry& g, NavBuildSettings&) {
                   g = {};
                   // The quad is marked as ground but stands upright, so it is its slope and not
                   // its area that leaves nothing to walk on.
                   AddQuad(g, {0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0, 5, 0}, kAreaGround);
                 },
                 "nothing walkable"},
        BadBuild{"FloorSmallerThanTheAgent",
                 [](NavGeometry& g, NavBuildSettings&) {
                   g = {};
                   // Erosion takes about half a unit off each side, as the 19.5 edges wanted below
                   // for a floor ending at 20 show, and 0.8 is less than two of those.
                   AddFloor(g, 0, 0, 0.8f, 0.8f, 0, kAreaGround);
                 },
                 "nothing walkable"},
        BadBuild{"ReachablePointOffTheMesh",
                 [](NavGeometry& g, NavBuildSettings&) { g.reachableFrom.push_back({0, 30, 0}); },
                 "reachable point 2 is not on the mesh"},
        BadBuild{"ZeroCellSize", [](NavGeometry&, NavBuildSettings& s) { s.cellSize = 0; }, "cell size"},
        BadBuild{"AgentShorterThanThreeCells", [](NavGeometry&, NavBuildSettings& s) { s.agentHeight = 0.3f; },
                 "agent height"},
        BadBuild{"TooManyCells", [](NavGeometry&, NavBuildSettings& s) { s.cellSize = 0.01f; }, "too wide"},
        BadBuild{"TooManyPolyVerts", [](NavGeometry&, NavBuildSettings& s) { s.maxVertsPerPoly = 7; },
                 "vertices per polygon"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NearestCase {
  const char* name;
  glm::vec3 target;
  float max_distance;
  uint32_t mask;
  std::optional<glm::vec3> want;  // xz within 0.7 (erosion and simplification), y within 0.45
};

class NavMeshNearest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NavMeshNearest, FindsTheClosestPointInReachOrNothing) {
  const NearestCase& c = GetParam();
  std::optional<glm::vec3> got = Mesh().FindNearest(c.target, c.max_distance, c.mask);
  ASSERT_EQ(got.has_value(), c.want.has_value()) << (got ? "found a point" : "found nothing");
  if (!got) return;
  ExpectNear(*got, *c.want, 0.7f, c.name);
  // The reach is a straight-line distance in 3D, so height counts. A point may lie a little off
  // the wanted one, but not farther from the target than was asked for.
  EXPECT_LE(std::sqrt((got->x - c.target.x) * (got->x - c.target.x) +
                      (got->y - c.target.y) * (got->y - c.target.y) +
                      (got->z - c.target.z) * (got->z - c.target.z)),
            c.max_distance);
}

// Wanted edges sit at 19.5, half a unit in from the floor's end at 20. In
// BesideTheRampOverTheFloor the ramp point is 1.3 across and 0.4 down, about 1.36 away and inside
// the reach of 1.5. TooHighAbove is 10 over the floor with a reach of 5. No triangle has area 3,
// so that mask finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshNearest,
    ::testing::Values(
        NearestCase{"AboveTheFloor", {5, 3, 5}, 5, kMaskGround, glm::vec3(5, 0, 5)},
        NearestCase{"BesideTheFloorEdge", {21, 0, 10}, 3, kMaskGround, glm::vec3(19.5f, 0, 10)},
        NearestCase{"TooHighAbove", {5, 10, 5}, 5, kMaskGround, std::nullopt},
        // The search box around this target overlaps the floor's corner, but the corner is
        // about 2.9 away: farther than asked.
        NearestCase{"OnlyTheBoxCornerReaches", {21, 1.5f, 21}, 2.2f, kMaskGround, std::nullopt},
        NearestCase{"CornerInReach", {21, 1.5f, 21}, 4, kMaskGround, glm::vec3(19.5f, 0, 19.5f)},
        NearestCase{"MaskWithoutTheArea", {5, 1, 5}, 5, 1u << 3, std::nullopt},
        NearestCase{"EmptyMask", {5, 1, 5}, 5, 0, std::nullopt},
        NearestCase{"PlatformIsNotGround", kPlatform + glm::vec3(0, 1, 0), 5, kMaskGround, std::nullopt},
        NearestCase{"PlatformByItsArea", kPlatform + glm::vec3(0, 1, 0), 5, 1u << 1, kPlatform},
        NearestCase{"PlatformWithAllAreas", kPlatform + glm::vec3(0, 1, 0), 5, kMaskAll, kPlatform},
        // Solid crate top: the closest ground is the floor beside the crate, out of reach.
        NearestCase{"OnTheSolidCrate", {0, 4.5f, 0}, 3, kMaskGround, std::nullopt},
        // The floor right under this target is 1.8 down; the ramp's edge beside it is nearer.
        NearestCase{"BesideTheRampOverTheFloor", {7.5f, 2, -16}, 1.5f, kMaskGround, glm::vec3(8.8f, 1.6f, -16)},
        NearestCase{"OnTheRamp", {12, 3, -13}, 3, kMaskGround, glm::vec3(12, 1, -13)},
        NearestCase{"NegativeDistance", {5, 0, 5}, -1, kMaskGround, std::nullopt},
        NearestCase{"NanTarget", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, 5, kMaskGround, std::nullopt},
        // Huge numbers must neither crash nor wrap around onto the mesh.
        NearestCase{"FarAwayHugeReach", {1e30f, 0, 0}, 1e30f, kMaskGround, std::nullopt},
        NearestCase{"InfiniteReach", {5, 3, 5}, std::numeric_limits<float>::infinity(), kMaskGround,
                    glm::vec3(5, 0, 5)}),
    [](const auto& info) { return std::string(info.param.name); });

struct PathCase {
  const char* name;
  glm::vec3 from, to;
};

class NavMeshPathAround : public ::testing::TestWithParam<PathCase> {};

TEST_P(NavMeshPathAround, AvoidsTheCrateAndEndsAtTheGoal) {
  const PathCase& c = GetParam();
  std::vector<glm::vec3> path;
  ASSERT_EQ(Mesh().FindPath(c.from, c.to, path), PathStatus::kComplete);
  ASSERT_GE(path.size(), 3u) << "a straight line would cross the crate";
  // The ends are put onto the surface: a start given at y = 1.5 must come back at height 0.
  ExpectNear(path.front(), {c.from.x, 0, c.from.z}, 0.05f, "start");
  ExpectNear(path.back(), c.to, 0.05f, "goal");
  // Corners clear of the crate are not enough, since a leg between two of them could still cut
  // through it, so each leg is tested against the crate's real sides.
  for (size_t i = 1; i < path.size(); ++i)
    EXPECT_FALSE(HitsCrate(path[i - 1], path[i]))
        << "segment " << i << " (" << path[i - 1].x << "," << path[i - 1].z << ") -> (" << path[i].x << ","
        << path[i].z << ")";
  EXPECT_EQ(Mesh().FindPath(c.from, c.to), path);
}

INSTANTIATE_TEST_SUITE_P(Cases, NavMeshPathAround,
                         ::testing::Values(PathCase{"AcrossX", {-10, 0, 0}, {10, 0, 0}},
                                           PathCase{"AcrossZSlightlyOff", {0.5f, 0, -10}, {-0.5f, 0, 10}},
                                           PathCase{"HuggingTheCrate", {-4.5f, 0, -2}, {4.5f, 0, 2}},
                                           PathCase{"StartGivenAboveTheFloor", {-10, 1.5f, 1}, {10, 0, -1}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshPath, UpTheRampFollowsTheSurface) {
  std::vector<glm::vec3> path;
  ASSERT_EQ(Mesh().FindPath({12, 0, 0}, {12, 2, -17}, path), PathStatus::kComplete);
  // The goal was asked for at y = 2, but the path ends on the ramp's surface: (17 - 8) / 5 = 1.8.
  ExpectNear(path.back(), {12, 1.8f, -17}, 0.05f, "top of the ramp");
}

struct NoPathCase {
  const char* name;
  glm::vec3 from, to;
  uint32_t mask;
};

class NavMeshNoPath : public ::testing::TestWithParam<NoPathCase> {};

TEST_P(NavMeshNoPath, IsEmpty) {
  const NoPathCase& c = GetParam();
  std::vector<glm::vec3> path{{1, 2, 3}};  // stale content must go
  EXPECT_EQ(Mesh().FindPath(c.from, c.to, path, c.mask), PathStatus::kNone);
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(Mesh().FindPath(c.from, c.to, c.mask).empty());
}

// Each case has an end with no usable mesh near it. GoalOnAnExcludedArea gives nothing at all
// because the mask rules out the platform; with the platform allowed, the next test gets a partial
// path towards the same place.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshNoPath,
    ::testing::Values(NoPathCase{"StartHighInTheAir", {0, 50, -10}, {10, 0, 0}, kMaskAll},
                      NoPathCase{"GoalFarOutside", {-10, 0, 0}, {500, 0, 0}, kMaskAll},
                      NoPathCase{"StartInsideTheCrate", {0, 0, 0}, {10, 0, 0}, kMaskAll},
                      NoPathCase{"GoalOnAnExcludedArea", {-10, 0, 0}, kPlatform, kMaskGround},
                      NoPathCase{"NanStart", {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {10, 0, 0}, kMaskAll},
                      NoPathCase{"HugeGoal", {-10, 0, 0}, {3e38f, 0, -3e38f}, kMaskAll}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshPath, UnreachableGoalGivesAPartialPathOnTheStartSide) {
  std::vector<glm::vec3> path;
  ASSERT_EQ(Mesh().FindPath({-10, 0, 0}, kPlatform, path), PathStatus::kPartial);
  ASSERT_FALSE(path.empty());
  ExpectNear(path.front(), {-10, 0, 0}, 0.05f, "start");
  // The floor ends at x = 20 and its walkable part near 19.5, so the last point has to fall
  // between 18 and 20.
  EXPECT_LT(path.back().x, 20.0f) << "a partial path stays on the floor it starts on";
  EXPECT_GT(path.back().x, 18.0f) << "and gets as close to the goal as it can";
}

struct MoveCase {
  const char* name;
  glm::vec3 from, to;
  glm::vec3 want;  // xz within 0.4, y within 0.45
};

class NavMeshMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(NavMeshMove, StaysOnTheWalkableSurface) {
  const MoveCase& c = GetParam();
  glm::vec3 got = Mesh().MoveAlong(c.from, c.to);
  ExpectNear(got, c.want, 0.4f, c.name);
  EXPECT_FALSE(InsideCrate(got));
  // A nudge ends where a move does, open ground or not (and twice, once the ground is known).
  for (int pass = 0; pass < 2; ++pass) {
    got = Mesh().Nudge(c.from, c.to);
    ExpectNear(got, c.want, 0.4f, c.name);
    EXPECT_FALSE(InsideCrate(got));
  }
}

TEST(NavMeshMove, SmallNudgesNeverCarryAWalkerPastTheEdges) {
  struct Walk {
    glm::vec3 from, step;
    glm::vec3 want;
  };
  // A hundred steps of 0.05 cover 5 units if nothing is in the way. The first walk would reach x =
  // -3 but stops near -3.6, short of the crate's side; the second is held near 19.5 while z goes
  // on from 5 to about 6; the third gets to z = -14, where the ramp is 1.2 high.
  const Walk walks[] = {
      {{-8, 0, 0.3f}, {0.05f, 0, 0}, {-3.6f, 0, 0.3f}},     // into the crate's side
      {{15, 0, 5}, {0.05f, 0, 0.01f}, {19.5f, 0, 6.2f}},   // off the floor's edge
      {{12, 0, -9}, {0, 0, -0.05f}, {12, 1.2f, -14}},      // up the ramp, 100 steps
  };
  for (const Walk& w : walks) {
    glm::vec3 p = w.from;
    // Each result is the next start, so small errors that a single move would hide add up here.
    // The step has no height of its own, so any climb comes from the surface.
    for (int i = 0; i < 100; ++i) p = Mesh().Nudge(p, p + w.step);
    EXPECT_NEAR(p.x, w.want.x, 0.4f);
    EXPECT_NEAR(p.z, w.want.z, 0.4f);
    EXPECT_NEAR(p.y, w.want.y, 0.45f);
    EXPECT_FALSE(InsideCrate(p));
  }
}

// A blocked move keeps the part that runs along the obstacle: in AtAnAngleSlidesAlongTheSide x
// stops near -3.6 while z goes on to 1. UpTheRampTakesItsHeight asks for y = 0 and gets the ramp's
// 1.2. When the start is not near the mesh, or the goal is not a number, the start is what comes
// back.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavMeshMove,
    ::testing::Values(
        MoveCase{"OpenFloor", {-10, 0, -10}, {-9, 0, -9}, {-9, 0, -9}},
        MoveCase{"StartAboveTheFloorLandsOnIt", {-10, 1.5f, 10}, {-9, 1.5f, 10}, {-9, 0, 10}},
        MoveCase{"StraightIntoTheCrateStopsAtItsSide", {-6, 0, 0}, {0, 0, 0}, {-3.6f, 0, 0}},
        MoveCase{"AtAnAngleSlidesAlongTheSide", {-5, 0, -1}, {-2, 0, 1}, {-3.6f, 0, 1}},
        MoveCase{"OffTheFloorEdgeStopsAtIt", {18, 0, 5}, {25, 0, 5}, {19.5f, 0, 5}},
        MoveCase{"UpTheRampTakesItsHeight", {12, 0, -9}, {12, 0, -14}, {12, 1.2f, -14}},
        MoveCase{"TowardsAHugeGoalStopsAtTheEdge", {-10, 0, -10}, {3e38f, 0, -10}, {19.5f, 0, -10}},
        MoveCase{"NotNearTheMeshStaysPut", {0, 50, -10}, {1, 50, -10}, {0, 50, -10}},
        MoveCase{"NanGoalStaysPut", {-10, 0, -10}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {-10, 0, -10}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavMeshMove, ExcludedAreaDoesNotCarryTheWalker) {
  glm::vec3 on_platform = kPlatform + glm::vec3(-2, 0, 0);
  glm::vec3 got = Mesh().MoveAlong(on_platform, on_platform + glm::vec3(2, 0, 0), kMaskGround);
  // Exactly the start, with no snapping: when the mask excludes the ground underfoot there is no
  // surface to move on.
  EXPECT_EQ(got, on_platform);
  got = Mesh().MoveAlong(on_platform, on_platform + glm::vec3(2, 0, 0), 1u << 1);
  EXPECT_NEAR(got.x, kPlatform.x, 0.05f);
}

// The level scene's build and the worker-thread prebuild (Prepare) meet in the process-wide
// cache of built meshes; here several threads build while others prepare, and more builds
// than the cache keeps push its finished entries out meanwhile.
TEST(NavMeshThreads, BuildsRacingPreparesGiveEqualMeshes) {
  NavBuildSettings settings;
  settings.agentMaxClimb = 0.4375f;  // a build no other test asks for, so nothing is kept yet
  auto variant = [&](int k) {
    NavBuildSettings v = settings;
    // k + 1 keeps every variant apart from the base settings: the climbs run from 0.4475 to
    // 0.4875.
    v.agentMaxClimb += 0.01f * float(k + 1);
    return v;
  };
  constexpr int kBuilders = 4, kVariants = 5;
  const NavGeometry geo = Arena();
  std::atomic<bool> go{false};
  // Sized before any thread starts and not resized after, so each builder can write its own slot
  // without a lock.
  std::vector<std::unique_ptr<NavMesh>> meshes(kBuilders);
  std::vector<std::string> errors(kBuilders);
  std::vector<std::thread> threads;
  // Holds the threads back until they have all been made, so that their work overlaps; otherwise
  // the first could finish before the last exists.
  auto waitForGo = [&] {
    while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
  };
  threads.emplace_back([&] {
    waitForGo();
    NavMesh::Prepare(geo, settings);
    for (int k = 0; k < kVariants; ++k) NavMesh::Prepare(geo, variant(k));
  });
  for (int i = 0; i < kBuilders; ++i)
    threads.emplace_back([&, i] {
      waitForGo();
      // Odd builders come to the shared build through Prepare first and even ones go straight to
      // Build, so both ways in are raced.
      if (i % 2) NavMesh::Prepare(geo, settings);
      meshes[i] = NavMesh::Build(geo, settings, &errors[i]);
    });
  go.store(true, std::memory_order_release);
  std::string error;
  auto mine = NavMesh::Build(geo, settings, &error);
  // Joined before any ASSERT can return: the slots are finished by then, and destroying a thread
  // that is still joinable would end the process.
  for (auto& t : threads) t.join();

  ASSERT_NE(mine, nullptr) << error;
  const auto path = mine->FindPath({-15, 0, -15}, {15, 0, 15});
  ASSERT_FALSE(path.empty());
  for (int i = 0; i < kBuilders; ++i) {
    ASSERT_NE(meshes[i], nullptr) << "builder " << i << ": " << errors[i];
    EXPECT_EQ(meshes[i]->PolygonCount(), mine->PolygonCount()) << "builder " << i;
    EXPECT_EQ(meshes[i]->FindPath({-15, 0, -15}, {15, 0, 15}), path) << "builder " << i;
  }
  for (int k = 0; k < kVariants; ++k) {
    auto other = NavMesh::Build(geo, variant(k), &error);
    EXPECT_NE(other, nullptr) << "variant " << k << ": " << error;
  }
}

}  // namespace
}  // namespace kit
