#pragma once
// The 3D view behind the widgets: models and boxes lit by one sun and the sky, with soft
// shadows of the arena's blocks, patterned surfaces and distance fog, and glowing or shading
// spots for flashes, sparks and the shade under feet. The painter knows nothing of levels;
// whoever knows the scene fills a WorldFrame each frame.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "window/render_layout.h"

namespace platform {

class ModelShelf;

// The pattern a box's faces are painted with, in world metres.
enum class Surface : uint8_t { Plain, Ground, Brick, Concrete, Planks };

// A model, or the unit cube (-0.5..0.5 on each axis), placed by `transform`.
struct WorldBox {
  glm::mat4 transform{1.f};
  glm::vec4 colour{1.f};  // a box's colour; a model's tint (white: as made)
  float flash = 0;        // 0..1 towards the hit colour
  Surface surface = Surface::Plain;
  uint32_t model = 0;  // ModelKey of a model; 0, or one not loaded: the unit cube
};

// A soft round spot on the unit square (x and y in -0.5..0.5, facing +z) placed by transform.
struct WorldSpot {
  glm::mat4 transform{1.f};
  glm::vec4 colour{1.f};
  bool glow = true;  // adds light (flashes, sparks, fire); else darkens (shade under feet)
};

// A block whose shadow falls on the ground (an axis-aligned box).
struct WorldBlock {
  glm::vec3 min{0.f}, max{0.f};
};

struct WorldFrame {

  // The camera's world matrix: x right, y up, z the view direction (the engine's objects
  // look along their local +z).
  glm::mat4 camera{1.f};
  float fovDegrees = 60;  // vertical
  float nearPlane = 0.05f, farPlane = 250.f;
  glm::vec3 sky{0.33f, 0.42f, 0.52f};
  float skyAlpha = 1.f;  // what the background keeps in the alpha channel (captures cut out on it)
  float fogDensity = 0.012f;
  // A passing light (a muzzle flash, a blast) in world space; no light while radius is 0.
  glm::vec3 lightAt{0.f}, lightColour{0.f};
  float lightRadius = 0;
  std::vector<WorldBox> boxes;  // in world space
  std::vector<WorldSpot> spots;
  // Blocks whose soft shadows fall on the ground within shadowArea (x, z of one corner, then of
  // the other); no shadows while the area is empty. The painter keeps the shadows worked out
  // until the blocks change.
  std::vector<WorldBlock> blocks;
  glm::vec4 shadowArea{0.f};
  // In camera space, drawn last over everything (the weapon in hand never sinks into walls).
  std::vector<WorldBox> held;
  std::vector<WorldSpot> heldSpots;
};

class WorldPainter {
 public:
  WorldPainter() = default;
  ~WorldPainter();
  WorldPainter(const WorldPainter&) = delete;
  WorldPainter& operator=(const WorldPainter&) = delete;

  // Full: patterns, shadows, passing lights, fog. Plain: lit colours only, for pictures of
  // single models, whose shader the software renderer prepares several times faster.
  enum class Shading { Full, Plain };
  // Needs a current GL 3.3 context.
  bool Init(std::string* error, Shading shading = Shading::Full);
  // A digest of the shaders it draws with: what it drew looks different when this changes.
  uint64_t LookDigest() const { return lookDigest_; }
  // Where boxes with a model key find their meshes (null: everything is a cube).
  void SetModels(const ModelShelf* models) { models_ = models; }
  // Fills the view's reference area of the bound frame buffer.
  void Paint(const WorldFrame& frame, const UiView& view, int frameHeight) const;
  // Fills the given area of the bound frame buffer (GL rows, bottom up).
  void PaintArea(const WorldFrame& frame, int x, int y, int w, int h) const;

 private:
  void DrawBoxes(const std::vector<WorldBox>& list, const glm::mat4& viewProj, const glm::mat4& toWorld) const;
  void DrawSpots(const std::vector<WorldSpot>& list, const glm::mat4& viewProj) const;
  // The ground's sunlight (1 lit, 0 in shade) as a texture, made again when the blocks change.
  bool PrepareShadows(const WorldFrame& frame) const;

  const ModelShelf* models_ = nullptr;
  uint64_t lookDigest_ = 0;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
  unsigned spotProgram_ = 0, spotVao_ = 0, spotVbo_ = 0;
  int uMvp_ = -1, uModel_ = -1, uNormal_ = -1, uColour_ = -1, uFlash_ = -1, uGrain_ = -1, uGrid_ = -1, uTone_ = -1, uSky_ = -1,
      uFog_ = -1, uLight_ = -1, uPointAt_ = -1, uPointColour_ = -1, uPointRadius_ = -1, uShadowOn_ = -1,
      uShadowArea_ = -1, uShadow_ = -1;
  mutable unsigned shadowTexture_ = 0;
  mutable uint64_t shadowKey_ = 0;
  int uSpotMvp_ = -1, uSpotColour_ = -1;
};

// The projection the weapon in hand is drawn with, from camera space, in an area of that aspect.
glm::mat4 HeldProjection(float aspect);
// Where the weapon in hand (the frame's held models, by the bounds of their meshes) lands on a
// screen of that view: pixel bounds within the view's reference area, where the 3D view is
// drawn. False when nothing is held or it lies outside the area.
bool HeldBounds(const WorldFrame& frame, const ModelShelf* models, const UiView& view, glm::vec2& min, glm::vec2& max);

}  // namespace platform
