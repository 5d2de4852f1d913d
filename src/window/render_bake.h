#pragma once
// The light that does not move, baked: the sun, the sky, the ground's soft shadows and every
// lamp of the arena on each face of the arena's fixed boxes (WorldBox::fixed), worked out once
// when a level's first frame is drawn (behind the loading screen) into one light map, a chart
// a face, and read with one texture look-up a pixel after that. The passing light (a muzzle
// flash, a blast) stays worked out per pixel. The ground's broad patches of colour, as slow as
// the light, are baked with it.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "window/render_world.h"

namespace window {

// How a surface is patterned (the world's shader's uniforms): fine grain scale and amount,
// broad patch scale and amount; cells (bricks, panels, boards) in size, each row shifted, and
// the joints' width; how much cells differ, how dark the joints are.
struct SurfaceLook {
  glm::vec4 grain, grid;
  glm::vec2 tone;
};
const SurfaceLook& LookOf(Surface s);
// The broad patches' colour on a face of that surface at the world point p facing n, as the
// shader's pattern makes them (1 where there are none).
glm::vec3 PatchAt(Surface s, glm::vec3 n, glm::vec3 p);

// The ground's sunlight under the blocks (1 lit, 0 in shade; 255 a texel), kShadowTexels a side
// over frame.shadowArea; empty without blocks or area.
inline constexpr int kShadowTexels = 256;
std::vector<uint8_t> ShadowTexels(const WorldFrame& frame);

// Where the sunlight goes (towards the ground).
inline constexpr glm::vec3 kSunGoes{-0.35f, -1.f, 0.55f};

// The light a fixed face gets from everything that does not move (its patches of colour not
// counted), at the world point p facing
// n: what the world's shader multiplies a surface's colour by before the passing light is
// added. `shadow` is ShadowTexels' (or empty).
glm::vec3 StillLight(const WorldFrame& frame, const std::vector<uint8_t>& shadow, glm::vec3 n, glm::vec3 p);

// The boxes a bake holds: fixed, and the unit cube (a model's faces have no charts).
inline bool Baked(const WorldBox& b) { return b.fixed && b.model == 0; }

// What decides a bake: the fixed boxes, the lamps, the daylight and the shadows. 0 when the frame
// has no fixed box.
uint64_t StillKey(const WorldFrame& frame);

// Floats a vertex of the baked boxes: position (3), normal (3), colour (3), glow (1), the place
// in the light map (2). In world space, wound as the unit cube is, grouped by surface.
inline constexpr int kBakedFloatsPerVertex = 12;

// The light map's texels are the square root of a quarter of the light (dark light keeps its
// steps fine; up to 4 times the sun).
inline constexpr float kBakedRange = 4.f;

struct StillBake {
  int width = 0, height = 0;     // of the light map, texels
  std::vector<uint8_t> texels;   // RGBA, rows from v = 0
  std::vector<float> vertices;   // kBakedFloatsPerVertex a vertex, 36 a box
  struct Range {
    Surface surface = Surface::Plain;
    int first = 0, count = 0;  // vertices
  };
  std::vector<Range> ranges;
  // For each baked box, in the frame's order: its range and its first vertex.
  std::vector<std::pair<int, int>> firsts;
  float texelsPerMetre = 0;
  int boxes = 0;
};
// Bakes the frame's fixed boxes. False when it has none, or when their charts do not fit the
// largest light map even at the coarsest density (then they are drawn as before).
bool BakeStill(const WorldFrame& frame, const std::vector<uint8_t>& shadow, StillBake& out);

// The baked light on the GPU: the light map and the baked boxes' vertices. Needs a current GL
// 3.3 context while it lives.
class LightMap {
 public:
  LightMap() = default;
  ~LightMap();
  LightMap(const LightMap&) = delete;
  LightMap& operator=(const LightMap&) = delete;

  // Bakes again when the frame's still light differs from what is baked; a frame without fixed
  // boxes leaves the map as it is (unused). True when it baked.
  bool Prepare(const WorldFrame& frame, const std::vector<uint8_t>& shadow);
  // Whether the map holds the fixed boxes of the frame last prepared: they are drawn from it.
  bool Holds() const { return ready_ && frameKey_ != 0 && frameKey_ == key_; }
  unsigned Texture() const { return texture_; }
  // The vertex array of the baked boxes; their copy's placement (attributes 4-12) is left to
  // the constant values PlaceCopy sets.
  unsigned Vao() const { return vao_; }
  const std::vector<StillBake::Range>& Ranges() const { return ranges_; }
  const std::vector<std::pair<int, int>>& Firsts() const { return firsts_; }
  // The single copy's placement, as constant attributes: where the baked vertices are (the world),
  // or, with `shrunk`, all of them at one point (to draw a program once with nothing shown).
  static void PlaceCopy(const glm::vec4* shrunk = nullptr);

 private:
  uint64_t key_ = 0, frameKey_ = 0;
  bool ready_ = false;
  unsigned texture_ = 0, vao_ = 0, vbo_ = 0;
  std::vector<StillBake::Range> ranges_;
  std::vector<std::pair<int, int>> firsts_;
};

}  // namespace window
