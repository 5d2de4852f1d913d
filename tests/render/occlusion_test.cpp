// The batched path leaves out a monster (a figure of parts) wholly behind nearer things, and
// never one of which any part shows: beside a nearer monster, round a wall's corner; the arena's
// baked boxes likewise. Told by the painter's triangle count and by the pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "render/picture.h"
#include "window/render_models.h"
#include "window/render_window.h"

namespace {

using rendertest::Picture;

const glm::vec4 kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1);

window::WorldBox Cube(glm::vec3 at, glm::vec3 size, glm::vec4 colour, uint32_t figure = 0) {
  window::WorldBox b;
  b.transform = glm::scale(glm::translate(glm::mat4(1.f), at), size);
  b.colour = colour;
  b.figure = figure;
  return b;
}

// The arena's own boxes are drawn from the light map (render_bake.h), and left out as the others are.
window::WorldBox Fixed(window::WorldBox b) {
  b.fixed = true;
  return b;
}

// A monster of two cubes standing at `at` (its body's centre): a body a metre wide, a head on it.
void Monster(std::vector<window::WorldBox>& boxes, glm::vec3 at, uint32_t figure) {
  boxes.push_back(Cube(at, glm::vec3(1.f), kRed, figure));
  boxes.push_back(Cube(at + glm::vec3(0, 0.75f, 0), glm::vec3(0.5f), kRed, figure));
}

class Occlusion : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    unsetenv("RAVELMOOR_RENDER_PATH");
    e.RegisterScene("empty", [](engine::Scene&) {});
    e.StartScene("empty");
    window::ScreenOptions o;
    o.offscreen = true;
    o.modelFolder = std::string(RM_ASSET_DIR) + "/models";
    o.width = 1280;
    o.height = 720;
    std::string err;
    ASSERT_TRUE(screen.Open(o, &err)) << err;
  }
  // Draws a world of these boxes (camera at the origin looking along +z) and returns the
  // triangles the frame drew; with spots facing the camera drawn after the boxes.
  long long Draw(std::vector<window::WorldBox> boxes, Picture* picture = nullptr) {
    return Draw(std::move(boxes), {}, picture);
  }
  long long Draw(std::vector<window::WorldBox> boxes, std::vector<window::WorldSpot> spots, Picture* picture = nullptr) {
    screen.SetWorldSource([boxes, spots](engine::Engine&, window::WorldFrame& f) {
      f.fogDensity = 0;
      f.boxes = boxes;
      f.spots = spots;
      return true;
    });
    screen.Draw(e);
    if (picture) {
      window::Frame f;
      std::string err;
      EXPECT_TRUE(screen.ReadFrame(f, &err)) << err;
      *picture = {f.width, f.height, f.rgba};
    }
    return screen.LastDrawCounts().triangles;
  }
  // The triangles a frame of nothing draws (the widgets'), taken off every count.
  long long Drawn(std::vector<window::WorldBox> boxes, Picture* picture = nullptr) { return Draw(std::move(boxes), picture) - Draw({}); }

  engine::Engine e{engine::Platform{}};
  window::GameScreen screen;
};

bool Reddish(glm::ivec3 c) { return c.r > 60 && c.r > 2 * c.g && c.r > 2 * c.b; }

