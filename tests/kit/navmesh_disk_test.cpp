// Navigation meshes kept on disk between runs: read back instead of built, and never read when
// the file is damaged, cut short, of another format or made for another arena.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "kit/nav_disk_cache.h"
#include "kit/navmesh.h"
#include "support/driver_run.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

// A floor with a wall across most of it; `gap` moves the way round, so two gaps are two arenas.
NavGeometry Yard(float gap) {
  NavGeometry g;
  auto quad = [&g](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, uint8_t area) {
    const int base = int(g.vertices.size());
    g.vertices.insert(g.vertices.end(), {a, b, c, d});
    g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    g.areas.insert(g.areas.end(), {area, area});
  };
  quad({-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}, kAreaGround);
  // The wall's top, solid: the voxels under it are blocked.
  quad({-10, 3, -0.5f}, {-10, 3, 0.5f}, {gap, 3, 0.5f}, {gap, 3, -0.5f}, kAreaSolid);
  quad({-10, 0, -0.5f}, {gap, 0, -0.5f}, {gap, 3, -0.5f}, {-10, 3, -0.5f}, kAreaSolid);
  quad({-10, 0, 0.5f}, {-10, 3, 0.5f}, {gap, 3, 0.5f}, {gap, 0, 0.5f}, kAreaSolid);
  return g;
}

std::vector<char> ReadBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& p, const std::vector<char>& b) {
  std::ofstream(p, std::ios::binary | std::ios::trunc).write(b.data(), std::streamsize(b.size()));
}

// The mesh files in a folder.
std::vector<fs::path> Kept(const std::string& folder) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec))
    if (e.path().extension() == ".bin") out.push_back(e.path());
  return out;
}

class NavMeshDiskTest : public ::testing::Test {
 protected:
  void SetUp() override { Use(dir.Path()); }
  void TearDown() override {
    NavMesh::KeepOnDisk("");
    NavMesh::ForgetKept();
  }
  // As a new process would start: nothing kept in memory, tiles on disk in folder.
  static void Use(const std::string& folder) {
    NavMesh::ForgetKept();
    NavMesh::KeepOnDisk(folder);
  }
  // Builds the yard; says whether its tile was built (not read) and checks the mesh walks
  // round the wall.
  static bool BuildYard(float gap) {
    const NavMesh::MadeCounts before = NavMesh::Made();
    std::string error;
    auto mesh = NavMesh::Build(Yard(gap), NavBuildSettings{}, &error);
    EXPECT_NE(mesh, nullptr) << error;
    if (mesh) {
      const auto path = mesh->FindPath({-5, 0, -5}, {-5, 0, 5});
      EXPECT_GE(path.size(), 3u) << "the path should go round the wall";
    }
    const NavMesh::MadeCounts after = NavMesh::Made();
    EXPECT_EQ(after.built + after.read, before.built + before.read + 1);
    return after.built > before.built;
  }
  testsupport::TempDir dir;
};

TEST_F(NavMeshDiskTest, TheNextRunReadsTheMeshAnEarlierOneBuilt) {
  EXPECT_TRUE(BuildYard(6));
  const auto files = Kept(dir.Path());
  ASSERT_EQ(files.size(), 1u);
  const auto bytes = ReadBytes(files[0]);
  Use(dir.Path());
  EXPECT_FALSE(BuildYard(6)) << "built again instead of read";
  EXPECT_EQ(ReadBytes(files[0]), bytes);
  // Another arena gets a file of its own.
  Use(dir.Path());
  EXPECT_TRUE(BuildYard(4));
  EXPECT_EQ(Kept(dir.Path()).size(), 2u);
}

struct Spoil {
  const char* name;
  void (*apply)(const fs::path& file, const fs::path& otherArenasFile);
};

