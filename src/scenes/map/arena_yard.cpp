// The yard: a 60 x 60 yard walled in, y up; the player starts in the south, the monsters come
// from the north. The first arena (scene 0), where every save began.
#include "scenes/map/arena_layout.h"

namespace scenes {
namespace {

struct Box {
  glm::vec3 min, max;
  const char* name;
};

constexpr Box kGround{{-30, -0.5f, -30}, {30, 0, 30}, "Ground"};
constexpr float kRimHeight = 4.0f, kRimThickness = 1.0f;
constexpr Box kObstacles[] = {
    {{-12, 0, -1}, {-3, 3, 1}, "BarrierWest"},
    {{3, 0, -1}, {12, 3, 1}, "BarrierEast"},
    {{-20, 0, 8}, {-16, 2, 12}, "CrateStackA"},
    {{16, 0, 10}, {19, 2, 13}, "CrateStackB"},
    {{-2, 0, 14}, {2, 2.5f, 16}, "Container"},
    {{-22, 0, -16}, {-18, 1.5f, -12}, "SandbagsWest"},
};
// A raised deck reached by the edge climb on its west side.
constexpr Box kDeck{{18, 0, -12}, {26, 1.2f, -4}, "Deck"};
constexpr glm::vec3 kDeckTop{22, 1.2f, -8};

void Build(kit::Arena& arena) {
  arena.AddFloor(kGround.min, kGround.max, kGround.name);
  arena.AddRimWalls(kGround.min, kGround.max, kRimHeight, kRimThickness);
  for (const Box& b : kObstacles) arena.AddSolid(b.min, b.max, b.name);
  arena.AddFloor(kDeck.min, kDeck.max, kDeck.name);
}

ArenaLayout Make() {
  ArenaLayout l;
  l.name = "yard";
  l.build = Build;
  l.starts = {{{-8, 0, -22}, 10}, {{0, 0, -24}, 0}, {{8, 0, -22}, -10}};
  l.spawners = {{"EnemySpawner-0", {-18, 0, 22}, 1.0f}, {"EnemySpawner-1", {18, 0, 22}, 1.0f}};
  l.tops = {kDeckTop};
  l.crates = {{-24, 0, -20}, {24, 0, -20}, {0, 0, -10}};
  // The foot at the deck's west face; walking through the yard's east side arms it.
  l.climb = ArenaClimb{{16.0f, -0.5f, -11}, {17.9f, 1.0f, -5}, {19.5f, 1.2f, -8}, {8, -0.5f, -14}, {14, 1.0f, -8}};
  l.look.pictureFrom = {-12.f, 6.f, 27.f};
  l.look.pictureAt = {2.f, 0.f, 8.f};
  return l;
}

}  // namespace

const ArenaLayout& YardLayout() {
  static const ArenaLayout layout = Make();
  return layout;
}

}  // namespace scenes
