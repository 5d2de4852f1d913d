/*
 * Looks up the player, weapons, enemies, spawners or pickups afresh on each call, then either acts
 * on them or copies their values into plain structs. Nothing is kept here between calls. When the
 * needed part is absent, the answer is false, 0, an empty list or no value, according to the
 * return type. The enemy functions share one ordering by serial number, so "oldest" means the same
 * in killing and listing.
 */
#include "kit/control.h"

#include <algorithm>

#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/pickups.h"
#include "kit/player.h"
#include "kit/spawner.h"

namespace kit {
namespace {

// Serials are handed out from a rising counter as enemies are created, so ascending order is
// oldest first.
std::vector<EnemyHealth*> ByAge(std::vector<EnemyHealth*> v) {
  std::stable_sort(v.begin(), v.end(), [](const EnemyHealth* a, const EnemyHealth* b) { return a->Serial() < b->Serial(); });
  return v;
}

}  // namespace

std::vector<EnemyHealth*> LiveEnemies(const engine::Engine& e) {
  auto all = FindEnemies(e);
  std::erase_if(all, [](const EnemyHealth* h) { return h->Dead() || !h->Object().ActiveInHierarchy(); });
  return ByAge(std::move(all));
}

int KillOldest(engine::Engine& e, int n) {
  int killed = 0;
  // The loop runs over a list taken beforehand, and Die only schedules an enemy's removal. Calling
  // it directly skips the damage step, so no hit sound plays; n <= 0 kills none.
  for (EnemyHealth* h : LiveEnemies(e)) {
    if (killed >= n) break;
    h->Die();
    ++killed;
  }
  return killed;
}

bool KillOldestBothPaths(engine::Engine& e) {
  auto live = LiveEnemies(e);
  if (live.empty()) return false;
  live.front()->Die();
  // Uses the same list, as a new one would leave out the enemy just killed. Ammunition is not
  // dropped again because it is already dead, but its controller reports the death a second time.
  live.front()->DieRagdoll();
  return true;
}

bool KillPlayer(engine::Engine& e) {
  PlayerController* p = FindPlayer(e);
  if (!p || p->Dead()) return false;
  p->Kill();
  return true;
}

std::optional<ShotResult> ShootAlongView(engine::Engine& e) {
  WeaponSet* w = FindWeaponSet(e);
  if (!w) return std::nullopt;
  return w->Fire();
}

bool AimAt(engine::Engine& e, glm::vec3 point) {
  PlayerController* p = FindPlayer(e);
  if (!p) return false;
  p->SetAim(point);
  return true;
}

bool SetZoom(engine::Engine& e, bool on) {
  PlayerController* p = FindPlayer(e);
  if (!p) return false;
  p->SetZoom(on);
  return true;
}

bool SwitchWeapon(engine::Engine& e, int index) {
  WeaponSet* w = FindWeaponSet(e);
  return w && w->StartSwitch(index);
}

bool SetAmmo(engine::Engine& e, int magazine, int reserve) {
  WeaponSet* set = FindWeaponSet(e);
  Weapon* w = set ? set->Current() : nullptr;
  if (!w) return false;
  // Negative counts become 0: (-5, 30) leaves 0 in the magazine and 30 in reserve.
  w->ammo = std::max(magazine, 0);
  w->reserve = std::max(reserve, 0);
  return true;
}

bool SetPlayerHitPoints(engine::Engine& e, float hitPoints) {
  PlayerController* p = FindPlayer(e);
  // Written as a negation so that NaN is refused along with 0 and below.
  if (!p || p->Dead() || !(hitPoints > 0.0f)) return false;
  p->hitPoints = hitPoints;
  // With a maximum of 100, setting 150 raises both to 150, while setting 40 leaves the maximum at
  // 100.
  p->maxHitPoints = std::max(p->maxHitPoints, hitPoints);
  return true;
}

int SpawnNow(engine::Engine& e, int n) {
  std::vector<EnemySpawner*> spawners = FindSpawners(e);
  // Filtering first keeps unusable spawners from taking turns.
  std::erase_if(spawners, [](const EnemySpawner* s) { return !s->IsActiveAndEnabled() || !s->enemyTemplate; });
  int made = 0;
  // Five spawns over two spawners go 0, 1, 0, 1, 0. A failed Spawn uses up its turn without a
  // retry, so the result can be below n. The empty check also guards the modulo.
  for (int i = 0; i < n && !spawners.empty(); ++i)
    if (spawners[size_t(i) % spawners.size()]->Spawn()) ++made;
  return made;
}

std::optional<PlayerState> GetPlayerState(const engine::Engine& e) {
  const PlayerController* p = FindPlayer(e);
  if (!p) return std::nullopt;
  PlayerState s;
  s.position = p->Position();
  s.yaw = p->Yaw();
  s.pitch = p->Pitch();
  s.fieldOfView = p->fieldOfView;
  s.invertLook = p->invertLook;
  s.hitPoints = p->hitPoints;
  s.maxHitPoints = p->maxHitPoints;
  s.dead = p->Dead();
  s.radius = p->radius;
  s.zoomed = p->zoomed;
  // Without a weapon set these fields keep their defaults, such as index -1; a dead player is
  // still reported.
  if (const WeaponSet* w = FindWeaponSet(e)) {
    s.weaponIndex = w->CurrentIndex();
    if (const engine::SceneObject* o = w->WeaponObject(s.weaponIndex)) s.weapon = o->name;
    if (const Weapon* cur = w->Current()) {
      s.ammo = cur->ammo;
      s.reserve = cur->reserve;
    }
    s.switching = w->Switching();
    s.reloading = w->Reloading();
    s.grenades = w->Grenades();
    s.carried = w->CarriedNames();
  }
  return s;
}

std::vector<EnemyState> ListEnemies(const engine::Engine& e) {
  std::vector<EnemyState> out;
  // The dead stay listed until their object is destroyed, unlike in LiveEnemies.
  for (const EnemyHealth* h : ByAge(FindEnemies(e))) {
    if (h->Object().IsDestroyed()) continue;
    std::optional<glm::vec3> head;
    if (const HeadZone* z = h->Head()) head = z->Centre();
    // The controller's radius wins where there is one; the health part's radius is the fallback.
    const EnemyController* c = h->Object().GetComponent<EnemyController>();
    out.push_back({h->Object().name, h->Object().WorldPosition(), head, h->hitPoints, h->maxHitPoints, h->Dead(),
                   c ? c->radius : h->radius, h->kind});
  }
  return out;
}

std::vector<PickupState> ListPickups(const engine::Engine& e) {
  std::vector<PickupState> out;
  for (const AmmoPickup* p : FindPickups(e)) {
    // Magazines in hand mark a crate, which ListCrates picks out by the same field.
    if (p->magazinesInHand > 0) continue;  // a crate
    const engine::SceneObject* w = p->weapon.get();
    out.push_back({p->Object().name, p->Object().WorldPosition(), w ? w->name : std::string(), p->rounds});
  }
  return out;
}

std::vector<CrateState> ListCrates(const engine::Engine& e) {
  std::vector<CrateState> out;
  if (const engine::Scene* s = e.ActiveScene())
    for (auto& root : s->Roots()) {
      // Only root objects are looked at, so a crate has to be a root to be listed. One already
      // taken stays in the list with ready false.
      if (root->IsDestroyed()) continue;
      if (const AmmoPickup* p = root->GetComponent<AmmoPickup>(); p && !p->IsDestroyed() && p->magazinesInHand > 0)
        out.push_back({root->name, root->WorldPosition(), !p->Taken()});
    }
  return out;
}

}  // namespace kit
