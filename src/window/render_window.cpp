#include "window/render_window.h"
#include "window/render_notice.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <strings.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <future>

#include "window/render_ad_overlay.h"
#include "window/render_gl.h"
#include "window/render_models.h"
#include "window/render_pictures.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

// GL drivers keep allocations to the end and are unloaded before the leak check could name
// them. Sanitized builds keep every library loaded once a context exists and leave the
// drivers' own leftovers out of the leak report; ours are still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:_dri.so\nleak:libEGL_mesa\nleak:libGLX_mesa\nleak:libglapi\nleak:libgallium\nleak:libLLVM\n"
         "leak:libnvidia\n";
}

namespace {
// Reopens each library already in the process with a flag that keeps it mapped after its last
// close. RTLD_NOLOAD makes sure nothing new is loaded.
void KeepDriversLoaded() {
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        // The main program is listed with an empty name and is skipped.
        if (info->dlpi_name && *info->dlpi_name) dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
}
}  // namespace
#else
namespace {
void KeepDriversLoaded() {}
}  // namespace
#endif

namespace window {

struct GameScreen::Impl {
  ScreenOptions options;
  bool videoStarted = false;
  SDL_Window* window = nullptr;
  SDL_GLContext gl = nullptr;
  ImGuiContext* ui = nullptr;
  bool uiBackend = false;
  std::string note;
  UiPainter painter;
  FrameTarget target;
  std::unique_ptr<WorldPainter> world;  // null when its shaders would not build
  std::unique_ptr<WorldPainter> pictureWorld;  // the plain one, for the pictures of models
  std::unique_ptr<ModelShelf> models;  // GL objects: let go while the context is current
  std::unique_ptr<PictureShelf> pictures;
  WorldSource worldSource;
  WorldFrame worldFrame;
  CameraSource cameraSource;
  FrameTarget captureTarget;  // made at the first capture
  const AdOverlay* adOverlay = nullptr;
  std::function<std::string()> noticeSource;
  std::function<std::string()> cornerSource;
  std::optional<uint64_t> lastDrawn;  // the last drawn frame's widgets, when it had no 3D view
  bool vsync = false;
  DrawCounts counts;  // of the last drawn frame

  // A fresh frame that keeps its lists' memory.
  void ResetWorldFrame() {
    // The lists are moved out, emptied and moved back, since assigning a fresh WorldFrame would
    // drop their capacity.
    auto boxes = std::move(worldFrame.boxes), held = std::move(worldFrame.held);
    boxes.clear();
    held.clear();
    worldFrame = WorldFrame{};
    worldFrame.boxes = std::move(boxes);
    worldFrame.held = std::move(held);
  }

