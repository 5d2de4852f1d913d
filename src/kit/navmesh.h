#pragma once
// Walkable surface of an arena: built once from the level's triangles, then queried by
// enemies (paths, spawn points) and by the player controller (constrained movement).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace kit {

// Areas. Every walkable triangle carries an area id 0..15; queries take a mask with bit
// (1 << area) set for each area they may use, so mask 1 means area 0 only. Area 0 is the
// ground the game walks on. Solid triangles block movement but are never walked on
// (crate tops, ledges nobody should stand on). Steep triangles are never walkable, whatever
// their area.
constexpr uint8_t kAreaGround = 0;
constexpr int kAreaCount = 16;  // masks are 16 bits wide
constexpr uint8_t kAreaSolid = 0xff;
constexpr uint32_t kMaskGround = 1u << kAreaGround;
constexpr uint32_t kMaskAll = (1u << kAreaCount) - 1;

// Triangle soup, y up. Either winding is accepted.
struct NavGeometry {
  std::vector<glm::vec3> vertices;
  std::vector<int> indices;    // three per triangle
  std::vector<uint8_t> areas;  // one per triangle: 0..15 or kAreaSolid; empty means all ground
  // Points walkers can reach (spawns, the player start). When given, surface that no walk from
  // them reaches is dropped, such as the floor inside a closed crate, which would otherwise
  // catch spawns and nearest-point queries. Each must lie on the mesh.
  std::vector<glm::vec3> reachableFrom;
};

// Lengths in world units unless marked as cells.
struct NavBuildSettings {
  float cellSize = 0.3f;    // horizontal voxel size
  float cellHeight = 0.2f;  // vertical voxel size
  float agentHeight = 1.8f;
  float agentRadius = 0.5f;  // the mesh keeps this far from walls and drops
  float agentMaxClimb = 0.5f;
  float agentMaxSlopeDegrees = 45.0f;
  int regionMinSize = 8;     // cells per side; smaller islands are dropped
  int regionMergeSize = 20;  // cells per side; smaller regions merge into neighbours
  float edgeMaxLength = 12.0f;
  float edgeMaxError = 1.3f;  // cells
  int maxVertsPerPoly = 6;    // 3..6
  float detailSampleDistance = 6.0f;  // cells, at least 1
  // Cheaper regions (no distance field): longer, thinner polygons, quicker to build.
  bool monotoneRegions = false;
  float detailSampleMaxError = 1.0f;  // cell heights
  // How far around a position FindPath and MoveAlong look for the mesh.
  glm::vec3 queryExtents{2.0f, 4.0f, 2.0f};
  int maxSearchNodes = 2048;  // path search budget
  int maxPathPolys = 256;
  int maxPathCorners = 256;
};

enum class PathStatus {
  kNone,      // start or goal is not near the mesh
  kPartial,   // goal unreachable (or too far for the search budget): ends at the closest point found
  kComplete,  // ends at the goal
};

// Queries reuse buffers owned by the mesh, so they do not allocate (apart from growing a
// caller's vector) and must all come from one thread.
class NavMesh {
 public:
  // nullptr with *error set (when error is given) on bad input or when nothing is walkable.
  // The voxel build runs once per arena and settings in a process; later builds of the same
  // arena load the kept tile.
  static std::unique_ptr<NavMesh> Build(const NavGeometry& geo, const NavBuildSettings& s,
                                        std::string* error);
  // Starts the build of this arena on a worker thread, so that a later Build of the same arena
  // and settings only loads the result. Bad input is left for Build to report. Nothing waits
  // for the worker: a process that ends first just drops it.
  static void Prepare(const NavGeometry& geo, const NavBuildSettings& s);
  // Arenas whose build the process keeps (or is making).
  static size_t KeptBuilds();
  // Where built tiles are kept between runs (empty: nowhere, the default). Builds started
  // from now on read a kept tile there first, and keep what they build.
  static void KeepOnDisk(const std::string& folder);
  // Tiles made by the process so far: built by voxels, or read from the disk.
  struct MadeCounts {
    int built = 0;
    int read = 0;
  };
  static MadeCounts Made();
  // What the disk cache met since the last call that a player's log should hold (a damaged
  // or foreign file, a folder at a file's name, a file that could not be kept), a line each.
  static std::vector<std::string> TakeNotes();
  // Drops the tiles kept in memory (not those on disk), so the next Build makes its tile again.
  static void ForgetKept();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Closest point on a polygon of the masked areas, by straight 3D distance, when it lies
  // within maxDistance of the target. Targets more than 1e6 units outside the mesh's box
  // find nothing.
  std::optional<glm::vec3> FindNearest(glm::vec3 target, float maxDistance,
                                       uint32_t areaMask) const;

  // Path corners from the mesh point nearest `from` to the one nearest `to`, both ends
  // included. The vector is cleared first and keeps its capacity, so a caller that holds on
  // to it pays no allocation per query.
  PathStatus FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners,
                      uint32_t areaMask = kMaskAll) const;
  // Same; empty when there is no path at all, partial paths are returned as they are.
  std::vector<glm::vec3> FindPath(glm::vec3 from, glm::vec3 to,
                                  uint32_t areaMask = kMaskAll) const;

  // Where a walker at `from` ends up heading for `to`: kept on the mesh, sliding along walls,
  // at the surface height. Meant for per-frame steps. Returns `from` unchanged when it is not
  // near the mesh, so nothing walks off into the void.
  glm::vec3 MoveAlong(glm::vec3 from, glm::vec3 to, uint32_t areaMask = kMaskAll) const;
  // The same for a short move of a walker that stands on the mesh (a push of a few
  // centimetres): where both ends lie on open, flat ground it needs no search of the mesh. The
  // mesh learns its open ground cell by cell, as moves ask.
  glm::vec3 Nudge(glm::vec3 from, glm::vec3 to, uint32_t areaMask = kMaskAll) const;

  glm::vec3 BoundsMin() const;
  glm::vec3 BoundsMax() const;
  int PolygonCount() const;  // polygons queries can use

  // A built tile, as Detour loads it; meshes of the same arena and settings share one.
  struct BuiltTile {
    std::vector<unsigned char> data;
    glm::vec3 bmin{0.0f}, bmax{0.0f};
    int polygons = 0;
  };

 private:
  struct State;
  explicit NavMesh(std::unique_ptr<State> state);
  static std::unique_ptr<NavMesh> Load(const BuiltTile& tile, const NavGeometry& geo, const NavBuildSettings& s,
                                       std::string* error);
  std::unique_ptr<State> s_;
};

}  // namespace kit
