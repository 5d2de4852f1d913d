#pragma once
// PNG files read back for the render tests: size and RGBA pixels, top row first.
#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace rendertest {

struct Picture {
  int w = 0, h = 0;
  std::vector<uint8_t> rgba;
  glm::ivec4 Rgba(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
  }
  glm::ivec3 At(int x, int y) const { return glm::ivec3(Rgba(x, y)); }
};

// An empty picture (w == 0) when the file is missing or not a PNG.
inline Picture ReadPicture(const std::string& path) {
  Picture p;
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return p;
  img.format = PNG_FORMAT_RGBA;
  p.rgba.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, p.rgba.data(), 0, nullptr)) return {};
  p.w = static_cast<int>(img.width);
  p.h = static_cast<int>(img.height);
  return p;
}

// 0..1 colour to bytes.
inline glm::ivec3 Bytes(glm::vec3 c) {
  return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
}

inline bool Near(glm::ivec3 a, glm::ivec3 b, int tolerance = 2) {
  const glm::ivec3 d = glm::abs(a - b);
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}

// How the screenshots are compared: a pixel differs when a channel is off by more than the
// slack, and two pictures match while fewer than kMostDifferent of their pixels differ.
constexpr int kChannelSlack = 24;         // levels of 255
constexpr double kMostDifferent = 0.005;  // of the picture's pixels

// Share of the pixels that differ by more than the slack; 1 when the sizes differ.
inline double DifferentShare(const Picture& a, const Picture& b) {
  if (a.w != b.w || a.h != b.h || a.w == 0 || a.h == 0) return 1.0;
  long long differ = 0;
  for (size_t i = 0; i + 3 < a.rgba.size(); i += 4) {
    bool off = false;
    for (size_t c = 0; c < 3; ++c) off = off || std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])) > kChannelSlack;
    differ += off;
  }
  return static_cast<double>(differ) / (static_cast<double>(a.w) * a.h);
}

}  // namespace rendertest
