#include "kit/kit_world.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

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

void NavWorld::Join(EnemyController& walker) {
  for (const auto& w : walkers_)
    if (w.Is(&walker)) return;
  walkers_.emplace_back(&walker);
}

void NavWorld::PhysicsStep() {
  replansLeft_ = replansPerStep;
  if (keepApart) KeepApart();
}

void NavWorld::KeepApart() {
  std::erase_if(walkers_, [](const engine::Ref<EnemyController>& r) { return !r.alive() || r->Stopped(); });
  const NavMesh* mesh = mesh_.get();
  if (!mesh || walkers_.size() < 2) return;

  bodies_.clear();
  float widest = 0.0f;
  for (const auto& r : walkers_) {
    EnemyController* c = r.get();
    if (!c->IsActiveAndEnabled() || !c->Begun()) continue;
    const float step = std::max(c->moveSpeed, 0.0f) * GetEngine().Time().fixedDeltaTime;
    bodies_.push_back({c, c->Position(), glm::vec3(0.0f), c->Heading(), step, std::max(c->radius, 0.0f), 0});
    widest = std::max(widest, c->radius);
  }
  if (bodies_.size() < 2 || !(widest > 0.0f)) return;

  // Bodies sorted into a grid over the mesh, cells at least one body across, so overlapping
  // pairs are found among neighbouring cells only.
  constexpr int kMaxCellsPerSide = 256;
  const glm::vec3 lo = mesh->BoundsMin(), hi = mesh->BoundsMax();
  const float cell = std::max({2.0f * widest, (hi.x - lo.x) / kMaxCellsPerSide, (hi.z - lo.z) / kMaxCellsPerSide});
  const int nx = std::clamp(int(std::ceil((hi.x - lo.x) / cell)), 1, kMaxCellsPerSide);
  const int nz = std::clamp(int(std::ceil((hi.z - lo.z) / cell)), 1, kMaxCellsPerSide);
  auto cellOf = [&](glm::vec3 p, int& ix, int& iz) {
    ix = std::clamp(int(std::floor((p.x - lo.x) / cell)), 0, nx - 1);
    iz = std::clamp(int(std::floor((p.z - lo.z) / cell)), 0, nz - 1);
  };
  cellStart_.assign(size_t(nx) * nz + 1, 0);
  for (Body& b : bodies_) {
    int ix, iz;
    cellOf(b.position, ix, iz);
    b.cell = iz * nx + ix;
    ++cellStart_[size_t(b.cell) + 1];
  }
  for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
  cellBodies_.resize(bodies_.size());
  {
    std::vector<int>& next = cellStart_;  // filled from the front, then shifted back
    for (int i = 0; i < int(bodies_.size()); ++i) cellBodies_[size_t(next[size_t(bodies_[size_t(i)].cell)]++)] = i;
    for (size_t i = next.size() - 1; i > 0; --i) next[i] = next[i - 1];
    next[0] = 0;
  }

  constexpr float kSameFloor = 1.0f;  // bodies farther apart in height stand on different floors
  for (int i = 0; i < int(bodies_.size()); ++i) {
    Body& a = bodies_[size_t(i)];
    const int ax = a.cell % nx, az = a.cell / nx;
    for (int z = std::max(az - 1, 0); z <= std::min(az + 1, nz - 1); ++z)
      for (int x = std::max(ax - 1, 0); x <= std::min(ax + 1, nx - 1); ++x) {
        const int c = z * nx + x;
        for (int k = cellStart_[size_t(c)]; k < cellStart_[size_t(c) + 1]; ++k) {
          const int j = cellBodies_[size_t(k)];
          if (j <= i) continue;
          Body& b = bodies_[size_t(j)];
          const glm::vec3 d = b.position - a.position;
          const float reach = a.radius + b.radius;
          const float d2 = d.x * d.x + d.z * d.z;
          if (d2 >= reach * reach || std::abs(d.y) > kSameFloor) continue;
          const float dist = std::sqrt(d2);
          glm::vec3 away;
          if (dist > 1e-4f) {
            away = glm::vec3(d.x / dist, 0.0f, d.z / dist);
          } else {
            // On the very same spot: part them along a direction of their own.
            const float angle = float(i * 7 + j * 13) * 2.39996323f;
            away = glm::vec3(std::cos(angle), 0.0f, std::sin(angle));
          }
          const float half = (reach - dist) * 0.5f;
          a.push -= away * half;
          b.push += away * half;
          // Walking into the other: step round it, to the side it is not on.
          auto sidestep = [&](Body& self, glm::vec3 toOther, int tie) {
            if (glm::dot(self.heading, toOther) <= 0.0f) return;
            glm::vec3 side(-self.heading.z, 0.0f, self.heading.x);
            float s = glm::dot(side, toOther);
            if (std::abs(s) < 1e-3f) s = (tie & 1) ? 1.0f : -1.0f;
            self.push -= side * (s > 0.0f ? 1.0f : -1.0f) * self.step;
          };
          sidestep(a, away, i);
          sidestep(b, -away, j);
        }
      }
  }
  for (Body& b : bodies_) {
    if (b.push.x * b.push.x + b.push.z * b.push.z < 1e-10f) continue;
    b.walker->SetPosition(mesh->MoveAlong(b.position, b.position + b.push, b.walker->areaMask));
  }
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
