#include "kit/navmesh.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <chrono>
#include <functional>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <string>
#include <utility>
#include <filesystem>
#include <vector>
#include <limits>
#include <type_traits>

#include <glm/geometric.hpp>
#include <glm/vector_relational.hpp>

#include "kit/nav_disk_cache.h"
#include "kit/nav_tile_cache.h"

namespace kit {
namespace {

// Recast reserves area 0 for "not walkable", so our area a is Recast area a + 1 while
// building. The finished Detour polygons carry our area id itself, with flags 1 << area so
// a mask can be used directly as the filter's include flags.
constexpr unsigned char ToRecastArea(uint8_t area) { return static_cast<unsigned char>(area + 1); }

// Beyond this the heightfield alone would take hundreds of megabytes.
constexpr int kMaxGridCells = 4096;
// moveAlongSurface searches at most this many polygons (its small node pool).
constexpr int kMaxMoveVisited = 64;
// Detour squares distances in float; much farther than this from the mesh they overflow and
// its closest-point search finds no edge at all.
constexpr float kFarLimit = 1e6f;

static_assert(std::is_same_v<dtPolyRef, unsigned int>, "library built with 64-bit poly refs");

struct HeightfieldFree {
  void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactFree {
  void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContoursFree {
  void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshFree {
  void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailFree {
  void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
struct NavFree {
  void operator()(dtNavMesh* p) const { dtFreeNavMesh(p); }
};
struct QueryFree {
  void operator()(dtNavMeshQuery* p) const { dtFreeNavMeshQuery(p); }
};

// Keeps the first error the build steps report, so the caller sees why it failed.
class BuildLog : public rcContext {
 public:
  BuildLog() : rcContext(true) { enableTimer(false); }
  std::string first_error;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && first_error.empty()) first_error.assign(msg, len);
  }
};

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

dtQueryFilter MaskFilter(uint32_t mask) {
  dtQueryFilter f;
  f.setIncludeFlags(static_cast<unsigned short>(mask & kMaskAll));
  f.setExcludeFlags(0);
  return f;
}

// Picks the polygon point closest to the target in 3D. Detour's own nearest search prefers a
// polygon under the point even when another is nearer, which is right for snapping a walker
// but not for "nearest point within a distance".
class ClosestPointQuery : public dtPolyQuery {
 public:
  ClosestPointQuery(const dtNavMeshQuery& q, const float* target) : q_(q), target_(target) {}

  void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
    for (int i = 0; i < count; ++i) {
      float pt[3];
      if (dtStatusFailed(q_.closestPointOnPoly(refs[i], target_, pt, nullptr))) continue;
      double dx = double(pt[0]) - target_[0], dy = double(pt[1]) - target_[1],
             dz = double(pt[2]) - target_[2];
      double d2 = dx * dx + dy * dy + dz * dz;
      if (d2 < best_d2) {  // false for NaN, so a degenerate result never wins
        best_d2 = d2;
        best = glm::vec3(pt[0], pt[1], pt[2]);
        found = true;
      }
    }
  }

  bool found = false;
  double best_d2 = std::numeric_limits<double>::infinity();
  glm::vec3 best{0.0f};

 private:
  const dtNavMeshQuery& q_;
  const float* target_;
};

std::string CheckSettings(const NavBuildSettings& s) {
  auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
  auto non_negative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
  if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and height must be positive";
  if (!positive(s.agentHeight) || std::ceil(s.agentHeight / s.cellHeight) < 3.0f)
    return "agent height must span at least 3 cell heights";
  if (!non_negative(s.agentRadius) || !non_negative(s.agentMaxClimb))
    return "agent radius and climb must not be negative";
  if (!(s.agentMaxSlopeDegrees >= 0.0f && s.agentMaxSlopeDegrees < 90.0f))
    return "agent slope must be in [0, 90) degrees";
  if (s.regionMinSize < 0 || s.regionMergeSize < 0 || s.regionMinSize > 1000 || s.regionMergeSize > 1000)
    return "region sizes must be in [0, 1000] cells";
  if (!non_negative(s.edgeMaxLength) || !non_negative(s.edgeMaxError))
    return "edge length and error must not be negative";
  if (s.maxVertsPerPoly < 3 || s.maxVertsPerPoly > DT_VERTS_PER_POLYGON)
    return "vertices per polygon must be in [3, 6]";
  if (!non_negative(s.detailSampleDistance) || !non_negative(s.detailSampleMaxError))
    return "detail sampling values must not be negative";
  // Without sampling the detail pass never ends on some arenas; keep it on.
  if (s.detailSampleDistance < 1.0f) return "detail sample distance must be at least one cell";
  if (!positive(s.queryExtents.x) || !positive(s.queryExtents.y) || !positive(s.queryExtents.z))
    return "query extents must be positive";
  if (s.maxSearchNodes < 1 || s.maxSearchNodes > 65535) return "search nodes must be in [1, 65535]";
  if (s.maxPathPolys < 1 || s.maxPathCorners < 2) return "path buffers too small";
  return {};
}

std::string CheckGeometry(const NavGeometry& geo) {
  if (geo.vertices.empty() || geo.indices.empty()) return "no triangles";
  if (geo.indices.size() % 3 != 0) return "index count is not a multiple of 3";
  size_t tris = geo.indices.size() / 3;
  if (!geo.areas.empty() && geo.areas.size() != tris) return "need one area per triangle";
  if (geo.vertices.size() > size_t(std::numeric_limits<int>::max()) ||
      geo.indices.size() > size_t(std::numeric_limits<int>::max()))
    return "too many vertices";
  for (const glm::vec3& v : geo.vertices)
    if (!Finite(v)) return "vertex is not finite";
  const int nv = int(geo.vertices.size());
  for (int i : geo.indices)
    if (i < 0 || i >= nv) return "index " + std::to_string(i) + " out of range";
  for (uint8_t a : geo.areas)
    if (a >= kAreaCount && a != kAreaSolid) return "area " + std::to_string(a) + " out of range";
  return {};
}

}  // namespace

struct NavMesh::State {
  std::unique_ptr<dtNavMesh, NavFree> nav;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query;
  glm::vec3 bmin{0.0f}, bmax{0.0f};
  glm::vec3 extents{0.0f};
  int polygons = 0;
  // Scratch for queries, sized once at build.
  std::vector<dtPolyRef> path;
  std::vector<float> corners;
  // Open ground for Nudge, cell by cell: 0 not known yet, 1 open, 2 not; with the height of
  // each open cell. Empty when the mesh is too wide for it.
  static constexpr float kOpenCell = 0.5f;
  static constexpr int kMostOpenCells = 1024;  // per side
  int openW = 0, openH = 0;
  std::vector<uint8_t> open;
  std::vector<float> openHeight;

