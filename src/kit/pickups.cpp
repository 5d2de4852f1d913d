/*
 * Lets ammunition be taken by nearness: a physics step measures the way to the player, works out
 * the rounds and the weapon, fills that weapon's reserve and then tells the player's onPickup
 * listeners. DropAmmo settles weapon and rounds when the drop is made, while a crate from
 * MakeSupplyCrate settles both when it is taken. A taken pickup then either waits for its return
 * time or destroys its object.
 */
#include "kit/pickups.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/sound.h"
#include "kit/weapons.h"

namespace kit {
namespace {

uint64_t g_drops = 0;  // for unique names

}  // namespace

void AmmoPickup::FirstFrame() {
  if (!player) player = FindPlayer(GetEngine());
}

void AmmoPickup::PhysicsStep() {
  const double now = GetEngine().Time().time;
  // The return comes before the taken test, so a crate whose time is up can be taken in this same
  // step.
  if (taken_ && comesBackAfter > 0 && now >= backAt_) taken_ = false;
  if (taken_) return;
  PlayerController* p = player.get();
  if (!p || p->Dead()) return;
  const glm::vec3 d = p->Position() - Object().WorldPosition();
  // Reach is compared squared and flat, so 1.2 allows up to 1.44; height is judged apart, which
  // keeps a pickup on another floor out of reach.
  if (d.x * d.x + d.z * d.z > reach * reach || std::abs(d.y) > p->height) return;
  Weapon* w = nullptr;
  int n = rounds;
  if (magazinesInHand > 0) {
    const WeaponSet* set = FindWeaponSet(GetEngine());
    w = set ? set->Current() : nullptr;
    if (!w) return;  // nothing in hand to fill: it waits
    // Part magazines round up: half of a 7-round magazine gives ceil(3.5) = 4. The cap keeps the
    // float within int before the cast.
    n = int(std::min(std::ceil(float(std::max(w->magazineSize, 1)) * magazinesInHand),
                     float(std::numeric_limits<int>::max() / 2)));
  } else if (engine::SceneObject* o = weapon.get()) {
    w = o->GetComponent<Weapon>();
  }
  taken_ = true;
  PlaySound(p->Object(), p->pickupClip, kSoundAtPlayer);
  PickupTaken ev{"ammo", n, {}};
  if (w) {
    ev.weapon = w->Object().name;
    // Added in 64 bits, since reserve plus rounds may pass the int maximum, where the reserve then
    // stops.
    const int64_t sum = int64_t(w->reserve) + n;
    w->reserve = int(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
  } else if (engine::SceneObject* o = weapon.get()) {
    ev.weapon = o->name;
  }
  p->onPickup.Invoke(ev);
  if (comesBackAfter > 0)
    backAt_ = now + comesBackAfter;
  else
    GetEngine().Destroy(Object());
}

AmmoPickup* DropAmmo(engine::Engine& e, glm::vec3 at, float magazines) {
  // The negated comparison turns away NaN as well as 0 or less.
  if (!(magazines > 0.0f) || !e.ActiveScene()) return nullptr;
  const WeaponSet* set = FindWeaponSet(e);
  const Weapon* w = set ? set->Current() : nullptr;
  if (!w) return nullptr;
  const float rounds = std::ceil(float(std::max(w->magazineSize, 1)) * magazines);
  const int n = int(std::min(rounds, float(std::numeric_limits<int>::max() / 2)));
  engine::Ref<engine::SceneObject> weapon(&w->Object());
  AmmoPickup* made = nullptr;
  e.Instantiate(nullptr, "AmmoDrop-" + std::to_string(++g_drops), [&](engine::SceneObject& o) {
    o.local.position = at;
    auto& pick = o.AddComponent<AmmoPickup>();
    pick.weapon = weapon;
    pick.rounds = n;
    // With the player set here, FirstFrame has no search to do.
    pick.player = set->player;
    made = &pick;
  });
  return made;
}

AmmoPickup& MakeSupplyCrate(engine::SceneObject& o, float magazines, float comesBackAfter) {
  auto& pick = o.AddComponent<AmmoPickup>();
  pick.magazinesInHand = magazines;
  pick.comesBackAfter = comesBackAfter;
  pick.reach = 1.4f;  // it stands on the floor beside a wall or a prop: a step closer is enough
  pick.look = "item_supply_pack";
  return pick;
}

std::vector<AmmoPickup*> FindPickups(const engine::Engine& e) {
  std::vector<AmmoPickup*> out;
  if (const engine::Scene* s = e.ActiveScene())
    for (auto& root : s->Roots()) {
      if (root->IsDestroyed()) continue;
      if (AmmoPickup* p = root->GetComponent<AmmoPickup>(); p && !p->IsDestroyed() && !p->Taken()) out.push_back(p);
    }
  return out;
}

}  // namespace kit
