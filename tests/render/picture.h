#pragma once
// PNG files read back for the render tests: size and RGBA pixels, top row first.
#include <png.h>

#include <cstdint>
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

}  // namespace rendertest