  // Whether the cell holding p (at about p's height) is open: its centre, corners and edge
  // middles all on one flat stretch of mesh, reached from the centre in straight lines.
  bool OpenAt(glm::vec3 p, float* height) {
    const float fx = (p.x - bmin.x) / kOpenCell, fz = (p.z - bmin.z) / kOpenCell;
    if (!(fx >= 0.0f && fz >= 0.0f && fx < float(openW) && fz < float(openH))) return false;
    const size_t i = size_t(int(fz)) * size_t(openW) + size_t(int(fx));
    if (open[i] == 0) open[i] = Learn(int(fx), int(fz), p.y, &openHeight[i]) ? 1 : 2;
    *height = openHeight[i];
    return open[i] == 1 && std::abs(p.y - *height) < 0.3f;
  }

  bool Learn(int ix, int iz, float y, float* height) const {
    const dtQueryFilter filter = MaskFilter(kMaskAll);
    const glm::vec3 centre(bmin.x + (float(ix) + 0.5f) * kOpenCell, y, bmin.z + (float(iz) + 0.5f) * kOpenCell);
    dtPolyRef ref = 0;
    float at[3];
    if (!SnapWalker(centre, filter, &ref, at) || std::abs(at[0] - centre.x) > 1e-3f || std::abs(at[2] - centre.z) > 1e-3f)
      return false;
    const float half = kOpenCell * 0.5f;
    for (int dz = -1; dz <= 1; ++dz)
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dz == 0) continue;
        const glm::vec3 target(centre.x + float(dx) * half, at[1], centre.z + float(dz) * half);
        float result[3];
        dtPolyRef visited[kMaxMoveVisited];
        int nvisited = 0;
        if (dtStatusFailed(query->moveAlongSurface(ref, at, &target.x, &filter, result, visited, &nvisited,
                                                   kMaxMoveVisited)) ||
            nvisited == 0 || std::abs(result[0] - target.x) > 1e-3f || std::abs(result[2] - target.z) > 1e-3f)
          return false;
        float h = 0.0f;
        if (dtStatusFailed(query->getPolyHeight(visited[nvisited - 1], result, &h)) || std::abs(h - at[1]) > 0.05f)
          return false;
      }
    *height = at[1];
    return true;
  }