  ~Impl() {
    // GL deletes act on the current context, so this one has to be current before anything below
    // lets go of GL objects.
    if (gl) SDL_GL_MakeCurrent(window, gl);
    if (ui) ImGui::SetCurrentContext(ui);
    // Needs both the ImGui and the GL context, so it comes before either is destroyed.
    if (uiBackend) ImGui_ImplOpenGL3_Shutdown();
    if (ui) ImGui::DestroyContext(ui);
    if (gl) {
      // Released by hand because members are destroyed after this body, when the context would be
      // gone. The pictures go first, as they point to the models and both painters.
      pictures.reset();
      models.reset();
      world.reset();
      pictureWorld.reset();
      target.Release();
      captureTarget.Release();
      SDL_GL_DeleteContext(gl);
    }
    if (window) SDL_DestroyWindow(window);
    if (videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

namespace {
GameScreen* shotScreen = nullptr;

// Returns false so that it can end an || chain. It adds SDL's latest error, so call it before
// another SDL call can replace that text.
bool Fail(std::string* error, const std::string& what) {
  if (error) *error = what + ": " + SDL_GetError();
  return false;
}
}  // namespace

GameScreen::GameScreen() = default;

GameScreen::~GameScreen() {
  // Keeps ForShots from handing out a screen that is gone.
  if (shotScreen == this) shotScreen = nullptr;
}

GameScreen* GameScreen::ForShots() { return shotScreen; }
void GameScreen::SetForShots(GameScreen* screen) { shotScreen = screen; }

// Turns true inside Open as soon as the context exists, which lets Open call FrameSize.
bool GameScreen::IsOpen() const { return impl_ && impl_->gl; }
bool GameScreen::VsyncOn() const { return impl_ && impl_->vsync; }

// Returns 0 when the rate is not known.
int GameScreen::RefreshRate() const {
  if (!impl_ || !impl_->window) return 0;
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return std::max(mode.refresh_rate, 0);
}
SDL_Window* GameScreen::Window() const { return impl_ ? impl_->window : nullptr; }

const std::string& GameScreen::Note() const {
  // Gives the returned reference something lasting to refer to when there is no Impl.
  static const std::string none;
  return impl_ ? impl_->note : none;
}

const ModelShelf* GameScreen::Models() const { return impl_ ? impl_->models.get() : nullptr; }

bool GameScreen::Open(const ScreenOptions& options, std::string* error) {
  impl_ = std::make_unique<Impl>();
  Impl& m = *impl_;
  m.options = options;
  // The text atlas and the models are read on other threads while SDL loads the GL driver and
  // makes the context (together most of start-up), and are waited for where they are needed.
  m.painter.StartFonts();
  std::string modelNote;
  std::future<std::vector<ReadyModel>> modelsRead;
  if (!options.modelFolder.empty())
    modelsRead = std::async(std::launch::async, [folder = options.modelFolder, &modelNote] {
      return ReadModelFolder(folder, &modelNote);
    });
  const bool pickDrivers = !options.offscreen && !std::getenv("SDL_VIDEODRIVER");
  if (pickDrivers) {
    // Try only the window systems that can be there: probing one that is not can print its
    // own complaints before we get to say there is no display.
    std::string drivers;
    if (std::getenv("DISPLAY")) drivers += "x11,";
    if (std::getenv("WAYLAND_DISPLAY") || std::getenv("XDG_RUNTIME_DIR")) drivers += "wayland,";
    drivers += "KMSDRM";
    SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  }
  const bool videoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (pickDrivers) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
  if (!videoUp) {
    if (error)
      *error = std::string("cannot open a display (") + SDL_GetError() + ")" +
               (options.offscreen ? "" : "; is DISPLAY or WAYLAND_DISPLAY set?");
    impl_.reset();
    return false;
  }
  m.videoStarted = true;
  if (!options.offscreen) {
    // SDL falls back to drawing off screen when no window system answers; a window there
    // would run unseen, so that counts as no display unless it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const bool unseen = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (unseen && !(asked && strcasecmp(asked, driver) == 0)) {
      if (error) *error = "cannot open a display: no window system found (is DISPLAY or WAYLAND_DISPLAY set?)";
      impl_.reset();
      return false;
    }
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // A shown window is drawn into straight, so its buffer needs depth and stencil (where the
  // display has none such, frames go into our own buffer and are copied, as off screen).
  // The old way of drawing keeps the copy, to compare the two.
  const bool direct = !options.offscreen && RenderPathFromEnvironment() == RenderPath::Batched;
  Uint32 flags = SDL_WINDOW_OPENGL;
  flags |= options.offscreen ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  bool ok = false;
  for (const bool withDepth : {direct, false}) {
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, withDepth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, withDepth ? 8 : 0);
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
    ok = m.window || Fail(error, "cannot open a window");
    if (ok) {
      m.gl = SDL_GL_CreateContext(m.window);
      ok = m.gl || Fail(error, "cannot create an OpenGL 3.3 core context");
    }
    if (ok && SDL_GL_MakeCurrent(m.window, m.gl) != 0) ok = Fail(error, "cannot use the OpenGL context");
    if (ok) {
      int depth = 0, stencil = 0;
      SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
      SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
      if (withDepth && depth >= 24 && stencil >= 8) m.target.UseWindow();
      break;
    }
    if (!withDepth) break;
    if (m.gl) SDL_GL_DeleteContext(m.gl);
    if (m.window) SDL_DestroyWindow(m.window);
    m.gl = nullptr;
    m.window = nullptr;
  }
  if (!ok) {
    impl_.reset();
    return false;
  }
  KeepDriversLoaded();
  // Where it is refused, the loop paces itself.
  if (!options.offscreen) m.vsync = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!options.offscreen && !m.vsync) SDL_GL_SetSwapInterval(0);

  const glm::ivec2 size = FrameSize();
  if (!m.target.Resize(size.x, size.y, error)) {
    impl_.reset();
    return false;
  }
  m.world = std::make_unique<WorldPainter>();
  std::string worldError;
  if (!m.world->Init(&worldError)) {
    // The widgets still work without the 3D view; say why it is missing.
    m.world.reset();
    m.note += (m.note.empty() ? "" : "; ") + ("no 3D view: " + worldError);
  }
  if (m.world && modelsRead.valid()) {
    m.models = std::make_unique<ModelShelf>();
    m.pictures = std::make_unique<PictureShelf>();
    m.pictureWorld = std::make_unique<WorldPainter>();
    std::string plainError;
    m.pictureWorld->Init(&plainError, WorldPainter::Shading::Plain);
    m.pictureWorld->SetModels(m.models.get());
    std::vector<ReadyModel> read = modelsRead.get();  // modelNote is ours again from here
    if (!plainError.empty()) modelNote = plainError + (modelNote.empty() ? "" : "; " + modelNote);
    if (m.models->Add(std::move(read)) == 0 && modelNote.empty()) modelNote = "no models in " + options.modelFolder;
    m.world->SetModels(m.models.get());
    m.pictures->Prepare(*m.pictureWorld, *m.world, *m.models, options.scenePictures, options.pictureCache);
    m.painter.SetPictures(m.pictures.get());
  } else if (modelsRead.valid()) {
    modelsRead.wait();  // unused without a 3D view, but it writes modelNote
    modelNote.clear();
  }

  IMGUI_CHECKVERSION();
  std::string fontNote;
  m.ui = ImGui::CreateContext(m.painter.FinishFonts(&fontNote));
  ImGui::SetCurrentContext(m.ui);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  m.uiBackend = ImGui_ImplOpenGL3_Init("#version 330 core");
  if (!m.uiBackend) {
    if (error) *error = "cannot start the UI renderer on this OpenGL";
    impl_.reset();
    return false;
  }
  for (const std::string* n : {&m.note, &modelNote})
    if (!n->empty()) fontNote += (fontNote.empty() ? "" : "; ") + *n;
  m.note = fontNote;
  return true;
}

// Does nothing before Open, and a new Open forgets the source, so set it after opening. The same
// goes for the three setters below.
void GameScreen::SetWorldSource(WorldSource source) {
  if (impl_) impl_->worldSource = std::move(source);
}

void GameScreen::SetCameraSource(CameraSource source) {
  if (impl_) impl_->cameraSource = std::move(source);
}

void GameScreen::SetAdOverlay(const AdOverlay* overlay) {
  if (impl_) impl_->adOverlay = overlay;
}

void GameScreen::SetNoticeSource(std::function<std::string()> source) {
  if (impl_) impl_->noticeSource = std::move(source);
}

void GameScreen::SetCornerSource(std::function<std::string()> source) {
  if (impl_) impl_->cornerSource = std::move(source);
}

bool GameScreen::SetVsync(bool on) {
  if (!IsOpen() || impl_->options.offscreen) return false;
  impl_->vsync = on && SDL_GL_SetSwapInterval(1) == 0;
  if (!impl_->vsync) SDL_GL_SetSwapInterval(0);
  return impl_->vsync;
}

bool GameScreen::SetShape(const WindowShape& shape, std::string* error) {
  if (!impl_ || !impl_->window) {
    if (error) *error = "no window";
    return false;
  }
  SDL_Window* w = impl_->window;
  const int width = shape.width > 0 ? shape.width : impl_->options.width;
  const int height = shape.height > 0 ? shape.height : impl_->options.height;
  switch (shape.mode) {
    case WindowShape::Mode::Windowed:
      if (SDL_SetWindowFullscreen(w, 0) != 0) return Fail(error, "cannot leave fullscreen");
      SDL_SetWindowSize(w, width, height);
      SDL_SetWindowBordered(w, SDL_TRUE);
      return true;
    case WindowShape::Mode::Fullscreen: {
      // The display's mode nearest the size asked for; the display's own without a size.
      const int display = std::max(SDL_GetWindowDisplayIndex(w), 0);
      SDL_DisplayMode want{}, got{};
      if (SDL_GetDesktopDisplayMode(display, &want) != 0) return Fail(error, "cannot read the display's mode");
      if (shape.width > 0 && shape.height > 0) {
        want.w = shape.width;
        want.h = shape.height;
      }
      if (!SDL_GetClosestDisplayMode(display, &want, &got)) got = want;
      if (SDL_SetWindowDisplayMode(w, &got) != 0) return Fail(error, "cannot set the display mode");
      if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN) != 0) return Fail(error, "cannot go fullscreen");
      return true;
    }
    case WindowShape::Mode::Borderless:
      if (SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
        return Fail(error, "cannot cover the display");
      return true;
  }
  return false;
}

WindowShape GameScreen::Shape() const {
  WindowShape s;
  if (!impl_ || !impl_->window) return s;
  const Uint32 flags = SDL_GetWindowFlags(impl_->window);
  if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP)
    s.mode = WindowShape::Mode::Borderless;
  else if (flags & SDL_WINDOW_FULLSCREEN)
    s.mode = WindowShape::Mode::Fullscreen;
  if (s.mode == WindowShape::Mode::Fullscreen) {
    SDL_DisplayMode m{};
    if (SDL_GetWindowDisplayMode(impl_->window, &m) == 0) s = {s.mode, m.w, m.h};
  } else {
    SDL_GetWindowSize(impl_->window, &s.width, &s.height);
  }
  return s;
}

