#pragma once
// The arenas "Map" is played in: each layout is its boxes (floors, ramps, walls, props), the
// player's starts, the monsters' spawners, and its light. The catalogue's arenas table names a
// layout per scene index (game/data/catalogue.h); each layout lives in a file of its own
// (arena_yard.cpp, arena_depot.cpp, arena_district.cpp). The 3D view draws a box by its name
// ("Crate", "Shelf", "House", ...: window/world_view.cpp).
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "kit/arena.h"
#include "kit/navmesh.h"

namespace scenes {

struct ArenaPoint {
  glm::vec3 position;
  float yaw;
};

struct ArenaSpawner {
  const char* name;
  glm::vec3 position;
  float spawnDelay;
};

// A box the player climbs by walking into it once another box has armed the climb.
struct ArenaClimb {
  glm::vec3 footMin, footMax;  // at the ledge's foot
  glm::vec3 to;                // where the climb ends, on top
  glm::vec3 armMin, armMax;    // walking here arms it
};

// A light of the arena: it lights what is near it and its bulb glows.
struct ArenaLamp {
  glm::vec3 at;
  glm::vec3 colour;
  float radius;
  bool hanging = false;  // from the roof on a cable (else the head of a street light's post)
};

enum class GroundLook { kGrass, kConcrete, kPaving };

struct ArenaLook {
  glm::vec3 sky{0.33f, 0.42f, 0.52f};  // also the fog's colour
  float fog = 0.012f;
  glm::vec3 daylight{1.f};  // how much of the sun and the sky reaches in
  GroundLook ground = GroundLook::kGrass;
  std::vector<ArenaLamp> lamps;
  // The chooser's picture of the arena is taken from here, looking at `pictureAt`.
  glm::vec3 pictureFrom{0.f, 8.f, -20.f}, pictureAt{0.f, 0.f, 0.f};
};

struct ArenaLayout {
  std::string_view name;  // the catalogue's layout name
  void (*build)(kit::Arena&) = nullptr;
  std::vector<ArenaPoint> starts;      // the player's spawn points
  std::vector<ArenaSpawner> spawners;  // one per entry of a wave's counts
  std::vector<glm::vec3> tops;         // raised floors walkers must reach (decks, walkways)
  std::vector<glm::vec3> crates;       // supply crates of ammunition, on the floor, off the paths
  std::optional<ArenaClimb> climb;
  ArenaLook look;
};

const ArenaLayout& YardLayout();
const ArenaLayout& DepotLayout();
const ArenaLayout& DistrictLayout();

// Every layout, the yard first.
std::vector<const ArenaLayout*> ArenaLayouts();
// The layout of that name; the yard for a name no layout has.
const ArenaLayout& ArenaLayoutNamed(std::string_view name);
// The layout of the arena the catalogue gives the scene index.
const ArenaLayout& ArenaLayoutOfScene(int sceneIndex);

// The arena's boxes, and the points every part of its walkable surface is reached from.
kit::Arena MakeArena(const ArenaLayout& layout);
std::vector<glm::vec3> ReachablePoints(const ArenaLayout& layout);
// The settings every arena's navigation mesh is built with.
kit::NavBuildSettings ArenaNavSettings();

// Beside the level's NavWorld: which layout it was built from (its light, for the 3D view).
class ArenaInPlay : public engine::Component {
 public:
  const ArenaLayout* layout = nullptr;
};

}  // namespace scenes
