#pragma once
// One goods entry of the store.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/ui.h"
#include "game/economy/reward.h"

namespace game {

class StoreItem : public engine::Component {
 public:
  // Scene content.
  std::string Title;
  std::string Detail;
  engine::Image* Icon = nullptr;
  int GetNum = 0;    // quantity granted per purchase
  int NeedCash = 0;  // price
  std::vector<Reward> Rewards;  // what a purchase grants, in order (the catalogue's goods)
  engine::Button* BuyButton = nullptr;
  engine::TextLabel* PriceShow = nullptr;
  engine::SceneObject* OwnedMark = nullptr;  // shown while a weapon goods is already owned

  // Position in the store's list; set by the store.
  int index = 0;
};

// The weapon the entry sells (a weapon is sold once), or null.
inline const char* SoldWeapon(const StoreItem& item) {
  for (const Reward& r : item.Rewards)
    if (r.kind == Reward::Kind::Weapon && r.weapon) return r.weapon;
  return nullptr;
}

}  // namespace game