  // Snaps a position onto the mesh the way a walker stands: a polygon under it wins.
  bool Snap(glm::vec3 p, const dtQueryFilter& filter, dtPolyRef* ref, float* out) const {
    return SnapWithin(p, extents, filter, ref, out);
  }
  // The same for a walker that stands on the mesh already: a small search box is enough, and
  // far cheaper than the full one, which it falls back to.
  bool SnapWalker(glm::vec3 p, const dtQueryFilter& filter, dtPolyRef* ref, float* out) const {
    const glm::vec3 near = glm::min(extents, glm::vec3(0.5f, 1.0f, 0.5f));
    return SnapWithin(p, near, filter, ref, out) || Snap(p, filter, ref, out);
  }
  bool SnapWithin(glm::vec3 p, glm::vec3 box, const dtQueryFilter& filter, dtPolyRef* ref, float* out) const {
    if (!Finite(p)) return false;
    // Detour turns positions into tile coordinates with int casts; keep far points away.
    if (glm::any(glm::lessThan(p, bmin - box)) || glm::any(glm::greaterThan(p, bmax + box)))
      return false;
    *ref = 0;
    if (dtStatusFailed(query->findNearestPoly(&p.x, &box.x, &filter, ref, out)) || *ref == 0)
      return false;
    // A polygon counts when its box touches the search box, so its nearest point can lie
    // well outside; such a polygon is not "around" the position.
    glm::vec3 off = glm::abs(glm::vec3(out[0], out[1], out[2]) - p);
    return glm::all(glm::lessThanEqual(off, box));
  }

