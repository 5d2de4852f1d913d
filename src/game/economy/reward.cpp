/*
 * Writes one reward into the save according to its kind; the wheel, the check-in and the store all
 * pay out through it.
 */
#include "game/economy/reward.h"

#include "game/data/cash.h"
#include "game/data/data_manager.h"
#include "game/data/saturating.h"
#include "game/progress/achievements.h"

namespace game {

void Grant(const Reward& r) {
  auto& data = DataManager::Instance();
  switch (r.kind) {
    case Reward::Kind::Cash: AddCash(r.amount); break;
    case Reward::Kind::Bombs: data.SetZhaDan(SaturatingAdd(data.ZhaDan(), r.amount)); break;
    case Reward::Kind::Medkits: data.SetYiLiaoXiang(SaturatingAdd(data.YiLiaoXiang(), r.amount)); break;
    case Reward::Kind::Weapon:
      // A false lock state means owned; without a weapon name only the achievements are checked.
      if (r.weapon) data.SetWeaponLockState(r.weapon, false);
      CheckAchievements(Tally::WeaponsOwned);
      break;
  }
}

}  // namespace game
