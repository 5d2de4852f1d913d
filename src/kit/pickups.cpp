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
  if (taken_) return;
  PlayerController* p = player.get();
  if (!p || p->Dead()) return;
  const glm::vec3 d = p->Position() - Object().WorldPosition();
  if (d.x * d.x + d.z * d.z > reach * reach || std::abs(d.y) > p->height) return;
  taken_ = true;
  PlaySound(p->Object(), p->pickupClip, kSoundAtPlayer);
  PickupTaken ev{"ammo", rounds, {}};
  if (engine::SceneObject* o = weapon.get()) {
    ev.weapon = o->name;
    if (Weapon* w = o->GetComponent<Weapon>()) {
      const int64_t sum = int64_t(w->reserve) + rounds;
      w->reserve = int(std::min<int64_t>(sum, std::numeric_limits<int>::max()));
    }
  }
  p->onPickup.Invoke(ev);
  GetEngine().Destroy(Object());
}

AmmoPickup* DropAmmo(engine::Engine& e, glm::vec3 at, float magazines) {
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
    pick.player = set->player;
    made = &pick;
  });
  return made;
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
