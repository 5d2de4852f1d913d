// The navigation mesh cache file, as a level start meets it: whatever lies at the arena's cache
// name, the build gives a mesh whose queries answer, reads a good file instead of building, and
// a mesh it built walks and is left behind as a good file. An input whose first byte is odd is a mesh tile, put into a file that is
// right in every other part (its arena's key, its digest), so the tile checks are what decide.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz_dir.h"
#include "fuzz_targets.h"
#include "kit/nav_disk_cache.h"
#include "kit/navmesh.h"

namespace fuzz {
namespace {

// A floor with a wall across most of it, so a path has to go round.
kit::NavGeometry Yard() {
  kit::NavGeometry g;
  auto quad = [&g](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, uint8_t area) {
    const int base = int(g.vertices.size());
    g.vertices.insert(g.vertices.end(), {a, b, c, d});
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    g.areas.insert(g.areas.end(), {area, area});
  };
  quad({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, kit::kAreaGround);
  quad({-10, 3, -0.5f}, {-10, 3, 0.5f}, {6, 3, 0.5f}, {6, 3, -0.5f}, kit::kAreaSolid);
  quad({-10, 0, -0.5f}, {6, 0, -0.5f}, {6, 3, -0.5f}, {-10, 3, -0.5f}, kit::kAreaSolid);
  quad({-10, 0, 0.5f}, {-10, 3, 0.5f}, {6, 3, 0.5f}, {6, 0, 0.5f}, kit::kAreaSolid);
  g.reachableFrom = {{-5, 0, -5}};
  return g;
}

std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The yard's key and its good file, from one build into a folder of their own.
struct Good {
  std::string key, file;
};
const Good& GoodFile() {
  static const Good good = [] {
    const std::string& dir = ScratchDir("nav_cache_good");
    ClearScratch(dir);
    kit::NavMesh::ForgetKept();
    kit::NavMesh::KeepOnDisk(dir);
    std::string error;
    Check(kit::NavMesh::Build(Yard(), kit::NavBuildSettings{}, &error) != nullptr, "the yard does not build: " + error);
    kit::NavMesh::KeepOnDisk("");
    kit::NavMesh::ForgetKept();
    Good g;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      if (e.path().extension() == ".bin") g.file = Bytes(e.path());
    Check(g.file.size() > 20, "the yard's file is not kept");
    uint64_t keySize = 0;
    std::memcpy(&keySize, g.file.data() + 12, sizeof keySize);  // after the magic and the format
    g.key = g.file.substr(20, keySize);
    (void)kit::NavMesh::TakeNotes();
    return g;
  }();
  return good;
}

}  // namespace

int FuzzNavCache(const uint8_t* data, size_t size) {
  const Good& good = GoodFile();
  std::string input(reinterpret_cast<const char*>(data), size);
  const bool wrapTile = !input.empty() && (input[0] & 1);
  if (!input.empty()) input.erase(0, 1);
  std::string file = input;
  if (wrapTile) {
    kit::NavMesh::BuiltTile tile, goodTile;
    std::string problem;
    Check(kit::navdisk::Parse(good.file, good.key, goodTile, &problem), "the good file is refused: " + problem);
    tile = goodTile;
    tile.data.assign(input.begin(), input.end());
    file = kit::navdisk::Format(good.key, tile);
  }

  const std::string& dir = ScratchDir("nav_cache");
  ClearScratch(dir);
  const std::string at = kit::navdisk::FileFor(dir, good.key);
  std::ofstream(at, std::ios::binary) << file;
  kit::NavMesh::ForgetKept();
  kit::NavMesh::KeepOnDisk(dir);
  const kit::NavMesh::MadeCounts before = kit::NavMesh::Made();
  std::string error;
  const auto mesh = kit::NavMesh::Build(Yard(), kit::NavBuildSettings{}, &error);
  const kit::NavMesh::MadeCounts after = kit::NavMesh::Made();
  kit::NavMesh::KeepOnDisk("");
  kit::NavMesh::ForgetKept();
  (void)kit::NavMesh::TakeNotes();

  Check(mesh != nullptr, "no mesh: " + error);
  // A tile forged in every part the library reads may walk as it was forged; the queries must
  // still answer. A built mesh, or the good file, walks round the wall.
  const auto path = mesh->FindPath({-5, 0, -5}, {-5, 0, 5});
  (void)mesh->MoveAlong({-5, 0, -5}, {5, 0, 5});
  (void)mesh->FindNearest({0, 0, 0}, 20, kit::kMaskAll);
  if (file == good.file || after.built > before.built) Check(path.size() >= 3, "the path does not go round the wall");
  if (file == good.file) Check(after.built == before.built, "a good file was built again");
  // Read or built, a good file is left at the name (built ones are the same bytes).
  if (after.built > before.built) Check(Bytes(at) == good.file, "the rebuilt mesh is not kept in its place");
  return 0;
}

}  // namespace fuzz
