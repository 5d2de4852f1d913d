// The committed models as the game reads them: every model the game asks for is there and
// reads, in the game's axes (a gun's barrel along +z with its muzzle mark at the end, a leg
// hanging from its hip, a prop standing in its metre box), in more than one colour; bad files
// are refused by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "window/render_models.h"
#include "game/data/catalogue.h"
#include "support/driver_run.h"

namespace {

const std::string kModels = std::string(RM_ASSET_DIR) + "/models/";

window::ModelData Read(const std::string& name) {
  window::ModelData m;
  std::string error;
  EXPECT_TRUE(window::ReadModel(kModels + name + ".glb", m, &error)) << error;
  return m;
}

int Colours(const window::ModelData& m) {
  std::set<std::vector<float>> seen;
  for (size_t i = 0; i + window::kModelFloatsPerVertex <= m.vertices.size(); i += window::kModelFloatsPerVertex)
    seen.insert({m.vertices[i + 6], m.vertices[i + 7], m.vertices[i + 8]});
  return static_cast<int>(seen.size());
}

TEST(Models, EveryWeaponOfTheArmouryIsAGunAlongPlusZ) {
  for (const auto& w : game::Catalogue::Game().weapons) {
    SCOPED_TRACE(std::string(w.model));
    const window::ModelData m = Read(std::string(w.model));
    ASSERT_GT(m.VertexCount(), 0);
    EXPECT_EQ(m.VertexCount() % 3, 0);
    const glm::vec3 size = m.max - m.min;
    EXPECT_GT(size.z, 2.f * size.x);  // long along the barrel, narrow across
    EXPECT_GT(size.z, size.y);
    EXPECT_GT(m.max.z, 0.1f);  // the barrel reaches forward of the hand
    EXPECT_GE(Colours(m), 3);
    // Its marks: the muzzle at the end of the barrel, the rear at the back of the gun or a
    // little behind it (a gun on show is framed between the two).
    const window::ModelMark* muzzle = window::FindMark(m.marks, "muzzle");
    const window::ModelMark* rear = window::FindMark(m.marks, "rear");
    ASSERT_NE(muzzle, nullptr);
    ASSERT_NE(rear, nullptr);
    EXPECT_NEAR(muzzle->at.z, m.max.z, 0.03f);
    EXPECT_LT(rear->at.z, m.min.z + 0.03f);
    EXPECT_GT(rear->at.z, m.min.z - 0.1f);
    EXPECT_GT(muzzle->at.y, m.min.y);
    EXPECT_LT(muzzle->at.y, m.max.y);
    EXPECT_NEAR(muzzle->at.x, 0.f, 1e-6f);
  }
}

TEST(Models, MonsterPartsHangFromTheirJointsAndItemsAndPropsSitInTheirBoxes) {
  struct Case {
    std::string name;
    glm::vec3 min, max;  // what the bounds must lie within
    float tallest;       // at least this high
  };
  const std::vector<Case> cases = {
      {"monster_head0", {-0.3f, -0.3f, -0.3f}, {0.3f, 0.35f, 0.3f}, 0.3f},
      {"monster_head1", {-0.3f, -0.3f, -0.3f}, {0.3f, 0.35f, 0.3f}, 0.3f},
      {"monster_head2", {-0.3f, -0.3f, -0.3f}, {0.3f, 0.35f, 0.3f}, 0.3f},
      {"monster_body0", {-0.45f, -0.45f, -0.3f}, {0.45f, 0.45f, 0.3f}, 0.6f},
      {"monster_body1", {-0.45f, -0.45f, -0.3f}, {0.45f, 0.45f, 0.3f}, 0.6f},
      {"monster_body2", {-0.45f, -0.45f, -0.3f}, {0.45f, 0.45f, 0.3f}, 0.6f},
      // Arms and legs hang below their origin, the joint they swing about.
      {"monster_arm0", {-0.12f, -0.75f, -0.12f}, {0.12f, 0.05f, 0.15f}, 0.55f},
      {"monster_arm1", {-0.12f, -0.75f, -0.12f}, {0.12f, 0.05f, 0.15f}, 0.55f},
      {"monster_arm2", {-0.12f, -0.75f, -0.12f}, {0.12f, 0.05f, 0.15f}, 0.55f},
      {"monster_leg0", {-0.15f, -0.95f, -0.15f}, {0.15f, 0.05f, 0.25f}, 0.85f},
      {"monster_leg1", {-0.15f, -0.95f, -0.15f}, {0.15f, 0.05f, 0.25f}, 0.85f},
      {"item_bomb", {-0.1f, -0.1f, -0.1f}, {0.1f, 0.12f, 0.1f}, 0.12f},
      {"item_medkit", {-0.25f, -0.2f, -0.1f}, {0.25f, 0.2f, 0.1f}, 0.2f},
      {"item_supply_pack", {-0.25f, -0.25f, -0.2f}, {0.25f, 0.25f, 0.2f}, 0.3f},
      {"item_ammo", {-0.2f, -0.15f, -0.1f}, {0.2f, 0.15f, 0.1f}, 0.15f},
      // Props stand on their origin in a box of a metre, which the arena stretches.
      {"prop_crate", {-0.52f, -0.01f, -0.52f}, {0.52f, 1.01f, 0.52f}, 0.99f},
      {"prop_container", {-0.52f, -0.01f, -0.52f}, {0.52f, 1.01f, 0.52f}, 0.99f},
      {"prop_sandbags", {-0.52f, -0.01f, -0.52f}, {0.52f, 1.01f, 0.52f}, 0.9f},
      {"prop_barrel", {-0.52f, -0.01f, -0.52f}, {0.52f, 1.01f, 0.52f}, 0.99f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const window::ModelData m = Read(c.name);
    ASSERT_GT(m.VertexCount(), 0);
    for (int a = 0; a < 3; ++a) {
      EXPECT_GE(m.min[a], c.min[a]) << "axis " << a;
      EXPECT_LE(m.max[a], c.max[a]) << "axis " << a;
    }
    EXPECT_GE(m.max.y - m.min.y, c.tallest);
    EXPECT_GE(Colours(m), 2);
  }
}

// Monsters far away are drawn with plainer parts: the same size and joints, fewer triangles.
TEST(Models, EveryMonsterPartHasAPlainerFarModelOfTheSameShape) {
  for (const std::string part : {"head0", "head1", "head2", "body0", "body1", "body2", "arm0", "arm1", "arm2", "leg0", "leg1"}) {
    SCOPED_TRACE(part);
    const window::ModelData near = Read("monster_" + part), far = Read("monster_" + part + "_far");
    EXPECT_LT(far.VertexCount() * 2, near.VertexCount());
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(far.min[a], near.min[a], 0.05f) << "axis " << a;
      EXPECT_NEAR(far.max[a], near.max[a], 0.05f) << "axis " << a;
    }
  }
}

// The world is drawn with back faces skipped for models whose triangles all face the way their
// normals do: a model that does not would lose faces, so the check must see one flipped
// triangle, and every committed model must pass it.
TEST(Models, BackFacesAreSkippedOnlyWhereEveryTriangleFacesItsNormals) {
  auto corner = [](std::vector<float>& v, glm::vec3 p, glm::vec3 n) { v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z, 1, 1, 1, 0}); };
  const glm::vec3 up{0, 1, 0};
  std::vector<float> outward, flipped, flat;
  for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(0, 0, 1), glm::vec3(1, 0, 0)}) corner(outward, p, up);  // faces +y
  flipped = outward;
  for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(0, 0, 1)}) corner(flipped, p, up);  // faces -y
  flat = outward;
  for (glm::vec3 p : {glm::vec3(0, 0, 0), glm::vec3(1, 0, 0), glm::vec3(2, 0, 0)}) corner(flat, p, up);  // no area
  EXPECT_TRUE(window::WindsOutward(outward));
  EXPECT_FALSE(window::WindsOutward(flipped));
  EXPECT_TRUE(window::WindsOutward(flat));
  for (const auto& entry : std::filesystem::directory_iterator(kModels)) {
    if (entry.path().extension() != ".glb") continue;
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_TRUE(window::WindsOutward(Read(entry.path().stem().string()).vertices));
  }
}

TEST(Models, BadFilesAreRefusedWithTheirName) {
  testsupport::TempDir dir;
  const std::string junk = dir.Path() + "/junk.glb";
  std::ofstream(junk) << "glTF but not really";
  const std::string truncated = dir.Path() + "/cut.glb";
  {
    std::ifstream in(kModels + "weapon_m1911.glb", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(truncated, std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  }
  for (const std::string& path : {junk, truncated, dir.Path() + "/missing.glb"}) {
    window::ModelData m;
    std::string error;
    EXPECT_FALSE(window::ReadModel(path, m, &error)) << path;
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
}

}  // namespace