  // Flood from the seeds over polygon links; what stays dry gets flags 0, which no filter
  // lets through.
  std::string DropUnreachable(const std::vector<glm::vec3>& seeds) {
    const dtNavMesh& mesh = *nav;
    const dtMeshTile* tile = mesh.getTile(0);
    if (!tile || !tile->header) return "mesh has no tile";
    const int count = tile->header->polyCount;
    const dtPolyRef base = mesh.getPolyRefBase(tile);
    std::vector<char> reached(size_t(count), 0);
    std::vector<int> open;
    dtQueryFilter any = MaskFilter(kMaskAll);
    for (size_t i = 0; i < seeds.size(); ++i) {
      dtPolyRef ref = 0;
      float pt[3];
      if (!Snap(seeds[i], any, &ref, pt)) return "reachable point " + std::to_string(i) + " is not on the mesh";
      int index = int(ref - base);
      if (index < 0 || index >= count) return "reachable point " + std::to_string(i) + " is not on the mesh";
      if (!reached[index]) {
        reached[index] = 1;
        open.push_back(index);
      }
    }
    while (!open.empty()) {
      const dtPoly& poly = tile->polys[open.back()];
      open.pop_back();
      for (unsigned int k = poly.firstLink; k != DT_NULL_LINK; k = tile->links[k].next) {
        int next = int(tile->links[k].ref - base);
        if (next >= 0 && next < count && !reached[next]) {
          reached[next] = 1;
          open.push_back(next);
        }
      }
    }
    for (int i = 0; i < count; ++i) {
      if (reached[i]) continue;
      nav->setPolyFlags(base | dtPolyRef(i), 0);
      --polygons;
    }
    return {};
  }
};

namespace {

std::string BuildTile(const NavGeometry& geo, const NavBuildSettings& s, BuildLog& log, BuiltTile& out);

std::atomic<int> tilesBuilt{0}, tilesRead{0};

// The tile for key: read from the folder when one kept there passes every check, else built
// and kept there (as it is when `keptDidNotLoad` says why the kept one would not load). What
// lay at the name and what became of it is noted in one line.
TileCache::Result MakeTile(const NavGeometry& geo, const NavBuildSettings& s, const std::string& key,
                           const std::string& folder, const std::string& keptDidNotLoad = {}) {
  TileCache::Result r;
  BuiltTile built;
  const std::string file = folder.empty() ? std::string() : navdisk::FileFor(folder, key);
  std::string problem = keptDidNotLoad;
  if (!folder.empty() && problem.empty()) {
    if (navdisk::Read(folder, key, built, &problem)) {
      ++tilesRead;
      r.read = true;
      r.tile = std::make_shared<const BuiltTile>(std::move(built));
      return r;
    }
  }
  BuildLog log;
  r.error = BuildTile(geo, s, log, built);
  if (!r.error.empty()) {
    if (!log.first_error.empty()) r.error += " (" + log.first_error + ")";
    return r;
  }
  ++tilesBuilt;
  if (!folder.empty()) {
    std::string note;
    const bool kept = navdisk::Write(folder, key, built, &note);
    // One line for what lay there and what became of it. Not kept: the next run builds again;
    // a cache folder that cannot be made is a cache turned off, not worth a line.
    std::error_code ec;
    std::string line;
    if (!problem.empty())
      line = " " + problem + "; built anew" +
             (kept ? " and kept in its place" + (note.empty() ? "" : " (" + note + ")")
                   : " without keeping it (it " + note + ")");
    else if (!kept && std::filesystem::is_directory(folder, ec))
      line = " " + note + "; the mesh is built without keeping it";
    else if (!note.empty())
      line = ": " + note;
    if (!line.empty()) TileCache::Shared().Note("navigation cache " + file + line);
  }
  r.tile = std::make_shared<const BuiltTile>(std::move(built));
  return r;
}

}  // namespace

NavMesh::NavMesh(std::unique_ptr<State> state) : s_(std::move(state)) {}
NavMesh::~NavMesh() = default;

std::unique_ptr<NavMesh> NavMesh::Build(const NavGeometry& geo, const NavBuildSettings& s,
                                        std::string* error) {
  BuildLog log;
  auto fail = [&](const std::string& why) -> std::unique_ptr<NavMesh> {
    if (error) {
      *error = "navmesh: " + why;
      if (!log.first_error.empty()) *error += " (" + log.first_error + ")";
    }
    return nullptr;
  };
  if (std::string why = CheckSettings(s); !why.empty()) return fail(why);
  if (std::string why = CheckGeometry(geo); !why.empty()) return fail(why);

  TileCache& cache = TileCache::Shared();
  const std::string key = TileCache::Key(geo, s);
  const std::string folder = cache.Folder();
  TileCache::Result made = cache.Get(key, [&] { return MakeTile(geo, s, key, folder); });
  if (!made.tile) {
    if (error) *error = "navmesh: " + made.error;
    return nullptr;
  }
  std::string why;
  auto mesh = Load(*made.tile, geo, s, &why);
  if (mesh || !made.read) {
    if (!mesh && error) *error = why;
    return mesh;
  }
  // A kept tile that passed its checks and still does not load is built again, never played
  // without a mesh.
  made = MakeTile(geo, s, key, folder, "did not load (" + why + ")");
  cache.Replace(key, made);
  if (!made.tile) {
    if (error) *error = "navmesh: " + made.error;
    return nullptr;
  }
  return Load(*made.tile, geo, s, error);
}

std::vector<std::string> NavMesh::TakeNotes() { return TileCache::Shared().TakeNotes(); }

size_t NavMesh::KeptBuilds() { return TileCache::Shared().Size(); }

void NavMesh::Prepare(const NavGeometry& geo, const NavBuildSettings& s) {
  if (!CheckSettings(s).empty() || !CheckGeometry(geo).empty()) return;
  TileCache& cache = TileCache::Shared();
  std::string key = TileCache::Key(geo, s);
  cache.Prepare(key, [geo, s, key, folder = cache.Folder()] { return MakeTile(geo, s, key, folder); });
}

void NavMesh::KeepOnDisk(const std::string& folder) { TileCache::Shared().SetFolder(folder); }

NavMesh::MadeCounts NavMesh::Made() { return {tilesBuilt.load(), tilesRead.load()}; }

void NavMesh::ForgetKept() { TileCache::Shared().Forget(); }

namespace {
// Runs the voxel build and packs the result as a Detour tile.
std::string BuildTile(const NavGeometry& geo, const NavBuildSettings& s, BuildLog& log, BuiltTile& out) {

  const int nv = int(geo.vertices.size());
  const int nt = int(geo.indices.size() / 3);
  std::vector<float> verts(size_t(nv) * 3);
  for (int i = 0; i < nv; ++i) {
    verts[i * 3 + 0] = geo.vertices[i].x;
    verts[i * 3 + 1] = geo.vertices[i].y;
    verts[i * 3 + 2] = geo.vertices[i].z;
  }

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentMaxSlopeDegrees;
  cfg.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
  cfg.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
  cfg.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
  cfg.maxEdgeLen = int(s.edgeMaxLength / s.cellSize);
  cfg.maxSimplificationError = s.edgeMaxError;
  cfg.minRegionArea = s.regionMinSize * s.regionMinSize;
  cfg.mergeRegionArea = s.regionMergeSize * s.regionMergeSize;
  cfg.maxVertsPerPoly = s.maxVertsPerPoly;
  cfg.detailSampleDist = s.cellSize * s.detailSampleDistance;
  cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
  rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);

