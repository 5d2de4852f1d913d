#include "game/level/kit_hooks.h"

#include "game/data/data_manager.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_manager.h"
#include "game/level/mini_map.h"
#include "game/level/player_items.h"
#include "kit/spawner.h"
#include "kit/weapons.h"

namespace game {
namespace {

MiniMapPanel* MiniMap() {
  GamePanelManager* root = GamePanelManager::Instance.get();
  return root ? root->MiniMapPanel.get() : nullptr;
}

}  // namespace

void OnEnemySpawned(engine::SceneObject& monster) {
  if (MiniMapPanel* map = MiniMap()) map->RegisterEnemy(monster);
}

void OnEnemyDied(const kit::MonsterKilled& killed) {
  if (MiniMapPanel* map = MiniMap(); map && killed.object) map->UnRegisterEnemy(*killed.object);
  if (LevelManager* level = LevelManager::Instance.get()) level->MonsterDie(killed.head);
}

// With carried {true, false, true}, firstWeapon 2 and no selection, the result is 2; selecting the
// second name gives 0, the first carried weapon.
int ChooseStartWeapon(const std::vector<std::string>& names, const std::vector<bool>& carried,
                      int firstWeapon, const std::string& selection) {
  auto isCarried = [&](int i) { return i >= 0 && static_cast<size_t>(i) < carried.size() && carried[i]; };
  if (selection.empty()) {
    if (isCarried(firstWeapon)) return firstWeapon;
  } else {
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == selection) {
        // A weapon chosen in the armoury but never bought stays in the armoury.
        if (isCarried(static_cast<int>(i))) return static_cast<int>(i);
        break;
      }
  }
  for (size_t i = 0; i < carried.size(); ++i)
    if (carried[i]) return static_cast<int>(i);
  // Reached when nothing is carried, so index 0 does not prove that the weapon is owned.
  return 0;
}

void OnWeaponSetStart(kit::WeaponSet& set) {
  const DataManager& data = DataManager::Instance();
  std::vector<std::string> names;
  std::vector<bool> carried;
  for (int i = 0; i < set.Count(); ++i) {
    engine::SceneObject* o = set.WeaponObject(i);
    kit::Weapon* w = set.WeaponAt(i);
    // An empty slot still adds an entry, which keeps both lists aligned with the set's positions.
    names.push_back(o ? o->name : std::string());
    const bool owned = o && !data.GetWeaponLockState(o->name);
    if (w) w->carried = owned;
    carried.push_back(owned);
  }
  set.StartSwitch(ChooseStartWeapon(names, carried, set.firstWeapon, data.WeaponItemSelect()));
  TieGrenadesToSave(set);
}

void AttachSpawnerHooks(kit::EnemySpawner& spawner) {
  // The level's own wiring, made with the scene: it listens for as long as the spawner lives,
  // and finds the level and the mini-map when a monster comes or goes.
  spawner.onSpawned.Add(OnEnemySpawned);
  spawner.onMonsterKilled.Add(OnEnemyDied);
}

void AttachWeaponSetHook(kit::WeaponSet& set) {
  set.onStart = OnWeaponSetStart;
  SwitchWhenEmpty(set);
}

}  // namespace game
