// One whole engine step (a frame holding exactly one physics step) with 10, 100 and 1000
// living enemies chasing a player who keeps running, so paths go stale and get re-planned.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "kit/arena.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "kit/weapons.h"

namespace {

constexpr float kHalf = 30.0f;  // a 60 x 60 arena

struct BenchScene {
  kit::NavWorld* world = nullptr;
  kit::PlayerController* player = nullptr;
  kit::EnemySpawner* spawner = nullptr;
};

void BuildArena(engine::Scene& s, BenchScene& b) {
  auto& worldObj = s.CreateRoot("World");
  b.world = &worldObj.AddComponent<kit::NavWorld>();
  kit::Arena& a = b.world->arena;
  a.AddFloor({-kHalf, -0.5f, -kHalf}, {kHalf, 0, kHalf});
  a.AddRimWalls({-kHalf, -0.5f, -kHalf}, {kHalf, 0, kHalf}, 3.0f, 0.5f);
  // A grid of pillars and two long walls, so paths have corners.
  for (int i = -2; i <= 2; ++i)
    for (int j = -2; j <= 2; ++j)
      if ((i + j) % 2 == 0) {
        const glm::vec3 c(float(i) * 10.0f, 0, float(j) * 10.0f);
        a.AddSolid(c - glm::vec3(1.5f, 0, 1.5f), c + glm::vec3(1.5f, 3.0f, 1.5f), "Pillar");
      }
  a.AddSolid({-20, 0, 14}, {5, 3, 15}, "WallNorth");
  a.AddSolid({-5, 0, -15}, {20, 3, -14}, "WallSouth");
  std::string error;
  if (!b.world->Build({{5, 0, 5}}, &error)) throw std::runtime_error(error);

  auto& playerObj = s.CreateRoot("Player");
  playerObj.local.position = {5, 0, 5};
  b.player = kit::BuildPlayerRig(playerObj, b.world).player;
  b.player->hitPoints = b.player->maxHitPoints = 1e30f;
  b.player->readInput = false;

  engine::SceneObject& tmpl = kit::MakeEnemyTemplate(s, "Zombie", {.attackDamage = 0.0f});
  auto& spawnerObj = s.CreateRoot("Spawner");
  b.spawner = &spawnerObj.AddComponent<kit::EnemySpawner>();
  b.spawner->enemyTemplate = &tmpl;
  b.spawner->world = b.world;
  b.spawner->target = b.player;
  b.spawner->paused = true;  // the bench places its enemies itself
}

// The player runs round a loop faster than the enemies walk.
glm::vec3 PlayerAt(long step) {
  const float a = float(step) * 0.02f * 0.3f;
  return {std::cos(a) * 24.0f, 0.0f, std::sin(a) * 24.0f};
}

// A started arena with `enemies` chasers spread over it, settled for 100 steps.
struct Running {
  explicit Running(int enemies) {
    e.RegisterScene("Bench", [this](engine::Scene& s) { BuildArena(s, b); });
    e.StartScene("Bench");
    e.Tick(dt);
    const kit::NavMesh& mesh = *b.world->Mesh();
    for (int i = 0; i < enemies; ++i) {
      const float x = -27.0f + float((i * 7919) % 541) / 10.0f;
      const float z = -27.0f + float((i * 104729) % 541) / 10.0f;
      auto at = mesh.FindNearest({x, 0, z}, 5.0f, kit::kMaskAll);
      b.spawner->Object().local.position = at ? *at : glm::vec3(0, 0, 0);
      b.spawner->Spawn();
    }
    for (int i = 0; i < 100; ++i) Step();
  }
  void Step() {
    b.player->SetPosition(PlayerAt(step++));
    e.Tick(dt);
  }
  engine::Engine e{engine::Platform{}};
  BenchScene b;
  const float dt = e.Time().fixedDeltaTime;  // one physics step per frame
  long step = 0;
};

// The whole frame: the engine's walk over the scene, every hook, routines, and the kit.
void BM_KitStep(benchmark::State& state) {
  Running r(int(state.range(0)));
  for (auto _ : state) r.Step();
  state.counters["enemies"] = double(r.b.spawner->liveEnemies.size());
}

// Only the kit's share of a physics step: the re-plan budget and every enemy's step.
void BM_EnemyPhysicsOnly(benchmark::State& state) {
  Running r(int(state.range(0)));
  std::vector<kit::EnemyController*> enemies;
  for (auto& ref : r.b.spawner->liveEnemies) enemies.push_back(ref.get());
  engine::GameTime& t = r.e.Time();
  for (auto _ : state) {
    r.b.player->SetPosition(PlayerAt(r.step++));
    t.time += t.fixedDeltaTime;
    r.b.world->PhysicsStep();
    for (kit::EnemyController* c : enemies) c->PhysicsStep();
  }
  state.counters["enemies"] = double(enemies.size());
}

BENCHMARK(BM_KitStep)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnemyPhysicsOnly)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
