#include "game/economy/store_panel.h"

#include <string>

#include "game/data/cash.h"
#include "game/data/data_manager.h"
#include "game/data/saturating.h"
#include "game/menu/multy_panel_enum.h"
#include "game/services/manager_sound.h"

namespace game {

namespace {
// The weapon sold at the last position of the list.
constexpr const char* kStoreWeapon = "JTL";
constexpr int kWeaponPosition = 3;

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
  OnPopMenuClose();
  Show(PopPurchase, false);
  UpdateInfo();
}

bool StorePanel::IsOwned(int position) {
  return position == kWeaponPosition && !DataManager::Instance().GetWeaponLockState(kStoreWeapon);
}

bool StorePanel::ShowShortfall(const StoreItem& item) {
  // In 64 bits: a huge price must not wrap round into an affordable one.
  const long long remaining = static_cast<long long>(DataManager::Instance().Cash()) - item.NeedCash;
  if (remaining >= 0) return false;
  if (NeedGold) NeedGold->text = std::to_string(-remaining);
  Show(PopPurchase, true);
  return true;
}

void StorePanel::OnGoodsBuyClick(StoreItem& item) {
  PlayClick();
  if (IsOwned(item.index)) return;  // a weapon is bought once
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
  if (IsOwned(item->index) || ShowShortfall(*item)) return;
  if (!TrySpendCash(item->NeedCash)) return;
  auto& data = DataManager::Instance();
  switch (item->index) {
    case 0:
      data.SetZhaDan(SaturatingAdd(data.ZhaDan(), item->GetNum));
      break;
    case 1:
      data.SetYiLiaoXiang(SaturatingAdd(data.YiLiaoXiang(), item->GetNum));
      break;
    case 2:
      data.SetZhaDan(SaturatingAdd(data.ZhaDan(), item->GetNum));
      data.SetYiLiaoXiang(SaturatingAdd(data.YiLiaoXiang(), item->GetNum));
      break;
    case kWeaponPosition:
      data.SetWeaponLockState(kStoreWeapon, false);
      break;
    default:
      break;
  }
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
  // By position: on the first showing the entries' indices are not set yet.
  if (StoreItemList.size() > static_cast<size_t>(kWeaponPosition)) {
    if (StoreItem* weapon = StoreItemList[kWeaponPosition]) {
      const bool owned = IsOwned(kWeaponPosition);
      if (weapon->BuyButton) weapon->BuyButton->interactable = !owned;
      if (weapon->OwnedMark) weapon->OwnedMark->SetActive(owned);
    }
  }
}

}  // namespace game
