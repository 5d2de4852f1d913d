/*
 * Draws the menu's model and scene pictures on demand and keeps each as a GL texture, with an
 * optional PNG copy on disk. Prepare stores the painters, models and scenes, and Find does the
 * work: it picks the painter, view and digest for a name and hands them to Add. Add first tries
 * the kept file for that digest, then draws at a multiple of the size, averages down, writes the
 * file and ends in Upload. The methods are const but share the mutable map and notes, so looking a
 * picture up can change both.
 */
#include "window/render_pictures.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string_view>

#include <stb/stb_image.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/untrusted_file.h"
#include "platform/png_writer.h"
#include "window/render_gl.h"

namespace window {
using namespace platform;
namespace {

// Blank gives the frame this angle and Framing works out its distance from it. If the two used
// different angles, the model would no longer fill the picture as planned.
constexpr float kFov = 22.f;
// Applies to each axis, so 2 means four drawn pixels for every kept one.
constexpr int kSupersample = 2;
// Raise when pictures are framed or turned differently: kept ones are then redrawn (a change
// of the shaders redraws them by itself).
constexpr std::string_view kPictureLook = "look 1";  // drawn larger and averaged down: smooth edges without multisampling

bool IsWeapon(const std::string& n) { return n.rfind("weapon_", 0) == 0; }

// A kept picture says in a text chunk which picture and digest it is, so a file copied under
// another picture's name is refused; a few hundred kilobytes at most (a 384 x 192 picture).
constexpr const char* kKeyChunk = "ravelmoor picture";
constexpr uint64_t kMaxKeptBytes = 4u << 20;
constexpr auto kStaleTemp = std::chrono::minutes(1);

// PNG stores chunk lengths highest byte first. The casts come before the shifts because a byte of
// 128 or more shifted by 24 would overflow a signed int. For example, 00 00 01 02 gives 258.
uint32_t BigEndian(const unsigned char* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// The text of the PNG's first text chunk named keyword, found before the pixels; empty when
// there is none.
std::string PngText(const std::string& png, std::string_view keyword) {
  static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  const auto* p = reinterpret_cast<const unsigned char*>(png.data());
  if (png.size() < 8 || std::memcmp(p, kSignature, 8) != 0) return {};
  // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum, so 12 bytes is the
  // smallest. `at` stays at or below png.size(), so the unsigned subtraction cannot wrap.
  for (size_t at = 8; png.size() - at >= 12;) {
    const uint64_t length = BigEndian(p + at);
    // Compared with what is left after this chunk's own 12 bytes, so the views below and the step
    // to the next chunk stay inside the string.
    if (length > png.size() - at - 12) return {};
    const std::string_view type(png.data() + at + 4, 4);
    const std::string_view data(png.data() + at + 8, size_t(length));
    if (type == "IDAT" || type == "IEND") return {};
    // A tEXt chunk holds the keyword, a zero byte and the text. Requiring more bytes than the
    // keyword keeps the look at the zero byte in range, and the zero byte rules out longer
    // keywords that merely begin the same.
    if (type == "tEXt" && data.size() > keyword.size() && data.substr(0, keyword.size()) == keyword &&
        data[keyword.size()] == '\0')
      return std::string(data.substr(keyword.size() + 1));
    at += 12 + size_t(length);
  }
  return {};
}

glm::mat4 Turn(const std::string& name) {
  // Guns side on, barrel to the right, a little from above; items from above and the front
  // (the camera looks along +z, so a model's front is turned round to it).
  if (IsWeapon(name))
    return glm::rotate(glm::rotate(glm::mat4(1.f), glm::radians(-12.f), {1, 0, 0}), glm::radians(72.f), {0, 1, 0});
  // glm::rotate multiplies on the right, so the model is first turned about y and then tipped
  // about x.
  return glm::rotate(glm::rotate(glm::mat4(1.f), glm::radians(-26.f), {1, 0, 0}), glm::radians(150.f), {0, 1, 0});
}

// A camera looking along +z that frames the box's corners, as `turn` places them.
glm::mat4 Framing(const glm::mat4& turn, glm::vec3 lo, glm::vec3 hi, float aspect, float margin) {
  // Starts inside out, so the first corner sets both ends.
  glm::vec3 mn(1e9f), mx(-1e9f);
  for (int i = 0; i < 8; ++i) {
    const glm::vec3 c{i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z};
    const glm::vec3 p = glm::vec3(turn * glm::vec4(c, 1.f));
    mn = glm::min(mn, p);
    mx = glm::max(mx, p);
  }
  const glm::vec3 size = mx - mn;
  // Half the height the view must span. The width is divided by the aspect to count as height: a
  // box 3 wide and 1 high in a 384 x 192 picture gives max(1, 3 / 2) = 1.5, and with a margin of
  // 1.12 a half height of 0.84.
  const float half = std::max(size.y, size.x / aspect) * 0.5f * margin;
  const float distance = half / std::tan(glm::radians(kFov) / 2.f);
  const glm::vec3 centre = (mn + mx) / 2.f;
  // The distance is measured from the box's nearest face, not its centre. Parts further back look
  // smaller in perspective, so whatever fits at the near face fits behind it too.
  return glm::translate(glm::mat4(1.f), {centre.x, centre.y, mn.z - distance});
}

// The clear alpha of zero matters: Add takes alpha as coverage when it averages, and so leaves the
// surroundings of a model transparent.
WorldFrame Blank() {
  WorldFrame f;
  f.fovDegrees = kFov;
  f.nearPlane = 0.01f;
  f.sky = glm::vec3(0.f);
  f.skyAlpha = 0.f;
  f.fogDensity = 0.f;
  return f;
}

// What a scene's view is drawn from, for its kept picture's name: every box and lamp, the
// light, and the files of the models it shows.
uint64_t FrameDigest(const WorldFrame& f, const ModelShelf& models, uint64_t h) {
  // Each call feeds the previous result back in as the seed, so the order of the fields counts as
  // well as their values. Reordering them changes the digest and so redraws the kept scene
  // pictures.
  auto put = [&h](const void* p, size_t n) { h = Digest(std::string_view(static_cast<const char*>(p), n), h); };
  put(&f.camera, sizeof f.camera);
  put(&f.sky, sizeof f.sky);
  put(&f.daylight, sizeof f.daylight);
  put(&f.fogDensity, sizeof f.fogDensity);
  put(&f.fovDegrees, sizeof f.fovDegrees);
  for (const WorldBox& b : f.boxes) {
    put(&b.transform, sizeof b.transform);
    put(&b.colour, sizeof b.colour);
    put(&b.model, sizeof b.model);
    put(&b.surface, sizeof b.surface);
    // The key alone stays the same when a model's file changes, so the mesh's own digest goes in
    // too. A box without a model, or with one the shelf lacks, adds just its key.
    if (const ModelMesh* mesh = b.model ? models.Find(b.model) : nullptr) put(&mesh->digest, sizeof mesh->digest);
  }
  for (const WorldLamp& l : f.lamps) {
    put(&l.at, sizeof l.at);
    put(&l.colour, sizeof l.colour);
    put(&l.radius, sizeof l.radius);
  }
  for (const WorldSpot& sp : f.spots) put(&sp.transform, sizeof sp.transform);
  return h;
}

}  // namespace

void PictureShelf::Note(const std::string& text) const {
  notes_ += (notes_.empty() ? "" : "; ") + text;
  std::cerr << "ravelmoor: " << text << "\n";
}

PictureShelf::~PictureShelf() {
  // Needs the GL context still current. Entries for pictures that could not be drawn hold texture
  // 0, which GL ignores here.
  for (auto& [name, p] : pictures_) glDeleteTextures(1, &p.texture);
}

WorldFrame PictureShelf::FrameFor(const std::string& name, const ModelMesh& mesh, int w, int h) {
  WorldFrame f = Blank();
  const glm::mat4 turn = Turn(name);
  f.camera = Framing(turn, mesh.min, mesh.max, static_cast<float>(w) / static_cast<float>(h), 1.12f);
  WorldBox b;
  b.model = ModelKey(name);
  b.transform = turn;
  f.boxes.push_back(b);
  return f;
}

bool PictureShelf::Upload(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) const {
  PictureTexture t{0, w, h};
  UploadTexture(&t.texture, w, h, TexelKind::Rgba, rgba.data());
  // An entry being replaced gives up its texture here, since the assignment below would lose the
  // last record of it.
  if (auto old = pictures_.find(name); old != pictures_.end()) glDeleteTextures(1, &old->second.texture);
  pictures_[name] = t;
  return true;
}

bool PictureShelf::Add(const std::string& name, const WorldPainter& painter, const WorldFrame& frame, int w, int h,
                       uint64_t digest) const {
  // Sixteen hex digits and the closing zero.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
  // Serves both as the file's name and as the text inside it, which is how a renamed copy is told
  // apart.
  const std::string key = name + "-" + hex;
  const std::string kept = cache_.empty() ? std::string() : cache_ + "/" + key + ".png";
  if (!kept.empty()) {
    const engine::FileRead file = engine::ReadUntrustedFile(kept, kMaxKeptBytes);
    // A missing file is the ordinary first run, so it is not noted; other read errors are.
    std::string problem = file ? std::string() : file.Missing() ? std::string() : file.error;
    if (file && PngText(file.bytes, kKeyChunk) != key) problem = "is not this picture's file";
    int kw = 0, kh = 0, channels = 0;
    stbi_uc* pixels = file && problem.empty()
                          ? stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(file.bytes.data()),
                                                  static_cast<int>(file.bytes.size()), &kw, &kh, &channels, 4)
                          : nullptr;
    if (pixels) {
      // Pixels of another size are dropped and the picture is drawn below, as it is when decoding
      // fails.
      const bool fits = kw == w && kh == h;
      std::vector<uint8_t> rgba(pixels, pixels + (fits ? static_cast<size_t>(w) * h * 4 : 0));
      stbi_image_free(pixels);
      if (fits) return Upload(name, w, h, rgba);
    }
    if (!problem.empty()) Note("picture " + name + ": " + kept + " " + problem + "; drawn anew");
  }
  FrameTarget target;
  std::string error;
  const int bw = w * kSupersample, bh = h * kSupersample;
  std::vector<uint8_t> big;
  if (target.Resize(bw, bh, &error)) {
    target.BeginClear(frame.sky.r, frame.sky.g, frame.sky.b, frame.skyAlpha);
    painter.PaintArea(frame, 0, 0, bw, bh);
    target.Read(big, &error, true);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // Still empty when the target could not be made or read. The null texture stored here makes
  // later calls of Find return at once instead of trying again.
  if (big.empty()) {
    Note("picture " + name + ": " + error);
    pictures_[name] = PictureTexture{};
    return false;
  }
  // Averaged by coverage, so the clear colour does not darken the edges.
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < kSupersample; ++dy)
        for (int dx = 0; dx < kSupersample; ++dx) {
          const uint8_t* p = &big[(static_cast<size_t>(y * kSupersample + dy) * bw + x * kSupersample + dx) * 4];
          const float a = p[3] / 255.f;
          for (int c = 0; c < 3; ++c) sum[c] += p[c] * a;
          sum[3] += a;
        }
      uint8_t* out = &rgba[(static_cast<size_t>(y) * w + x) * 4];
      // Example: two of the four samples are opaque with red 200 and two are clear. The sums are
      // 400 and 2, so red stays 200 and alpha becomes 127.5, rounded to 128. A pixel with no
      // coverage is set to 0 to avoid dividing by zero.
      for (int c = 0; c < 3; ++c) out[c] = static_cast<uint8_t>(sum[3] > 0 ? std::lround(sum[c] / sum[3]) : 0);
      out[3] = static_cast<uint8_t>(std::lround(sum[3] * 255.f / (kSupersample * kSupersample)));
    }
  // Trouble with the cache is noted but does not fail the picture: the pixels in hand are uploaded
  // either way.
  if (!kept.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(cache_, ec);
    std::string png, error;
    if (!EncodePng(w, h, rgba, kKeyChunk, key, &png, &error)) {
      Note("picture " + name + " not kept: " + error);
    } else if (const engine::FileWrite written = engine::ReplaceFile(kept, png); !written) {
      Note("picture " + name + " not kept: " + kept + " " + written.error);
    } else {
      if (!written.note.empty()) Note("picture " + name + ": " + kept + ": " + written.note);
      engine::RemoveStaleTemps(kept, kStaleTemp);
    }
    // The same picture kept under an older digest is stale now.
    const std::filesystem::directory_iterator end;
    for (auto it = std::filesystem::directory_iterator(cache_, ec); !ec && it != end; it.increment(ec)) {
      const std::string file = it->path().filename().string();
      // The 21 characters are the dash, 16 hex digits and ".png", so a file for "item_bomb" has 9
      // + 21 = 30. The length test spares longer names that share the beginning.
      if (file.rfind(name + "-", 0) == 0 && file.size() == name.size() + 21 && it->path() != kept)
        std::filesystem::remove(it->path(), ec);
    }
  }
  return Upload(name, w, h, rgba);
}

