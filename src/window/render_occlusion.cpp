#include "window/render_occlusion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "window/render_models.h"
#include "window/render_world.h"

namespace window {
namespace {

// A figure whose nearest point is drawn at fewer pixels a metre than this is drawn with its
// plainer models: a 60-degree view 1080 rows high shows 85 at 11 metres, where the world view
// changes them already; a smaller screen reaches it nearer.
constexpr float kPlainerPixelsPerMetre = 85.f;
// So is one of which this share of its picture's box lies behind nearer things.
constexpr float kPlainerCovered = 0.6f;

}  // namespace

Footprint& Footprint::operator+=(const Footprint& o) {
  valid = valid && o.valid;
  lo = glm::min(lo, o.lo);
  hi = glm::max(hi, o.hi);
  nearest = std::min(nearest, o.nearest);
  return *this;
}

void CoverMap::Reset(int width, int height) {
  width_ = static_cast<float>(width);
  height_ = static_cast<float>(height);
  pointsX_ = width / kCoverStep + 2;
  pointsY_ = height / kCoverStep + 2;
  depth_.assign(static_cast<size_t>(pointsX_ * pointsY_), std::numeric_limits<float>::infinity());
}

glm::vec2 CoverMap::Point(const glm::vec4& c) const {
  return {(c.x / c.w * 0.5f + 0.5f) * width_ / kCoverStep, (c.y / c.w * 0.5f + 0.5f) * height_ / kCoverStep};
}

void CoverMap::AddTriangle(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, float frontSign) {
  if (a.w < kNear || b.w < kNear || c.w < kNear) return;
  const glm::vec2 p[3] = {Point(a), Point(b), Point(c)};
  AddProjected(p, std::max({a.w, b.w, c.w}), frontSign);
}

void CoverMap::AddProjected(const glm::vec2 (&p)[3], float far, float frontSign) {
  const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
  if (area == 0 || (frontSign != 0 && area * frontSign < 0)) return;
  const glm::vec2 lo = glm::min(p[0], glm::min(p[1], p[2])), hi = glm::max(p[0], glm::max(p[1], p[2]));
  const int x0 = std::max(0, static_cast<int>(std::ceil(lo.x))), y0 = std::max(0, static_cast<int>(std::ceil(lo.y)));
  const int x1 = std::min(pointsX_ - 1, static_cast<int>(std::floor(hi.x)));
  const int y1 = std::min(pointsY_ - 1, static_cast<int>(std::floor(hi.y)));
  if (x1 < x0 || y1 < y0) return;
  const float turn = area > 0 ? 1.f : -1.f;
  // Edge functions stepped along the rows: e(x, y) = ex * x + ey * y + e0, not negative inside.
  float ex[3], ey[3], e0[3];
  for (int e = 0; e < 3; ++e) {
    const glm::vec2 u = p[e], v = p[(e + 1) % 3];
    ex[e] = -(v.y - u.y) * turn;
    ey[e] = (v.x - u.x) * turn;
    e0[e] = -(ex[e] * u.x + ey[e] * u.y);
  }
  for (int y = y0; y <= y1; ++y) {
    float* row = &depth_[static_cast<size_t>(y * pointsX_)];
    for (int x = x0; x <= x1; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      if (ex[0] * fx + ey[0] * fy + e0[0] >= 0 && ex[1] * fx + ey[1] * fy + e0[1] >= 0 && ex[2] * fx + ey[2] * fy + e0[2] >= 0)
        row[x] = std::min(row[x], far);
    }
  }
}

void CoverMap::AddMesh(const glm::mat4& mvp, const std::vector<glm::vec3>& corners, const std::vector<uint32_t>& triangles,
                       float frontSign) {
  // Each corner placed once (a mesh's triangles share them).
  points_.resize(corners.size());
  w_.resize(corners.size());
  for (size_t i = 0; i < corners.size(); ++i) {
    const glm::vec4 c = mvp * glm::vec4(corners[i], 1.f);
    w_[i] = c.w;
    if (c.w >= kNear) points_[i] = Point(c);
  }
  for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
    const uint32_t a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
    if (w_[a] < kNear || w_[b] < kNear || w_[c] < kNear) continue;
    const glm::vec2 p[3] = {points_[a], points_[b], points_[c]};
    AddProjected(p, std::max({w_[a], w_[b], w_[c]}), frontSign);
  }
}

