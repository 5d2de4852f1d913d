#pragma once
// A small arena for the kit tests: a 40 x 40 floor with rim walls and a wall across the
// middle (z = 0, x from -10 to 10), the navigation mesh, the player south of the wall with
// five weapons, two spawners north of it sharing a monster template, and a wave manager with
// three waves. The scene only builds; the tests adjust it before the first frame.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine_fixture.h"
#include "kit/arena.h"
#include "kit/control.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/pickups.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "kit/waves.h"
#include "kit/weapons.h"

namespace kittest {

constexpr glm::vec3 kPlayerStart{0.0f, 0.0f, -10.0f};
constexpr glm::vec3 kSpawnA{-12.0f, 0.0f, 12.0f};
constexpr glm::vec3 kSpawnB{12.0f, 0.0f, 12.0f};
constexpr glm::vec3 kWaypointB{8.0f, 0.0f, 15.0f};
// The middle wall.
constexpr glm::vec3 kWallMin{-10.0f, 0.0f, -0.5f};
constexpr glm::vec3 kWallMax{10.0f, 3.0f, 0.5f};

struct KitScene {
  kit::NavWorld* world = nullptr;
  kit::PlayerController* player = nullptr;
  kit::WeaponSet* weapons = nullptr;
  engine::SceneObject* enemyTemplate = nullptr;
  kit::EnemySpawner* spawnerA = nullptr;
  kit::EnemySpawner* spawnerB = nullptr;
  kit::WaveManager* waves = nullptr;
  std::string buildError;
};

inline void BuildKitArena(engine::Scene& s, KitScene& k) {
  engine::SceneObject& worldObj = s.CreateRoot("World");
  k.world = &worldObj.AddComponent<kit::NavWorld>();
  kit::Arena& a = k.world->arena;
  a.AddFloor({-20, -0.5f, -20}, {20, 0, 20});
  a.AddRimWalls({-20, -0.5f, -20}, {20, 0, 20}, 3.0f, 0.5f);
  a.AddSolid(kWallMin, kWallMax, "MiddleWall");
  k.world->Build({kPlayerStart, kSpawnA, kSpawnB, kWaypointB}, &k.buildError);

  engine::SceneObject& playerObj = s.CreateRoot("Player");
  playerObj.local.position = kPlayerStart;
  kit::PlayerRig rig = kit::BuildPlayerRig(playerObj, k.world);
  k.player = rig.player;
  k.weapons = rig.weapons;
  kit::AddWeapon(*k.weapons, "M1911", {.damage = 25, .fireInterval = 0.25f, .magazineSize = 7, .reserve = 14});
  kit::AddWeapon(*k.weapons, "AssaultRifle2",
                 {.damage = 20, .fireInterval = 0.1f, .magazineSize = 30, .reserve = 90, .automatic = true});
  kit::AddWeapon(*k.weapons, "JTL", {.damage = 100, .fireInterval = 1.2f, .magazineSize = 5, .reserve = 20, .scoped = true});
  kit::AddWeapon(*k.weapons, "Shotgun", {.damage = 60, .fireInterval = 0.8f, .magazineSize = 6, .reserve = 24});
  kit::AddWeapon(*k.weapons, "Uzi", {.damage = 12, .fireInterval = 0.06f, .magazineSize = 32, .reserve = 96, .automatic = true});

  k.enemyTemplate = &kit::MakeEnemyTemplate(s, "Zombie", {.hitPoints = 100});

  auto spawner = [&](const char* name, glm::vec3 at) -> kit::EnemySpawner& {
    engine::SceneObject& o = s.CreateRoot(name);
    o.local.position = at;
    auto& sp = o.AddComponent<kit::EnemySpawner>();
    sp.enemyTemplate = k.enemyTemplate;
    sp.world = k.world;
    sp.target = k.player;
    return sp;
  };
  k.spawnerA = &spawner("SpawnerA", kSpawnA);
  k.spawnerB = &spawner("SpawnerB", kSpawnB);
  engine::SceneObject& wp = s.CreateRoot("WaypointsB");
  wp.local.position = kWaypointB;
  k.spawnerB->waypoints = {engine::Ref<engine::SceneObject>(&wp)};

  engine::SceneObject& wavesObj = s.CreateRoot("Waves");
  k.waves = &wavesObj.AddComponent<kit::WaveManager>();
  k.waves->waves = {{2, 1}, {1, 2}, {1, 0}};
  k.waves->spawners = {k.spawnerA, k.spawnerB};
  k.spawnerA->waveManager = k.waves;
  k.spawnerB->waveManager = k.waves;
}

// Owns the engine and the arena scene. Start() builds it; nothing has run a frame yet, so a
// test can change settings before the first Tick.
class KitTest : public enginetest::EngineTest {
 protected:
  void StartArena() {
    Start([this](engine::Scene& s) { BuildKitArena(s, k); }, "KitArena");
    ASSERT_NE(k.world->Mesh(), nullptr) << k.buildError;
  }
  // Runs frames until pred holds, at most maxFrames; true when it held.
  template <class Pred>
  bool RunUntil(Pred pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (pred()) return true;
      Tick();
    }
    return pred();
  }
  void Seconds(double s) { Tick(int(s * 60.0 + 0.5)); }
  // Stops both spawners and the waves, so a test can drive spawning itself.
  void QuietSpawners() {
    k.waves->SetEnabled(false);
    for (kit::EnemySpawner* sp : {k.spawnerA, k.spawnerB}) sp->paused = true;
  }

  KitScene k;
};

}  // namespace kittest
