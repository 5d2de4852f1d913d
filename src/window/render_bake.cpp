#include "window/render_bake.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace window {
namespace {

// Light map texels a metre, at first; coarser when the charts would not fit the largest map.
constexpr float kTexelsPerMetre = 4.f;
constexpr float kCoarsest = 0.5f;
constexpr int kLargestMap = 2048;

struct Hasher {
  uint64_t key = 1469598103934665603ull;
  void Add(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    key = (key ^ bits) * 1099511628211ull;
  }
  void Add(const float* p, int n) {
    for (int i = 0; i < n; ++i) Add(p[i]);
  }
};

// The ground's shadow texture as the shader reads it: bilinear between texel centres, the edges held.
float ShadowAt(const WorldFrame& frame, const std::vector<uint8_t>& shadow, glm::vec3 p) {
  const glm::vec4 a = frame.shadowArea;
  const float x = (p.x - a.x) / (a.z - a.x) * kShadowTexels - 0.5f, y = (p.z - a.y) / (a.w - a.y) * kShadowTexels - 0.5f;
  const float fx = std::floor(x), fy = std::floor(y);
  const float tx = x - fx, ty = y - fy;
  auto at = [&shadow](int i, int j) {
    i = std::clamp(i, 0, kShadowTexels - 1);
    j = std::clamp(j, 0, kShadowTexels - 1);
    return static_cast<float>(shadow[static_cast<size_t>(j * kShadowTexels + i)]) / 255.f;
  };
  const int i = static_cast<int>(fx), j = static_cast<int>(fy);
  return glm::mix(glm::mix(at(i, j), at(i + 1, j), tx), glm::mix(at(i, j + 1), at(i + 1, j + 1), tx), ty);
}

// Whether the frame is lit by its lamps and daylight (the world's shader with LAMPS).
bool LampLit(const WorldFrame& frame) { return !frame.lamps.empty() || frame.daylight != glm::vec3(1.f); }

// The still light with only the lamps given (those that reach the face).
glm::vec3 LightOf(const WorldFrame& frame, const std::vector<uint8_t>& shadow, const std::vector<const WorldLamp*>& lamps,
                  glm::vec3 n, glm::vec3 p) {
  const glm::vec3 light = glm::normalize(kSunGoes);
  float sun = std::max(glm::dot(n, -light), 0.f);
  const float sky = 0.5f + 0.5f * n.y;
  if (!shadow.empty() && n.y > 0.7f) sun *= ShadowAt(frame, shadow, p);
  const float ao = n.y > 0.7f ? 1.f : glm::mix(0.62f, 1.f, glm::smoothstep(0.f, 1.1f, p.y));
  glm::vec3 lit = glm::vec3(ao * (0.3f + 0.14f * sky)) + 0.62f * sun * glm::vec3(1.f, 0.96f, 0.88f);
  if (!LampLit(frame)) return lit;
  lit *= frame.daylight;
  for (const WorldLamp* l : lamps) {
    const glm::vec3 to = l->at - p;
    const float d = glm::length(to);
    const float fall = std::max(1.f - d / l->radius, 0.f);
    if (fall <= 0) continue;
    lit += l->colour * fall * fall * (0.3f + 0.7f * std::max(glm::dot(n, to / std::max(d, 1e-6f)), 0.f));
  }
  return lit;
}

// One face of a fixed box: its local axis and side, the box's placement, and where its chart lies.
struct Chart {
  int box = 0;
  int axis = 0;
  float side = 1;
  int w = 0, h = 0;  // texels, the border of one included
  int x = 0, y = 0;
};

// A face's two directions along it, in turn from its axis (so that along x along y points out).
int AlongU(int axis) { return (axis + 1) % 3; }
int AlongV(int axis) { return (axis + 2) % 3; }

// The local point of a face at (u, v) in 0..1.
glm::vec3 FacePoint(int axis, float side, float u, float v) {
  glm::vec3 q(0.f);
  q[axis] = 0.5f * side;
  q[AlongU(axis)] = u - 0.5f;
  q[AlongV(axis)] = v - 0.5f;
  return q;
}

// Shelves of charts, tallest first, in a map `width` wide; the height used, or -1 when a chart is wider.
int Pack(std::vector<Chart>& charts, int width) {
  std::vector<Chart*> order;
  for (Chart& c : charts) order.push_back(&c);
  std::stable_sort(order.begin(), order.end(), [](const Chart* a, const Chart* b) { return a->h > b->h; });
  int x = 0, y = 0, shelf = 0;
  for (Chart* c : order) {
    if (c->w > width) return -1;
    if (x + c->w > width) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    c->x = x;
    c->y = y;
    x += c->w;
    shelf = std::max(shelf, c->h);
  }
  return y + shelf;
}

// The shader's value noise, the same arithmetic.
float Hash(glm::vec2 p) {
  glm::vec3 q = glm::fract(glm::vec3(p.x, p.y, p.x) * 0.1031f);
  q += glm::dot(q, glm::vec3(q.y, q.z, q.x) + 33.33f);
  return glm::fract((q.x + q.y) * q.z);
}
float Noise(glm::vec2 p) {
  const glm::vec2 i = glm::floor(p);
  glm::vec2 f = glm::fract(p);
  f = f * f * (3.f - 2.f * f);
  return glm::mix(glm::mix(Hash(i), Hash(i + glm::vec2(1, 0)), f.x), glm::mix(Hash(i + glm::vec2(0, 1)), Hash(i + glm::vec2(1, 1)), f.x),
                  f.y);
}

}  // namespace

