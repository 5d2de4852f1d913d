#pragma once
// Draws the widget model with the immediate-mode draw lists: fills, pictures, text, buttons,
// sliders and switches, in the layout's draw order, turned with their objects.
#include <future>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "window/render_layout.h"

struct ImDrawList;
struct ImFont;
struct ImFontAtlas;

namespace window {

class PictureShelf;

// One widget as the screen shows it: where it lands in pixels (its axis-aligned bounds, cut
// to its clipping parents and the screen) and, for text, whether the text as drawn fits.
struct WidgetOnScreen {
  const engine::SceneObject* object = nullptr;  // null for what the 3D view shows (see path)
  std::string path;  // the name of one the 3D view shows (the weapon in hand), which has no object
  std::string kind;  // button, slider, bar, switch, image, label or fill; model for the 3D view's
  bool mark = false;  // a mark play places (UIRect::mark)
  glm::vec2 min{0.f}, max{0.f};
  // A turned widget (a wheel's segment): its own box before the turn, centre and size in
  // pixels, and the turn in degrees, counter-clockwise on screen.
  float turn = 0.f;
  glm::vec2 centre{0.f}, size{0.f};
  bool hasText = false;
  std::string text;
  bool fits = true;       // the wrapped lines lie within the box
  float textScale = 1.f;  // the size drawn over the size asked (below 1: a long word shrank it)
};

// What the pointer is over and what it holds down (pointer owners), for highlights.
struct PointerLook {
  const engine::SceneObject* hovered = nullptr;
  const engine::SceneObject* pressed = nullptr;
  const engine::SceneObject* focused = nullptr;  // a pad's focus
};

class UiPainter {
 public:
  // The sizes the text face is prepared at; text in between is scaled from the next one up.
  static constexpr float kFontSizes[] = {14, 20, 28, 40, 56, 80};
  static constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  UiPainter();
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  // Starts laying the text faces out in an atlas of their own on another thread: the dozen
  // milliseconds that takes pass while the GL context is made.
  void StartFonts();
  // Waits for that atlas (started now if it was not) and hands it out for the draw context to
  // be made with; the painter keeps it, so it must outlive that context. Without the face file
  // the atlas has the built-in font, and *note says so.
  ImFontAtlas* FinishFonts(std::string* note);
  // Where named pictures find their textures (null: none; pictures then show as plain fills).
  void SetPictures(const PictureShelf* pictures) { pictures_ = pictures; }
  void Paint(engine::Engine& e, ImDrawList& dl, const UiView& view, const PointerLook& pointer) const;
  // The prepared face for text of that many pixels (the smallest not much smaller); null
  // before LoadFonts.
  ImFont* FontFor(float pixels) const;
  // The widgets that draw something, in draw order, as the view shows them, with text measured
  // as Paint draws it. What lies under a shown full-screen layer (a panel that holds the
  // pointer, or a backdrop at least half opaque: the cover under the settings, a panel under its
  // pop-up) is hidden by it and left out, and so is `under`: what the 3D view shows under the
  // widgets, which comes first. Empty before LoadFonts.
  std::vector<WidgetOnScreen> LayOut(engine::Engine& e, const UiView& view,
                                     std::vector<WidgetOnScreen> under = {}) const;

 private:
  std::vector<std::pair<float, ImFont*>> fonts_;
  std::unique_ptr<ImFontAtlas> atlas_;
  std::future<std::string> fontJob_;  // its answer: the note
  const PictureShelf* pictures_ = nullptr;
};

}  // namespace window
