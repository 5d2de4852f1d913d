// The game in a window, and driver scripts drawn off screen, over the platform's screen.
//
// Window controls: the engine's keys (C, Escape, Space, R, W A S D, Q, E, G, H, 1-9, Tab, Enter)
// go down on press and stay held until release. The mouse works the widgets with the same
// pointer events the driver sends. While a level is played (scene "Map") and no panel but the
// HUD is up, the pointer is taken for mouse look and the buttons fire (left) and zoom (right);
// Escape hands the pointer back, a click on the view takes it again, and a pause or result
// screen hands it back by itself (see platform::WindowInput). A shown ad covers the screen with
// its countdown and a SKIP button, and Space saves a capture where the scene has a capture tool.
#include "app/commands.h"
#include "window/window_mode.h"
#include "app/window_loader.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "app/driver.h"
#include "window/frame_pacer.h"
#include "window/world_view.h"
#include "platform/ad_simulator.h"
#include "window/render_ad_overlay.h"
#include "window/render_capture.h"
#include "window/render_input.h"
#include "window/render_window.h"
#include "window/sdl_audio_backend.h"

namespace app {
namespace {

constexpr float kMaxFrameSeconds = 0.1f;  // a stall must not throw the game a huge step
constexpr int kUnknownRefresh = 60;       // frames a second where the display does not say
constexpr const char* kLevelScene = "Map";
constexpr double kWindowAdSeconds = 5;

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

class WindowLoop {
 public:
  WindowLoop(platform::GameScreen& screen, engine::Engine& e, platform::AdOverlay& ad, bool verbose,
             Clock::time_point started, FramePacer pacer)
      : screen_(screen), e_(e), verbose_(verbose), started_(started), pacer_(pacer) {
    input_.SetAdOverlay(&ad);
  }

  int Run() {
    Clock::time_point last = Clock::now();
    Clock::time_point statsFrom = last;
    int statFrames = 0;
    double busy = 0, worst = 0;
    bool first = true;
    int drawn = 0;
    while (!quit_) {
      const Clock::time_point frameStart = Clock::now();
      SDL_Event ev;
      while (SDL_PollEvent(&ev)) Handle(ev);
      if (quit_) break;
      input_.Refresh(e_);

      const Clock::time_point now = Clock::now();
      const float dt = std::clamp(static_cast<float>(std::chrono::duration<double>(now - last).count()), 0.f,
                                  kMaxFrameSeconds);
      last = now;
      e_.Tick(dt);
      if (e_.QuitRequested()) break;
      UpdateLook();

      const bool minimized = SDL_GetWindowFlags(screen_.Window()) & SDL_WINDOW_MINIMIZED;
      if (minimized) {
        SDL_Delay(15);  // nothing to show; do not spin
        continue;
      }
      // A screen that shows nothing new is not drawn again (menus at rest cost next to nothing).
      const bool swapped = screen_.DrawIfChanged(e_, input_.Highlights());
      if (swapped) {
        screen_.Present();
        ++drawn;
      }

      const Clock::time_point done = Clock::now();
      if (first && verbose_) std::cerr << "window: first frame " << Millis(done - started_) << " ms after start\n";
      first = false;
      ++statFrames;
      busy += Millis(done - frameStart);
      worst = std::max(worst, Millis(done - frameStart));
      if (verbose_ && done - statsFrom >= std::chrono::seconds(5)) {
        std::cerr << "window: " << statFrames * 1000.0 / Millis(done - statsFrom) << " frames a second, "
                  << drawn * 1000.0 / Millis(done - statsFrom) << " drawn, " << busy / statFrames
                  << " ms busy a frame, worst " << worst << " ms\n";
        statsFrom = done;
        statFrames = drawn = 0;
        busy = worst = 0;
      }
      std::this_thread::sleep_until(pacer_.NextStart(frameStart, Clock::now(), swapped));
    }
    if (input_.LookTaken()) SDL_SetRelativeMouseMode(SDL_FALSE);
    return 0;
  }

 private:
  void Handle(const SDL_Event& ev) {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(screen_.Window(), &ww, &wh);
    const glm::ivec2 fb = screen_.FrameSize();
    // Mouse positions are in window units; the frame may have more pixels (high-density screens).
    const glm::vec2 toPixels(static_cast<float>(fb.x) / std::max(ww, 1), static_cast<float>(fb.y) / std::max(wh, 1));
    input_.Handle(e_, ev, screen_.View(), toPixels);
    if (input_.QuitRequested()) quit_ = true;
    // What the window showed may be gone (uncovered, resized, shown again).
    if (ev.type == SDL_WINDOWEVENT) screen_.Invalidate();
  }