  // Size checks in double: a huge level with a small cell must fail, not overflow.
  double gw = std::ceil((double(cfg.bmax[0]) - cfg.bmin[0]) / cfg.cs);
  double gh = std::ceil((double(cfg.bmax[2]) - cfg.bmin[2]) / cfg.cs);
  double gy = std::ceil((double(cfg.bmax[1]) - cfg.bmin[1]) / cfg.ch);
  if (gw > kMaxGridCells || gh > kMaxGridCells) return std::string("level too wide for the cell size");
  if (gy >= RC_SPAN_MAX_HEIGHT) return std::string("level too tall for the cell height");
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  cfg.width = std::max(cfg.width, 1);
  cfg.height = std::max(cfg.height, 1);

  // Walkable = not solid and flat enough. Checked on |normal.y| so winding does not matter.
  const float walkable_cos = std::cos(s.agentMaxSlopeDegrees / 180.0f * 3.14159265f);
  std::vector<unsigned char> tri_areas(nt, RC_NULL_AREA);
  for (int t = 0; t < nt; ++t) {
    uint8_t area = geo.areas.empty() ? kAreaGround : geo.areas[t];
    if (area == kAreaSolid) continue;
    const glm::vec3& a = geo.vertices[geo.indices[t * 3 + 0]];
    const glm::vec3& b = geo.vertices[geo.indices[t * 3 + 1]];
    const glm::vec3& c = geo.vertices[geo.indices[t * 3 + 2]];
    glm::vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    if (!(len > 0.0f)) continue;  // degenerate
    if (std::abs(n.y) / len > walkable_cos) tri_areas[t] = ToRecastArea(area);
  }