std::vector<glm::ivec2> GameScreen::DisplayModes() const {
  std::vector<glm::ivec2> out;
  if (!impl_ || !impl_->window) return out;
  const int display = std::max(SDL_GetWindowDisplayIndex(impl_->window), 0);
  const int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m{};
    if (SDL_GetDisplayMode(display, i, &m) != 0) continue;
    const glm::ivec2 size(m.w, m.h);
    if (std::find(out.begin(), out.end(), size) == out.end()) out.push_back(size);
  }
  std::sort(out.begin(), out.end(), [](glm::ivec2 a, glm::ivec2 b) { return a.x != b.x ? a.x > b.x : a.y > b.y; });
  return out;
}

glm::ivec2 GameScreen::FrameSize() const {
  if (!IsOpen()) return {0, 0};
  if (impl_->options.offscreen) return {impl_->options.width, impl_->options.height};
  int w = 0, h = 0;
  // This size is in real pixels, which on a high-density display is more than the window's own
  // size.
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  // At least 1 x 1, so a window without area still gives the buffer a valid size.
  return {std::max(w, 1), std::max(h, 1)};
}

namespace {

// FNV-1a over what the UI renderer would be handed: the lists' vertices, indices and commands.
uint64_t DrawDataDigest(const ImDrawData& d) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
  };
  // Makes a change of size count even if the lists stay the same.
  mix(&d.DisplaySize, sizeof d.DisplaySize);
  for (int l = 0; l < d.CmdListsCount; ++l) {
    const ImDrawList& list = *d.CmdLists[l];
    mix(list.VtxBuffer.Data, size_t(list.VtxBuffer.Size) * sizeof(ImDrawVert));
    mix(list.IdxBuffer.Data, size_t(list.IdxBuffer.Size) * sizeof(ImDrawIdx));
    for (const ImDrawCmd& c : list.CmdBuffer) {
      // Mixed field by field, so padding bytes cannot make equal commands look different.
      mix(&c.ClipRect, sizeof c.ClipRect);
      mix(&c.TextureId, sizeof c.TextureId);
      mix(&c.VtxOffset, sizeof c.VtxOffset);
      mix(&c.IdxOffset, sizeof c.IdxOffset);
      mix(&c.ElemCount, sizeof c.ElemCount);
      mix(&c.UserCallback, sizeof c.UserCallback);
      // The widget painter's mask step and depth travel here, so a change of mask alone changes
      // the digest.
      mix(&c.UserCallbackData, sizeof c.UserCallbackData);
    }
  }
  return h;
}

