#pragma once
// An arena made of axis-aligned boxes: floors to walk on, walls and obstacles that block
// walking and sight. It turns itself into triangles for the navigation mesh and answers the
// ray queries that shots and line of sight need.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "kit/navmesh.h"

namespace kit {

enum class BoxKind {
  kFloor,  // its top is walkable ground
  kSolid,  // walls and obstacles: nothing stands on them, nothing sees or walks through them
};

// Which way a ramp's top climbs, from min.y at one end of its box to max.y at the other.
enum class Rise : uint8_t { kNone, kEast /* +x */, kWest, kNorth /* +z */, kSouth };

struct ArenaBox {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};
  BoxKind kind = BoxKind::kSolid;
  std::string name;
  Rise rise = Rise::kNone;  // a ramp: the wedge under a sloped top, walkable like a floor
};

// Entry distance of the ray origin + t * dir (dir of length 1) into the box, in [0, maxDistance];
// 0 when the origin is inside. Nothing when it misses or enters farther away.
std::optional<float> RayBox(glm::vec3 origin, glm::vec3 dir, glm::vec3 lo, glm::vec3 hi,
                            float maxDistance);

// Same for an upright capsule standing on `base`: total height `height`, radius `radius`.
std::optional<float> RayCapsule(glm::vec3 origin, glm::vec3 dir, glm::vec3 base, float height,
                                float radius, float maxDistance);

struct RayHit {
  float distance = 0.0f;
  int box = -1;  // index into Boxes()
};

class Arena {
 public:
  // Boxes with min > max on any axis are rejected (false) and not added.
  bool AddFloor(glm::vec3 min, glm::vec3 max, std::string name = "Floor");
  bool AddSolid(glm::vec3 min, glm::vec3 max, std::string name = "Wall");
  // A wedge filling the box under a top that climbs towards `rise` (not kNone) from min.y to
  // max.y: walked on like a floor, blocking shots and sight under its slope.
  bool AddRamp(glm::vec3 min, glm::vec3 max, Rise rise, std::string name = "Ramp");
  // Four walls of the given height and thickness standing on the rectangle's rim, inside it.
  void AddRimWalls(glm::vec3 min, glm::vec3 max, float height, float thickness);

  const std::vector<ArenaBox>& Boxes() const { return boxes_; }

  // Triangles of every box face: floor tops are ground, everything else is solid.
  // `reachableFrom` goes to the mesh so surface sealed inside obstacles is dropped.
  NavGeometry ToNavGeometry(const std::vector<glm::vec3>& reachableFrom = {}) const;

  // Nearest box the ray enters within maxDistance (dir need not be of length 1).
  std::optional<RayHit> Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance) const;
  // No box between the two points.
  bool LineOfSight(glm::vec3 a, glm::vec3 b) const;
  // Inside a solid box (on its surface counts as outside).
  bool InsideSolid(glm::vec3 p) const;

 private:
  bool Add(glm::vec3 min, glm::vec3 max, BoxKind kind, std::string name, Rise rise = Rise::kNone);
  std::vector<ArenaBox> boxes_;
};

}  // namespace kit
