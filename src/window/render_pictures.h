#pragma once
// The menu's pictures, drawn by the world painter from the game's models the first time a
// screen shows them (the first drawing of the world costs the software renderer a tenth of a
// second, which start-up need not pay): a picture named after a weapon, item or monster part
// model ("weapon_m1911", "item_bomb", "monster_head0") shows that model, and a scene's picture
// ("scene_depot") its arena as the view from a corner of it (the frame is given). Kept as
// textures for the widget painter.
#include <string>
#include <vector>
#include <unordered_map>

#include "window/render_models.h"
#include "window/render_world.h"

namespace window {

struct PictureTexture {
  unsigned texture = 0;
  int width = 0, height = 0;
};

// A picture of a scene: its name and the view it is drawn from.
struct ScenePicture {
  std::string name;
  WorldFrame frame;
};

class PictureShelf {
 public:
  PictureShelf() = default;
  ~PictureShelf();
  PictureShelf(const PictureShelf&) = delete;
  PictureShelf& operator=(const PictureShelf&) = delete;

  // What the pictures are drawn with (models by `plain`, the scenes' views by `full`) and which
  // scene pictures there are; the painters and models must outlive the shelf. With a cache folder, a picture once
  // drawn is kept there as a PNG under a digest of what it was drawn from, and read back
  // instead of drawn again (a missing, damaged or outdated file is drawn and written anew).
  void Prepare(const WorldPainter& plain, const WorldPainter& full, const ModelShelf& models,
               std::vector<ScenePicture> scenes, std::string cacheFolder = {});
  // The picture of that name, drawn now if it was not yet (needs the current GL 3.3 context,
  // outside a frame's drawing); null for a name no model or scene stands for. A picture that
  // cannot be drawn is noted in Notes() and stays missing; so is a kept file that is refused
  // (not a regular file, too large, or another picture's: it is drawn and kept anew).
  const PictureTexture* Find(const std::string& picture) const;
  const std::string& Notes() const { return notes_; }

  // The view a model's picture is drawn with: the model turned to show its side, the camera
  // framing all of it in a w x h picture. Public for the icon captures' tests.
  static WorldFrame FrameFor(const std::string& name, const ModelMesh& mesh, int w, int h);

 private:
  bool Add(const std::string& name, const WorldPainter& painter, const WorldFrame& frame, int w, int h,
           uint64_t digest) const;
  bool Upload(const std::string& name, int w, int h, const std::vector<uint8_t>& rgba) const;
  // Kept in Notes() and said on standard error, where a player's report finds it.
  void Note(const std::string& text) const;
  const WorldPainter* plain_ = nullptr;
  const WorldPainter* full_ = nullptr;
  const ModelShelf* models_ = nullptr;
  std::vector<ScenePicture> scenes_;
  std::string cache_;
  mutable std::unordered_map<std::string, PictureTexture> pictures_;  // a null texture: could not be drawn
  mutable std::string notes_;
};

}  // namespace window