  void UpdateLook() {
    const bool want = input_.WantLook(e_);
    if (want == input_.LookTaken()) return;
    // Without relative mouse support the pointer stays free.
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0 && want) return;
    input_.SetLookTaken(e_, want);
    if (!want) {
      int w = 0, h = 0;
      SDL_GetWindowSize(screen_.Window(), &w, &h);
      SDL_WarpMouseInWindow(screen_.Window(), w / 2, h / 2);  // back where the panel is
    }
  }

  platform::GameScreen& screen_;
  engine::Engine& e_;
  bool verbose_;
  Clock::time_point started_;
  platform::WindowInput input_{kLevelScene};
  FramePacer pacer_;
  bool quit_ = false;
};

// Opens the screen, or says in one line why not. A fixed frame rate turns vsync off.
bool OpenScreen(platform::GameScreen& screen, bool offscreen, int fps = 0) {
  platform::ScreenOptions o;
  o.offscreen = offscreen;
  o.vsync = fps <= 0;
  std::string err;
  if (!screen.Open(o, &err)) {
    std::cerr << "ravelmoor: " << err << "\n";
    return false;
  }
  if (!screen.Note().empty()) std::cerr << "ravelmoor: " << screen.Note() << "\n";
  return true;
}

bool HasFirstScene(Runtime& rt) {
  if (rt.Engine().HasScene(rt.Options().firstScene)) return true;
  std::cerr << "ravelmoor: no scene named " << rt.Options().firstScene << "\n";
  return false;
}

// The runtime, or null when another copy has the data folder; that is said on stderr and, for
// a player who started the game from a menu and would never see stderr, in a message box.
std::unique_ptr<Runtime> MakeRuntime(const RuntimeOptions& opts, bool tellInABox) {
  try {
    return std::make_unique<Runtime>(opts);
  } catch (const DataFolderInUse& busy) {
    std::cerr << "ravelmoor: " << busy.what() << "\n";
    if (tellInABox) {
      std::string sentence = busy.what();
      if (!sentence.empty()) sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
      SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Ravelmoor", (sentence + ".").c_str(), nullptr);
    }
    return nullptr;
  }
}

}  // namespace

int RunWindow(RuntimeOptions opts) {
  const Clock::time_point started = Clock::now();
  platform::GameScreen screen;
  platform::ScreenCapture capture(screen);
  opts.simulatedClock = false;
  opts.makeAudio = [](std::function<void(const std::string&)> logError, std::string* why)
      -> std::unique_ptr<engine::AudioBackend> {
    auto audio = std::make_unique<platform::SdlAudioBackend>(std::string(RM_ASSET_DIR) + "/audio", std::move(logError));
    if (!audio->Open(why)) return nullptr;
    return audio;
  };
  opts.systemOpener = true;
  opts.capture = &capture;
  // The data folder is taken before any window shows.
  std::unique_ptr<Runtime> rt = MakeRuntime(opts, true);
  if (!rt) return kDataFolderInUse;
  if (!OpenScreen(screen, false, opts.fps)) return kNoScreen;
  const int refresh = screen.RefreshRate();
  FramePacer pacer(opts.fps > 0 ? opts.fps : refresh > 0 ? refresh : kUnknownRefresh, screen.VsyncOn());
  if (opts.echoLog)
    std::cerr << "window: " << (pacer.Vsync() ? "vsync" : "no vsync") << ", paced at "
              << 1.0 / std::chrono::duration<double>(pacer.Period()).count() << " frames a second (display says "
              << refresh << ")\n";
  ScreenViews views;
  views.Connect(screen);
  if (!HasFirstScene(*rt)) return 2;
  // Long enough to be seen and skipped; headless runs keep the simulator's short default.
  rt->Ads().SetDuration(kWindowAdSeconds);
  platform::AdOverlay ad(rt->Ads());
  screen.SetAdOverlay(&ad);
  screen.SetNoticeSource([&rt] { return rt->StorageNotice(); });
  rt->Start();
  WindowLoop loop(screen, rt->Engine(), ad, opts.echoLog, started, pacer);
  return loop.Run();
}

int RunScriptRendered(RuntimeOptions opts, std::istream& script, std::ostream& out) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  RegisterRenderCommands();
  platform::GameScreen screen;
  platform::ScreenCapture capture(screen);
  opts.capture = &capture;
  std::unique_ptr<Runtime> rt = MakeRuntime(opts, false);
  if (!rt) return kDataFolderInUse;
  if (!OpenScreen(screen, true)) return kNoScreen;
  ScreenViews views;
  views.Connect(screen);
  if (!HasFirstScene(*rt)) return 2;
  platform::AdOverlay ad(rt->Ads());
  screen.SetAdOverlay(&ad);
  screen.SetNoticeSource([&rt] { return rt->StorageNotice(); });
  rt->Start();
  platform::GameScreen::SetForShots(&screen);
  Driver driver(*rt, out);
  const int status = driver.Run(script);
  platform::GameScreen::SetForShots(nullptr);
  return status;
}

}  // namespace app
