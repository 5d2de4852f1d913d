// The world's programs are all made before a level's first frame is drawn, never in play: the
// software renderer stalls a frame for each one it compiles. The menu's first frame makes none
// (start-up stays short). Counted by the painter (DrawCounts::programsCompiled); the light map
// likewise (DrawCounts::lightMapsBaked).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/runtime.h"
#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "kit/control.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "kit/weapons.h"
#include "support/driver_run.h"
#include "window/render_window.h"
#include "window/window_mode.h"
#include "window/world_view.h"

namespace {

constexpr int kDistrict = 2;  // the night district: the most lamps

struct Game {
  testsupport::TempDir dir;
  window::GameScreen screen;
  window::ScreenViews views;
  std::unique_ptr<app::Runtime> rt;

  void Open() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window::ScreenOptions o = window::GameScreenOptions(true);
    std::string err;
    ASSERT_TRUE(screen.Open(o, &err)) << err;
    views.Connect(screen);
    app::RuntimeOptions ro;
    ro.dataDir = dir.Path();
    ro.seed = 3;
    ro.firstScene = "Menu";
    rt = std::make_unique<app::Runtime>(ro);
    rt->Start();
  }
  engine::Engine& E() { return rt->Engine(); }
  int Frame() {
    E().Tick(app::Runtime::kHeadlessDelta);
    screen.Draw(E());
    return screen.LastDrawCounts().programsCompiled;
  }
};

TEST(ProgramVariants, MadeBeforeTheLevelsFirstFrameAndNoneInPlayNorInTheMenu) {
  for (const char* path : {"batched", "legacy"}) {
    SCOPED_TRACE(path);
    setenv("RAVELMOOR_RENDER_PATH", path, 1);
    Game g;
    ASSERT_NO_FATAL_FAILURE(g.Open());
    EXPECT_EQ(g.Frame(), 0) << "the menu's first frame";

    game::DataManager::Instance().SetLastSelectScene(kDistrict);
    g.E().LoadScene("Map");
    g.E().Tick(app::Runtime::kHeadlessDelta);
    EXPECT_GT(g.Frame(), 0) << "the level's first frame makes its programs";

    // A crowd, turned round in every direction (every count of lamps a batch can meet), and
    // shots (the passing light).
    kit::PlayerController* player = kit::FindPlayer(g.E());
    ASSERT_NE(player, nullptr);
    player->hitPoints = player->maxHitPoints = 1e30f;
    for (kit::EnemySpawner* s : kit::FindSpawners(g.E()))
      for (int i = 0; i < 4; ++i) s->Spawn();
    const glm::vec3 eye = player->Object().WorldPosition();
    int inPlay = 0;
    for (int turn = 0; turn < 16; ++turn) {
      const float a = static_cast<float>(turn) * 0.3927f;
      kit::AimAt(g.E(), eye + glm::vec3(std::sin(a) * 10.f, turn % 3 == 0 ? -2.f : 1.2f, std::cos(a) * 10.f));
      if (auto* weapons = kit::FindWeaponSet(g.E())) weapons->Fire();
      for (int i = 0; i < 3; ++i) inPlay += g.Frame();
    }
    EXPECT_EQ(inPlay, 0) << "programs compiled in play";
    g.rt.reset();
  }
  unsetenv("RAVELMOOR_RENDER_PATH");
}

// The still light of an arena is baked in its level's first frame, and again only when a level
// of another arena starts; the menu bakes nothing, nor does the old way of drawing.
TEST(ProgramVariants, TheLightMapIsBakedInTheFirstFrameOfEachArena) {
  for (const char* path : {"batched", "legacy"}) {
    SCOPED_TRACE(path);
    setenv("RAVELMOOR_RENDER_PATH", path, 1);
    const int firstFrame = std::string(path) == "batched" ? 1 : 0;
    Game g;
    ASSERT_NO_FATAL_FAILURE(g.Open());
    auto baked = [&g](int frames) {
      int n = 0;
      for (int i = 0; i < frames; ++i) {
        g.Frame();
        n += g.screen.LastDrawCounts().lightMapsBaked;
      }
      return n;
    };
    EXPECT_EQ(baked(3), 0) << "the menu";
    for (const int arena : {kDistrict, 0, kDistrict}) {
      SCOPED_TRACE(arena);
      game::DataManager::Instance().SetLastSelectScene(arena);
      g.E().LoadScene("Map");
      g.E().Tick(app::Runtime::kHeadlessDelta);
      EXPECT_EQ(baked(1), firstFrame) << "the level's first frame";
      EXPECT_EQ(baked(4), 0) << "in play";
      g.E().LoadScene("Menu");
      g.E().Tick(app::Runtime::kHeadlessDelta);
      EXPECT_EQ(baked(2), 0) << "the menu again";
    }
    g.rt.reset();
  }
  unsetenv("RAVELMOOR_RENDER_PATH");
}

}  // namespace
