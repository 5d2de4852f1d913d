/*
 * Holds an arena as a flat list of boxes and answers three needs from it: triangles for
 * navigation, nearest ray hits and point tests. Boxes enter through Add, which turns away inverted
 * or non-finite extents, so the later code relies on min <= max. Raycast normalises the direction,
 * sends each box to RayBox or RayRamp by its rise, and narrows the search as hits come in;
 * LineOfSight builds on it. RayCapsule uses the same distance convention but reads no arena state.
 */
#include "kit/arena.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

namespace kit {
namespace {

bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Smallest t >= 0 where the ray meets the sphere; 0 when the origin is inside.
std::optional<float> RaySphere(glm::vec3 o, glm::vec3 d, glm::vec3 c, float r) {
  // With d of length 1 the quadratic reduces to t * t + 2 * b * t + cc = 0. From 5 away, aimed at
  // the centre of a sphere of radius 1: b = -5, cc = 24, h = 1, so t = 5 - 1 = 4.
  glm::vec3 oc = o - c;
  float b = glm::dot(oc, d);
  float cc = glm::dot(oc, oc) - r * r;
  if (cc <= 0.0f) return 0.0f;
  float h = b * b - cc;
  if (h < 0.0f) return std::nullopt;
  float t = -b - std::sqrt(h);
  if (t < 0.0f) return std::nullopt;  // sphere behind the origin
  return t;
}

// Corners must go round the rim, since the quad is split along a-c into abc and acd. Each triangle
// needs its own area entry, hence two.
void AddQuad(NavGeometry& g, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, uint8_t area) {
  int base = int(g.vertices.size());
  g.vertices.insert(g.vertices.end(), {a, b, c, d});
  g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  g.areas.insert(g.areas.end(), {area, area});
}

void AddTriangle(NavGeometry& g, glm::vec3 a, glm::vec3 b, glm::vec3 c, uint8_t area) {
  int base = int(g.vertices.size());
  g.vertices.insert(g.vertices.end(), {a, b, c});
  g.indices.insert(g.indices.end(), {base, base + 1, base + 2});
  g.areas.push_back(area);
}

// A ramp's slope: along which axis it climbs (0 x, 2 z), which way (+1, -1), and how steeply.
struct Slope {
  int axis = 0;
  float sign = 1.0f;
  float grade = 0.0f;  // metres up per metre along
};

// A box 4 long in x and 2 high with kWest gives axis 0, sign -1, grade 0.5. A box with no length
// gets grade 0 instead of a division by zero.
Slope SlopeOf(const ArenaBox& b) {
  Slope s;
  s.axis = b.rise == Rise::kEast || b.rise == Rise::kWest ? 0 : 2;
  s.sign = b.rise == Rise::kEast || b.rise == Rise::kNorth ? 1.0f : -1.0f;
  const float run = b.max[s.axis] - b.min[s.axis];
  s.grade = run > 0.0f ? (b.max.y - b.min.y) / run : 0.0f;
  return s;
}

// How far p lies above the ramp's top (negative below it).
float AboveRamp(const ArenaBox& b, glm::vec3 p) {
  // `along` is measured from the low end and not clamped, so the slope extends as an endless
  // plane. RayRamp needs that, because it evaluates this at ray origins outside the box.
  const Slope s = SlopeOf(b);
  const float along = s.sign > 0 ? p[s.axis] - b.min[s.axis] : b.max[s.axis] - p[s.axis];
  return p.y - (b.min.y + along * s.grade);
}

// The box's entry distance, then the part under the slope: a convex wedge, so the ray's
// stretch inside is the box's cut by the half-space below the top.
std::optional<float> RayRamp(glm::vec3 o, glm::vec3 d, const ArenaBox& b, float maxDistance) {
  auto t0 = RayBox(o, d, b.min, b.max, maxDistance);
  if (!t0) return std::nullopt;
  // Where the ray leaves the box: the far slab faces.
  float t1 = maxDistance;
  // Axes the ray runs parallel to set no exit; RayBox has already rejected rays lying outside
  // those slabs.
  for (int k = 0; k < 3; ++k)
    if (std::abs(d[k]) >= 1e-12f) t1 = std::min(t1, std::max((b.min[k] - o[k]) / d[k], (b.max[k] - o[k]) / d[k]));
  const Slope s = SlopeOf(b);
  // Height above the slope along the ray is f0 + t * fd, and the wedge is where that is <= 0. On a
  // ramp rising east from 0 to 2 over x 0 to 4, a ray straight down from x = 1, y = 3 has f0 = 2.5
  // and fd = -1: it enters the box at 1 but the wedge at 2.5.
  const float f0 = AboveRamp(b, o), fd = d.y - s.sign * s.grade * d[s.axis];
  float lo = *t0, hi = t1;
  if (std::abs(fd) < 1e-12f) {
    if (f0 > 0.0f) return std::nullopt;
  } else if (fd > 0.0f) {
    // Climbing relative to the slope, the ray leaves the half-space at the crossing, so this caps
    // the exit; in the other branch it enters there, so the entry moves back.
    hi = std::min(hi, -f0 / fd);
  } else {
    lo = std::max(lo, -f0 / fd);
  }
  if (lo > hi) return std::nullopt;
  return lo;
}

// Five faces close the wedge. The low end needs none, as slope and underside meet there in an
// edge.
void AddRampGeometry(NavGeometry& g, const ArenaBox& b) {
  const Slope s = SlopeOf(b);
  const int other = s.axis == 0 ? 2 : 0;
  // Corners by (along: 0 low end, 1 high end; across: 0, 1; up: 0 floor, 1 top).
  auto at = [&](int along, int across, int up) {
    glm::vec3 p;
    const bool highEnd = along == 1;
    // The high end lies at max when the ramp climbs towards +, at min when it climbs towards -;
    // the low end is the opposite.
    p[s.axis] = (s.sign > 0) == highEnd ? b.max[s.axis] : b.min[s.axis];
    p[other] = across ? b.max[other] : b.min[other];
    p.y = up && highEnd ? b.max.y : b.min.y;
    return p;
  };
  AddQuad(g, at(0, 0, 0), at(1, 0, 1), at(1, 1, 1), at(0, 1, 0), kAreaGround);  // the slope
  AddQuad(g, at(0, 0, 0), at(1, 0, 0), at(1, 1, 0), at(0, 1, 0), kAreaSolid);   // underside
  AddQuad(g, at(1, 0, 0), at(1, 0, 1), at(1, 1, 1), at(1, 1, 0), kAreaSolid);   // the high end
  AddTriangle(g, at(0, 0, 0), at(1, 0, 0), at(1, 0, 1), kAreaSolid);
  AddTriangle(g, at(0, 1, 0), at(1, 1, 0), at(1, 1, 1), kAreaSolid);
}

}  // namespace

std::optional<float> RayBox(glm::vec3 origin, glm::vec3 dir, glm::vec3 lo, glm::vec3 hi,
                            float maxDistance) {
  // Starting the interval at 0 makes an origin inside return 0 and drops boxes wholly behind the
  // ray.
  float t0 = 0.0f, t1 = maxDistance;
  for (int k = 0; k < 3; ++k) {
    // A ray parallel to this pair of faces never crosses them, so it either stays between them
    // throughout or misses; lying exactly on a face counts as between.
    if (std::abs(dir[k]) < 1e-12f) {
      if (origin[k] < lo[k] || origin[k] > hi[k]) return std::nullopt;
      continue;
    }
    float inv = 1.0f / dir[k];
    float ta = (lo[k] - origin[k]) * inv, tb = (hi[k] - origin[k]) * inv;
    // A negative direction meets the hi face first: from 5 with direction -1 into 0..2, ta = 5 and
    // tb = 3 swap to give 3..5.
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return std::nullopt;
  }
  return t0;
}

std::optional<float> RayCapsule(glm::vec3 origin, glm::vec3 dir, glm::vec3 base, float height,
                                float radius, float maxDistance) {
  if (!(radius > 0.0f)) return std::nullopt;
  // Height 1.8 and radius 0.4 leave a straight part of 1.0 between sphere centres at 0.4 and 1.4.
  // A height under two radii leaves 0, and the shape becomes a single sphere.
  const float axis = std::max(height - 2.0f * radius, 0.0f);
  const glm::vec3 pa = base + glm::vec3(0.0f, radius, 0.0f);
  const glm::vec3 pb = pa + glm::vec3(0.0f, axis, 0.0f);
  float best = std::numeric_limits<float>::infinity();

  // The straight part: a vertical cylinder between the two sphere centres.
  const glm::vec2 o2(origin.x - pa.x, origin.z - pa.z), d2(dir.x, dir.z);
  const float a = glm::dot(d2, d2);
  const float c = glm::dot(o2, o2) - radius * radius;
  // Covers only the straight part; an origin inside a rounded end gets its 0 from RaySphere.
  if (c <= 0.0f && origin.y >= pa.y && origin.y <= pb.y) return 0.0f;  // inside
  if (a > 1e-12f && axis > 0.0f) {
    const float b = glm::dot(o2, d2);
    const float h = b * b - a * c;
    if (h >= 0.0f) {
      // The division by a is needed because d2 is the flat part of the direction and may be
      // shorter than 1. The hit counts only between the sphere centres, as beyond them the rounded
      // ends take over.
      const float t = (-b - std::sqrt(h)) / a;
      const float y = origin.y + t * dir.y;
      if (t >= 0.0f && y >= pa.y && y <= pb.y) best = t;
    }
  }
  for (glm::vec3 centre : {pa, pb})
    if (auto t = RaySphere(origin, dir, centre, radius)) best = std::min(best, *t);
  if (best > maxDistance) return std::nullopt;
  return best;
}

bool Arena::Add(glm::vec3 min, glm::vec3 max, BoxKind kind, std::string name, Rise rise) {
  // Equal min and max pass, so a flat box is accepted.
  if (!Finite(min) || !Finite(max) || min.x > max.x || min.y > max.y || min.z > max.z) return false;
  boxes_.push_back({min, max, kind, std::move(name), rise});
  return true;
}

bool Arena::AddRamp(glm::vec3 min, glm::vec3 max, Rise rise, std::string name) {
  // Without this check, kNone would be stored as an ordinary flat-topped floor box.
  if (rise == Rise::kNone) return false;
  return Add(min, max, BoxKind::kFloor, std::move(name), rise);
}

bool Arena::AddFloor(glm::vec3 min, glm::vec3 max, std::string name) {
  return Add(min, max, BoxKind::kFloor, std::move(name));
}

bool Arena::AddSolid(glm::vec3 min, glm::vec3 max, std::string name) {
  return Add(min, max, BoxKind::kSolid, std::move(name));
}

void Arena::AddRimWalls(glm::vec3 min, glm::vec3 max, float height, float thickness) {
  // Walls start at the rectangle's top, max.y, and overlap at the corners, leaving no gaps there.
  const float y0 = max.y, y1 = max.y + height;
  AddSolid({min.x, y0, min.z}, {max.x, y1, min.z + thickness}, "WallSouth");
  AddSolid({min.x, y0, max.z - thickness}, {max.x, y1, max.z}, "WallNorth");
  AddSolid({min.x, y0, min.z}, {min.x + thickness, y1, max.z}, "WallWest");
  AddSolid({max.x - thickness, y0, min.z}, {max.x, y1, max.z}, "WallEast");
}

NavGeometry Arena::ToNavGeometry(const std::vector<glm::vec3>& reachableFrom) const {
  NavGeometry g;
  for (const ArenaBox& b : boxes_) {
    if (b.rise != Rise::kNone) {
      AddRampGeometry(g, b);
      continue;
    }
    const glm::vec3 lo = b.min, hi = b.max;
    // Only a floor's top is ground; its sides and underside are solid, like every face of a solid
    // box.
    const uint8_t top = b.kind == BoxKind::kFloor ? kAreaGround : kAreaSolid;
    AddQuad(g, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, top);
    AddQuad(g, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z}, kAreaSolid);
    AddQuad(g, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, kAreaSolid);
    AddQuad(g, {lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, kAreaSolid);
    AddQuad(g, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, hi.z}, kAreaSolid);
    AddQuad(g, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, kAreaSolid);
  }
  g.reachableFrom = reachableFrom;
  return g;
}