const SurfaceLook& LookOf(Surface s) {
  // By Surface: plain, ground, brick, concrete, planks. A plain face has cells too large to see.
  static const SurfaceLook kLooks[] = {
      {{1, 0, 1, 0}, {1e4f, 1e4f, 0, 0}, {0, 0}},
      {{5, 0.1f, 0.15f, 0.75f}, {1e4f, 1e4f, 0, 0}, {0, 0}},
      {{6, 0.05f, 1, 0}, {0.6f, 0.3f, 0.5f, 0.018f}, {0.13f, 0.32f}},
      {{1.7f, 0.09f, 1, 0}, {1.5f, 1.f, 0, 0.02f}, {0.05f, 0.28f}},
      {{3, 0.07f, 1, 0}, {3.f, 0.25f, 0.37f, 0.012f}, {0.12f, 0.42f}},
  };
  return kLooks[static_cast<int>(s)];
}

glm::vec3 PatchAt(Surface s, glm::vec3 n, glm::vec3 p) {
  const SurfaceLook& look = LookOf(s);
  if (look.grain.w == 0) return glm::vec3(1.f);
  const glm::vec3 a = glm::abs(n);
  const glm::vec2 uv = a.y > 0.7f ? glm::vec2(p.x, p.z) : a.x > a.z ? glm::vec2(p.z, p.y) : glm::vec2(p.x, p.y);
  return glm::mix(glm::vec3(1.f), glm::vec3(1.16f, 1.f, 0.72f), look.grain.w * glm::smoothstep(0.3f, 0.7f, Noise(uv * look.grain.z)));
}

std::vector<uint8_t> ShadowTexels(const WorldFrame& frame) {
  const glm::vec4 area = frame.shadowArea;
  if (frame.blocks.empty() || area.z <= area.x || area.w <= area.y) return {};
  // Each block's shadow on the ground is its footprint swept away from the sun, blurred at
  // the edge; ground under a block is its top, which the block does not shade.
  constexpr int kSize = kShadowTexels;
  const glm::vec3 light = glm::normalize(kSunGoes);
  const glm::vec2 away = -glm::vec2(light.x, light.z) / std::max(-light.y, 0.2f);
  auto rectDistance = [](glm::vec2 p, const WorldBlock& b) {
    const glm::vec2 d = glm::max(glm::vec2(b.min.x, b.min.z) - p, p - glm::vec2(b.max.x, b.max.z));
    return glm::length(glm::max(d, 0.f)) + std::min(std::max(d.x, d.y), 0.f);
  };
  std::vector<uint8_t> lit(kSize * kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const glm::vec2 p{area.x + (area.z - area.x) * (static_cast<float>(x) + 0.5f) / kSize,
                        area.y + (area.w - area.y) * (static_cast<float>(y) + 0.5f) / kSize};
      float sun = 1.f;
      for (const WorldBlock& b : frame.blocks) {
        // A block standing on the ground does not shade its own top; one above it does.
        const bool standing = b.min.y <= 0.05f;
        if (b.max.y <= 0.05f || (standing && rectDistance(p, b) < 0)) continue;
        const glm::vec2 reach = away * b.max.y;
        const float from = standing ? 0.f : b.min.y / b.max.y;  // where its underside's shadow starts
        float d = 1e9f;
        for (float k : {0.f, 0.25f, 0.5f, 0.75f, 1.f}) d = std::min(d, rectDistance(p - reach * (from + (1.f - from) * k), b));
        sun *= glm::smoothstep(-0.15f, 0.6f, d);
      }
      lit[static_cast<size_t>(y * kSize + x)] = static_cast<uint8_t>(std::lround(sun * 255.f));
    }
  return lit;
}

