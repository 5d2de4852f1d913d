#pragma once
// A product tile that raises a purchase event for a store product id.
#include <functional>
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace game {

class ShopItem : public engine::Component {
 public:
  using PurchaseEvent = std::function<void(const std::string& skuID, float price, bool nengHuiFu)>;

  // Scene content.
  std::string skuID;
  float price = 0;
  bool nengHuiFu = true;  // the purchase can be restored
  engine::Image* Icon = nullptr;
  engine::TextLabel* Info = nullptr;

  PurchaseEvent OnGouMaiClickEvent;
  bool m_inited = false;
  bool m_weihu = true;  // under maintenance
  bool m_isHave = false;

  void BindEvent(PurchaseEvent onClick);
  // Shows the child "YongYou" while owned and "WeiHu" while under maintenance.
  void SetState(bool isHave, bool weihu);
  void OnGouMaiClick();

  // Binds the Button on the tile's own object.
  void FirstFrame() override;
};

}  // namespace game
