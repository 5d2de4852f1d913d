// The depot: a storehouse under a roof with skylights. The player starts at the loading bay in
// the south; a hall of shelving with a raised walkway down its middle, reached by a ramp at
// each end; behind the back wall, store rooms joined by a corridor, where the monsters come in.
#include <string>

#include "scenes/map/arena_layout.h"

namespace scenes {
namespace {

struct Box {
  glm::vec3 min, max;
  const char* name;
};

constexpr Box kGround{{-30, -0.5f, -24}, {30, 0, 24}, "Ground"};
constexpr float kRimHeight = 7.0f, kRimThickness = 1.0f;

// Strips of roof with skylights between them.
constexpr float kRoofY = 7.0f, kRoofThickness = 0.4f;
constexpr float kRoofStrips[][2] = {{-24, -18}, {-15, -8}, {-5, 2}, {5, 12}, {15, 24}};

constexpr Box kSolids[] = {
    // The back wall, with a doorway at each side and one in the middle.
    {{-29, 0, 9}, {-14, 7, 10}, "WallBackWest"},
    {{-10, 0, 9}, {-2, 7, 10}, "WallBackMidWest"},
    {{2, 0, 9}, {10, 7, 10}, "WallBackMidEast"},
    {{14, 0, 9}, {29, 7, 10}, "WallBackEast"},
    // The store rooms behind it, parted by a wall that leaves a corridor along the back wall.
    {{-0.5f, 0, 13}, {0.5f, 7, 23}, "WallRooms"},
    // Shelving in the hall: two rows each side, aisles between.
    {{-25, 0, -14}, {-23.8f, 4, 5}, "ShelfWestOuter"},
    {{-18, 0, -14}, {-16.8f, 4, 5}, "ShelfWestInner"},
    {{16.8f, 0, -14}, {18, 4, 5}, "ShelfEastInner"},
    {{23.8f, 0, -14}, {25, 4, 5}, "ShelfEastOuter"},
    // The store rooms' own shelves and goods.
    {{-28, 0, 20.5f}, {-15, 3, 22}, "ShelfBackWest"},
    {{15, 0, 20.5f}, {28, 3, 22}, "ShelfBackEast"},
    {{-12, 0, 15}, {-8, 2, 18}, "CrateStackRoom"},
    {{8, 0, 15}, {11, 2.5f, 21}, "ContainerRoom"},
    // Goods on the hall floor.
    {{-11, 0, -9}, {-7, 2, -5}, "CrateStackHall"},
    {{7, 0, 1}, {10, 2, 4}, "CrateStackBay"},
    {{8, 0, -16}, {14, 2.5f, -13.5f}, "ContainerBay"},
    {{-14, 0, -21}, {-10, 1.5f, -19}, "SandbagsBay"},
};

// The walkway down the hall's middle, on posts, with a ramp up at each end.
constexpr float kWalkwayTop = 2.6f;
constexpr Box kWalkway{{-1.5f, kWalkwayTop - 0.35f, -10}, {1.5f, kWalkwayTop, 4}, "Walkway"};
constexpr Box kRampSouth{{-1.5f, 0, -18}, {1.5f, kWalkwayTop, -10}, "RampSouth"};  // climbs north
constexpr Box kRampNorth{{-1.5f, 0, 4}, {1.5f, kWalkwayTop, 9}, "RampNorth"};      // climbs south
constexpr float kPostZ[] = {-9.5f, -3, 3.5f};

void Build(kit::Arena& arena) {
  arena.AddFloor(kGround.min, kGround.max, kGround.name);
  arena.AddRimWalls(kGround.min, kGround.max, kRimHeight, kRimThickness);
  int strip = 0;
  for (const auto& z : kRoofStrips)
    arena.AddSolid({kGround.min.x, kRoofY, z[0]}, {kGround.max.x, kRoofY + kRoofThickness, z[1]},
                   "Roof-" + std::to_string(strip++));
  for (const Box& b : kSolids) arena.AddSolid(b.min, b.max, b.name);
  arena.AddFloor(kWalkway.min, kWalkway.max, kWalkway.name);
  arena.AddRamp(kRampSouth.min, kRampSouth.max, kit::Rise::kNorth, kRampSouth.name);
  arena.AddRamp(kRampNorth.min, kRampNorth.max, kit::Rise::kSouth, kRampNorth.name);
  // Rails along the walkway's sides, and the posts it stands on.
  arena.AddSolid({-1.6f, kWalkwayTop, -10}, {-1.45f, kWalkwayTop + 1, 4}, "RailWest");
  arena.AddSolid({1.45f, kWalkwayTop, -10}, {1.6f, kWalkwayTop + 1, 4}, "RailEast");
  for (float z : kPostZ)
    for (float x : {-1.2f, 1.2f})
      arena.AddSolid({x - 0.15f, 0, z - 0.15f}, {x + 0.15f, kWalkway.min.y, z + 0.15f}, "Post");
}

ArenaLayout Make() {
  ArenaLayout l;
  l.name = "depot";
  l.build = Build;
  l.starts = {{{-6, 0, -20}, 10}, {{0, 0, -21.5f}, 0}, {{6, 0, -20}, -10}};
  l.spawners = {{"EnemySpawner-0", {-24, 0, 16}, 1.0f}, {"EnemySpawner-1", {24, 0, 16}, 1.0f}};
  l.tops = {{0, kWalkwayTop, -3}};
  l.crates = {{-20, 0, -18}, {20, 0, -18}, {5, 0, -6}};
  ArenaLook& look = l.look;
  look.sky = {0.13f, 0.125f, 0.12f};
  look.fog = 0.022f;
  look.daylight = {0.5f, 0.5f, 0.53f};
  look.ground = GroundLook::kConcrete;
  const glm::vec3 warm = glm::vec3(1.f, 0.84f, 0.6f) * 1.5f;
  for (glm::vec3 at : {glm::vec3{-20.9f, 5.6f, -8}, glm::vec3{-20.9f, 5.6f, 2}, glm::vec3{20.9f, 5.6f, -8},
                       glm::vec3{20.9f, 5.6f, 2}, glm::vec3{-8, 5.6f, -14}, glm::vec3{8, 5.6f, -6},
                       glm::vec3{0, 5.8f, -21}, glm::vec3{-20, 5.6f, 16}, glm::vec3{20, 5.6f, 16}, glm::vec3{0, 5.6f, 11.5f}})
    look.lamps.push_back({at, warm, 11.f, true});
  look.pictureFrom = {-13.f, 5.2f, -21.f};
  look.pictureAt = {1.f, 1.2f, -2.f};
  return l;
}

}  // namespace

const ArenaLayout& DepotLayout() {
  static const ArenaLayout layout = Make();
  return layout;
}

}  // namespace scenes