// What the UI renderer does with the lists: a draw per command, the texture bound when it changes.
DrawCounts UiDrawCounts(const ImDrawData& d) {
  DrawCounts c;
  ImTextureID bound{};
  bool any = false;
  for (int l = 0; l < d.CmdListsCount; ++l)
    for (const ImDrawCmd& cmd : d.CmdLists[l]->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      ++c.drawCalls;
      c.triangles += cmd.ElemCount / 3;
      if (!any || cmd.TextureId != bound) ++c.textureSwitches;
      bound = cmd.TextureId;
      any = true;
    }
  return c;
}

}  // namespace

// Makes the next DrawIfChanged draw. The digest covers which textures are used but not their
// pixels, so a change in those alone goes unnoticed without this.
void GameScreen::Invalidate() {
  if (impl_) impl_->lastDrawn.reset();
}

void GameScreen::Draw(engine::Engine& e, const PointerLook& pointer) { Paint(e, pointer, false); }

bool GameScreen::DrawIfChanged(engine::Engine& e, const PointerLook& pointer) { return Paint(e, pointer, true); }

bool GameScreen::Paint(engine::Engine& e, const PointerLook& pointer, bool onlyIfChanged) {
  if (!IsOpen()) return false;
  Impl& m = *impl_;
  ImGui::SetCurrentContext(m.ui);
  const glm::ivec2 size = FrameSize();
  std::string err;
  if (!m.target.Resize(size.x, size.y, &err)) return false;
  const UiView view = UiView::Fit(size.x, size.y);

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(size.x), static_cast<float>(size.y));
  io.DisplayFramebufferScale = ImVec2(1, 1);
  io.DeltaTime = 1.f / 60.f;  // the painter keeps no time of its own
  ImGui_ImplOpenGL3_NewFrame();
  ImGui::NewFrame();
  m.painter.Paint(e, *ImGui::GetBackgroundDrawList(), view, pointer);
  if (m.adOverlay && m.adOverlay->Showing()) m.adOverlay->Paint(*ImGui::GetBackgroundDrawList(), view, m.painter);
  if (m.noticeSource) PaintNotice(*ImGui::GetBackgroundDrawList(), view, m.painter, m.noticeSource());
  if (m.cornerSource) PaintCorner(*ImGui::GetBackgroundDrawList(), view, m.painter, m.cornerSource());
  ImGui::Render();

  m.ResetWorldFrame();
  const bool world = m.world && m.worldSource && m.worldSource(e, m.worldFrame);
  // The 3D view moves on its own, so only a screen without one can be the same as the last.
  const std::optional<uint64_t> digest = world ? std::nullopt : std::optional(DrawDataDigest(*ImGui::GetDrawData()));
  if (onlyIfChanged && digest && digest == m.lastDrawn) return false;
  m.lastDrawn = digest;

  m.target.BeginFrame(view);
  m.counts = DrawCounts{};
  if (world) {
    m.world->Paint(m.worldFrame, view, size.y);
    m.counts += m.world->Counts();
  }
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
  m.counts += UiDrawCounts(*ImGui::GetDrawData());
  return true;
}

