#include "kit/kit_world.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include <glm/geometric.hpp>

#include "kit/enemy.h"
#include "kit/enemy_kinds.h"
#include "kit/player.h"
#include "kit/projectile.h"
#include "kit/spawner.h"
#include "kit/waves.h"
#include "kit/weapons.h"

namespace kit {

bool NavWorld::Build(const std::vector<glm::vec3>& reachableFrom, std::string* error) {
  std::string why;
  auto mesh = NavMesh::Build(arena.ToNavGeometry(reachableFrom), settings, &why);
  for (const std::string& note : NavMesh::TakeNotes()) GetEngine().GetLog().Warning(note);
  if (!mesh) {
    GetEngine().GetLog().Error("nav world " + Object().name + ": " + why);
    if (error) *error = why;
    return false;
  }
  mesh_ = std::move(mesh);
  return true;
}

void NavWorld::Join(EnemyController& walker) {
  walker.joined_ = this;
  for (const auto& w : walkers_)
    if (w.Is(&walker)) return;
  walkers_.emplace_back(&walker);
}

void NavWorld::PhysicsStep() {
  replansLeft_ = replansPerStep;
  std::erase_if(walkers_, [](const engine::Ref<EnemyController>& r) { return !r.alive() || r->Stopped(); });
  // Every walker steps before any is pushed, so what the frame shows is after the pushes. By
  // index, and each looked up again: a blow may end the level, never add a walker, but stay safe.
  for (size_t i = 0; i < walkers_.size(); ++i)
    if (EnemyController* c = walkers_[i].get(); c && c->IsActiveAndEnabled()) c->Step();
  if (keepApart) KeepApart();
}

void NavWorld::KeepApart() {
  const NavMesh* mesh = mesh_.get();
  if (!mesh || walkers_.empty()) return;

  bodies_.clear();
  // The player is a body nobody pushes.
  const PlayerController* player = FindPlayer(GetEngine());
  const bool withPlayer = player && player->IsActiveAndEnabled();
  const glm::vec3 playerAt = withPlayer ? player->Position() : glm::vec3(0.0f);
  const float playerReach = withPlayer ? std::max(player->radius, 0.0f) + std::max(playerClearance, 0.0f) : 0.0f;
  float widest = 0.0f;
  for (const auto& r : walkers_) {
    EnemyController* c = r.get();
    if (!c || c->Stopped() || !c->IsActiveAndEnabled() || !c->Begun()) continue;
    const float step = std::max(c->moveSpeed, 0.0f) * GetEngine().Time().fixedDeltaTime;
    const glm::vec3 at = c->Position();
    const float radius = std::max(c->radius, 0.0f);
    // One that stands and hits is pushed aside or back, never nearer the player than it
    // stopped: monsters stand at their reach, and walkers press through the gaps between them.
    const bool standing = c->Heading() == glm::vec3(0.0f);
    float keepOff = radius + playerReach;
    if (standing) keepOff = std::max(keepOff, std::min(std::hypot(at.x - playerAt.x, at.z - playerAt.z), c->attackRange));
    bodies_.push_back({c, at, glm::vec3(0.0f), c->Heading(), step, radius, keepOff, standing});
    widest = std::max(widest, c->radius);
  }
  if (bodies_.empty() || !(widest > 0.0f)) return;

  // Bodies sorted into cells one body across, hashed into buckets as many as the bodies (or
  // a few more), so overlapping pairs are found among neighbouring cells only and a step costs
  // in proportion to the bodies, whatever the size of the arena.
  const float cell = 2.0f * widest;
  size_t buckets = 16;
  while (buckets < bodies_.size() * 2) buckets *= 2;
  auto cellOf = [cell](glm::vec3 p, int& ix, int& iz) {
    ix = int(std::floor(p.x / cell));
    iz = int(std::floor(p.z / cell));
  };
  auto bucketOf = [buckets](int ix, int iz) {
    const uint32_t h = uint32_t(ix) * 73856093u ^ uint32_t(iz) * 19349663u;
    return int(h & uint32_t(buckets - 1));
  };
  cellStart_.assign(buckets + 1, 0);
  for (Body& b : bodies_) {
    cellOf(b.position, b.cellX, b.cellZ);
    b.cell = bucketOf(b.cellX, b.cellZ);
    ++cellStart_[size_t(b.cell) + 1];
  }
  for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
  // The bodies laid out bucket by bucket, so neighbours are read from memory side by side.
  sorted_.resize(bodies_.size());
  {
    std::vector<int>& next = cellStart_;  // filled from the front, then shifted back
    for (const Body& b : bodies_) sorted_[size_t(next[size_t(b.cell)]++)] = b;
    for (size_t i = next.size() - 1; i > 0; --i) next[i] = next[i - 1];
    next[0] = 0;
  }
  std::swap(bodies_, sorted_);

  constexpr float kSameFloor = 1.0f;  // bodies farther apart in height stand on different floors
  constexpr float kGap = 0.02f;       // parted bodies stand this far apart, so what is left of a crowd's pushes stays outside
  // A push can make a new overlap with a third body; a few passes settle a crowd within a step.
  // A pass that pushed nothing leaves the next one the same bodies: the crowd has settled.
  constexpr int kPasses = 4;
  bool pushed = true;
  for (int pass = 0; pass < kPasses && pushed; ++pass) {
    pushed = false;
    // Out of the player first: the pushes between bodies that follow leave none inside another.
    if (withPlayer)
      for (Body& b : bodies_) {
        const glm::vec3 d = b.position + b.push - playerAt;
        const float reach = b.keepOff;
        const float d2 = d.x * d.x + d.z * d.z;
        if (d2 >= reach * reach || std::abs(d.y) > kSameFloor) continue;
        pushed = true;
        const float dist = std::sqrt(d2);
        // Right on the player: out along the way it faces, else any fixed way.
        glm::vec3 away = dist > 1e-4f ? glm::vec3(d.x / dist, 0.0f, d.z / dist) : -b.heading;
        if (away == glm::vec3(0.0f)) away = glm::vec3(0.0f, 0.0f, 1.0f);
        b.push += away * (reach - dist);
      }
    for (int i = 0; i < int(bodies_.size()); ++i) {
      Body& a = bodies_[size_t(i)];
      int seen[9], nseen = 0;  // buckets already looked in: two cells may share one
      for (int z = a.cellZ - 1; z <= a.cellZ + 1; ++z)
        for (int x = a.cellX - 1; x <= a.cellX + 1; ++x) {
          const int c = bucketOf(x, z);
          if (std::find(seen, seen + nseen, c) != seen + nseen) continue;
          seen[nseen++] = c;
          for (int j = std::max(cellStart_[size_t(c)], i + 1); j < cellStart_[size_t(c) + 1]; ++j) {
            Body& b = bodies_[size_t(j)];
            if (std::abs(b.cellX - a.cellX) > 1 || std::abs(b.cellZ - a.cellZ) > 1) continue;  // another cell's
            const glm::vec3 d = (b.position + b.push) - (a.position + a.push);
            const float reach = a.radius + b.radius + kGap;
            const float d2 = d.x * d.x + d.z * d.z;
            if (d2 >= reach * reach || std::abs(d.y) > kSameFloor) continue;
            pushed = true;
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
            glm::vec3 pushA = -away * half, pushB = away * half;
            // What would take one that stands nearer the player goes to the other instead.
            auto inward = [&](const Body& x, glm::vec3 push) {
              if (!withPlayer || !x.standing) return glm::vec3(0.0f);
              glm::vec3 out = x.position + x.push - playerAt;
              out.y = 0.0f;
              const float len = glm::length(out);
              const float along = len > 1e-4f ? glm::dot(push, out / len) : 0.0f;
              return along < 0.0f ? out / len * along : glm::vec3(0.0f);
            };
            const glm::vec3 inA = inward(a, pushA), inB = inward(b, pushB);
            a.push += pushA - inA - inB;
            b.push += pushB - inB - inA;
            if (pass > 0) continue;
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
  }
  for (Body& b : bodies_) {
    if (b.push.x * b.push.x + b.push.z * b.push.z < 1e-10f) continue;
    b.walker->SetPosition(mesh->Nudge(b.position, b.position + b.push, b.walker->areaMask));
  }
}

bool NavWorld::TakeReplan() {
  if (!IsActiveAndEnabled()) return true;
  if (replansLeft_ <= 0) return false;
  --replansLeft_;
  return true;
}

namespace {

// A walk over the whole scene costs tens of thousands of instructions (a cast per component);
// what it found stays true until an object or a component is made, moved or destroyed (the
// list holds switched-off ones too), so the last answer is kept per kind. The HUD switches its
// marks on and off every few frames; that alone does not ask for a walk. When something is
// made or destroyed (a monster comes, dies, drops its rounds) only the roots whose trees
// changed are walked again: each root's finds are kept under its TreeVersion.
template <class T>
const std::vector<T*>& All(const engine::Engine& e) {
  struct Found {
    uint64_t version = 0;
    const engine::Scene* scene = nullptr;
    std::vector<T*> list;
    // Per root, in roots' order: its tree's version then and the list's part from it.
    std::vector<std::tuple<const engine::SceneObject*, uint64_t, size_t, size_t>> roots;
  };
  thread_local Found found;
  const engine::Scene* s = e.ActiveScene();
  if (found.version == e.StructureVersion() && found.scene == s) return found.list;
  std::vector<T*> list;
  decltype(found.roots) roots;
  const bool sameScene = found.scene == s;
  size_t next = 0;  // the old entries are in roots' order: most roots match the next one
  if (s)
    for (auto& root : s->Roots()) {
      if (root->IsDestroyed()) continue;
      const size_t begin = list.size();
      bool kept = false;
      for (size_t i = next; sameScene && i < found.roots.size(); ++i) {
        const auto& [was, version, from, to] = found.roots[i];
        if (was != root.get()) continue;
        // Versions are never reused: the same one is the same tree, even at a reused address.
        if (version == root->TreeVersion()) {
          list.insert(list.end(), found.list.begin() + from, found.list.begin() + to);
          kept = true;
        }
        next = i + 1;
        break;
      }
      if (!kept)
        for (T* c : root->template GetComponentsInChildren<T>())
          if (!c->IsDestroyed()) list.push_back(c);
      roots.emplace_back(root.get(), root->TreeVersion(), begin, list.size());
    }
  found.list = std::move(list);
  found.roots = std::move(roots);
  found.version = e.StructureVersion();
  found.scene = s;
  return found.list;
}

// First one that is live, else the first at all.
template <class T>
T* First(const engine::Engine& e) {
  const auto& all = All<T>(e);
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
std::vector<Projectile*> FindProjectiles(const engine::Engine& e) { return All<Projectile>(e); }
const std::vector<BossBehaviour*>& FindBosses(const engine::Engine& e) { return All<BossBehaviour>(e); }

// The boss bar asks every frame: through the kept list of bosses, not a copy of every monster.
BossBehaviour* FindLivingBoss(const engine::Engine& e) {
  for (BossBehaviour* b : All<BossBehaviour>(e))
    if (const EnemyHealth* h = b->Object().GetComponent<EnemyHealth>();
        h && !h->IsDestroyed() && !h->Dead() && b->Object().ActiveInHierarchy())
      return b;
  return nullptr;
}

}  // namespace kit
