// Cost of drawing the game off screen (Mesa's software renderer where there is no GPU): a frame
// of the menu, a frame of a level in the night district (the arena with the most geometry and
// lamps) with a crowd of live monsters in view, at 1280x720 and 1920x1080, and start-up to the
// first drawn menu frame. A frame is the engine's step, the drawing and the wait until the
// renderer is done with it; a window adds only the copy to the screen. RAVELMOOR_RENDER_PATH=legacy
// draws the old way (scripts/bench-render runs both).
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdlib>
#include <ctime>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/runtime.h"
#include "window/world_view.h"
#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "kit/enemy.h"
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
  window::GameScreen screen;
  window::ScreenViews views;
  std::unique_ptr<window::ScreenCapture> capture;
  std::unique_ptr<app::Runtime> rt;

  // Opens the screen and starts the scene; false (with the reason) without a usable OpenGL.
  // arena: the scene index a level plays in.
  bool Start(const std::string& scene, std::string* error, int height = 720, int arena = 0) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    window::ScreenOptions so = window::GameScreenOptions(true);
    so.height = height;
    so.width = height * 16 / 9;
    if (!screen.Open(so, error)) return false;
    views.Connect(screen);
    capture = std::make_unique<window::ScreenCapture>(screen);
    app::RuntimeOptions ro;
    ro.dataDir = dir;
    ro.seed = 9;
    ro.firstScene = scene;
    ro.capture = capture.get();
    if (arena != 0) {
      // Chosen in the save before the runtime opens it, as the scene chooser leaves it.
      ro.firstScene = "Menu";
      rt = std::make_unique<app::Runtime>(ro);
      rt->Start();
      game::DataManager::Instance().SetLastSelectScene(arena);
      Engine().LoadScene(scene);
      Engine().Tick(app::Runtime::kHeadlessDelta);
      return true;
    }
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

// CPU time of the whole process (all threads), in seconds.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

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
  const window::DrawCounts counts = g.screen.LastDrawCounts();
  state.counters["draws"] = counts.drawCalls;
  state.counters["triangles"] = static_cast<double>(counts.triangles);
  state.counters["textures"] = counts.textureSwitches;
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMillisecond);

// The scene index of the night district.
constexpr int kDistrict = 2;

// Puts the crowd in rows before the player, all within the view, walking slowly towards it.
void StandInView(engine::Engine& e) {
  kit::PlayerController* player = kit::FindPlayer(e);
  const glm::vec3 eye = player->Object().WorldPosition();
  const std::vector<kit::EnemyHealth*> crowd = kit::LiveEnemies(e);
  const int perRow = 10;
  for (size_t i = 0; i < crowd.size(); ++i) {
    const int row = static_cast<int>(i) / perRow, col = static_cast<int>(i) % perRow;
    const float ahead = 6.f + 1.6f * static_cast<float>(row);
    const float across = (static_cast<float>(col) / (perRow - 1) - 0.5f) * 1.4f * ahead;
    auto* c = crowd[i]->Object().GetComponent<kit::EnemyController>();
    if (!c) continue;
    c->moveSpeed = 0.5f;
    c->SetPosition(eye + glm::vec3(across, 0, ahead));
  }
  kit::AimAt(e, eye + glm::vec3(0, 1.2f, 10.f));
}

void BM_LevelFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  RenderedGame g;
  std::string err;
  if (!g.Start("Map", &err, height, kDistrict)) {
    state.SkipWithError(err.c_str());
    return;
  }
  engine::Engine& e = g.Engine();
  e.Tick(app::Runtime::kHeadlessDelta);
  kit::PlayerController* player = kit::FindPlayer(e);
  player->hitPoints = player->maxHitPoints = 1e30f;  // the crowd must not end the level
  auto spawners = kit::FindSpawners(e);
  // The waves may have sent a few already; make up the rest from the spawners that make
  // monsters (one of the district's spawns nothing by hand).
  for (size_t made = kit::LiveEnemies(e).size(), turn = 0, idle = 0; made < static_cast<size_t>(n) && idle < spawners.size();
       ++turn) {
    const bool spawned = spawners[turn % spawners.size()]->Spawn() != nullptr;
    made += spawned ? 1 : 0;
    idle = spawned ? 0 : idle + 1;
  }
  for (auto* sp : spawners) sp->paused = true;
  // The level's first drawn frame makes the renderer's programs; none may be made after it.
  const auto first0 = std::chrono::steady_clock::now();
  g.Frame();
  const double firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first0).count();
  const int programsFirst = g.screen.LastDrawCounts().programsCompiled;
  int programsInPlay = 0;
  double worstMs = 0;
  for (int i = 0; i < 4; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    g.Frame();
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    programsInPlay += g.screen.LastDrawCounts().programsCompiled;
  }
  StandInView(e);
  {
    const auto t0 = std::chrono::steady_clock::now();
    g.Frame();
    worstMs = std::max(worstMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  programsInPlay += g.screen.LastDrawCounts().programsCompiled;
  const window::DrawCounts counts = g.screen.LastDrawCounts();
  // RAVELMOOR_BENCH_SHOTS=FOLDER: the measured frame written there, to see what was drawn.
  if (const char* shots = std::getenv("RAVELMOOR_BENCH_SHOTS")) {
    window::Frame shot;
    std::string why;
    if (g.screen.ReadFrame(shot, &why))
      g.capture->SavePng(std::string(shots) + "/level-" + std::to_string(n) + "-" + std::to_string(height) + ".png", shot.width,
                         shot.height, shot.rgba, &why);
  }
  int frames = 0;
  const double cpu0 = ProcessCpuSeconds();
  for (auto _ : state) {
    g.Frame();
    // Back in their rows now and then, so the crowd stays in view however long the run.
    if (++frames % 120 == 0) StandInView(e);
    programsInPlay += g.screen.LastDrawCounts().programsCompiled;
  }
  // The CPU of every thread, the renderer's included: less moved by the machine's load than the wall time.
  state.counters["cpu_ms"] = frames ? (ProcessCpuSeconds() - cpu0) * 1e3 / frames : 0;
  state.counters["live"] = static_cast<double>(kit::LiveEnemies(e).size());
  state.counters["draws"] = counts.drawCalls;
  state.counters["triangles"] = static_cast<double>(counts.triangles);
  state.counters["textures"] = counts.textureSwitches;
  state.counters["first_ms"] = firstMs;
  state.counters["worst_next_ms"] = worstMs;
  state.counters["programs_first"] = programsFirst;
  state.counters["programs_in_play"] = programsInPlay;
}
BENCHMARK(BM_LevelFrame)->Args({50, 720})->Args({100, 720})->Args({100, 1080})->Unit(benchmark::kMillisecond);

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
