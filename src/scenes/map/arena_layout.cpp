#include "scenes/map/arena_layout.h"

#include "game/data/catalogue.h"

namespace scenes {

std::vector<const ArenaLayout*> ArenaLayouts() { return {&YardLayout(), &DepotLayout(), &DistrictLayout()}; }

const ArenaLayout& ArenaLayoutNamed(std::string_view name) {
  for (const ArenaLayout* l : ArenaLayouts())
    if (l->name == name) return *l;
  return YardLayout();
}

const ArenaLayout& ArenaLayoutOfScene(int sceneIndex) {
  return ArenaLayoutNamed(game::Catalogue::Current().ArenaOf(sceneIndex).layout);
}

kit::Arena MakeArena(const ArenaLayout& layout) {
  kit::Arena arena;
  if (layout.build) layout.build(arena);
  return arena;
}

std::vector<glm::vec3> ReachablePoints(const ArenaLayout& layout) {
  std::vector<glm::vec3> reachable;
  for (const ArenaPoint& p : layout.starts) reachable.push_back(p.position);
  for (const ArenaSpawner& sp : layout.spawners) reachable.push_back(sp.position);
  reachable.insert(reachable.end(), layout.tops.begin(), layout.tops.end());
  return reachable;
}

// A 0.4 m voxel: fine enough for 1 m monsters between crates, and a third of the build time
// of the kit's default, which every level start would otherwise wait for.
kit::NavBuildSettings ArenaNavSettings() {
  kit::NavBuildSettings s;
  s.cellSize = 0.4f;
  s.monotoneRegions = true;
  return s;
}

}  // namespace scenes