TEST_F(Occlusion, AMonsterIsLeftOutOnlyWhenNothingOfItShows) {
  constexpr long long kCube = 12;
  // A wall 3 m wide whose right edge lies 0.306 of the depth to the right (x = 1.5 at z = 4.9).
  const window::WorldBox wall = Cube({0, 0, 5}, {3, 3, 0.2f}, kBlue);
  struct Case {
    const char* name;
    std::function<void(std::vector<window::WorldBox>&)> world;
    long long triangles;
    glm::ivec2 red{-1};  // a pixel the hind monster shows in, if any
  };
  const Case cases[] = {
      {"behind a nearer monster", [](auto& b) { Monster(b, {0, 0, 5}, 1), Monster(b, {0, 0, 8}, 2); }, 2 * kCube},
      {"beside a nearer monster",
       [](auto& b) { Monster(b, {0, 0, 5}, 1), Monster(b, {0.9f, 0, 8}, 2); }, 4 * kCube, {640 + 105, 360}},
      {"behind a wall", [&](auto& b) { b.push_back(wall), Monster(b, {0, 0, 8}, 1); }, kCube},
      {"round a wall's corner", [&](auto& b) { b.push_back(wall), Monster(b, {2.6f, 0, 8}, 1); }, 3 * kCube, {870, 360}},
      // Its body's edge 2 pixels past the wall's (x + 0.5 = 0.3093 of the front face's depth 7.5);
      // its head wholly behind the wall is left out.
      {"two pixels past a wall's corner", [&](auto& b) { b.push_back(wall), Monster(b, {1.82f, 0, 8}, 1); }, 2 * kCube},
      // Each part of a monster on its own (no figure) is tested alone, as before.
      {"parts without a figure behind a wall", [&](auto& b) { b.push_back(wall), Monster(b, {0, 0, 8}, 0); }, kCube},
      {"a fixed box behind a fixed wall",
       [&](auto& b) { b.push_back(Fixed(wall)), b.push_back(Fixed(Cube({0, 0, 8}, glm::vec3(1.f), kRed))); }, kCube},
      {"a fixed box round a fixed wall's corner",
       [&](auto& b) { b.push_back(Fixed(wall)), b.push_back(Fixed(Cube({2.6f, 0, 8}, glm::vec3(1.f), kRed))); }, 2 * kCube,
       {870, 360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<window::WorldBox> boxes;
    c.world(boxes);
    Picture p;
    EXPECT_EQ(Drawn(boxes, &p), c.triangles);
    if (c.red.x >= 0) {
      ASSERT_EQ(p.w, 1280);
      EXPECT_TRUE(Reddish(p.At(c.red.x, c.red.y)));
    }
  }
}

// A monster's part drawn small on screen, or mostly hidden, is drawn with its plainer model (the
// same shape, fewer triangles); near and in the open, with its own.
TEST_F(Occlusion, SmallOrMostlyHiddenPartsAreDrawnPlainer) {
  const window::ModelShelf* shelf = screen.Models();
  ASSERT_NE(shelf, nullptr);
  const window::ModelMesh* body = shelf->Find(window::ModelKey("monster_body0"));
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->plainer, nullptr);
  ASSERT_EQ(body->plainer, shelf->Find(window::ModelKey("monster_body0_far")));
  const long long own = body->vertexCount / 3, plain = body->plainer->vertexCount / 3;
  ASSERT_LT(plain, own);
  auto part = [](glm::vec3 at, uint32_t figure) {
    window::WorldBox b;
    b.model = window::ModelKey("monster_body0");
    b.transform = glm::translate(glm::mat4(1.f), at);
    b.figure = figure;
    return b;
  };
  // A wall whose right edge is at x = 0.96 at z = 3.9: a part at z = 5 shows only its right edge.
  const window::WorldBox wall = Cube({0, 0, 4}, {1.92f, 3, 0.2f}, kBlue);
  struct Case {
    const char* name;
    std::vector<window::WorldBox> boxes;
    long long triangles;
  };
  const Case cases[] = {
      {"near, in the open", {part({0, 0, 4}, 1)}, own},
      {"far on a screen 720 rows high", {part({0, 0, 9}, 1)}, plain},
      {"mostly hidden behind a wall", {wall, part({1.15f, 0, 5}, 1)}, 12 + plain},
      {"not a figure", {part({0, 0, 9}, 0)}, own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Drawn(c.boxes), c.triangles);
  }
}

// A spot (a glow, or a shade under a monster) wholly behind what the boxes drew is left out;
// one of which any part shows past a wall's corner, or in front of it, is drawn.
TEST_F(Occlusion, ASpotIsLeftOutOnlyWhenWhollyBehindTheBoxes) {
  const window::WorldBox wall = Cube({0, 0, 5}, {3, 3, 0.2f}, kBlue);
  auto spot = [](glm::vec3 at, bool glow) {
    window::WorldSpot s;
    s.transform = glm::translate(glm::mat4(1.f), at);
    s.colour = glm::vec4(1, 1, 1, 0.8f);
    s.glow = glow;
    return s;
  };
  const long long wallAlone = Draw({wall});
  struct Case {
    const char* name;
    window::WorldSpot spot;
    long long more;  // triangles beyond the wall's
  };
  // A spot is a square of two triangles.
  const Case cases[] = {
      {"a shade behind the wall", spot({0, 0, 8}, false), 0},
      {"a glow behind the wall", spot({0, -1.2f, 8}, true), 0},
      {"a shade round the wall's corner", spot({2.6f, 0, 8}, false), 2},
      // Its disc's edge a little past the wall's (x = 1.5 at z = 4.9 is 0.306 of the depth).
      {"a glow just past the wall's corner", spot({2.2f, 0, 8}, true), 2},
      {"a shade in front of the wall", spot({0, 0, 4}, false), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Draw({wall}, {c.spot}) - wallAlone, c.more);
  }
}

}  // namespace
