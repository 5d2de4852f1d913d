#pragma once
// The game's screen: an SDL window with a GL 3.3 core context, the widget painter and the frame
// buffer it draws into. The same drawing serves the window and off-screen runs (SDL's
// "offscreen" video driver, which draws with Mesa and needs no display).
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "window/render_layout.h"
#include "window/render_pictures.h"
#include "window/render_ui.h"
#include "window/render_world.h"

struct SDL_Window;

namespace window {

class AdOverlay;
class ModelShelf;

struct ScreenOptions {
  bool offscreen = false;  // draw at a fixed size, never shown
  int width = 1280;
  int height = 720;
  std::string title = "Ravelmoor";
  // The folder of the game's models (none: the world is drawn in boxes and pictures as
  // fills), and the scene pictures to draw from them at start.
  std::string modelFolder;
  std::vector<ScenePicture> scenePictures;
  std::string pictureCache;  // where drawn pictures are kept between runs (none: not kept)
  bool vsync = true;  // a window's swaps wait for the display, where it lets them
};

// How the window sits on its display: a window of a size, the display taken over at a size
// (0 x 0: the display's own), or a borderless window over the whole display.
struct WindowShape {
  enum class Mode { Windowed, Fullscreen, Borderless };
  Mode mode = Mode::Windowed;
  int width = 0, height = 0;  // 0: the screen's default (ScreenOptions' size; the display's own)
  bool operator==(const WindowShape&) const = default;
};

// A drawn frame: RGBA, top row first.
struct Frame {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

class GameScreen {
 public:
  GameScreen();
  ~GameScreen();
  GameScreen(const GameScreen&) = delete;
  GameScreen& operator=(const GameScreen&) = delete;

  // Starts SDL's video, opens the window and the GL context and readies the painter. On
  // failure *error says which step failed ("cannot open a display: ..." when there is none).
  bool Open(const ScreenOptions& options, std::string* error);
  bool IsOpen() const;
  SDL_Window* Window() const;
  // A note from opening worth a line in the log (a missing text face), or empty.
  const std::string& Note() const;
  // The models read at Open; null when none were asked for or there is no 3D view.
  const ModelShelf* Models() const;
  // Whether the display took the vsync asked for (it may still not wait: see FramePacer).
  bool VsyncOn() const;
  // The refresh rate of the window's display in frames a second; 0 when it does not say.
  int RefreshRate() const;
  // Turns vsync on or off at once; whether the display took it (see VsyncOn).
  bool SetVsync(bool on);
  // Puts the window in that shape at once; false, with *error saying why, when SDL refused.
  // Off screen the hidden window takes it too, though frames keep their fixed size.
  bool SetShape(const WindowShape& shape, std::string* error);
  // The shape as SDL has the window now.
  WindowShape Shape() const;
  // The sizes the window's display offers, largest first, each once.
  std::vector<glm::ivec2> DisplayModes() const;

  // The size frames are drawn at: the window's drawable size, or the fixed off-screen size.
  glm::ivec2 FrameSize() const;
  UiView View() const { return UiView::Fit(FrameSize().x, FrameSize().y); }

  // Describes the 3D view for a frame; false when there is none to draw (menus).
  using WorldSource = std::function<bool(engine::Engine&, WorldFrame&)>;
  void SetWorldSource(WorldSource source);

  // Describes the 3D view from a given camera object (captures); false when there is none.
  using CameraSource = std::function<bool(engine::Engine&, const engine::SceneObject& camera, WorldFrame&)>;
  void SetCameraSource(CameraSource source);
  // Drawn over everything while it shows (null: none).
  void SetAdOverlay(const AdOverlay* overlay);
  // Asked at every frame for a lasting notice drawn at the foot of the frame over everything,
  // the ad included; an empty text shows none.
  void SetNoticeSource(std::function<std::string()> source);
  // Asked at every frame for a line drawn in the top left corner over everything (the frame
  // rate); an empty text shows none.
  void SetCornerSource(std::function<std::string()> source);

  // Draws the engine's current state into the frame buffer: the world view, the widgets, then
  // a shown ad, then the notice.
  void Draw(engine::Engine& e, const PointerLook& pointer = {});
  // The same, unless the frame would come out as the last one drawn (no 3D view, and the
  // widgets, the ad and the size as they were): then nothing is drawn and it returns false.
  // A screen that still animates draws every time.
  bool DrawIfChanged(engine::Engine& e, const PointerLook& pointer = {});
  // The next DrawIfChanged draws whatever it finds (the window was uncovered, say, or a
  // picture changed in place).
  void Invalidate();
  // Draws the world as `camera` sees it into a picture of its own of w x h pixels, which the
  // view fills whole (no widgets), and reads it back: RGBA, top row first, alpha kept. clear
  // replaces the sky colour. The screen's own frame is left as it was.
  bool DrawCamera(engine::Engine& e, const engine::SceneObject& camera, int w, int h,
                  const std::optional<glm::vec4>& clear, std::vector<uint8_t>& rgba, std::string* error);
  // What the last drawn frame cost: the 3D view's and the widgets' draws together.
  DrawCounts LastDrawCounts() const;
  // Waits until the drawing asked for so far is done (for timing frames).
  void Finish();
  // Shows the last drawn frame in the window (nothing to show off screen).
  void Present();
  // The last drawn frame.
  bool ReadFrame(Frame& out, std::string* error);
  // The widgets as a view of that size shows them (see UiPainter::LayOut).
  std::vector<WidgetOnScreen> LayOut(engine::Engine& e, const UiView& view) const;

  // The screen the driver's shot command draws with, while a rendered run has one.
  static GameScreen* ForShots();
  static void SetForShots(GameScreen* screen);

 private:
  bool Paint(engine::Engine& e, const PointerLook& pointer, bool onlyIfChanged);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace window
