#pragma once
// The armoury: lists the weapons, buys locked ones with cash, equips and unequips owned ones,
// and seeds the weapon records on the first run.
#include <vector>

#include "engine/ref.h"
#include "engine/ui.h"
#include "game/menu/weapon_item.h"

namespace game {

class WeaponPanel : public engine::Panel {
 public:
  // Scene content.
  engine::Button* BuyButton = nullptr;
  engine::Button* EquipButton = nullptr;
  engine::Button* UnEquipButton = nullptr;
  engine::Image* WeapinShow = nullptr;
  engine::TextLabel* txtUnLockPrice = nullptr;
  engine::SceneObject* ToPurchaseSubPanel = nullptr;

  // First-run seeding of the weapon records; acts once per set of saved data.
  void InitFirstData();
  void UpdatePanel();
  void OnWeaponItemClick(WeaponItem& item);
  void OnWeaponBuyClick();
  void OnWeaponEquipClick();
  void OnWeaponUnEquipClick();
  void OnToPurchaseSubPanelCloseClick();
  void OnToPurchaseSubPanelSureClick();

  // Read-outs for tools and tests.
  WeaponItem* CurrSelWeaponItem() const { return CurrSelWeaponItem_.get(); }
  const std::vector<engine::Ref<WeaponItem>>& WeaponItemList() const { return WeaponItemList_; }

  void Created() override;
  void Enabled() override;
  void FirstFrame() override;

 private:
  void FillItemList();

  bool listFilled_ = false;
  std::vector<engine::Ref<WeaponItem>> WeaponItemList_;  // every item under the panel, inactive too
  engine::Ref<WeaponItem> CurrSelWeaponItem_;
};

}  // namespace game
