// Cost of drawing the game at 1280x720 off screen (Mesa's software renderer where there is no
// GPU): a frame of the menu, a frame of the level with a crowd of live enemies, and start-up to
// the first drawn menu frame. A frame is the engine's step, the drawing and the wait until the
// renderer is done with it; a window adds only the copy to the screen.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/runtime.h"
#include "window/world_view.h"
#include "engine/engine.h"
#include "kit/control.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "window/render_capture.h"
#include "window/render_window.h"
#include "window/window_mode.h"

namespace {

std::string TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "ravelmoor-render-bench-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
  return pattern;
}

// The game drawn off screen, as `--render offscreen` runs it.
struct RenderedGame {
  std::string dir = TempFolder();
  platform::GameScreen screen;
  app::ScreenViews views;
  std::unique_ptr<platform::ScreenCapture> capture;
  std::unique_ptr<app::Runtime> rt;

  // Opens the screen and starts the scene; false (with the reason) without a usable OpenGL.
  bool Start(const std::string& scene, std::string* error) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (!screen.Open(app::GameScreenOptions(true), error)) return false;
    views.Connect(screen);
    capture = std::make_unique<platform::ScreenCapture>(screen);
    app::RuntimeOptions ro;
    ro.dataDir = dir;
    ro.seed = 9;
    ro.firstScene = scene;
    ro.capture = capture.get();
    rt = std::make_unique<app::Runtime>(ro);
    rt->Start();
    return true;
  }
  engine::Engine& Engine() { return rt->Engine(); }
  void Frame() {
    Engine().Tick(app::Runtime::kHeadlessDelta);
    screen.Draw(Engine());
    screen.Finish();
  }
  ~RenderedGame() {
    rt.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

// Which renderer drew (Mesa's software one, "llvmpipe", where there is no GPU).
std::string RendererName() {
  const auto* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return r ? r : "unknown";
}

void BM_MenuFrame(benchmark::State& state) {
  RenderedGame g;
  std::string err;
  if (!g.Start("Menu", &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  for (int i = 0; i < 5; ++i) g.Frame();  // the cover with the day's check-in over it
  for (auto _ : state) g.Frame();
  state.SetLabel(RendererName());
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

void BM_LevelFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RenderedGame g;
  std::string err;
  if (!g.Start("Map", &err)) {
    state.SkipWithError(err.c_str());
    return;
  }
  engine::Engine& e = g.Engine();
  e.Tick(app::Runtime::kHeadlessDelta);
  kit::PlayerController* player = kit::FindPlayer(e);
  player->hitPoints = player->maxHitPoints = 1e30f;  // the crowd must not end the level
  auto spawners = kit::FindSpawners(e);
  // The waves may have sent a few already; make up the rest.
  for (size_t i = kit::LiveEnemies(e).size(); i < static_cast<size_t>(n); ++i) spawners[i % spawners.size()]->Spawn();
  for (auto* sp : spawners) sp->paused = true;
  for (int i = 0; i < 5; ++i) g.Frame();
  for (auto _ : state) g.Frame();
  state.counters["live"] = static_cast<double>(kit::LiveEnemies(e).size());
}
BENCHMARK(BM_LevelFrame)->Arg(50)->Unit(benchmark::kMillisecond);

// From nothing to the first menu frame drawn: the display's start, the GL context and its
// driver, the text faces, the save store, the scene and one drawn frame. Only the first time in
// a process is a real start (the drivers stay loaded after), so it runs once; scripts/bench-render
// runs it in fresh processes. The process's own start (the dynamic linker) comes on top.
void BM_StartToFirstMenuFrame(benchmark::State& state) {
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto g = std::make_unique<RenderedGame>();
    std::string err;
    if (!g->Start("Menu", &err)) {
      state.SkipWithError(err.c_str());
      return;
    }
    g->Frame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    g.reset();
  }
}
BENCHMARK(BM_StartToFirstMenuFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