  std::unique_ptr<rcHeightfield, HeightfieldFree> hf(rcAllocHeightfield());
  if (!hf || !rcCreateHeightfield(&log, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return std::string("out of memory for the heightfield");
  if (!rcRasterizeTriangles(&log, verts.data(), nv, geo.indices.data(), tri_areas.data(), nt, *hf,
                            cfg.walkableClimb))
    return std::string("could not rasterize the triangles");
  rcFilterLowHangingWalkableObstacles(&log, cfg.walkableClimb, *hf);
  rcFilterLedgeSpans(&log, cfg.walkableHeight, cfg.walkableClimb, *hf);
  rcFilterWalkableLowHeightSpans(&log, cfg.walkableHeight, *hf);

  std::unique_ptr<rcCompactHeightfield, CompactFree> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&log, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf))
    return std::string("could not build the compact heightfield");
  hf.reset();
  if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&log, cfg.walkableRadius, *chf))
    return std::string("could not erode by the agent radius");
  if (s.monotoneRegions) {
    if (!rcBuildRegionsMonotone(&log, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
      return std::string("could not build regions");
  } else {
    if (!rcBuildDistanceField(&log, *chf)) return std::string("could not build the distance field");
    if (!rcBuildRegions(&log, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea))
      return std::string("could not build regions");
  }

  std::unique_ptr<rcContourSet, ContoursFree> cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&log, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return std::string("could not build contours");
  if (cset->nconts == 0) return std::string("nothing walkable");

  std::unique_ptr<rcPolyMesh, PolyMeshFree> pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&log, *cset, cfg.maxVertsPerPoly, *pmesh))
    return std::string("could not build polygons");
  if (pmesh->npolys == 0) return std::string("nothing walkable");
  if (pmesh->nverts >= 0xffff) return std::string("too many polygon vertices for one tile");

  std::unique_ptr<rcPolyMeshDetail, DetailFree> dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&log, *pmesh, *chf, cfg.detailSampleDist,
                                       cfg.detailSampleMaxError, *dmesh))
    return std::string("could not build the height detail");
  chf.reset();
  cset.reset();

  // Recast leaves flags at 0, which no filter matches; flags carry the area bit.
  for (int i = 0; i < pmesh->npolys; ++i) {
    unsigned char area = static_cast<unsigned char>(pmesh->areas[i] - 1);
    pmesh->areas[i] = area;
    pmesh->flags[i] = static_cast<unsigned short>(1u << area);
  }

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof(params));
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentMaxClimb;
  rcVcopy(params.bmin, pmesh->bmin);
  rcVcopy(params.bmax, pmesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int data_size = 0;
  if (!dtCreateNavMeshData(&params, &data, &data_size)) return "could not create the tile";
  out.data.assign(data, data + data_size);
  dtFree(data);
  out.bmin = glm::vec3(pmesh->bmin[0], pmesh->bmin[1], pmesh->bmin[2]);
  out.bmax = glm::vec3(pmesh->bmax[0], pmesh->bmax[1], pmesh->bmax[2]);
  out.polygons = pmesh->npolys;
  return {};
}

}  // namespace

