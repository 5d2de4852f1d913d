#pragma once
// What happens in play, as the kit tells it: each event is sent by the part it happened to
// (engine/signal.h), once, at the moment it happens, so nobody has to guess it from numbers
// that changed between frames.
//
//   WeaponSet        onShot, onGrenadeThrown, onGrenadeExploded, onMonsterHit,
//                    onWeaponSwitched, onReloadBegun, onReloadEnded, onOutOfAmmo
//   PlayerController onHurt, onDeath, onPickup
//   EnemySpawner     onSpawned, onMonsterKilled (for the monsters it made)
//   WaveManager      onWaveComing, onWaveStarted
#include <cstdint>
#include <optional>
#include <string>

#include <glm/vec3.hpp>

namespace engine {
class SceneObject;
}

namespace kit {

// What a shot stopped at.
enum class ShotTarget { kNothing, kEnemy, kBox };
const char* ShotTargetName(ShotTarget t);

// A round fired along the view.
struct ShotFired {
  int weapon = -1;        // its index in the weapon set
  glm::vec3 from{0.0f};   // the eye
  glm::vec3 to{0.0f};     // where it stopped: on the enemy or the box, else at the weapon's range
  ShotTarget target = ShotTarget::kNothing;
  bool head = false;      // through the enemy's head zone
  bool killed = false;    // the hit killed the enemy
  uint64_t enemy = 0;     // the enemy's serial (EnemyHealth::Serial), 0 for none
};

// A grenade left the hand; it goes off at `to` after `fuse` seconds.
struct GrenadeThrown {
  glm::vec3 from{0.0f};  // the eye
  glm::vec3 to{0.0f};    // where it lands
  float fuse = 0.0f;
  int left = 0;          // grenades still in hand
};

struct GrenadeExploded {
  glm::vec3 point{0.0f};
  int hits = 0;  // enemies it damaged
};

// A shot or a blast of the weapon set took hit points off an enemy.
struct MonsterHit {
  uint64_t enemy = 0;  // its serial
  float hitPoints = 0.0f, maxHitPoints = 0.0f;  // after the hit, not below 0
  bool head = false;
  bool killed = false;
  bool blast = false;  // a grenade's, not a shot's
  std::string kind;    // what monster it is ("Walker")
};

// A monster died (counted once, whichever death path and however often it reports).
struct MonsterKilled {
  std::string kind;     // the template it was made from ("Monster")
  std::string name;     // its object's name
  uint64_t enemy = 0;   // its serial
  glm::vec3 position{0.0f};
  bool head = false;    // a head hit killed it
  engine::SceneObject* object = nullptr;  // only for the time of the call
};

// Hit points the player lost.
struct PlayerHurt {
  float amount = 0.0f;
  float hitPoints = 0.0f;           // left after it, not below 0
  std::optional<glm::vec3> from;    // where the blow came from, when something dealt it
  uint64_t attacker = 0;            // the enemy's serial, 0 for none
};

// Something the player walked over and took.
struct PickupTaken {
  std::string what;    // "ammo"
  int amount = 0;      // rounds
  std::string weapon;  // the weapon object it filled
};

// The weapon in hand changed (at the middle of a switch, when the old one is down).
struct WeaponSwitched {
  int from = -1, to = -1;  // indices in the weapon set; -1 for nothing in hand
};

struct ReloadBegun {
  int weapon = -1;
  float seconds = 0.0f;
};

struct ReloadEnded {
  int weapon = -1;
  int rounds = 0;         // moved into the magazine
  bool finished = false;  // false: a switch cut it short
};

// The trigger was pulled on a weapon with nothing in the magazine and nothing in reserve.
struct OutOfAmmo {
  int weapon = -1;
};

// A wave will start in `seconds`: the count before the first, the break before each later one.
struct WaveComing {
  int wave = 0;   // its index
  int waves = 0;  // how many the level has
  float seconds = 0.0f;
};

// A wave's spawners have their quotas: its monsters start coming.
struct WaveStarted {
  int wave = 0;
  int waves = 0;
  int enemies = 0;  // the wave makes this many in all
};

}  // namespace kit
