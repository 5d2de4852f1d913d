// The still light baked into a light map (render_bake.h): every face of every fixed cube gets
// a chart of its own holding the light worked out for it, wound so its outside shows, and the
// frame drawn from the map looks as the same frame lit pixel by pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "window/render_bake.h"
#include "window/render_models.h"
#include "window/render_window.h"

namespace {

using window::Surface;
using window::WorldBox;
using window::WorldFrame;

WorldBox Fixed(const glm::mat4& transform, Surface surface, glm::vec3 colour) {
  WorldBox b;
  b.transform = transform;
  b.colour = glm::vec4(colour, 1.f);
  b.surface = surface;
  b.fixed = true;
  return b;
}

glm::mat4 Placed(glm::vec3 lo, glm::vec3 hi) { return glm::scale(glm::translate(glm::mat4(1.f), (lo + hi) / 2.f), hi - lo); }

// A night yard: ground, a house, a mirrored slab, a turned one, two lamps and the house's
// shadow; besides them a cube that moves and a fixed model, neither of which is baked.
WorldFrame Yard() {
  WorldFrame f;
  f.daylight = glm::vec3(0.3f, 0.32f, 0.4f);
  f.lamps = {{{3.f, 3.f, 1.f}, {1.f, 0.8f, 0.5f}, 9.f}, {{-4.f, 2.5f, 6.f}, {0.6f, 0.7f, 1.f}, 7.f}};
  f.boxes.push_back(Fixed(Placed({-12, -0.2f, -12}, {12, 0, 12}), Surface::Ground, {0.34f, 0.45f, 0.27f}));
  f.boxes.push_back(Fixed(Placed({1, 0, 3}, {6, 5, 8}), Surface::Brick, {0.5f, 0.36f, 0.3f}));
  f.boxes.push_back(Fixed(glm::scale(glm::translate(glm::mat4(1.f), {-3, 0.5f, 2}), {-2.f, 1.f, 1.5f}), Surface::Concrete,
                          {0.6f, 0.6f, 0.58f}));
  f.boxes.push_back(Fixed(glm::scale(glm::rotate(glm::translate(glm::mat4(1.f), {-2, 1, 7}), 0.5f, {0, 1, 0}), {3, 2, 0.5f}),
                          Surface::Planks, {0.55f, 0.42f, 0.28f}));
  WorldBox moving = Fixed(Placed({0, 0, 0}, {1, 1, 1}), Surface::Plain, {1, 0, 0});
  moving.fixed = false;
  f.boxes.push_back(moving);
  WorldBox model = Fixed(Placed({2, 0, 0}, {3, 1, 1}), Surface::Plain, {1, 1, 1});
  model.model = window::ModelKey("prop_crate");
  f.boxes.push_back(model);
  f.blocks.push_back({{1, 0, 3}, {6, 5, 8}});
  f.shadowArea = {-12, -12, 12, 12};
  // The camera's x right, y up, z the view, as the world view makes it.
  const glm::vec3 from(-6, 4, -8), forward = glm::normalize(glm::vec3(2, 1, 4) - from);
  const glm::vec3 right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), forward));
  f.camera = glm::mat4(glm::vec4(right, 0), glm::vec4(glm::cross(forward, right), 0), glm::vec4(forward, 0), glm::vec4(from, 1));
  return f;
}

constexpr int kBaked = 4;  // of Yard's boxes

// The light map read at a place in it as the shader reads it: filtered between texel centres, then decoded.
glm::vec3 TexelAt(const window::StillBake& bake, glm::vec2 uv) {
  const float x = uv.x * static_cast<float>(bake.width) - 0.5f, y = uv.y * static_cast<float>(bake.height) - 0.5f;
  const int i = static_cast<int>(std::floor(x)), j = static_cast<int>(std::floor(y));
  const float tx = x - static_cast<float>(i), ty = y - static_cast<float>(j);
  auto texel = [&](int a, int b) {
    const uint8_t* t = &bake.texels[(static_cast<size_t>(b) * static_cast<size_t>(bake.width) + static_cast<size_t>(a)) * 4];
    return glm::vec3(t[0], t[1], t[2]) / 255.f;
  };
  const glm::vec3 s = glm::mix(glm::mix(texel(i, j), texel(i + 1, j), tx), glm::mix(texel(i, j + 1), texel(i + 1, j + 1), tx), ty);
  return s * s * window::kBakedRange;
}

