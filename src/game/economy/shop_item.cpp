/*
 * Forwards a press on the tile to the bound purchase callback, but only once SetState has run and
 * reported the product neither owned nor under maintenance.
 */
#include "game/economy/shop_item.h"

#include "engine/engine.h"

namespace game {

void ShopItem::FirstFrame() {
  if (auto* button = Object().GetComponent<engine::Button>()) {
    // The handler captures a Ref and tests it, so a press that outlives the tile does nothing.
    engine::Ref<ShopItem> self(this);
    button->onClick.Add([self] {
      if (self) self->OnGouMaiClick();
    });
  }
}

void ShopItem::BindEvent(PurchaseEvent onClick) { OnGouMaiClickEvent = std::move(onClick); }

void ShopItem::SetState(bool isHave, bool weihu) {
  m_isHave = isHave;
  m_inited = true;
  m_weihu = weihu;
  if (auto* owned = Object().Child("YongYou")) owned->SetActive(isHave);
  if (auto* upkeep = Object().Child("WeiHu")) upkeep->SetActive(weihu);
}

void ShopItem::OnGouMaiClick() {
  if (!m_inited || m_weihu || m_isHave) {
    GetEngine().GetLog().Info("not click ,not inited:" + skuID);
    return;
  }
  if (OnGouMaiClickEvent) OnGouMaiClickEvent(skuID, price, nengHuiFu);
}

}  // namespace game
