#pragma once
// Where the game follows the shooter kit's spawners (an enemy spawned, a spawned enemy died)
// and sets up the player's weapon set when it starts.
#include <string>
#include <vector>

#include "engine/engine.h"

namespace kit {
class EnemySpawner;
class WeaponSet;
struct MonsterKilled;
}  // namespace kit

namespace game {

// Registers the new enemy on the mini-map.
void OnEnemySpawned(engine::SceneObject& monster);
// Removes the enemy's marker, then reports the kill, as a headshot when a head hit killed it.
void OnEnemyDied(const kit::MonsterKilled& killed);
// Carried flags from the weapon records, then the switch to the starting weapon.
void OnWeaponSetStart(kit::WeaponSet& set);

// The starting weapon: the selection (the lowest index of that name) when it is carried, with
// no selection the configured first weapon when carried; else the first carried weapon, and 0
// when nothing is carried.
int ChooseStartWeapon(const std::vector<std::string>& names, const std::vector<bool>& carried,
                      int firstWeapon, const std::string& selection);

// Attach the listeners above to a spawner's signals, and the start hook (and the switch of a
// weapon run dry, SwitchWhenEmpty) to a weapon set.
void AttachSpawnerHooks(kit::EnemySpawner& spawner);
void AttachWeaponSetHook(kit::WeaponSet& set);

}  // namespace game
