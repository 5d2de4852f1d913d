#pragma once
// The player's weapons: one Weapon component per weapon object (named by its weapon name), a
// WeaponSet that starts them up, switches between them, shoots along the view and throws
// grenades.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "engine/signal.h"
#include "kit/events.h"

namespace kit {

class Arena;
class EnemyHealth;
class PlayerController;

// What a weapon is made with: a game states each of its weapons as one of these.
struct WeaponSettings {
  float damage = 25.0f;
  float fireInterval = 0.25f;  // seconds between shots
  int magazineSize = 12;
  int reserve = 48;  // rounds outside the magazine
  float reloadTime = 1.5f;
  bool automatic = false;  // a held trigger keeps firing
  bool scoped = false;     // uses the zoom overlay
  float range = 150.0f;
  // Sound clips, played from the weapon set's object; empty plays nothing.
  std::string shotClip{}, reloadClip{}, emptyClip{};
};

// A weapon of the set: its settings (the reserve counts down as it is used) and its state.
class Weapon : public engine::Component, public WeaponSettings {
 public:
  int ammo = -1;  // rounds in the magazine; negative fills it at start-up
  bool carried = false;

  int Index() const { return index_; }  // position in the weapon set, -1 before start-up

 private:
  friend class WeaponSet;
  int index_ = -1;
};

enum class ShotOutcome {
  kFired,
  kNoWeapon,   // nothing in hand yet
  kSwitching,  // a weapon switch is under way
  kReloading,
  kCooling,    // fire interval not over
  kEmpty,      // magazine empty (a reload starts when there is reserve)
  kPlayerDead,
  kFrozen,     // game time stands still (pause screen, full-screen ad)
};
const char* ShotOutcomeName(ShotOutcome o);

// What a ray along the view meets first.
struct RayResult {
  EnemyHealth* enemy = nullptr;  // null: no enemy, or a box came first
  float distance = 0.0f;         // to the enemy, or to the box that stopped the ray
  bool blocked = false;          // a box of the arena came first
  bool head = false;             // the ray goes through the enemy's head zone
};
// Living enemies of the active scene as capsules and head zones; `arena` (may be null) blocks
// the ray.
RayResult CastAtEnemies(const engine::Engine& e, const Arena* arena, glm::vec3 origin,
                        glm::vec3 dir, float range);

struct ShotResult {
  ShotOutcome outcome = ShotOutcome::kNoWeapon;
  RayResult ray;        // when fired
  bool killed = false;  // the shot killed the enemy it hit
};

class WeaponSet : public engine::Component {
 public:
  // The weapon objects; a weapon's number is its index here. Left empty, start-up takes the
  // children that carry a Weapon, in order.
  std::vector<engine::Ref<engine::SceneObject>> weapons;
  int firstWeapon = 0;
  engine::Ref<PlayerController> player;  // whose view shots follow

  int grenadeCount = 3;  // grenades at start-up
  float grenadeDamage = 150.0f;
  float grenadeRadius = 5.0f;
  float grenadeRange = 15.0f;  // throw distance along the view, shortened by walls
  float grenadeFuse = 1.0f;    // seconds from throw to blast
  std::string throwClip, blastClip;  // the blast is heard from where it happens

  float lowerTime = 0.25f;  // weapon switch: lowering the old weapon
  float raiseTime = 0.25f;  // and raising the new one

  // The actions of kit/actions.h: Reload, Grenade, NextWeapon (the next carried weapon),
  // Weapon1..9 (the n-th carried one). The trigger (triggerHeld or Fire) comes from the touch
  // controls or the Fire action; a press of its button fires in the frame it came in, even
  // when it was let go again before that frame ran.
  bool readInput = true;
  bool triggerHeld = false;

  // Called in start-up, after numbering and the grenade, before the carried weapons are
  // counted. It sets carried flags and starts the first switch. Unset, every weapon marked
  // carried in the scene is kept and the first weapon (or the first carried one) is taken.
  std::function<void(WeaponSet&)> onStart;