std::optional<RayHit> Arena::Raycast(glm::vec3 origin, glm::vec3 dir, float maxDistance) const {
  const float len = glm::length(dir);
  // The negated test also catches a NaN length, which `len <= 0` would let through.
  if (!(len > 0.0f) || !Finite(origin) || !std::isfinite(len)) return std::nullopt;
  const glm::vec3 d = dir / len;
  std::optional<RayHit> best;
  for (size_t i = 0; i < boxes_.size(); ++i) {
    // Later boxes need only be searched up to the best hit so far. The strict comparison below
    // keeps the earlier added box on a tie.
    const float limit = best ? best->distance : maxDistance;
    const ArenaBox& b = boxes_[i];
    if (auto t = b.rise != Rise::kNone ? RayRamp(origin, d, b, limit) : RayBox(origin, d, b.min, b.max, limit))
      if (!best || *t < best->distance) best = RayHit{*t, int(i)};
  }
  return best;
}

bool Arena::LineOfSight(glm::vec3 a, glm::vec3 b) const {
  const glm::vec3 d = b - a;
  const float len = glm::length(d);
  // Raycast has no direction for coinciding points, so only solid boxes are asked here. For
  // distinct points floors and ramps block too, as does a box merely touched at either end.
  if (!(len > 0.0f)) return !InsideSolid(a);
  return !Raycast(a, d, len).has_value();
}

bool Arena::InsideSolid(glm::vec3 p) const {
  // Ramps are stored as kFloor, so a point under a slope is not inside a solid.
  for (const ArenaBox& b : boxes_)
    if (b.kind == BoxKind::kSolid && p.x > b.min.x && p.x < b.max.x && p.y > b.min.y &&
        p.y < b.max.y && p.z > b.min.z && p.z < b.max.z)
      return true;
  return false;
}

}  // namespace kit