void FlipAByte(const fs::path& f, const fs::path&) {
  auto b = ReadBytes(f);
  b[b.size() / 2] ^= 0x40;
  WriteBytes(f, b);
}
void CutShort(const fs::path& f, const fs::path&) {
  auto b = ReadBytes(f);
  b.resize(b.size() - 100);
  WriteBytes(f, b);
}
void Empty(const fs::path& f, const fs::path&) { WriteBytes(f, {}); }
void Garbage(const fs::path& f, const fs::path&) { WriteBytes(f, std::vector<char>(3000, 'x')); }
// A whole, well-made file, but of the other arena.
void OtherArena(const fs::path& f, const fs::path& other) { WriteBytes(f, ReadBytes(other)); }
// A newer format whose digest is right: the digest alone does not make a file ours.
void OtherFormat(const fs::path& f, const fs::path&) {
  auto b = ReadBytes(f);
  b[8] = 2;
  const uint64_t d = navdisk::Digest(b.data(), b.size() - 8);
  std::memcpy(b.data() + b.size() - 8, &d, 8);
  WriteBytes(f, b);
}

class NavMeshSpoiltTest : public NavMeshDiskTest, public ::testing::WithParamInterface<Spoil> {};

TEST_P(NavMeshSpoiltTest, ASpoiltFileIsBuiltAgainAndReplaced) {
  testsupport::TempDir otherDir;
  Use(otherDir.Path());
  ASSERT_TRUE(BuildYard(4));
  Use(dir.Path());
  ASSERT_TRUE(BuildYard(6));
  const fs::path file = Kept(dir.Path()).at(0);
  const auto good = ReadBytes(file);
  GetParam().apply(file, Kept(otherDir.Path()).at(0));

  Use(dir.Path());
  EXPECT_TRUE(BuildYard(6)) << "read a spoilt file";
  EXPECT_EQ(ReadBytes(file), good) << "the rebuild should put the good file back";
  Use(dir.Path());
  EXPECT_FALSE(BuildYard(6));
}