  // What the set did (kit/events.h). A shot that hits sends onMonsterHit (and the spawner its
  // kill) before onShot; a grenade sends onGrenadeThrown after the count went down, and
  // onMonsterHit for each enemy its blast damages before onGrenadeExploded.
  engine::Signal<const ShotFired&> onShot;
  engine::Signal<const GrenadeThrown&> onGrenadeThrown;
  engine::Signal<const GrenadeExploded&> onGrenadeExploded;
  engine::Signal<const MonsterHit&> onMonsterHit;
  engine::Signal<const WeaponSwitched&> onWeaponSwitched;
  engine::Signal<const ReloadBegun&> onReloadBegun;
  engine::Signal<const ReloadEnded&> onReloadEnded;
  // A pull of the trigger clicked on a weapon with no rounds left at all (as often as the
  // empty click sounds); whoever listens may switch to a weapon that has some.
  engine::Signal<const OutOfAmmo&> onOutOfAmmo;

  int Count() const { return int(weapons.size()); }
  engine::SceneObject* WeaponObject(int index) const;
  Weapon* WeaponAt(int index) const;
  bool StartedUp() const { return startedUp_; }
  int CarriedCount() const { return carriedCount_; }
  std::vector<std::string> CarriedNames() const;
  int Grenades() const { return grenades_; }
  // Replaces the grenades in hand (from start-up on; before it, set grenadeCount).
  void SetGrenades(int n) { grenades_ = std::max(n, 0); }

  // The weapon in hand. -1 until the first switch reaches its change: that happens at once
  // when nothing is in hand, so after start-up it is the weapon the switch went to.
  int CurrentIndex() const { return current_; }
  Weapon* Current() const { return WeaponAt(current_); }
  bool CurrentUsesZoom() const;
  bool Switching() const { return switching_; }
  int SwitchTarget() const { return switching_ ? target_ : current_; }
  bool Reloading() const { return reloading_; }

  // Lowers the weapon in hand, changes, raises the new one; the set cannot fire meanwhile.
  // A switch to any listed weapon is allowed, carried or not. False for an index outside the
  // list. A new switch replaces one under way. A switch to another weapon ends the zoom.
  bool StartSwitch(int index);
  // Takes the n-th carried weapon (0 based); false when there is none.
  bool SelectCarried(int n);
  bool NextCarried();
  // Takes the next carried weapon after the one in hand that has rounds in its magazine or
  // in reserve; false when no other has any.
  bool SwitchToLoaded();

  ShotResult Fire();
  // Starts a reload; false when there is nothing to do or it cannot happen now.
  bool Reload();
  // Throws a grenade along the view; it blows up after the fuse. False with none left.
  bool ThrowGrenade();
  // A blast at `point`: damages every living enemy within the radius that the arena does not
  // shield. Returns how many were hit.
  int Explode(glm::vec3 point);

  void FirstFrame() override;
  void Frame() override;
  void Disabled() override;

 private:
  engine::Routine SwitchRoutine(int target, unsigned generation);
  void Show(int index, bool on);
  void FinishReloadIfDue();
  void CancelReload();
  void ChangeTo(int index);
  void ViewRay(glm::vec3& origin, glm::vec3& dir) const;
  const Arena* ArenaOf() const;
  void ReportHit(EnemyHealth& enemy, bool head, bool killed, bool blast);
  void BlastSound(glm::vec3 point);

  bool startedUp_ = false;
  int carriedCount_ = 0;
  int grenades_ = 0;
  int current_ = -1;
  int target_ = -1;
  bool switching_ = false;
  unsigned generation_ = 0;
  bool reloading_ = false;
  double reloadEnds_ = 0;
  double nextShot_ = 0;
  bool triggerWasHeld_ = false;
  double nextClick_ = 0;  // a held trigger on an empty gun clicks at the fire rate, not every frame
};

// Adds a weapon object named `name` under the set's object, appended to its list.
Weapon& AddWeapon(WeaponSet& set, const std::string& name, const WeaponSettings& s = {});

}  // namespace kit