std::unique_ptr<NavMesh> NavMesh::Load(const BuiltTile& tile, const NavGeometry& geo, const NavBuildSettings& s,
                                       std::string* error) {
  auto fail = [&](const std::string& why) -> std::unique_ptr<NavMesh> {
    if (error) *error = "navmesh: " + why;
    return nullptr;
  };
  // Detour patches a tile in place and frees it with the mesh, so it gets its own copy.
  auto* data = static_cast<unsigned char*>(dtAlloc(int(tile.data.size()), DT_ALLOC_PERM));
  if (!data) return fail("out of memory for the tile");
  std::memcpy(data, tile.data.data(), tile.data.size());
  const int data_size = int(tile.data.size());

  auto state = std::make_unique<State>();
  state->nav.reset(dtAllocNavMesh());
  if (!state->nav) {
    dtFree(data);
    return fail("out of memory for the mesh");
  }
  if (dtStatusFailed(state->nav->init(data, data_size, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("could not load the tile");
  }
  state->query.reset(dtAllocNavMeshQuery());
  if (!state->query || dtStatusFailed(state->query->init(state->nav.get(), s.maxSearchNodes)))
    return fail("could not set up queries");

  state->bmin = tile.bmin;
  state->bmax = tile.bmax;
  state->extents = s.queryExtents;
  state->polygons = tile.polygons;
  if (!geo.reachableFrom.empty()) {
    if (std::string why = state->DropUnreachable(geo.reachableFrom); !why.empty()) return fail(why);
    if (state->polygons == 0) return fail("nothing walkable");
  }
  const glm::vec3 span = (tile.bmax - tile.bmin) / State::kOpenCell;
  if (span.x < float(State::kMostOpenCells) && span.z < float(State::kMostOpenCells)) {
    state->openW = int(span.x) + 1;
    state->openH = int(span.z) + 1;
    state->open.assign(size_t(state->openW) * size_t(state->openH), 0);
    state->openHeight.assign(state->open.size(), 0.0f);
  }
  state->path.resize(size_t(s.maxPathPolys));
  state->corners.resize(size_t(s.maxPathCorners) * 3);
  return std::unique_ptr<NavMesh>(new NavMesh(std::move(state)));
}

std::optional<glm::vec3> NavMesh::FindNearest(glm::vec3 target, float maxDistance,
                                              uint32_t areaMask) const {
  if (!Finite(target) || !(maxDistance >= 0.0f) || (areaMask & kMaskAll) == 0) return std::nullopt;
  if (glm::any(glm::lessThan(target, s_->bmin - kFarLimit)) ||
      glm::any(glm::greaterThan(target, s_->bmax + kFarLimit)))
    return std::nullopt;
  // Search the part of the target's box that overlaps the mesh; this keeps the numbers Detour
  // sees bounded even for huge distances.
  glm::vec3 lo = glm::max(target - glm::vec3(maxDistance), s_->bmin);
  glm::vec3 hi = glm::min(target + glm::vec3(maxDistance), s_->bmax);
  if (glm::any(glm::greaterThan(lo, hi))) return std::nullopt;
  glm::vec3 center = (lo + hi) * 0.5f;
  glm::vec3 half = (hi - lo) * 0.5f;

  dtQueryFilter filter = MaskFilter(areaMask);
  ClosestPointQuery closest(*s_->query, &target.x);
  if (dtStatusFailed(s_->query->queryPolygons(&center.x, &half.x, &filter, &closest)))
    return std::nullopt;
  // The box reaches farther than maxDistance at its corners, so check the true distance.
  if (!closest.found || closest.best_d2 > double(maxDistance) * maxDistance) return std::nullopt;
  return closest.best;
}

PathStatus NavMesh::FindPath(glm::vec3 from, glm::vec3 to, std::vector<glm::vec3>& corners,
                             uint32_t areaMask) const {
  corners.clear();
  dtQueryFilter filter = MaskFilter(areaMask);
  dtPolyRef start = 0, goal = 0;
  float start_pt[3], goal_pt[3];
  if (!s_->Snap(from, filter, &start, start_pt) || !s_->Snap(to, filter, &goal, goal_pt))
    return PathStatus::kNone;

  const dtNavMeshQuery& q = *s_->query;
  int npolys = 0;
  dtStatus st = q.findPath(start, goal, start_pt, goal_pt, &filter, s_->path.data(), &npolys,
                           int(s_->path.size()));
  if (dtStatusFailed(st) || npolys == 0) return PathStatus::kNone;

  bool complete = s_->path[npolys - 1] == goal && !dtStatusDetail(st, DT_PARTIAL_RESULT);
  float end_pt[3] = {goal_pt[0], goal_pt[1], goal_pt[2]};
  if (s_->path[npolys - 1] != goal) {
    // Walk as close as the corridor gets.
    if (dtStatusFailed(q.closestPointOnPoly(s_->path[npolys - 1], goal_pt, end_pt, nullptr)))
      return PathStatus::kNone;
  }

  int ncorners = 0;
  st = q.findStraightPath(start_pt, end_pt, s_->path.data(), npolys, s_->corners.data(), nullptr,
                          nullptr, &ncorners, int(s_->corners.size() / 3));
  if (dtStatusFailed(st) || ncorners == 0) return PathStatus::kNone;
  if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) complete = false;

  corners.reserve(size_t(ncorners));
  for (int i = 0; i < ncorners; ++i) {
    const float* c = &s_->corners[size_t(i) * 3];
    corners.emplace_back(c[0], c[1], c[2]);
  }
  return complete ? PathStatus::kComplete : PathStatus::kPartial;
}

std::vector<glm::vec3> NavMesh::FindPath(glm::vec3 from, glm::vec3 to, uint32_t areaMask) const {
  std::vector<glm::vec3> corners;
  FindPath(from, to, corners, areaMask);
  return corners;
}

glm::vec3 NavMesh::MoveAlong(glm::vec3 from, glm::vec3 to, uint32_t areaMask) const {
  dtQueryFilter filter = MaskFilter(areaMask);
  dtPolyRef start = 0;
  float start_pt[3];
  if (!s_->SnapWalker(from, filter, &start, start_pt)) return from;
  glm::vec3 snapped(start_pt[0], start_pt[1], start_pt[2]);
  if (!Finite(to)) return snapped;
  // No step can leave the mesh's box, so a longer one only feeds Detour huge numbers.
  const float reach = glm::length(s_->bmax - s_->bmin) + glm::length(s_->extents);
  glm::vec3 step = to - snapped;
  float biggest = std::max({std::abs(step.x), std::abs(step.y), std::abs(step.z)});
  if (biggest > reach) {
    glm::vec3 unit_ish = step / biggest;  // scaled first so the length cannot overflow
    to = snapped + unit_ish * (reach / glm::length(unit_ish));
  }

  const dtNavMeshQuery& q = *s_->query;
  float result[3];
  dtPolyRef visited[kMaxMoveVisited];
  int nvisited = 0;
  if (dtStatusFailed(q.moveAlongSurface(start, start_pt, &to.x, &filter, result, visited,
                                        &nvisited, kMaxMoveVisited)) ||
      nvisited == 0)
    return snapped;

  // moveAlongSurface keeps the start height; put the walker on the surface it ended on.
  float h = 0.0f;
  if (dtStatusSucceed(q.getPolyHeight(visited[nvisited - 1], result, &h))) {
    result[1] = h;
  } else {
    float on_poly[3];
    if (dtStatusSucceed(q.closestPointOnPoly(visited[nvisited - 1], result, on_poly, nullptr)))
      result[1] = on_poly[1];
  }
  return glm::vec3(result[0], result[1], result[2]);
}

glm::vec3 NavMesh::Nudge(glm::vec3 from, glm::vec3 to, uint32_t areaMask) const {
  float hFrom = 0.0f, hTo = 0.0f;
  if ((areaMask & kMaskAll) == kMaskAll && Finite(from) && Finite(to) && s_->OpenAt(from, &hFrom) &&
      s_->OpenAt({to.x, from.y, to.z}, &hTo) && std::abs(hFrom - hTo) < 0.05f)
    return {to.x, hTo, to.z};
  return MoveAlong(from, to, areaMask);
}

glm::vec3 NavMesh::BoundsMin() const { return s_->bmin; }
glm::vec3 NavMesh::BoundsMax() const { return s_->bmax; }
int NavMesh::PolygonCount() const { return s_->polygons; }

}  // namespace kit
