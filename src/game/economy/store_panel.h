#pragma once
// The store: four goods bought with cash after a confirmation; the weapon only once.
#include <vector>

#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"
#include "game/economy/store_item.h"

namespace game {

class StorePanel : public engine::Panel {
 public:
  // Scene content.
  engine::TextLabel* YiLiaoXiangInfo = nullptr;
  engine::TextLabel* ZhaDanInfo = nullptr;
  engine::TextLabel* BuySubPanelTitle = nullptr;
  engine::TextLabel* BuySubPanelNum = nullptr;
  engine::TextLabel* BuySubPanelDetail = nullptr;
  engine::TextLabel* NeedGold = nullptr;
  std::vector<StoreItem*> StoreItemList;  // the catalogue's goods: bombs, medical kits, bundle of both, the weapon "JTL"
  engine::SceneObject* PopMenu = nullptr;      // confirmation
  engine::SceneObject* PopPurchase = nullptr;  // not enough cash

  // The entry whose purchase is pending: set while its confirmation is open.
  StoreItem* selStoreItem = nullptr;

  void OnGoodsBuyClick(StoreItem& item);
  void OnSureBuyClick();
  void OnPopMenuClose();
  void OnPopPurchaseClose();
  void UpdateInfo();

  void Enabled() override;
  void FirstFrame() override;

 private:
  // Goods that sell a weapon once it is owned: shown as owned, never sold again.
  static bool IsOwned(const StoreItem& item);
  // Short of the item's price: the not-enough-cash window with the missing amount; true then.
  bool ShowShortfall(const StoreItem& item);
};

}  // namespace game