INSTANTIATE_TEST_SUITE_P(Kit, NavMeshSpoiltTest,
                         ::testing::Values(Spoil{"FlippedByte", FlipAByte}, Spoil{"CutShort", CutShort},
                                           Spoil{"Empty", Empty}, Spoil{"Garbage", Garbage},
                                           Spoil{"OtherArena", OtherArena}, Spoil{"OtherFormat", OtherFormat}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshDiskTest, AFolderThatCannotBeWrittenOnlyCostsTheBuild) {
  const std::string notAFolder = dir.Path() + "/file";
  WriteBytes(notAFolder, {'x'});
  Use(notAFolder + "/cache");
  EXPECT_TRUE(BuildYard(6));
  Use(notAFolder + "/cache");
  EXPECT_TRUE(BuildYard(6));
}

// The game itself keeps the level's mesh in the user's cache folder.
TEST(NavMeshDisk, AHeadlessRunKeepsTheLevelsMeshInTheCacheFolder) {
  testsupport::TempDir cache, data;
  const std::string was = getenv("XDG_CACHE_HOME");
  setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
  auto first = testsupport::RunDriver("scene\n", data.Path(), {"--scene", "Map"});
  const auto kept = Kept(cache.Path() + "/ravelmoor");
  std::error_code ec;
  const auto written = kept.empty() ? fs::file_time_type{} : fs::last_write_time(kept[0], ec);
  auto second = testsupport::RunDriver("scene\n", data.Path(), {"--scene", "Map"});
  setenv("XDG_CACHE_HOME", was.c_str(), 1);
  ASSERT_EQ(first.status, 0) << first.stderrText;
  ASSERT_EQ(second.status, 0) << second.stderrText;
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(Kept(cache.Path() + "/ravelmoor"), kept);
  EXPECT_EQ(fs::last_write_time(kept[0], ec), written) << "the second run built and wrote it again";
}

using NavMeshDiskThreads = NavMeshDiskTest;

// The worker keeps what it built; a Build meanwhile waits for it rather than build twice.
TEST_F(NavMeshDiskThreads, APreparedMeshIsKeptAndBuildWaitsForIt) {
  const NavMesh::MadeCounts before = NavMesh::Made();
  NavMesh::Prepare(Yard(6), NavBuildSettings{});
  std::string error;
  ASSERT_NE(NavMesh::Build(Yard(6), NavBuildSettings{}, &error), nullptr) << error;
  EXPECT_EQ(NavMesh::Made().built, before.built + 1);
  EXPECT_EQ(Kept(dir.Path()).size(), 1u);
  // The next run's worker reads it.
  Use(dir.Path());
  NavMesh::Prepare(Yard(6), NavBuildSettings{});
  ASSERT_NE(NavMesh::Build(Yard(6), NavBuildSettings{}, &error), nullptr) << error;
  EXPECT_EQ(NavMesh::Made().built, before.built + 1);
  EXPECT_EQ(NavMesh::Made().read, before.read + 1);
}


// What a tester puts at the level's cache name: whatever lies there, a level starts with a
// mesh, the log says once what was wrong, and the entry is replaced (or, where it is not ours
// to remove, the mesh is built without keeping it).
namespace attacks {

// The file's key and tile, as navdisk::Format laid them out.
struct Unpacked {
  std::string key;
  NavMesh::BuiltTile tile;
};
Unpacked Unpack(const std::vector<char>& b) {
  Unpacked u;
  uint64_t keySize = 0;
  std::memcpy(&keySize, b.data() + 12, 8);
  u.key.assign(b.data() + 20, keySize);
  std::string problem;
  EXPECT_TRUE(navdisk::Parse(std::string(b.begin(), b.end()), u.key, u.tile, &problem)) << problem;
  return u;
}
// The file with its tile changed and its digest made right again, as a forger would.
void Forge(const fs::path& f, const std::function<void(NavMesh::BuiltTile&, dtMeshHeader&)>& change) {
  Unpacked u = Unpack(ReadBytes(f));
  dtMeshHeader h;
  std::memcpy(&h, u.tile.data.data(), sizeof h);
  change(u.tile, h);
  std::memcpy(u.tile.data.data(), &h, sizeof h);
  const std::string bytes = navdisk::Format(u.key, u.tile);
  WriteBytes(f, std::vector<char>(bytes.begin(), bytes.end()));
}
int64_t PolysAt(const dtMeshHeader& h) { return ((sizeof h + 3) & ~3) + ((12 * h.vertCount + 3) & ~3); }

struct Attack {
  const char* name;
  void (*put)(const fs::path& file);
  const char* logged;  // part of the one warning the run logs
  bool replaced;       // the run puts a good file in its place
  bool asNobody = false;
};

const Attack kAttacks[] = {
    {"EmptyFolder", [](const fs::path& f) {
       fs::remove(f);
       fs::create_directory(f);
     },
     "is a folder, not a file; built anew and kept in its place (an empty folder at the name was removed)", true},
    {"FolderWithFiles",
     [](const fs::path& f) {
       fs::remove(f);
       fs::create_directory(f);
       WriteBytes(f / "keep", {'x'});
     },
     "is a folder, not a file; built anew without keeping it (it is a folder holding files; it is left as it is)", false},
    {"Fifo", [](const fs::path& f) {
       fs::remove(f);
       ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0);
     },
     "is a named pipe, not a file", true},
    {"LinkToTheZeroDevice", [](const fs::path& f) {
       fs::remove(f);
       fs::create_symlink("/dev/zero", f);
     },
     "is a symbolic link, not a file", true},
    {"HugeSparseFile", [](const fs::path& f) { fs::resize_file(f, 2ull << 30); },
     "is 2147483648 bytes, more than the 16777216 allowed", true},
    {"Unreadable", [](const fs::path& f) { ::chmod(f.c_str(), 0); }, "cannot be opened (Permission denied)", true,
     true},
    // A polygon's corner far past the vertices, with the digest made right: the mesh library
    // would read outside the tile.
    {"ForgedPolygon",
     [](const fs::path& f) {
       Forge(f, [](NavMesh::BuiltTile& t, dtMeshHeader& h) {
         dtPoly p;
         std::memcpy(&p, t.data.data() + PolysAt(h), sizeof p);
         p.verts[1] = 60000;
         std::memcpy(t.data.data() + PolysAt(h), &p, sizeof p);
       });
     },
     "a tile polygon's vertex is out of range", true},
    {"ForgedCounts", [](const fs::path& f) { Forge(f, [](auto&, dtMeshHeader& h) { h.polyCount += 1000; }); },
     "the tile's polygon counts do not agree", true},
    {"OtherTileVersion", [](const fs::path& f) { Forge(f, [](auto&, dtMeshHeader& h) { h.version += 1; }); },
     "the tile is of another version", true},
    // Well made in every part but far from the arena: it passes every check and does not
    // load, so it is built again.
    {"TileFarAway",
     [](const fs::path& f) {
       Forge(f, [](NavMesh::BuiltTile& t, dtMeshHeader& h) {
         auto lift = [&](int64_t at, int count) {
           for (int i = 0; i < count; ++i) {
             float v[3];
             std::memcpy(v, t.data.data() + at + 12 * i, 12);
             v[1] += 500;
             std::memcpy(t.data.data() + at + 12 * i, v, 12);
           }
         };
         lift((sizeof h + 3) & ~3, h.vertCount);
         h.bmin[1] += 500, h.bmax[1] += 500;
         t.bmin.y += 500, t.bmax.y += 500;
       });
     },
     "did not load (navmesh: reachable point 0 is not on the mesh); built anew", true},
};

void PrintTo(const Attack& a, std::ostream* os) { *os << a.name; }

class CacheAttack : public ::testing::TestWithParam<Attack> {};

// Every line of the log that speaks of the navigation cache.
std::vector<std::string> CacheLines(const testsupport::DriverResult& r) {
  std::vector<std::string> out;
  for (const auto* a : r.All("log"))
    for (const auto& l : (*a)["log"])
      if (l["text"].get<std::string>().find("navigation cache") != std::string::npos) out.push_back(l["text"]);
  return out;
}

TEST_P(CacheAttack, ALevelStartsWithAMeshAndTheEntryIsReplaced) {
  const Attack& attack = GetParam();
  testsupport::TempDir cache, data;
  const std::string was = getenv("XDG_CACHE_HOME");
  setenv("XDG_CACHE_HOME", cache.Path().c_str(), 1);
  const std::string script = "scene\nseconds 3\nlevel\nlog\n";
  const auto first = testsupport::RunDriver(script, data.Path(), {"--scene", "Map"});
  const auto kept = Kept(cache.Path() + "/ravelmoor");
  ASSERT_EQ(kept.size(), 1u);
  const auto good = ReadBytes(kept[0]);
  attack.put(kept[0]);
  std::function<void()> asNobody;
  if (attack.asNobody) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the game as another user";
    for (const std::string& d : {cache.Path(), data.Path()})
      for (const auto& e : fs::recursive_directory_iterator(d)) ASSERT_EQ(::lchown(e.path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(cache.Path().c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chown(data.Path().c_str(), 65534, 65534), 0);
    asNobody = [] {
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(126);
    };
  }
  const auto second = testsupport::RunDriver(script, data.Path(), {"--scene", "Map"}, asNobody);
  const auto third = testsupport::RunDriver(script, data.Path(), {"--scene", "Map"}, asNobody);
  setenv("XDG_CACHE_HOME", was.c_str(), 1);

  ASSERT_EQ(first.status, 0) << first.stderrText;
  EXPECT_TRUE(CacheLines(first).empty());
  for (const auto* run : {&second, &third}) {
    ASSERT_EQ(run->status, 0) << run->stderrText;
    ASSERT_NE(run->Find("live"), nullptr) << run->stderrText;
    // A level played without its mesh says so in an error line.
    for (const auto* a : run->All("log"))
      for (const auto& l : (*a)["log"]) EXPECT_EQ(l["text"].get<std::string>().find("nav world"), std::string::npos) << l;
  }
  const auto lines = CacheLines(second);
  ASSERT_EQ(lines.size(), 1u) << testing::PrintToString(lines);
  EXPECT_NE(lines[0].find(kept[0].string()), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(attack.logged), std::string::npos) << lines[0];
  if (attack.replaced) {
    EXPECT_EQ(fs::symlink_status(kept[0]).type(), fs::file_type::regular);
    EXPECT_EQ(ReadBytes(kept[0]), good);
    EXPECT_TRUE(CacheLines(third).empty()) << "the entry was not replaced";
  } else {
    EXPECT_TRUE(fs::exists(kept[0] / "keep")) << "a folder of files was removed";
    EXPECT_EQ(CacheLines(third).size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(Kit, CacheAttack, ::testing::ValuesIn(kAttacks),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace attacks
}  // namespace
}  // namespace kit
