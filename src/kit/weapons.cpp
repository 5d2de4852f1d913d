/*
 * Drives a player's weapon set and settles what each shot and blast hits. Frame closes a due
 * reload, reads the controls and passes the trigger to Fire, which casts a ray, applies damage and
 * sends events. Reloads, shot spacing and the empty click are deadlines compared with game time,
 * while a switch is a routine with waits, guarded by a generation number. FirstFrame has to come
 * before play, since it numbers the weapons, fills the magazines and starts the first switch.
 */
#include "kit/weapons.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "kit/actions.h"
#include "kit/arena.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/projectile.h"
#include "kit/sound.h"

namespace kit {
namespace {

constexpr float kLift = 0.3f;  // blast centre above where the grenade lands, for the lines of sight

}  // namespace

const char* ShotOutcomeName(ShotOutcome o) {
  switch (o) {
    case ShotOutcome::kFired: return "fired";
    case ShotOutcome::kNoWeapon: return "no weapon";
    case ShotOutcome::kSwitching: return "switching";
    case ShotOutcome::kReloading: return "reloading";
    case ShotOutcome::kCooling: return "cooling";
    case ShotOutcome::kEmpty: return "empty";
    case ShotOutcome::kPlayerDead: return "player dead";
    case ShotOutcome::kFrozen: return "frozen";
  }
  // Reached just by a value outside the enumerators; with no default case, a compiler can warn
  // about one left out.
  return "?";
}

const char* ShotTargetName(ShotTarget t) {
  switch (t) {
    case ShotTarget::kNothing: return "nothing";
    case ShotTarget::kEnemy: return "enemy";
    case ShotTarget::kBox: return "box";
  }
  return "?";
}

// Narrows the hit in three passes: nearest enemy, then a wall if it is nearer, then a projectile
// if it is nearer still. With an enemy at 20, a wall at 12 and a ball at 8, the result goes from
// enemy to blocked at 12 to projectile at 8, each pass clearing what the one before had set.
RayResult CastAtEnemies(const engine::Engine& e, const Arena* arena, glm::vec3 origin,
                        glm::vec3 dir, float range) {
  RayResult r;
  const float len = glm::length(dir);
  // Written as !(x > 0) so that a NaN length or range also ends here, with an empty result.
  if (!(len > 0.0f) || !std::isfinite(len) || !(range > 0.0f)) return r;
  dir /= len;
  float best = std::numeric_limits<float>::infinity();
  for (EnemyHealth* h : FindEnemies(e)) {
    if (h->Dead() || !h->Object().ActiveInHierarchy()) continue;
    // The head may stand out of the body's capsule; either one takes the hit.
    auto t = RayCapsule(origin, dir, h->Object().WorldPosition(), h->height, h->radius, range);
    const HeadZone* zone = h->Head();
    const auto th = zone ? zone->Raycast(origin, dir, range) : std::nullopt;
    if (th && (!t || *th < *t)) t = th;
    if (t && *t < best) {
      best = *t;
      r.enemy = h;
      // Set whenever the ray meets the head zone, even behind the body's surface: body at 10.0 and
      // head at 10.2 give distance 10.0 with head true.
      r.head = th.has_value();
    }
  }
  // The wall cast need not go past the enemy; on an equal distance the enemy keeps the hit.
  const float reach = r.enemy ? best : range;
  if (arena)
    if (auto wall = arena->Raycast(origin, dir, reach); wall && (!r.enemy || wall->distance < best)) {
      r.enemy = nullptr;
      r.head = false;
      r.blocked = true;
      r.distance = wall->distance;
    }
  if (r.enemy) r.distance = best;
  // A ball in flight before the enemy or the wall stops the shot.
  for (Projectile* p : FindProjectiles(e)) {
    // distance is still 0 when nothing was hit, so the full range is used then. Once a ball is
    // chosen, enemy and blocked are cleared and the range is full again, so the next line compares
    // distances to keep the nearest ball.
    const auto t = p->Raycast(origin, dir, r.enemy || r.blocked ? r.distance : range);
    if (!t || (r.projectile && *t >= r.distance)) continue;
    r.blocked = false;
    r.projectile = p;
    r.enemy = nullptr;
    r.head = false;
    r.distance = *t;
  }
  return r;
}

// Null for an index outside the list, so callers may pass the -1 that means nothing in hand.
engine::SceneObject* WeaponSet::WeaponObject(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return weapons[size_t(index)].get();
}

Weapon* WeaponSet::WeaponAt(int index) const {
  engine::SceneObject* o = WeaponObject(index);
  return o ? o->GetComponent<Weapon>() : nullptr;
}

std::vector<std::string> WeaponSet::CarriedNames() const {
  std::vector<std::string> out;
  for (int i = 0; i < Count(); ++i)
    if (Weapon* w = WeaponAt(i); w && w->carried) out.push_back(WeaponObject(i)->name);
  return out;
}

bool WeaponSet::CurrentUsesZoom() const {
  const Weapon* w = Current();
  return w && w->scoped;
}

void WeaponSet::FirstFrame() {
  if (weapons.empty())
    for (auto& ch : Object().Children())
      if (ch->GetComponent<Weapon>()) weapons.emplace_back(ch.get());
  const size_t before = weapons.size();
  // Has to happen before numbering: the loop below dereferences each object without a check, and
  // an index must keep meaning the same weapon afterwards.
  std::erase_if(weapons, [](const engine::Ref<engine::SceneObject>& r) { return !r.alive(); });
  if (weapons.size() != before)
    GetEngine().GetLog().Warning("weapon set " + Object().name + ": dropped destroyed weapon objects");

  // 1. Number the weapons; nothing is in hand until a switch.
  for (int i = 0; i < Count(); ++i) {
    engine::SceneObject& o = *WeaponObject(i);
    Weapon* w = o.GetComponent<Weapon>();
    // A listed object without a Weapon gets a default one, which lets the search for a carried
    // weapon below use WeaponAt without a null check.
    if (!w) w = &o.AddComponent<Weapon>();
    w->index_ = i;
    // Both the -1 default and a count above the magazine become a full magazine: 20 rounds in a
    // magazine of 12 start as 12.
    if (w->ammo < 0 || w->ammo > w->magazineSize) w->ammo = std::max(w->magazineSize, 0);
    o.SetActive(false);
  }
  // 2. The grenade.
  grenades_ = std::max(grenadeCount, 0);
  // 3. Carried flags and the first switch.
  if (onStart) {
    onStart(*this);
  } else if (Count() > 0) {
    // Prefers firstWeapon, then the lowest carried index, then weapon 0 when none is carried. With
    // firstWeapon 2 not carried and weapon 1 carried, 1 is taken.
    int pick = -1;
    if (Weapon* w = WeaponAt(firstWeapon); w && w->carried) pick = firstWeapon;
    for (int i = 0; pick < 0 && i < Count(); ++i)
      if (WeaponAt(i)->carried) pick = i;
    StartSwitch(pick < 0 ? 0 : pick);
  }
  // 4. What the player carries.
  carriedCount_ = 0;
  for (int i = 0; i < Count(); ++i)
    if (Weapon* w = WeaponAt(i); w && w->carried) ++carriedCount_;
  startedUp_ = true;
}

void WeaponSet::Show(int index, bool on) {
  if (engine::SceneObject* o = WeaponObject(index)) o->SetActive(on);
}

bool WeaponSet::StartSwitch(int index) {
  if (index < 0 || index >= Count()) {
    GetEngine().GetLog().Warning("weapon set " + Object().name + ": no weapon " + std::to_string(index));
    return false;
  }
  // During a switch this test is skipped, so asking for the weapon still in hand replaces the
  // switch under way instead of being ignored.
  if (!switching_ && index == current_) return true;
  // The new weapon comes up unzoomed, whatever the old one was doing.
  if (PlayerController* p = player.get()) p->SetZoom(false);
  // Outdates a routine that is still waiting: it was started with the old number, sees the
  // mismatch when it wakes and ends without changing anything.
  ++generation_;
  switching_ = true;
  target_ = index;
  // Done while current_ is still the old weapon, so the cancelled reload is reported under the
  // right index.
  CancelReload();
  StartRoutine(SwitchRoutine(index, generation_));
  return true;
}

// With the default times the change comes after 0.25 s and firing is possible again after 0.5 s.
// With nothing in hand the lowering is skipped and the change comes first.
engine::Routine WeaponSet::SwitchRoutine(int target, unsigned generation) {
  if (current_ >= 0) {
    co_await engine::Wait{lowerTime};
    if (generation != generation_) co_return;
  }
  ChangeTo(target);
  co_await engine::Wait{raiseTime};
  // A newer switch now owns switching_; clearing it here would let the set fire in the middle of
  // that switch.
  if (generation != generation_) co_return;
  switching_ = false;
}

void WeaponSet::ChangeTo(int index) {
  // Taken before current_ is overwritten. Changing to the weapon already in hand shows it again
  // but sends no event.
  const WeaponSwitched ev{current_, index};
  Show(current_, false);
  current_ = index;
  Show(current_, true);
  if (ev.from != ev.to) onWeaponSwitched.Invoke(ev);
}

void WeaponSet::Disabled() {
  // The switch routine stops with the set; finish the switch rather than hang half-way.
  if (switching_) {
    // Keeps the interrupted routine from changing weapons again should it ever resume.
    ++generation_;
    ChangeTo(target_);
    switching_ = false;
  }
}

// n goes down at carried weapons only, because the && stops before n-- for the others. With 0, 2
// and 3 carried and n = 1, weapon 0 brings n to 0 and weapon 2 is taken.
bool WeaponSet::SelectCarried(int n) {
  if (n < 0) return false;
  for (int i = 0; i < Count(); ++i)
    if (Weapon* w = WeaponAt(i); w && w->carried && n-- == 0) return StartSwitch(i);
  return false;
}

bool WeaponSet::NextCarried() {
  // Counts from the switch's target, so a second press during a switch moves one weapon further
  // instead of choosing the same one again.
  const int from = SwitchTarget();
  for (int k = 1; k <= Count(); ++k) {
    // Wraps round: with 3 weapons, index 2 is followed by 0, and nothing in hand (-1) begins at 0.
    // The last step returns to the start, which means no other weapon is carried.
    const int i = ((from < 0 ? -1 : from) + k) % Count();
    if (Weapon* w = WeaponAt(i); w && w->carried) return i == from ? false : StartSwitch(i);
  }
  return false;
}

bool WeaponSet::SwitchToLoaded() {
  const int from = SwitchTarget();
  for (int k = 1; k <= Count(); ++k) {
    const int i = ((from < 0 ? -1 : from) + k) % Count();
    if (i == from) break;
    if (const Weapon* w = WeaponAt(i); w && w->carried && (w->ammo > 0 || w->reserve > 0)) return StartSwitch(i);
  }
  return false;
}

// Called from Frame, Reload and Fire, so whichever runs first after the deadline sees the filled
// magazine. The 1e-9 absorbs rounding in the time sums.
void WeaponSet::FinishReloadIfDue() {
  if (!reloading_ || GetEngine().Time().time + 1e-9 < reloadEnds_) return;
  // Cleared before the event goes out, so a listener finds the reload over and may start another.
  reloading_ = false;
  ReloadEnded ev{current_, 0, true};
  if (Weapon* w = Current()) {
    // Limited by both the free space and the reserve: magazine 12 with 5 loaded and 4 in reserve
    // moves 4, leaving 9 and 0.
    const int moved = std::min(w->magazineSize - w->ammo, w->reserve);
    if (moved > 0) {
      w->ammo += moved;
      w->reserve -= moved;
      ev.rounds = moved;
    }
  }
  onReloadEnded.Invoke(ev);
}

// Rounds move only when a reload finishes, so there is nothing to give back here.
void WeaponSet::CancelReload() {
  if (!reloading_) return;
  reloading_ = false;
  onReloadEnded.Invoke(ReloadEnded{current_, 0, false});
}

bool WeaponSet::Reload() {
  FinishReloadIfDue();
  Weapon* w = Current();
  // Refused during a switch, since Current() stays the old weapon until the change.
  if (!w || switching_ || reloading_ || w->ammo >= w->magazineSize || w->reserve <= 0) return false;
  if (const PlayerController* p = player.get(); p && p->Dead()) return false;
  reloading_ = true;
  reloadEnds_ = GetEngine().Time().time + w->reloadTime;
  PlaySound(Object(), w->reloadClip, kSoundAtPlayer);
  onReloadBegun.Invoke(ReloadBegun{current_, w->reloadTime});
  return true;
}

void WeaponSet::ViewRay(glm::vec3& origin, glm::vec3& dir) const {
  if (const PlayerController* p = player.get()) {
    origin = p->EyePosition();
    dir = p->ViewDirection();
  } else {
    origin = Object().WorldPosition();
    dir = Object().Forward();
  }
}

// The player's own world comes first, then one found through the engine. Null means nothing
// shields: callers then skip their wall tests.
const Arena* WeaponSet::ArenaOf() const {
  const NavWorld* w = nullptr;
  if (const PlayerController* p = player.get()) w = p->world.get();
  if (!w) w = FindNavWorld(GetEngine());
  return w ? &w->arena : nullptr;
}

void WeaponSet::ReportHit(EnemyHealth& enemy, bool head, bool killed, bool blast) {
  // A killing hit can take the points below zero; listeners get 0 instead.
  onMonsterHit.Invoke(MonsterHit{enemy.Serial(), std::max(enemy.hitPoints, 0.0f), enemy.maxHitPoints, head, killed, blast, enemy.kind});
}

ShotResult WeaponSet::Fire() {
  ShotResult r;
  FinishReloadIfDue();
  if (const PlayerController* p = player.get(); p && p->Dead()) {
    r.outcome = ShotOutcome::kPlayerDead;
    return r;
  }
  Weapon* w = Current();
  const double now = GetEngine().Time().time;
  // The order decides which reason is reported when several hold: an empty weapon in the middle of
  // a switch gives kSwitching, and so neither clicks nor reloads.
  if (GetEngine().Time().Frozen())
    r.outcome = ShotOutcome::kFrozen;
  else if (!w)
    r.outcome = ShotOutcome::kNoWeapon;
  else if (switching_)
    r.outcome = ShotOutcome::kSwitching;
  else if (reloading_)
    r.outcome = ShotOutcome::kReloading;
  else if (now + 1e-9 < nextShot_)
    r.outcome = ShotOutcome::kCooling;
  else if (w->ammo <= 0)
    r.outcome = ShotOutcome::kEmpty;
  else
    r.outcome = ShotOutcome::kFired;
  if (r.outcome == ShotOutcome::kEmpty && now + 1e-9 >= nextClick_) {
    PlaySound(Object(), w->emptyClip, kSoundAtPlayer);
    // Clicks at most four times a second: a 0.1 s fire interval clicks every 0.25 s, a 0.5 s one
    // every 0.5 s.
    nextClick_ = now + std::max(w->fireInterval, 0.25f);
    if (w->reserve <= 0) {
      onOutOfAmmo.Invoke(OutOfAmmo{current_});
      return r;
    }
  }
  if (r.outcome == ShotOutcome::kEmpty) Reload();
  if (r.outcome != ShotOutcome::kFired) return r;

  w->ammo -= 1;
  // Counted from now rather than from the previous deadline, so a slow frame does not save up
  // extra shots.
  nextShot_ = now + w->fireInterval;
  PlaySound(Object(), w->shotClip, kSoundAtPlayer);
  glm::vec3 origin, dir;
  ViewRay(origin, dir);
  r.ray = CastAtEnemies(GetEngine(), ArenaOf(), origin, dir, w->range);
  ShotFired shot{current_, origin, origin, ShotTarget::kNothing};
  const float len = glm::length(dir);
  // Mirrors the direction test in CastAtEnemies: an unusable direction hits nothing there and
  // gives an end point equal to the origin here.
  const glm::vec3 unit = len > 0.0f && std::isfinite(len) ? dir / len : glm::vec3(0.0f);
  if (EnemyHealth* h = r.ray.enemy) {
    // The hit may kill and so destroy things later this frame; the health object lives on
    // until the end of the frame.
    r.killed = h->ApplyDamage(w->damage, r.ray.head);
    ReportHit(*h, r.ray.head, r.killed, false);
    shot.target = ShotTarget::kEnemy;
    shot.head = r.ray.head;
    shot.killed = r.killed;
    shot.enemy = h->Serial();
    shot.to = origin + unit * r.ray.distance;
  } else if (Projectile* p = r.ray.projectile) {
    p->ShootDown();
    shot.to = origin + unit * r.ray.distance;
  } else if (r.ray.blocked) {
    shot.target = ShotTarget::kBox;
    shot.to = origin + unit * r.ray.distance;
  } else {
    shot.to = origin + unit * std::max(w->range, 0.0f);
  }
  onShot.Invoke(shot);
  // After onShot, so listeners hear of the last round before the reload it starts.
  if (w->ammo == 0) Reload();
  return r;
}

bool WeaponSet::ThrowGrenade() {
  if (grenades_ <= 0 || GetEngine().Time().Frozen()) return false;
  if (const PlayerController* p = player.get(); p && p->Dead()) return false;
  --grenades_;
  glm::vec3 origin, dir;
  ViewRay(origin, dir);
  dir = glm::normalize(dir);
  float reach = grenadeRange;
  // Stops 0.2 short of a wall to keep the blast on the thrower's side: a wall at 6 gives 5.8, one
  // at 0.1 gives 0.
  if (const Arena* a = ArenaOf())
    if (auto hit = a->Raycast(origin, dir, grenadeRange)) reach = std::max(hit->distance - 0.2f, 0.0f);
  const glm::vec3 point = origin + dir * reach;
  onGrenadeThrown.Invoke(GrenadeThrown{origin, point, grenadeFuse, grenades_});
  PlaySound(Object(), throwClip, kSoundAtPlayer);
  // The landing point is fixed at the throw and copied, so turning or moving during the fuse does
  // not shift the blast.
  After(grenadeFuse, [this, point] { Explode(point); });
  return true;
}

void WeaponSet::BlastSound(glm::vec3 point) {
  if (blastClip.empty() || !GetEngine().ActiveScene()) return;
  // A source of its own where the blast is, muted as the set is; the clip plays on after the
  // object is gone.
  const bool mute = SoundSource(Object(), kSoundAtPlayer).Mute();
  engine::SceneObject& at = GetEngine().Instantiate(nullptr, "GrenadeBlast", [&](engine::SceneObject& o) {
    o.local.position = point;
    SoundSource(o, kSoundInWorld).SetMute(mute);
  });
  PlaySound(at, blastClip, kSoundInWorld);
  GetEngine().Destroy(at);
}

int WeaponSet::Explode(glm::vec3 point) {
  BlastSound(point);
  const Arena* arena = ArenaOf();
  // Lines of sight start a little above the landing point, or the floor under it would block
  // them all; not when that lifts them into a box.
  const glm::vec3 blast = point + glm::vec3(0.0f, kLift, 0.0f);
  const glm::vec3 centre = arena && arena->InsideSolid(blast) ? point : blast;
  int hits = 0;
  for (EnemyHealth* h : FindEnemies(GetEngine())) {
    if (h->Dead() || !h->Object().ActiveInHierarchy()) continue;
    const glm::vec3 c = h->Centre();
    // Measured from the landing point, not the lifted centre, to the enemy's centre. Damage does
    // not fall off: at radius 5 an enemy at 4.9 takes all of it, one at 5.1 none.
    if (glm::length(c - point) > grenadeRadius) continue;
    if (arena && !arena->LineOfSight(centre, c)) continue;
    const bool killed = h->ApplyDamage(grenadeDamage);
    ReportHit(*h, false, killed, true);
    ++hits;
  }
  onGrenadeExploded.Invoke(GrenadeExploded{point, hits});
  return hits;
}

void WeaponSet::Frame() {
  FinishReloadIfDue();
  const PlayerController* p = player.get();
  const bool frozen = GetEngine().Time().Frozen();
  if (frozen) {
    // Forgets the hold, so a trigger still down when time resumes counts as a new press.
    triggerWasHeld_ = false;
    return;
  }
  if (readInput && !(p && p->Dead())) {
    const engine::Input& in = GetEngine().GetInput();
    const ActionTable& controls = Controls();
    if (controls.Down(in, Action::Reload)) Reload();
    if (controls.Down(in, Action::Grenade)) ThrowGrenade();
    if (controls.Down(in, Action::NextWeapon)) NextCarried();
    for (int n = 0; n < 9; ++n)
      if (controls.Down(in, WeaponAction(n))) SelectCarried(n);
  }
  const Weapon* w = Current();
  const engine::Input& in = GetEngine().GetInput();
  const bool held = triggerHeld || (readInput && Controls().Held(in, Action::Fire));
  // A click shorter than a frame is down and up again before the frame runs: it still fires.
  const bool pressed = (held && !triggerWasHeld_) || (readInput && Controls().Down(in, Action::Fire));
  // A held automatic calls Fire every frame and the cooling test spaces the shots; other weapons
  // need a new press for each.
  if (pressed || (held && w && w->automatic)) Fire();
  triggerWasHeld_ = held;
}

Weapon& AddWeapon(WeaponSet& set, const std::string& name, const WeaponSettings& s) {
  engine::SceneObject& o = set.Object().CreateChild(name);
  auto& w = o.AddComponent<Weapon>();
  // Copies the settings part alone; ammo stays -1 and the index -1 until the set's FirstFrame, so
  // add weapons before that.
  static_cast<WeaponSettings&>(w) = s;
  o.SetActive(false);
  set.weapons.emplace_back(&o);
  return w;
}

}  // namespace kit
