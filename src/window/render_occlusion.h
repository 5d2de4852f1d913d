#pragma once
// What the batched painter leaves out because nearer things hide it: a coarse depth of what is
// surely drawn, kept on the CPU (WorldPainter::LeaveOutHidden puts boxes and figures in it
// nearest first and tests each against what came before).
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

namespace window {

// Where a placed box lands on the cover grid: the grid points round its picture and the
// distance (clip w) of its nearest corner. Not `valid` when a corner is at or behind the eye.
struct Footprint {
  glm::ivec2 lo{0}, hi{-1};
  float nearest = 0;
  bool valid = false;
  // Both of two footprints (a figure's parts): the points round both, the nearer distance.
  Footprint& operator+=(const Footprint& o);
};

// A coarse depth of what is surely drawn: on a grid of points kCoverStep pixels apart, the
// distance (clip w) within which a front face covers the point. A box whose picture lies
// wholly in cells whose corners are all covered nearer than its own nearest corner shows no
// pixel and is left out: the software renderer pays for a hidden crowd's triangles even when
// its depth test rejects every pixel. (A gap in what covers narrower than a cell could hide a
// sliver of such a box; the crowd's rows leave none that narrow.)
class CoverMap {
 public:
  static constexpr int kCoverStep = 4;
  void Reset(int width, int height);
  // A triangle of a placement (clip space corners); only its front face counts when frontSign
  // is +1 or -1 (the sign of its area in window rows, bottom up, when it faces the eye).
  void AddTriangle(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, float frontSign);
  // A mesh's triangles (three indices into its corners each), in the frame mvp places.
  void AddMesh(const glm::mat4& mvp, const std::vector<glm::vec3>& corners, const std::vector<uint32_t>& triangles,
               float frontSign);
  // A box of these local bounds placed by mvp, its front faces only (a box is closed).
  void AddBox(const glm::mat4& mvp, glm::vec3 lo, glm::vec3 hi, bool mirrored);
  Footprint FootprintOf(const glm::mat4& mvp, glm::vec3 lo, glm::vec3 hi) const;
  // The share of the grid points round what lands there that are covered nearer than it.
  float CoveredShare(const Footprint& f) const;
  // Whether what lands there lies wholly behind what is covered.
  bool Hidden(const Footprint& f) const;
  bool Hidden(const glm::mat4& mvp, glm::vec3 lo, glm::vec3 hi) const { return Hidden(FootprintOf(mvp, lo, hi)); }
  // The nearest distance of a box's corners (for the order boxes are put in).
  static float Nearest(const glm::mat4& mvp, glm::vec3 lo, glm::vec3 hi);

 private:
  static constexpr float kNear = 1e-3f;
  // Where a clip-space point lands on the grid (in steps).
  glm::vec2 Point(const glm::vec4& c) const;
  // A triangle on the grid, covering its points within `far`.
  void AddProjected(const glm::vec2 (&p)[3], float far, float frontSign);
  float width_ = 0, height_ = 0;
  int pointsX_ = 0, pointsY_ = 0;
  std::vector<float> depth_;
  std::vector<glm::vec2> points_;  // a mesh's corners on the grid, and their distances
  std::vector<float> w_;
};

}  // namespace window