TEST(LightBake, EveryFaceOfEachFixedCubeHasItsOwnChartWithItsLightAndShowsItsOutside) {
  const WorldFrame f = Yard();
  const std::vector<uint8_t> shadow = window::ShadowTexels(f);
  ASSERT_EQ(shadow.size(), static_cast<size_t>(window::kShadowTexels * window::kShadowTexels));
  window::StillBake bake;
  ASSERT_TRUE(window::BakeStill(f, shadow, bake));
  EXPECT_EQ(bake.boxes, kBaked);
  EXPECT_EQ(bake.texelsPerMetre, 4.f);
  ASSERT_EQ(bake.vertices.size(), static_cast<size_t>(kBaked * 36 * window::kBakedFloatsPerVertex));
  // The ranges hold every vertex once, one range a surface.
  int next = 0;
  for (const window::StillBake::Range& r : bake.ranges) {
    EXPECT_EQ(r.first, next);
    next += r.count;
  }
  EXPECT_EQ(next, kBaked * 36);
  EXPECT_EQ(bake.ranges.size(), 4u);

  struct Rect {
    glm::vec2 lo, hi;
  };
  std::vector<Rect> charts;
  const float* v = bake.vertices.data();
  for (int face = 0; face < kBaked * 6; ++face, v += 6 * window::kBakedFloatsPerVertex) {
    SCOPED_TRACE("face " + std::to_string(face));
    auto at = [&](int k) { return glm::vec3(v[k * 12], v[k * 12 + 1], v[k * 12 + 2]); };
    auto uv = [&](int k) { return glm::vec2(v[k * 12 + 10], v[k * 12 + 11]); };
    const glm::vec3 n(v[3], v[4], v[5]);
    Rect r{glm::vec2(2.f), glm::vec2(-1.f)};
    glm::vec3 centre(0.f);
    for (int k = 0; k < 6; ++k) {
      r.lo = glm::min(r.lo, uv(k));
      r.hi = glm::max(r.hi, uv(k));
      centre += at(k) / 6.f;
    }
    // Counter-clockwise seen from outside: the cube's winding, which the painter culls by.
    for (int t = 0; t < 2; ++t)
      EXPECT_GT(glm::dot(glm::cross(at(3 * t + 1) - at(3 * t), at(3 * t + 2) - at(3 * t)), n), 0.f) << "triangle " << t;
    EXPECT_GE(r.lo.x, 0.f);
    EXPECT_GE(r.lo.y, 0.f);
    EXPECT_LE(r.hi.x, 1.f);
    EXPECT_LE(r.hi.y, 1.f);
    // Its chart holds its own light (faces differ: the sun, the shadow, the lamps' sides).
    Surface surface = Surface::Plain;
    for (const window::StillBake::Range& range : bake.ranges)
      if (face * 6 >= range.first && face * 6 < range.first + range.count) surface = range.surface;
    const glm::vec3 want = window::StillLight(f, shadow, n, centre) * window::PatchAt(surface, n, centre);
    const glm::vec3 got = TexelAt(bake, (r.lo + r.hi) * 0.5f);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], 0.03f * want[k] + 0.01f) << "channel " << k;
    charts.push_back(r);
  }
  // No two charts share a texel, borders included (one texel round each face).
  const glm::vec2 texel(1.f / static_cast<float>(bake.width), 1.f / static_cast<float>(bake.height));
  for (size_t a = 0; a < charts.size(); ++a)
    for (size_t b = a + 1; b < charts.size(); ++b) {
      const glm::vec2 lo = glm::max(charts[a].lo - texel, charts[b].lo - texel), hi = glm::min(charts[a].hi + texel, charts[b].hi + texel);
      EXPECT_FALSE(lo.x < hi.x - 1e-6f && lo.y < hi.y - 1e-6f) << "charts " << a << " and " << b << " overlap";
    }
}