void CoverMap::AddBox(const glm::mat4& mvp, glm::vec3 lo, glm::vec3 hi, bool mirrored) {
  // Corner i has x, y, z high by its bits 0, 1, 2; each face's four counter-clockwise seen from outside.
  static constexpr int kFaces[6][4] = {{1, 3, 7, 5}, {0, 4, 6, 2}, {2, 6, 7, 3}, {0, 1, 5, 4}, {4, 5, 7, 6}, {0, 2, 3, 1}};
  glm::vec4 c[8];
  for (int i = 0; i < 8; ++i) c[i] = mvp * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f);
  // Front faces wind clockwise in the window's rows (the view's flip), a mirrored placement the other way.
  const float front = mirrored ? 1.f : -1.f;
  for (const auto& f : kFaces) {
    AddTriangle(c[f[0]], c[f[1]], c[f[2]], front);
    AddTriangle(c[f[0]], c[f[2]], c[f[3]], front);
  }
}

Footprint CoverMap::FootprintOf(const glm::mat4& mvp, glm::vec3 lo, glm::vec3 hi) const {
  Footprint f;
  glm::vec2 a{std::numeric_limits<float>::max()}, b{std::numeric_limits<float>::lowest()};
  f.nearest = std::numeric_limits<float>::max();
  for (int i = 0; i < 8; ++i) {
    const glm::vec4 c = mvp * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f);
    if (c.w < 1e-3f) return f;
    const glm::vec2 q = Point(c);
    a = glm::min(a, q);
    b = glm::max(b, q);
    f.nearest = std::min(f.nearest, c.w);
  }
  // The cells it touches, by their corners (far outside the grid: as far as its edge).
  const glm::vec2 edge(static_cast<float>(pointsX_), static_cast<float>(pointsY_));
  a = glm::clamp(a, glm::vec2(-1.f), edge);
  b = glm::clamp(b, glm::vec2(-1.f), edge);
  f.lo = glm::ivec2(glm::floor(a));
  f.hi = glm::ivec2(glm::ceil(b));
  f.valid = true;
  return f;
}

float CoverMap::CoveredShare(const Footprint& f) const {
  if (!f.valid) return 0;
  const int x0 = std::max(0, f.lo.x), y0 = std::max(0, f.lo.y);
  const int x1 = std::min(pointsX_ - 1, f.hi.x), y1 = std::min(pointsY_ - 1, f.hi.y);
  if (x1 < x0 || y1 < y0) return 0;
  const float behind = f.nearest * (1.f - 1e-4f) - 1e-4f;
  int covered = 0;
  for (int y = y0; y <= y1; ++y) {
    const float* row = &depth_[static_cast<size_t>(y * pointsX_)];
    for (int x = x0; x <= x1; ++x) covered += row[x] < behind;
  }
  return static_cast<float>(covered) / static_cast<float>((x1 - x0 + 1) * (y1 - y0 + 1));
}

bool CoverMap::Hidden(const Footprint& f) const {
  if (!f.valid) return false;
  const int x0 = std::max(0, f.lo.x), y0 = std::max(0, f.lo.y);
  const int x1 = std::min(pointsX_ - 1, f.hi.x), y1 = std::min(pointsY_ - 1, f.hi.y);
  if (x1 < x0 || y1 < y0) return false;
  // A margin for the rounding of the same corner worked out twice.
  const float behind = f.nearest * (1.f - 1e-4f) - 1e-4f;
  for (int y = y0; y <= y1; ++y) {
    const float* row = &depth_[static_cast<size_t>(y * pointsX_)];
    for (int x = x0; x <= x1; ++x)
      if (!(row[x] < behind)) return false;
  }
  return true;
}

float CoverMap::Nearest(const glm::mat4& mvp, glm::vec3 lo, glm::vec3 hi) {
  float nearest = std::numeric_limits<float>::max();
  for (int i = 0; i < 8; ++i)
    nearest = std::min(nearest, (mvp * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.f)).w);
  return nearest;
}