void PictureShelf::Prepare(const WorldPainter& plain, const WorldPainter& full, const ModelShelf& models,
                           std::vector<ScenePicture> scenes, std::string cacheFolder) {
  // Nothing is drawn or loaded here, and pictures already in the map stay as they are.
  cache_ = std::move(cacheFolder);
  plain_ = &plain;
  full_ = &full;
  models_ = &models;
  scenes_ = std::move(scenes);
}

const PictureTexture* PictureShelf::Find(const std::string& picture) const {
  // An entry with a null texture is a remembered failure, and it answers null without another
  // attempt.
  if (auto it = pictures_.find(picture); it != pictures_.end()) return it->second.texture ? &it->second : nullptr;
  if (!plain_) return nullptr;
  const auto scene = std::find_if(scenes_.begin(), scenes_.end(), [&picture](const ScenePicture& s) { return s.name == picture; });
  if (scene != scenes_.end()) {
    // Kept under what it is drawn from.
    const uint64_t digest =
        FrameDigest(scene->frame, *models_, Digest(picture, Digest(std::to_string(full_->LookDigest()), Digest(kPictureLook))));
    Add(picture, *full_, scene->frame, 320, 200, digest);
  } else if (IsWeapon(picture) || picture.rfind("item_", 0) == 0 || picture.rfind("monster_", 0) == 0) {
    const ModelMesh* mesh = models_->Find(ModelKey(picture));
    // No entry is stored, so a later call asks the models again.
    if (!mesh) return nullptr;
    const int w = IsWeapon(picture) ? 384 : 192, h = 192;
    // The size is part of the digest, so changing it here leads to a new file rather than a kept
    // one of the old size.
    const uint64_t digest = Digest(std::to_string(mesh->digest) + " " + std::to_string(w) + "x" + std::to_string(h),
                                   Digest(std::to_string(plain_->LookDigest()), Digest(kPictureLook)));
    Add(picture, *plain_, FrameFor(picture, *mesh, w, h), w, h, digest);
  } else {
    return nullptr;
  }
  // Add's result is read back from the map. The pointer stays good while other pictures are added,
  // because an unordered_map does not move its elements when it grows.
  auto it = pictures_.find(picture);
  return it != pictures_.end() && it->second.texture ? &it->second : nullptr;
}

}  // namespace window