DrawCounts GameScreen::LastDrawCounts() const { return impl_ ? impl_->counts : DrawCounts{}; }

// Leaves lastDrawn and the frame's own buffer untouched, so a capture between two frames does not
// disturb them, though it does refill worldFrame.
bool GameScreen::DrawCamera(engine::Engine& e, const engine::SceneObject& camera, int w, int h,
                            const std::optional<glm::vec4>& clear, std::vector<uint8_t>& rgba, std::string* error) {
  if (!IsOpen()) {
    if (error) *error = "no screen";
    return false;
  }
  Impl& m = *impl_;
  // Checked before Resize, so a bad size leaves the capture buffer as it was.
  if (w <= 0 || h <= 0 || w > 8192 || h > 8192) {
    if (error) *error = "capture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range";
    return false;
  }
  if (!m.captureTarget.Resize(w, h, error)) return false;
  m.ResetWorldFrame();
  const bool described = m.world && m.cameraSource && m.cameraSource(e, camera, m.worldFrame);
  // A given clear colour replaces the sky the camera source chose, alpha included.
  if (clear) {
    m.worldFrame.sky = glm::vec3(*clear);
    m.worldFrame.skyAlpha = clear->a;
  }
  const glm::vec3 sky = m.worldFrame.sky;
  // If the camera could not be described, the capture still succeeds and shows just this colour.
  m.captureTarget.BeginClear(sky.r, sky.g, sky.b, m.worldFrame.skyAlpha);
  if (described) m.world->PaintArea(m.worldFrame, 0, 0, w, h);
  const bool ok = m.captureTarget.Read(rgba, error, true);
  // Binds the window's framebuffer again, so later GL calls do not land in the capture.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return ok;
}

void GameScreen::Finish() {
  if (IsOpen()) glFinish();
}

// Does nothing off screen, where the window is hidden.
void GameScreen::Present() {
  if (!IsOpen() || impl_->options.offscreen) return;
  const glm::ivec2 size = FrameSize();
  impl_->target.CopyToWindow(size.x, size.y);
  SDL_GL_SwapWindow(impl_->window);
}

std::vector<WidgetOnScreen> GameScreen::LayOut(engine::Engine& e, const UiView& view) const {
  const Impl& m = *impl_;
  // The weapon in hand is no widget, but it covers the view as one does.
  std::vector<WidgetOnScreen> under;
  WorldFrame frame;
  WidgetOnScreen held;
  if (m.world && m.worldSource && m.worldSource(e, frame) && HeldBounds(frame, m.models.get(), view, held.min, held.max)) {
    held.path = "WeaponInHand";
    held.kind = "model";
    under.push_back(held);
  }
  return m.painter.LayOut(e, view, std::move(under));
}

bool GameScreen::ReadFrame(Frame& out, std::string* error) {
  if (!IsOpen()) {
    if (error) *error = "no screen";
    return false;
  }
  // The size is the buffer's, not the window's, which may have changed since the last draw.
  out.width = impl_->target.Width();
  out.height = impl_->target.Height();
  return impl_->target.Read(out.rgba, error);
}

}  // namespace window
