#pragma once
// A window session without the screen: the real game on its window back ends (one clock
// reading a frame, the store watched), the window's input layer fed SDL events as a player's
// devices would send them, and optionally the session recorder writing it all down.
#include <SDL.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/runtime.h"
#include "app/session_recorder.h"
#include "engine/datetime.h"
#include "engine/ui.h"
#include "game/menu/menu_panel_manager.h"
#include "platform/ad_simulator.h"
#include "platform/clocks.h"
#include "window/render_ad_overlay.h"
#include "window/render_input.h"
#include "support/driver_run.h"

namespace testsupport {

class WindowSession {
 public:
  static constexpr int64_t kStart = 638'000'000'000'000'000;  // 2022-09-28 22:13:20, a fixed time

  // recordTo: a file to record the session into; empty for none.
  explicit WindowSession(const std::string& dataDir, const std::string& recordTo = "", uint64_t seed = 11,
                         const std::string& firstScene = "Menu") {
    game::MenuPanelManager::ResetProcessState();  // a new process as far as the menu knows
    app::RuntimeOptions o;
    o.dataDir = dataDir;
    o.seed = seed;
    o.simulatedClock = false;
    o.frameClock = true;
    o.clockStart = kStart;
    o.watchStore = true;
    o.firstScene = firstScene;
    rt = std::make_unique<app::Runtime>(o);
    rt->Ads().SetDuration(5);  // as long as in the window
    adOverlay = std::make_unique<window::AdOverlay>(rt->Ads());
    input.SetAdOverlay(adOverlay.get());
    if (!recordTo.empty()) {
      recorder = std::make_unique<app::SessionRecorder>(*rt, recordTo, false);
      recorder->Begin();
    }
    rt->Start();
    if (recorder) recorder->Started();
  }
  ~WindowSession() {
    if (recorder) recorder->Finish();
    recorder.reset();
    input.SetAdOverlay(nullptr);
    adOverlay.reset();
    rt.reset();
    game::MenuPanelManager::ResetProcessState();
  }

  engine::Engine& E() { return rt->Engine(); }
  void Send(const SDL_Event& ev) { input.Handle(E(), ev, view, {1, 1}); }
  // What SDL has for us (a virtual controller's moves), as the window's loop takes it.
  void Pump() {
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) Send(ev);
  }
  // One frame as the window runs it: events are in, the clock reads the frame's time.
  void Frame(float dt = 1.f / 60) {
    Pump();
    input.Refresh(E(), dt);
    clock_ += static_cast<int64_t>(dt * 1e7);
    rt->FrameClock()->Set(clock_);
    if (recorder) recorder->BeginFrame(dt);
    E().Tick(dt);
    if (recorder) recorder->EndFrame();
    if (input.WantLook(E()) != input.LookTaken()) input.SetLookTaken(E(), input.WantLook(E()));
  }
  void Frames(int n, float dt = 1.f / 60) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  // The window pixel at the centre of the object's widget.
  glm::ivec2 PixelOf(const std::string& path) {
    engine::SceneObject* o = app::TryResolve(E(), path);
    if (!o) return {-1, -1};
    const glm::vec2 p = view.ToPixels(engine::RectOnScreen(*o).center);
    return {static_cast<int>(p.x), static_cast<int>(p.y)};
  }
  void ClickAt(glm::ivec2 px) {
    SDL_Event ev{};
    ev.type = SDL_MOUSEMOTION;
    ev.motion.x = px.x;
    ev.motion.y = px.y;
    Send(ev);
    for (Uint32 t : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event b{};
      b.type = t;
      b.button.button = SDL_BUTTON_LEFT;
      b.button.x = px.x;
      b.button.y = px.y;
      Send(b);
    }
  }
  void Click(const std::string& path) {
    ClickAt(PixelOf(path));
    Frame();
  }
  void Key(SDL_Scancode sc) {
    for (Uint32 t : {SDL_KEYDOWN, SDL_KEYUP}) {
      SDL_Event ev{};
      ev.type = t;
      ev.key.keysym.scancode = sc;
      Send(ev);
    }
    Frame();
  }

  std::unique_ptr<app::Runtime> rt;
  std::unique_ptr<app::SessionRecorder> recorder;
  // The simulated ad on screen, which the mouse works while it shows.
  std::unique_ptr<window::AdOverlay> adOverlay;

  window::WindowInput input{"Map"};
  window::UiView view = window::UiView::Fit(1280, 720);

 private:
  int64_t clock_ = kStart;
};

// A recording's lines, and its headless replay with the check (its errors beside errDir).
inline std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}
inline DriverResult ReplayChecked(const std::string& file, const std::string& errDir) {
  return RunGame({"--headless", "--replay", file, "--check"}, errDir + "/replay-stderr.txt");
}

}  // namespace testsupport
