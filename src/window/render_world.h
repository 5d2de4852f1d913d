#pragma once
// The 3D view behind the widgets: boxes lit by one sun, seen from a camera, with distance fog.
// The painter knows nothing of levels; whoever knows the scene fills a WorldFrame each frame.
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "window/render_layout.h"

namespace platform {

// A unit cube (-0.5..0.5 on each axis) placed by `transform`.
struct WorldBox {
  glm::mat4 transform{1.f};
  glm::vec4 colour{1.f};
  float flash = 0;        // 0..1 towards the hit colour
  bool checkered = false;  // faint squares on upward faces, so ground shows motion and distance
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
  std::vector<WorldBox> boxes;  // in world space
  // In camera space, drawn last over everything (the weapon in hand never sinks into walls).
  std::vector<WorldBox> held;
};

class WorldPainter {
 public:
  WorldPainter() = default;
  ~WorldPainter();
  WorldPainter(const WorldPainter&) = delete;
  WorldPainter& operator=(const WorldPainter&) = delete;

  // Needs a current GL 3.3 context.
  bool Init(std::string* error);
  // Fills the view's reference area of the bound frame buffer.
  void Paint(const WorldFrame& frame, const UiView& view, int frameHeight) const;
  // Fills the given area of the bound frame buffer (GL rows, bottom up).
  void PaintArea(const WorldFrame& frame, int x, int y, int w, int h) const;

 private:
  unsigned program_ = 0, vao_ = 0, vbo_ = 0;
  int uMvp_ = -1, uModel_ = -1, uNormal_ = -1, uColour_ = -1, uFlash_ = -1, uChecker_ = -1, uSky_ = -1,
      uFog_ = -1, uLight_ = -1;
};

}  // namespace platform