void WorldPainter::LeaveOutHidden() const {
  if (!cover_) cover_ = std::make_unique<CoverMap>();
  cover_->Reset(pass_.width, pass_.height);
  // Units: a box alone, or every part of one figure together, the nearest part's distance theirs.
  nearFirst_.resize(inView_.size());
  std::iota(nearFirst_.begin(), nearFirst_.end(), size_t{0});
  std::stable_sort(nearFirst_.begin(), nearFirst_.end(),
                   [this](size_t a, size_t b) { return inView_[a].box->figure < inView_[b].box->figure; });
  units_.clear();
  for (size_t i = 0; i < nearFirst_.size(); ++i) {
    const Seen& seen = inView_[nearFirst_[i]];
    if (!units_.empty() && seen.box->figure != 0 && inView_[nearFirst_[units_.back().first]].box->figure == seen.box->figure) {
      Unit& u = units_.back();
      u.nearest = std::min(u.nearest, seen.nearest);
      ++u.count;
    } else {
      units_.push_back({seen.nearest, i, 1});
    }
  }
  std::sort(units_.begin(), units_.end(), [](const Unit& a, const Unit& b) { return a.nearest < b.nearest; });
  const glm::mat4& viewProj = pass_.viewProj;
  // How far a metre across the view moves clip y at a distance of 1 (the view is rigid).
  const float yScale = glm::length(glm::vec3(viewProj[0][1], viewProj[1][1], viewProj[2][1]));
  auto bounds = [](const Seen& s, glm::vec3& lo, glm::vec3& hi) {
    lo = s.mesh ? s.mesh->min : glm::vec3(-0.5f);
    hi = s.mesh ? s.mesh->max : glm::vec3(0.5f);
  };
  // What a box drawn adds to the cover: its front faces.
  auto cover = [&](const Seen& s) {
    const glm::mat4 mvp = viewProj * s.box->transform;
    // Front faces wind clockwise in the window's rows (the view's flip), a mirrored placement the other way.
    const bool mirrored = glm::determinant(glm::mat3(s.box->transform)) < 0;
    if (!s.mesh)
      cover_->AddBox(mvp, glm::vec3(-0.5f), glm::vec3(0.5f), mirrored);
    else
      cover_->AddMesh(mvp, s.mesh->coverCorners, s.mesh->coverTriangles, !s.mesh->outward ? 0.f : mirrored ? 1.f : -1.f);
  };
  std::vector<Footprint> prints;  // of a figure's parts
  for (const Unit& u : units_) {
    Seen& one = inView_[nearFirst_[u.first]];
    if (one.box->figure == 0) {
      glm::vec3 lo, hi;
      bounds(one, lo, hi);
      const glm::mat4 mvp = viewProj * one.box->transform;
      if (cover_->Hidden(mvp, lo, hi)) {
        one.hidden = true;
        continue;
      }
      cover(one);
      continue;
    }
    // A figure: the box round all its parts first, then each part.
    prints.clear();
    Footprint all;
    for (size_t k = 0; k < u.count; ++k) {
      const Seen& part = inView_[nearFirst_[u.first + k]];
      glm::vec3 lo, hi;
      bounds(part, lo, hi);
      prints.push_back(cover_->FootprintOf(viewProj * part.box->transform, lo, hi));
      if (k == 0)
        all = prints.back();
      else
        all += prints.back();
    }
    if (cover_->Hidden(all)) {
      for (size_t k = 0; k < u.count; ++k) inView_[nearFirst_[u.first + k]].hidden = true;
      continue;
    }
    // Small on screen, or a part mostly hidden: the plainer parts, which cannot be told apart there.
    const float pixelsPerMetre = 0.5f * static_cast<float>(pass_.height) * yScale / std::max(all.nearest, 1e-3f);
    const bool small = pixelsPerMetre < kPlainerPixelsPerMetre;
    for (size_t k = 0; k < u.count; ++k) {
      Seen& part = inView_[nearFirst_[u.first + k]];
      const float share = cover_->CoveredShare(prints[k]);
      part.hidden = share >= 1.f;
      if (part.mesh && part.mesh->plainer && (small || share >= kPlainerCovered)) part.mesh = part.mesh->plainer;
    }
    // What shows of it covers with the triangles it is drawn with.
    for (size_t k = 0; k < u.count; ++k)
      if (const Seen& part = inView_[nearFirst_[u.first + k]]; !part.hidden) cover(part);
  }
  // Drawn nearest first within each batch, so that the early depth test spares what is behind.
  nearOrder_.clear();
  for (const Unit& u : units_)
    for (size_t k = 0; k < u.count; ++k) nearOrder_.push_back(inView_[nearFirst_[u.first + k]]);
  inView_.swap(nearOrder_);
}

}  // namespace window
