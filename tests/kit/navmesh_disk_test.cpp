// Navigation meshes kept on disk between runs: read back instead of built, and never read when
// the file is damaged, cut short, of another format or made for another arena.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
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

}  // namespace
}  // namespace kit