TEST(LightBake, WhatDecidesABake) {
  const WorldFrame base = Yard();
  const uint64_t key = window::StillKey(base);
  EXPECT_NE(key, 0u);
  struct Case {
    const char* change;
    void (*apply)(WorldFrame&);
    bool bakesAgain;
  };
  const Case cases[] = {
      {"the moving cube moves", [](WorldFrame& f) { f.boxes[4].transform[3].x += 1.f; }, false},
      {"the camera turns", [](WorldFrame& f) { f.camera = glm::mat4(1.f); }, false},
      {"the passing light", [](WorldFrame& f) { f.lightRadius = 5.f; }, false},
      {"a fixed box moves", [](WorldFrame& f) { f.boxes[1].transform[3].y += 0.5f; }, true},
      {"a lamp moves", [](WorldFrame& f) { f.lamps[0].at.x += 1.f; }, true},
      {"another daylight", [](WorldFrame& f) { f.daylight = glm::vec3(1.f); }, true},
      {"another block shades", [](WorldFrame& f) { f.blocks.push_back({{-1, 0, -1}, {0, 2, 0}}); }, true},
  };
  for (const Case& c : cases) {
    WorldFrame f = Yard();
    c.apply(f);
    EXPECT_EQ(window::StillKey(f) != key, c.bakesAgain) << c.change;
  }
  // Nothing fixed: nothing to bake.
  WorldFrame none = Yard();
  for (WorldBox& b : none.boxes) b.fixed = false;
  EXPECT_EQ(window::StillKey(none), 0u);
  window::StillBake bake;
  EXPECT_FALSE(window::BakeStill(none, {}, bake));
}

// The same frame drawn with its fixed boxes baked and with every box lit per pixel.
TEST(LightBake, TheBakedFrameLooksAsTheOneLitPixelByPixel) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  unsetenv("RAVELMOOR_RENDER_PATH");
  engine::Engine e{engine::Platform{}};
  e.RegisterScene("shot", [](engine::Scene&) {});
  e.StartScene("shot");
  window::GameScreen screen;
  window::ScreenOptions o;
  o.offscreen = true;
  o.width = 640;
  o.height = 360;
  std::string err;
  ASSERT_TRUE(screen.Open(o, &err)) << err;
  bool fixed = true;
  screen.SetWorldSource([&fixed](engine::Engine&, WorldFrame& f) {
    f = Yard();
    f.lightAt = {-1.f, 1.f, 1.f};  // and a passing light, worked out per pixel on both
    f.lightColour = {1.f, 0.6f, 0.3f};
    f.lightRadius = 6.f;
    for (WorldBox& b : f.boxes) b.fixed = b.fixed && fixed;
    return true;
  });
  auto draw = [&](window::Frame& out) {
    screen.Draw(e);
    ASSERT_TRUE(screen.ReadFrame(out, &err)) << err;
  };
  window::Frame baked, again, perPixel;
  ASSERT_NO_FATAL_FAILURE(draw(baked));
  EXPECT_EQ(screen.LastDrawCounts().lightMapsBaked, 1);
  ASSERT_NO_FATAL_FAILURE(draw(again));
  EXPECT_EQ(screen.LastDrawCounts().lightMapsBaked, 0) << "baked once";
  EXPECT_EQ(again.rgba, baked.rgba);
  fixed = false;
  ASSERT_NO_FATAL_FAILURE(draw(perPixel));
  EXPECT_EQ(screen.LastDrawCounts().lightMapsBaked, 0);
  ASSERT_EQ(perPixel.rgba.size(), baked.rgba.size());
  // As the screenshots are held: under half a percent of the pixels off by more than 24.
  size_t off = 0, lit = 0;
  for (size_t i = 0; i + 3 < baked.rgba.size(); i += 4) {
    int d = 0;
    for (int k = 0; k < 3; ++k) d = std::max(d, std::abs(baked.rgba[i + k] - perPixel.rgba[i + k]));
    off += d > 24;
    lit += perPixel.rgba[i] + perPixel.rgba[i + 1] + perPixel.rgba[i + 2] > 60;
  }
  const size_t pixels = baked.rgba.size() / 4;
  EXPECT_GT(lit, pixels / 4) << "the yard fills the view";
  EXPECT_LT(off * 200, pixels) << off << " pixels differ";
}

}  // namespace
