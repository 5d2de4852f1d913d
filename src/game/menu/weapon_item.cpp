/*
 * Switches the three overlay images of an armoury item independently of one another; an unset
 * image is skipped.
 */
#include "game/menu/weapon_item.h"

#include "engine/object.h"

namespace game {

void WeaponItem::SetLockState(bool locked) {
  if (Lock) Lock->Object().SetActive(locked);
}

void WeaponItem::SetEquipState(bool equiped) {
  if (Equiped) Equiped->Object().SetActive(equiped);
}

void WeaponItem::SetSelectState(bool selected) {
  if (Select) Select->Object().SetActive(selected);
}

}  // namespace game
