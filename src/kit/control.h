#pragma once
// Whole-scene actions and read-outs over the kit, for the headless driver and tools. Each
// call finds the kit's parts in the active scene, so they are meant for occasional use.
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "kit/weapons.h"

namespace kit {

class EnemyHealth;

// Living enemies of the active scene, oldest first.
std::vector<EnemyHealth*> LiveEnemies(const engine::Engine& e);

// Kills up to n of the oldest living enemies through the plain death path; returns how many.
int KillOldest(engine::Engine& e, int n);
// Kills the oldest living enemy through the plain path and then reports the rag-doll death
// too; false when none is alive.
bool KillOldestBothPaths(engine::Engine& e);
// False without a living player.
bool KillPlayer(engine::Engine& e);

// One shot of the weapon in hand along the view; nothing without a weapon set.
std::optional<ShotResult> ShootAlongView(engine::Engine& e);
bool AimAt(engine::Engine& e, glm::vec3 point);
bool SetZoom(engine::Engine& e, bool on);
// Starts the switch; false without a weapon set or for an index outside its list.
bool SwitchWeapon(engine::Engine& e, int index);
// Sets the rounds of the weapon in hand (each 0 or more); false with nothing in hand.
bool SetAmmo(engine::Engine& e, int magazine, int reserve);
// Sets the living player's hit points (more than 0; the maximum rises to them when below);
// false without a living player.
bool SetPlayerHitPoints(engine::Engine& e, float hitPoints);
// Makes n monsters now, through the active scene's spawners in turn, whatever their rules
// say; each spawn is told as any other is. Returns how many were made.
int SpawnNow(engine::Engine& e, int n);

struct PlayerState {
  glm::vec3 position{0.0f};
  float yaw = 0.0f, pitch = 0.0f;
  float fieldOfView = 0.0f;  // the camera's vertical angle before a zoom
  bool invertLook = false;
  float hitPoints = 0.0f, maxHitPoints = 0.0f;
  float radius = 0.0f;  // the body
  bool dead = false;
  bool zoomed = false;
  int weaponIndex = -1;
  std::string weapon;  // name of the weapon object in hand, empty for none
  bool switching = false;
  bool reloading = false;
  int ammo = 0, reserve = 0;
  int grenades = 0;
  std::vector<std::string> carried;
};
std::optional<PlayerState> GetPlayerState(const engine::Engine& e);

struct EnemyState {
  std::string name;
  glm::vec3 position{0.0f};
  std::optional<glm::vec3> head;  // centre of the head zone shown
  float hitPoints = 0.0f, maxHitPoints = 0.0f;
  bool dead = false;
  float radius = 0.0f;  // the body, as others keep from it
  std::string kind;  // EnemyHealth::kind
};
// Every enemy object of the active scene not yet destroyed, oldest first.
std::vector<EnemyState> ListEnemies(const engine::Engine& e);

struct PickupState {
  std::string name;
  glm::vec3 position{0.0f};
  std::string weapon;  // name of the weapon object it fills
  int rounds = 0;
};
// Ammunition the dead left lying in the active scene, oldest first.
std::vector<PickupState> ListPickups(const engine::Engine& e);

struct CrateState {
  std::string name;
  glm::vec3 position{0.0f};
  bool ready = false;  // there to take now (else it comes back later)
};
// The supply crates of the active scene, in scene order.
std::vector<CrateState> ListCrates(const engine::Engine& e);

}  // namespace kit
