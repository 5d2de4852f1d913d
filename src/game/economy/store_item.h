#pragma once
// One goods entry of the store.
#include <string>

#include "engine/object.h"
#include "engine/ui.h"

namespace game {

class StoreItem : public engine::Component {
 public:
  // Scene content.
  std::string Title;
  std::string Detail;
  engine::Image* Icon = nullptr;
  int GetNum = 0;    // quantity granted per purchase
  int NeedCash = 0;  // price
  engine::Button* BuyButton = nullptr;
  engine::TextLabel* PriceShow = nullptr;
  engine::SceneObject* OwnedMark = nullptr;  // shown while a weapon goods is already owned

  // Position in the store's list; set by the store.
  int index = 0;
};

}  // namespace game
