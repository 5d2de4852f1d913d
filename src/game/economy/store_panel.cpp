/*
 * Sells goods for cash in two steps. A buy click remembers the entry and opens the confirmation,
 * or the shortage window when cash is short; only the confirming click takes the cash and grants
 * the rewards. Between the two clicks the entry lives in selStoreItem, which is cleared by
 * confirming, by closing the confirmation and by showing the panel again. Item counts and owned
 * weapons are redrawn from the save after a purchase.
 */
#include "game/economy/store_panel.h"

#include <string>

#include "game/data/cash.h"
#include "game/data/data_manager.h"
#include "game/economy/reward.h"
#include "game/menu/multy_panel_enum.h"
#include "game/services/manager_sound.h"

namespace game {

namespace {
void Show(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

void StorePanel::FirstFrame() {
  for (size_t i = 0; i < StoreItemList.size(); ++i) {
    StoreItem* item = StoreItemList[i];
    if (!item) continue;
    item->index = static_cast<int>(i);
    if (item->BuyButton) {
      engine::Ref<StorePanel> self(this);
      engine::Ref<StoreItem> entry(item);
      item->BuyButton->onClick.Add([self, entry] {
        if (self && entry) self->OnGoodsBuyClick(*entry);
      });
    }
    if (item->PriceShow) item->PriceShow->text = std::to_string(item->NeedCash);
  }
}

void StorePanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::Store);
  // Also drops a purchase left pending when the panel was last hidden.
  OnPopMenuClose();
  Show(PopPurchase, false);
  UpdateInfo();
}

bool StorePanel::IsOwned(const StoreItem& item) {
  const char* weapon = SoldWeapon(item);
  // A weapon unlocked in the save counts as owned; goods without a weapon never do, so they can be
  // bought repeatedly.
  return weapon && !DataManager::Instance().GetWeaponLockState(weapon);
}

bool StorePanel::ShowShortfall(const StoreItem& item) {
  // In 64 bits: a huge price must not wrap round into an affordable one.
  const long long remaining = static_cast<long long>(DataManager::Instance().Cash()) - item.NeedCash;
  if (remaining >= 0) return false;
  // With 150 cash and a price of 200, remaining is -50 and the window shows 50.
  if (NeedGold) NeedGold->text = std::to_string(-remaining);
  Show(PopPurchase, true);
  return true;
}

void StorePanel::OnGoodsBuyClick(StoreItem& item) {
  PlayClick();
  if (IsOwned(item)) return;  // a weapon is bought once
  selStoreItem = &item;
  if (ShowShortfall(item)) return;
  if (BuySubPanelTitle) BuySubPanelTitle->text = item.Title;
  if (BuySubPanelNum) BuySubPanelNum->text = std::to_string(item.GetNum);
  if (BuySubPanelDetail) BuySubPanelDetail->text = item.Detail;
  Show(PopMenu, true);
}

void StorePanel::OnSureBuyClick() {
  PlayClick();
  StoreItem* item = selStoreItem;
  if (!item) return;  // nothing chosen yet: nothing to pay for
  // Settled here whatever happens: a second press finds nothing pending.
  selStoreItem = nullptr;
  Show(PopMenu, false);
  // The cash may have changed since the confirmation opened.
  if (IsOwned(*item) || ShowShortfall(*item)) return;
  // Payment comes first: if it fails, nothing is granted.
  if (!TrySpendCash(item->NeedCash)) return;
  for (const Reward& r : item->Rewards) Grant(r);
  UpdateInfo();
}

void StorePanel::OnPopMenuClose() {
  selStoreItem = nullptr;
  Show(PopMenu, false);
}

void StorePanel::OnPopPurchaseClose() { Show(PopPurchase, false); }

void StorePanel::UpdateInfo() {
  auto& data = DataManager::Instance();
  if (YiLiaoXiangInfo) YiLiaoXiangInfo->text = std::to_string(data.YiLiaoXiang());
  if (ZhaDanInfo) ZhaDanInfo->text = std::to_string(data.ZhaDan());
  for (StoreItem* item : StoreItemList) {
    // Goods without a weapon are skipped, so their buttons and marks stay as they were.
    if (!item || !SoldWeapon(*item)) continue;
    const bool owned = IsOwned(*item);
    if (item->BuyButton) item->BuyButton->interactable = !owned;
    if (item->OwnedMark) item->OwnedMark->SetActive(owned);
  }
}

}  // namespace game