glm::vec3 StillLight(const WorldFrame& frame, const std::vector<uint8_t>& shadow, glm::vec3 n, glm::vec3 p) {
  std::vector<const WorldLamp*> lamps;
  for (const WorldLamp& l : frame.lamps)
    if (l.radius > 0) lamps.push_back(&l);
  return LightOf(frame, shadow, lamps, n, p);
}

uint64_t StillKey(const WorldFrame& frame) {
  Hasher h;
  int boxes = 0;
  for (const WorldBox& b : frame.boxes) {
    if (!Baked(b)) continue;
    ++boxes;
    h.Add(&b.transform[0][0], 16);
    h.Add(&b.colour[0], 4);
    h.Add(static_cast<float>(b.surface));
  }
  if (boxes == 0) return 0;
  for (const WorldLamp& l : frame.lamps) {
    h.Add(&l.at[0], 3);
    h.Add(&l.colour[0], 3);
    h.Add(l.radius);
  }
  h.Add(&frame.daylight[0], 3);
  h.Add(&frame.shadowArea[0], 4);
  for (const WorldBlock& b : frame.blocks) {
    h.Add(&b.min[0], 3);
    h.Add(&b.max[0], 3);
  }
  return h.key ? h.key : 1;
}

bool BakeStill(const WorldFrame& frame, const std::vector<uint8_t>& shadow, StillBake& out) {
  out = StillBake{};
  std::vector<const WorldBox*> boxes;
  for (const WorldBox& b : frame.boxes)
    if (Baked(b)) boxes.push_back(&b);
  if (boxes.empty()) return false;
  // By surface, each drawn in one go.
  std::vector<size_t> order(boxes.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&boxes](size_t a, size_t b) { return boxes[a]->surface < boxes[b]->surface; });
  {
    std::vector<const WorldBox*> sorted;
    for (size_t i : order) sorted.push_back(boxes[i]);
    boxes.swap(sorted);
  }

  // Charts of every face, as fine as fits.
  std::vector<Chart> charts;
  int width = 0, height = -1;
  float density = kTexelsPerMetre;
  for (; density >= kCoarsest; density *= 0.7f) {
    charts.clear();
    long long area = 0;
    for (size_t i = 0; i < boxes.size(); ++i) {
      const glm::mat3 m(boxes[i]->transform);
      for (int axis = 0; axis < 3; ++axis)
        for (float side : {1.f, -1.f}) {
          auto texels = [&](int along) { return std::max(1, static_cast<int>(std::ceil(glm::length(m[along]) * density - 1e-3f))); };
          Chart c{static_cast<int>(i), axis, side, texels(AlongU(axis)) + 2, texels(AlongV(axis)) + 2};
          area += static_cast<long long>(c.w) * c.h;
          charts.push_back(c);
        }
    }
    width = 256;
    while (width < kLargestMap && static_cast<long long>(width) * width < area * 5 / 4) width *= 2;
    height = Pack(charts, width);
    if (height > 0 && height <= kLargestMap) break;
  }
  if (height <= 0 || height > kLargestMap) return false;
  out.width = width;
  out.height = height;
  out.texelsPerMetre = density;
  out.boxes = static_cast<int>(boxes.size());
  out.texels.assign(static_cast<size_t>(width) * height * 4, 0);

  std::vector<const WorldLamp*> lamps, reaching;
  for (const WorldLamp& l : frame.lamps)
    if (l.radius > 0) lamps.push_back(&l);
  const float invW = 1.f / static_cast<float>(width), invH = 1.f / static_cast<float>(height);
  for (const Chart& c : charts) {
    const WorldBox& box = *boxes[static_cast<size_t>(c.box)];
    const glm::mat4& m = box.transform;
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(m)));
    glm::vec3 local(0.f);
    local[c.axis] = c.side;
    const glm::vec3 n = glm::normalize(normalMatrix * local);
    auto world = [&](float u, float v) { return glm::vec3(m * glm::vec4(FacePoint(c.axis, c.side, u, v), 1.f)); };
    // The lamps whose radius reaches the face.
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (int k = 0; k < 4; ++k) {
      const glm::vec3 q = world(static_cast<float>(k & 1), static_cast<float>(k >> 1));
      lo = glm::min(lo, q);
      hi = glm::max(hi, q);
    }
    reaching.clear();
    for (const WorldLamp* l : lamps) {
      const glm::vec3 gap = glm::max(glm::max(lo - l->at, l->at - hi), 0.f);
      if (glm::dot(gap, gap) < l->radius * l->radius) reaching.push_back(l);
    }
    const int cw = c.w - 2, ch = c.h - 2;
    for (int j = 0; j < c.h; ++j)
      for (int i = 0; i < c.w; ++i) {
        // Texel centres; the border's held at the face's edge, so filtering never reads a neighbour.
        const float u = std::clamp((static_cast<float>(i) - 0.5f) / static_cast<float>(cw), 0.f, 1.f);
        const float v = std::clamp((static_cast<float>(j) - 0.5f) / static_cast<float>(ch), 0.f, 1.f);
        const glm::vec3 p = world(u, v);
        const glm::vec3 lit = LightOf(frame, shadow, reaching, n, p) * PatchAt(box.surface, n, p);
        uint8_t* t = &out.texels[(static_cast<size_t>(c.y + j) * width + static_cast<size_t>(c.x + i)) * 4];
        for (int k = 0; k < 3; ++k)
          t[k] = static_cast<uint8_t>(std::lround(std::sqrt(std::clamp(lit[k] / kBakedRange, 0.f, 1.f)) * 255.f));
        t[3] = 255;
      }
    // Two triangles, counter-clockwise seen from outside (a mirrored placement turns them).
    const bool turn = (c.side < 0) != (glm::determinant(glm::mat3(m)) < 0);
    const int corners[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 6; ++k) {
      const int at = turn ? 5 - k : k;
      const float u = static_cast<float>(corners[at][0]), v = static_cast<float>(corners[at][1]);
      const glm::vec3 p = world(u, v);
      const float uv[2] = {(static_cast<float>(c.x) + 1.f + u * static_cast<float>(cw)) * invW,
                           (static_cast<float>(c.y) + 1.f + v * static_cast<float>(ch)) * invH};
      out.vertices.insert(out.vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z, box.colour.r, box.colour.g, box.colour.b, 0.f, uv[0], uv[1]});
    }
  }
  // The charts were made box by box in surface order: so are the vertices.
  out.firsts.resize(boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) {
    const int first = static_cast<int>(i) * 36;
    if (out.ranges.empty() || out.ranges.back().surface != boxes[i]->surface)
      out.ranges.push_back({boxes[i]->surface, first, 0});
    out.ranges.back().count += 36;
    out.firsts[order[i]] = {static_cast<int>(out.ranges.size()) - 1, first};
  }
  return true;
}

