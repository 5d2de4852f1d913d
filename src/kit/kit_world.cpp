#include "kit/kit_world.h"

#include "kit/enemy.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "kit/waves.h"
#include "kit/weapons.h"

namespace kit {

bool NavWorld::Build(const std::vector<glm::vec3>& reachableFrom, std::string* error) {
  std::string why;
  auto mesh = NavMesh::Build(arena.ToNavGeometry(reachableFrom), settings, &why);
  if (!mesh) {
    GetEngine().GetLog().Error("nav world " + Object().name + ": " + why);
    if (error) *error = why;
    return false;
  }
  mesh_ = std::move(mesh);
  return true;
}

bool NavWorld::TakeReplan() {
  if (!IsActiveAndEnabled()) return true;
  if (replansLeft_ <= 0) return false;
  --replansLeft_;
  return true;
}

namespace {

template <class T>
std::vector<T*> All(const engine::Engine& e) {
  std::vector<T*> out;
  if (const engine::Scene* s = e.ActiveScene())
    for (auto& root : s->Roots()) {
      if (root->IsDestroyed()) continue;
      for (T* c : root->GetComponentsInChildren<T>())
        if (!c->IsDestroyed()) out.push_back(c);
    }
  return out;
}

// First one that is live, else the first at all.
template <class T>
T* First(const engine::Engine& e) {
  auto all = All<T>(e);
  for (T* c : all)
    if (c->IsActiveAndEnabled()) return c;
  return all.empty() ? nullptr : all.front();
}

}  // namespace

NavWorld* FindNavWorld(const engine::Engine& e) { return First<NavWorld>(e); }
PlayerController* FindPlayer(const engine::Engine& e) { return First<PlayerController>(e); }
WeaponSet* FindWeaponSet(const engine::Engine& e) { return First<WeaponSet>(e); }
std::vector<EnemySpawner*> FindSpawners(const engine::Engine& e) { return All<EnemySpawner>(e); }
std::vector<WaveManager*> FindWaveManagers(const engine::Engine& e) { return All<WaveManager>(e); }
std::vector<EnemyHealth*> FindEnemies(const engine::Engine& e) { return All<EnemyHealth>(e); }

}  // namespace kit
