// Cost of the level's per-step work: placing the mini-map's markers, and a whole physics step
// of "Map" with a crowd of live enemies.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

#include <stdlib.h>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/level/game_panel_manager.h"
#include "game/level/mini_map.h"
#include "kit/control.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "platform/ad_simulator.h"
#include "platform/address_openers.h"
#include "platform/analytics_sink.h"
#include "platform/clocks.h"
#include "platform/recording_audio.h"
#include "platform/sqlite_prefs_store.h"
#include "scenes/scenes.h"

namespace {

// A bare engine with a player rig, a mini-map and n registered enemies scattered round it.
struct MiniMapWorld {
  std::unique_ptr<engine::Engine> engine;
  game::MiniMapPanel* map = nullptr;

  // The scene builder captures this and fills in map, so the object must stay at one address, and
  // map stays null until the builder has run.
  explicit MiniMapWorld(int n) : engine(std::make_unique<engine::Engine>(engine::Platform{})) {
    engine->RegisterScene("Bench", [this](engine::Scene& s) {
      engine::SceneObject& player = s.CreateRoot("Player");
      engine::SceneObject& cam = player.CreateChild("MainCamera");
      cam.tag = "MainCamera";
      player.local.euler.y = 35;
      engine::SceneObject& mapObj = s.CreateRoot("MiniMapPanel");
      map = &mapObj.AddComponent<game::MiniMapPanel>();
      engine::SceneObject& frame = mapObj.CreateChild("MiniMapFrame");
      auto& rect = frame.AddComponent<engine::UIRect>();
      rect.sizeDelta = {300, 300};
      map->MiniMapFrame = &rect;
      engine::SceneObject& point = frame.CreateChild("PointTemplate");
      point.templateBuild = [](engine::SceneObject& o) {
        o.AddComponent<engine::UIRect>().sizeDelta = {10, 10};
        o.AddComponent<game::MiniMapItem>();
      };
      // Run once by hand so that the template itself carries a UIRect and a MiniMapItem; without
      // it the GetComponent below would have no item to find.
      point.templateBuild(point);
      point.SetActive(false);
      map->PointTemplate = point.GetComponent<game::MiniMapItem>();
    });
    engine->StartScene("Bench");
    engine->Tick(1.f / 60);  // first frame: the ring and the rig
    // A fixed seed scatters the enemies the same way on every run, so timings can be compared. The
    // braces around the two draws also fix their order: x takes the first number, z the second.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> coord(-300.f, 300.f);
    for (int i = 0; i < n; ++i) {
      engine::SceneObject& e = engine->Instantiate(nullptr, "Enemy", [](engine::SceneObject& o) {
        o.AddComponent<kit::EnemyHealth>();
      });
      e.local.position = {coord(rng), 0, coord(rng)};
      map->RegisterEnemy(e);
    }
  }
};

// The engine is not ticked inside the loop, so the time is that of PlaceMarkers alone, with n
// enemies registered beforehand.
void BM_MiniMapPlacement(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  MiniMapWorld w(n);
  for (auto _ : state) {
    // ClobberMemory makes the compiler treat the written marker positions as read, so it cannot
    // drop the work.
    w.map->PlaceMarkers();
    benchmark::ClobberMemory();
  }
  // Both figures count one item per marker per pass. With n = 100, 1000 passes in 0.002 s make
  // 100000 markers, and the inverted rate gives 0.002 / 100000 = 20 ns each.
  state.SetItemsProcessed(state.iterations() * n);
  // Seconds per marker, shown with its prefix (n for nanoseconds).
  state.counters["per_marker"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MiniMapPlacement)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000);

// The real level scene over headless back ends.
struct LevelWorld {
  std::string dir;
  std::unique_ptr<platform::SqlitePrefsStore> prefs;
  platform::SimulatedClock clock;
  platform::AnalyticsSink analytics{"", nullptr};
  platform::AdSimulator ads;
  platform::RecordingOpener opener;
  platform::RecordingAudio audio;
  std::unique_ptr<engine::Engine> engine;

  LevelWorld() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ravelmoor-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    dir = pattern;
    prefs = std::make_unique<platform::SqlitePrefsStore>(dir + "/prefs.sqlite3", nullptr);
    // The engine gets plain pointers to this object's members, so every back end has to outlive
    // it.
    engine::Platform p;
    p.prefs = prefs.get();
    p.clock = &clock;
    p.analytics = &analytics;
    p.ads = &ads;
    p.opener = &opener;
    p.audio = &audio;
    engine = std::make_unique<engine::Engine>(p);
    scenes::RegisterScenes(*engine);
    engine->StartScene("Map");
    engine->Tick(1.f / 60);
  }
  // The engine goes first because it still points at the store, then the store, so that its
  // database is closed before the folder is deleted. The error code keeps a failed delete from
  // throwing out of the destructor.
  ~LevelWorld() {
    engine.reset();
    prefs.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

void BM_LevelPhysicsStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  LevelWorld w;
  engine::Engine& e = *w.engine;
  kit::PlayerController* player = kit::FindPlayer(e);
  player->hitPoints = player->maxHitPoints = 1e30f;  // the crowd must not end the level
  auto spawners = kit::FindSpawners(e);
  // Deals the enemies out in turn: with three spawners, i = 0 to 4 go to spawners 0, 1, 2, 0, 1.
  // The level must have at least one spawner, or the remainder divides by zero.
  for (int i = 0; i < n; ++i) spawners[static_cast<size_t>(i) % spawners.size()]->Spawn();
  // Paused only once the crowd is placed, so that the waves do not add to it while the steps are
  // timed.
  for (auto* sp : spawners) sp->paused = true;
  e.Tick(1.f / 60);  // the newcomers' first frames
  const float step = e.Time().fixedDeltaTime;
  for (auto _ : state) e.Tick(step);  // one frame holding exactly one physics step
  // Read after the loop, so the counters show the crowd that was really there at the end; with no
  // panel manager the marker count is reported as 0.
  const auto* root = game::GamePanelManager::Instance.get();
  state.counters["markers"] = static_cast<double>(root ? root->MiniMapPanel->EnemyMiniList.size() : 0);
  state.counters["live"] = static_cast<double>(kit::LiveEnemies(e).size());
}
BENCHMARK(BM_LevelPhysicsStep)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
