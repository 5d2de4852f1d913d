#pragma once
// The menu's pictures, drawn once at start by the world painter from the game's models: a
// picture named after a weapon or item model ("weapon_m1911", "item_bomb") shows that model,
// and a scene's picture ("scene_harbour") a little yard of the arena's props. Kept as textures
// for the widget painter.
#include <string>
#include <unordered_map>

#include "window/render_models.h"
#include "window/render_world.h"

namespace platform {

struct PictureTexture {
  unsigned texture = 0;
  int width = 0, height = 0;
};

class PictureShelf {
 public:
  PictureShelf() = default;
  ~PictureShelf();
  PictureShelf(const PictureShelf&) = delete;
  PictureShelf& operator=(const PictureShelf&) = delete;

  // Needs a current GL 3.3 context. The scene pictures are drawn for the names given.
  void Draw(const WorldPainter& painter, const ModelShelf& models, const std::vector<std::string>& scenes,
            std::string* note);
  const PictureTexture* Find(const std::string& picture) const;

  // The view a model's picture is drawn with: the model turned to show its side, the camera
  // framing all of it in a w x h picture. Public for the icon captures' tests.
  static WorldFrame FrameFor(const std::string& name, const ModelMesh& mesh, int w, int h);

 private:
  bool Add(const std::string& name, const WorldPainter& painter, const WorldFrame& frame, int w, int h,
           std::string* note);
  std::unordered_map<std::string, PictureTexture> pictures_;
};

}  // namespace platform