LightMap::~LightMap() {
  if (texture_) glDeleteTextures(1, &texture_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

bool LightMap::Prepare(const WorldFrame& frame, const std::vector<uint8_t>& shadow) {
  frameKey_ = StillKey(frame);
  if (frameKey_ == 0 || frameKey_ == key_) return false;
  key_ = frameKey_;  // tried once, whether it fits or not
  StillBake bake;
  ready_ = BakeStill(frame, shadow, bake);
  ranges_ = bake.ranges;
  firsts_ = bake.firsts;
  if (ready_) {
    if (!texture_) glGenTextures(1, &texture_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, bake.width, bake.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, bake.texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    if (!vao_) {
      glGenVertexArrays(1, &vao_);
      glGenBuffers(1, &vbo_);
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bake.vertices.size() * sizeof(float)), bake.vertices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = kBakedFloatsPerVertex * sizeof(float);
    const struct {
      unsigned location;
      int size, offset;
    } attributes[] = {{0, 3, 0}, {1, 3, 3}, {2, 3, 6}, {3, 1, 9}, {13, 2, 10}};
    for (const auto& a : attributes) {
      glEnableVertexAttribArray(a.location);
      glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(a.offset * sizeof(float)));
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
  }
  return true;
}

void LightMap::PlaceCopy(const glm::vec4* shrunk) {
  for (unsigned c = 0; c < 4; ++c) {
    glm::vec4 column(0.f);
    if (shrunk) {
      if (c == 3) column = *shrunk;
    } else {
      column[c] = 1.f;
    }
    glVertexAttrib4fv(4 + c, &column[0]);
  }
  glVertexAttrib3f(8, 1.f, 0.f, 0.f);
  glVertexAttrib3f(9, 0.f, 1.f, 0.f);
  glVertexAttrib3f(10, 0.f, 0.f, 1.f);
  glVertexAttrib4f(11, 1.f, 1.f, 1.f, 1.f);
  glVertexAttrib1f(12, 0.f);
}

}  // namespace window
