#pragma once
// One weapon of the armoury. The object's name is the weapon's name, which keys its saved
// records and must match the weapon of the same name in the level, the store and the spin.
#include <string>

#include "engine/ui.h"

namespace game {

class WeaponItem : public engine::Component {
 public:
  // Scene content.
  engine::Image* Lock = nullptr;     // shown while locked
  engine::Image* Equiped = nullptr;  // shown while equipped
  engine::Image* Select = nullptr;   // shown while selected
  engine::Image* Weapon = nullptr;   // the picture, also shown large when selected
  int UnLockPrice = 0;
  // First-run ownership, read only by the seeding.
  bool defUnLocked = false;
  bool defEquiped = false;
  bool FirstSelectWeapon = false;

  const std::string& WeaponName() const { return Object().name; }

  void SetLockState(bool locked);
  void SetEquipState(bool equiped);
  void SetSelectState(bool selected);
};

}  // namespace game
