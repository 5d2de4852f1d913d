/*
 * Shows each weapon's locked, equipped and selected records on the armoury's items, and the
 * selected weapon large with its price and buttons. An item click, a purchase, an equip or an
 * unequip writes the records through DataManager and then redraws the whole panel with
 * UpdatePanel. That redraw also sets the current item, which the buy, equip and unequip handlers
 * act on, so they do nothing until a selected item has been drawn. The item list has to be filled
 * before the seeding, the click binding and the redraw walk it.
 */
#include "game/menu/weapon_panel.h"

#include <string>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/data/cash.h"
#include "game/menu/menu_panel_manager.h"
#include "game/progress/achievements.h"

namespace game {

void WeaponPanel::FillItemList() {
  // Both Created and InitFirstData come here, in either order; the flag keeps the second call from
  // listing each item twice.
  if (listFilled_) return;
  listFilled_ = true;
  for (WeaponItem* item : Object().GetComponentsInChildren<WeaponItem>(true)) WeaponItemList_.emplace_back(item);
}

void WeaponPanel::Created() { FillItemList(); }

void WeaponPanel::InitFirstData() {
  FillItemList();
  DataManager& data = DataManager::Instance();
  if (!data.FirstInitWeapon()) return;
  if (WeaponItemList_.empty()) return;  // keep the flag: try again at the next menu start
  for (auto& ref : WeaponItemList_) {
    WeaponItem* item = ref.get();
    if (!item) continue;
    const std::string& name = item->WeaponName();
    // A weapon that starts locked gets only its lock record, so a defEquiped set on it has no
    // effect.
    data.SetWeaponLockState(name, !item->defUnLocked);
    if (item->defUnLocked) data.SetWeaponEquipedState(name, item->defEquiped);
    if (item->FirstSelectWeapon) data.SetWeaponItemSelect(name);
  }
  // Last: a run that dies part-way through seeds again at the next start, never leaving the
  // player without a weapon.
  data.SetFirstInitWeapon(false);
}

void WeaponPanel::FirstFrame() {
  // The callbacks hold references instead of raw pointers and test them at the click, so a click
  // after the panel or an item is gone does nothing.
  engine::Ref<WeaponPanel> self(this);
  for (auto& ref : WeaponItemList_) {
    WeaponItem* item = ref.get();
    if (!item) continue;
    if (auto* button = item->Object().GetComponent<engine::Button>())
      button->onClick.Add([self, ref] {
        if (self && ref) self->OnWeaponItemClick(*ref);
      });
  }
  auto bind = [self](engine::Button* b, void (WeaponPanel::*fn)()) {
    if (b)
      b->onClick.Add([self, fn] {
        if (auto* p = self.get()) (p->*fn)();
      });
  };
  bind(BuyButton, &WeaponPanel::OnWeaponBuyClick);
  bind(EquipButton, &WeaponPanel::OnWeaponEquipClick);
  bind(UnEquipButton, &WeaponPanel::OnWeaponUnEquipClick);
}

// Runs at each showing: a cash notice left open last time is closed, and records changed elsewhere
// since then are read afresh.
void WeaponPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::WeaponPage);
  if (ToPurchaseSubPanel) ToPurchaseSubPanel->SetActive(false);
  UpdatePanel();
}

void WeaponPanel::UpdatePanel() {
  DataManager& data = DataManager::Instance();
  const std::string selection = data.WeaponItemSelect();
  for (auto& ref : WeaponItemList_) {
    WeaponItem* item = ref.get();
    if (!item) continue;
    const std::string& name = item->WeaponName();
    const bool locked = data.GetWeaponLockState(name);
    const bool equiped = data.GetWeaponEquipedState(name);
    const bool selected = selection == name;
    item->SetLockState(locked);
    item->SetEquipState(equiped);
    item->SetSelectState(selected);
    // Only the selected item goes on to drive the buttons, picture and price. When no item matches
    // the stored selection, these and the current item stay as they were.
    if (!selected) continue;
    CurrSelWeaponItem_ = ref;
    // The three conditions exclude each other, so one button shows at a time: locked gives Buy,
    // owned gives Equip, owned and equipped gives UnEquip. A locked weapon shows Buy even if its
    // equipped record is set.
    if (BuyButton) BuyButton->Object().SetActive(locked);
    if (EquipButton) EquipButton->Object().SetActive(!locked && !equiped);
    if (UnEquipButton) UnEquipButton->Object().SetActive(!locked && equiped);
    if (WeapinShow && item->Weapon) WeapinShow->picture = item->Weapon->Shown();
    if (txtUnLockPrice) txtUnLockPrice->text = "$" + std::to_string(item->UnLockPrice);
  }
}

void WeaponPanel::OnWeaponItemClick(WeaponItem& item) {
  DataManager::Instance().SetWeaponItemSelect(item.WeaponName());
  UpdatePanel();
}

void WeaponPanel::OnWeaponBuyClick() {
  WeaponItem* item = CurrSelWeaponItem_.get();
  if (!item) return;
  // The cash is taken before any record changes, so a refused payment leaves the weapon locked.
  if (!TrySpendCash(item->UnLockPrice)) {
    // A press that does nothing looks broken: say that cash is short, and where more is.
    if (ToPurchaseSubPanel) ToPurchaseSubPanel->SetActive(true);
    return;
  }
  DataManager& data = DataManager::Instance();
  data.SetWeaponLockState(item->WeaponName(), false);
  data.SetWeaponEquipedState(item->WeaponName(), true);
  // Has to follow the lock record: this tally counts the weapons whose lock is off, and an earlier
  // check would miss the one just bought.
  CheckAchievements(Tally::WeaponsOwned);
  OnWeaponItemClick(*item);
}

void WeaponPanel::OnWeaponEquipClick() {
  WeaponItem* item = CurrSelWeaponItem_.get();
  if (!item) return;
  DataManager::Instance().SetWeaponEquipedState(item->WeaponName(), true);
  OnWeaponItemClick(*item);
}

void WeaponPanel::OnWeaponUnEquipClick() {
  WeaponItem* item = CurrSelWeaponItem_.get();
  if (!item) return;
  DataManager::Instance().SetWeaponEquipedState(item->WeaponName(), false);
  OnWeaponItemClick(*item);
}

void WeaponPanel::OnToPurchaseSubPanelCloseClick() {
  if (ToPurchaseSubPanel) ToPurchaseSubPanel->SetActive(false);
}

void WeaponPanel::OnToPurchaseSubPanelSureClick() {
  if (ToPurchaseSubPanel) ToPurchaseSubPanel->SetActive(false);
}

}  // namespace game
