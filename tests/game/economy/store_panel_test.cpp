/*
 * Drives the store panel through its buttons and checks cash, stock, the weapon lock and the
 * sub-panels after each step, then tests a single purchase tile in a small scene of its own.
 * Buying takes two stages: BuyButton opens PopMenu, or PopPurchase when the cash falls short, and
 * OnSureBuyClick tests the cash again before anything is paid. The top bar is shown beside the
 * store because a purchase must refresh its cash text too. The tile tests bind their own handler
 * and tell a refused press from an accepted one by the Info log.
 */
#include "game/economy/store_panel.h"

#include <gtest/gtest.h>

#include "economy_scene.h"
#include "game/economy/shop_item.h"

namespace {

class StorePanelTest : public economytest::EconomyScene {
 protected:
  void SetUp() override {
    EconomyScene::SetUp();
    // Written before the panels show, so the counts they put on screen are these.
    data().SetZhaDan(2);
    data().SetYiLiaoXiang(3);
    Show(*top_);
    Show(*store_);
  }
  game::StoreItem& Item(int i) { return *store_->StoreItemList.at(i); }
  std::string ItemPath(int i) { return "StorePanel/StoreItem-" + std::to_string(i); }
  void Buy(int i) { Click(ItemPath(i) + "/BuyButton"); }
  void Confirm() { Click("StorePanel/PopMenu/OnSureBuyClick"); }
  // 2 bombs, 3 medical kits, "JTL" not owned; the cash to pay the entry's price exactly.
  void StockFor(int position) {
    data().SetZhaDan(2);
    data().SetYiLiaoXiang(3);
    // True means locked, that is, not yet bought; buying entry 3 turns it to false.
    data().SetWeaponLockState("JTL", true);
    // With exactly the price in hand a purchase must leave 0, and a test for more than the price
    // would wrongly refuse it.
    data().SetCash(Item(position).NeedCash);
  }
};

TEST_F(StorePanelTest, OpeningRecordsThePanelAndSetsUpTheEntries) {
  EXPECT_EQ(game::MenuPanelManager::PanelEnum, game::MultyPanelEnum::Store);
  Hide(*store_);
  // The result is dropped on purpose: reading empties the record of opened panels, so the check
  // below sees only the second showing.
  OpenedPanels();
  Show(*store_);
  EXPECT_EQ(OpenedPanels(), std::vector<std::string>{"Store"});
  // An ASSERT, because the loop below indexes four entries.
  ASSERT_EQ(store_->StoreItemList.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Item(i).index, i);
    EXPECT_EQ(Text(ItemPath(i) + "/PriceShow"), std::to_string(Item(i).NeedCash));
    EXPECT_GT(Item(i).NeedCash, 0);
    EXPECT_GT(Item(i).GetNum, 0);
  }
  EXPECT_EQ(Text("StorePanel/ZhaDanInfo"), "2");
  EXPECT_EQ(Text("StorePanel/YiLiaoXiangInfo"), "3");
}

TEST_F(StorePanelTest, ExactCashBuysEachGoodsAfterConfirmation) {
  struct Case {
    int position;
    int bombs, medkits;  // added, in units of the entry's GetNum
    bool unlocksJtl;
  };
  // Entry 2 is a bundle: with a GetNum of 5 it would take the stock from 2 bombs and 3 kits to 7
  // and 8. Entry 3 leaves both counts alone and unlocks the weapon.
  const Case cases[] = {{0, 1, 0, false}, {1, 0, 1, false}, {2, 1, 1, false}, {3, 0, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    StockFor(c.position);
    const game::StoreItem& item = Item(c.position);

    Buy(c.position);
    ASSERT_TRUE(Active("StorePanel/PopMenu"));
    EXPECT_FALSE(Active("StorePanel/PopPurchase"));
    EXPECT_EQ(Text("StorePanel/BuySubPanelTitle"), item.Title);
    EXPECT_EQ(Text("StorePanel/BuySubPanelNum"), std::to_string(item.GetNum));
    EXPECT_EQ(Text("StorePanel/BuySubPanelDetail"), item.Detail);
    EXPECT_EQ(data().Cash(), item.NeedCash) << "nothing is paid before the confirmation";

    Confirm();
    EXPECT_EQ(data().Cash(), 0);
    EXPECT_EQ(Text("TopPanel/txtCash"), "0");
    EXPECT_EQ(data().ZhaDan(), 2 + c.bombs * item.GetNum);
    EXPECT_EQ(data().YiLiaoXiang(), 3 + c.medkits * item.GetNum);
    EXPECT_EQ(Text("StorePanel/ZhaDanInfo"), std::to_string(data().ZhaDan()));
    EXPECT_EQ(Text("StorePanel/YiLiaoXiangInfo"), std::to_string(data().YiLiaoXiang()));
    EXPECT_EQ(data().GetWeaponLockState("JTL"), !c.unlocksJtl);
    EXPECT_FALSE(Active("StorePanel/PopMenu")) << "one confirmation, one purchase";
    EXPECT_FALSE(Active("StorePanel/PopPurchase"));
  }
  EXPECT_EQ(Item(3).Title, "JTL");
}

TEST_F(StorePanelTest, ShortfallOpensTheNotEnoughCashWindow) {
  // Entry 3 must be unowned, or its button would do nothing instead of opening the shortfall
  // window.
  data().SetWeaponLockState("JTL", true);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // One below the price is the nearest failing amount; NeedGold shows what is missing, here 1,
    // and not the price.
    data().SetCash(Item(i).NeedCash - 1);
    Buy(i);
    EXPECT_TRUE(Active("StorePanel/PopPurchase"));
    EXPECT_FALSE(Active("StorePanel/PopMenu"));
    EXPECT_EQ(Text("StorePanel/NeedGold"), "1");
    EXPECT_EQ(data().Cash(), Item(i).NeedCash - 1);
    EXPECT_EQ(data().ZhaDan(), 2);
    EXPECT_EQ(data().YiLiaoXiang(), 3);
    EXPECT_TRUE(data().GetWeaponLockState("JTL"));
    // Closed in every round, so that the window found open in the next one was opened by that
    // round's Buy.
    Click("StorePanel/PopPurchase/OnPopPurchaseClose");
    EXPECT_FALSE(Active("StorePanel/PopPurchase"));
  }
  data().SetCash(0);
  Buy(3);
  EXPECT_EQ(Text("StorePanel/NeedGold"), std::to_string(Item(3).NeedCash));
}

TEST_F(StorePanelTest, ClosingTheConfirmationKeepsTheCash) {
  // The 7 on top makes a charge visible: a purchase would leave 7, closing must leave the price
  // plus 7.
  data().SetCash(Item(1).NeedCash + 7);
  Buy(1);
  Click("StorePanel/PopMenu/OnPopMenuClose");
  EXPECT_FALSE(Active("StorePanel/PopMenu"));
  EXPECT_EQ(data().Cash(), Item(1).NeedCash + 7);
  EXPECT_EQ(data().YiLiaoXiang(), 3);
}

TEST_F(StorePanelTest, AnOwnedWeaponShowsAsOwnedAndIsNeverSoldAgain) {
  const int price = Item(3).NeedCash;
  data().SetWeaponLockState("JTL", true);
  // Cash for three, so after one purchase two prices remain and the later refusals cannot come
  // from a lack of money.
  data().SetCash(3 * price);
  // Showing the panel again makes the entry reflect the lock state written just above.
  Hide(*store_);
  Show(*store_);
  EXPECT_TRUE(Item(3).BuyButton->interactable);
  EXPECT_FALSE(Active(ItemPath(3) + "/OwnedMark"));

  Buy(3);
  Confirm();
  EXPECT_EQ(data().Cash(), 2 * price);
  EXPECT_FALSE(data().GetWeaponLockState("JTL"));
  // At once, and on every later showing.
  EXPECT_FALSE(Item(3).BuyButton->interactable);
  EXPECT_TRUE(Active(ItemPath(3) + "/OwnedMark"));
  Hide(*store_);
  Show(*store_);
  EXPECT_FALSE(Item(3).BuyButton->interactable);
  EXPECT_TRUE(Active(ItemPath(3) + "/OwnedMark"));
  EXPECT_TRUE(Item(0).BuyButton->interactable) << "the other goods stay for sale";

  // Buy does nothing: no charge, no confirmation, no shortfall window; nor does a confirmation
  // still pending from before the weapon was owned.
  store_->OnGoodsBuyClick(Item(3));
  EXPECT_FALSE(Active("StorePanel/PopMenu"));
  EXPECT_FALSE(Active("StorePanel/PopPurchase"));
  // OnSureBuyClick buys whatever selStoreItem points to, so setting it by hand recreates the
  // pending confirmation without going through the disabled button.
  store_->selStoreItem = &Item(3);
  store_->OnSureBuyClick();
  EXPECT_EQ(data().Cash(), 2 * price);
  EXPECT_FALSE(Active("StorePanel/PopPurchase"));
}

// A weapon won elsewhere (the spin's weapon is another one, the armoury sells this one too).
TEST_F(StorePanelTest, AWeaponOwnedBeforeTheStoreOpensShowsAsOwned) {
  data().SetWeaponLockState("JTL", false);
  Hide(*store_);
  Show(*store_);
  EXPECT_FALSE(Item(3).BuyButton->interactable);
  EXPECT_TRUE(Active(ItemPath(3) + "/OwnedMark"));
}

// Three goes at the bombs with cash for two, each a double press of the confirmation.
TEST_F(StorePanelTest, RepeatedPressesBuyOnlyWhatTheCashPaysFor) {
  const game::StoreItem& bombs = Item(0);
  data().SetCash(2 * bombs.NeedCash);
  // Cash and bombs bought after each go: the first leaves one price, the second leaves 0, the
  // third is refused and changes nothing.
  const int cash[] = {bombs.NeedCash, 0, 0};
  const int bought[] = {1, 2, 2};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    Buy(0);
    // On the third go the cash is 0, so no confirmation opens and there is nothing to press.
    if (Active("StorePanel/PopMenu")) {
      Confirm();
      // Called directly because the first press has closed the menu. After the first go the cash
      // still covers another purchase, so if this press bought again the cash would be 0 instead
      // of one price.
      store_->OnSureBuyClick();  // the second press of a double click
    }
    EXPECT_EQ(data().Cash(), cash[n]);
    EXPECT_EQ(data().ZhaDan(), 2 + bought[n] * bombs.GetNum);
    EXPECT_EQ(Text("TopPanel/txtCash"), std::to_string(cash[n]));
  }
  EXPECT_TRUE(Active("StorePanel/PopPurchase"));
  EXPECT_EQ(Text("StorePanel/NeedGold"), std::to_string(bombs.NeedCash));
}

TEST_F(StorePanelTest, TheConfirmationTestsTheCashAgain) {
  struct Case {
    const char* name;
    int position;
    // Added to the price and floored at 0: -1 leaves a shortfall of 1, and -2500 leaves no cash
    // for a price up to 2500.
    int cashAtConfirm;  // relative to the price
    bool buys;
  };
  const Case cases[] = {
      {"bombs, still the price", 0, 0, true},
      {"bombs, one short by now", 0, -1, false},
      {"bundle, nothing left", 2, -2500, false},
      {"weapon, one short by now", 3, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StockFor(c.position);
    const game::StoreItem& item = Item(c.position);
    Buy(c.position);
    ASSERT_TRUE(Active("StorePanel/PopMenu"));
    // The cash went elsewhere while the confirmation was up.
    const int cash = std::max(0, item.NeedCash + c.cashAtConfirm);
    data().SetCash(cash);
    Confirm();
    // The confirmation closes whether the purchase goes through or is refused.
    EXPECT_FALSE(Active("StorePanel/PopMenu"));
    EXPECT_EQ(Active("StorePanel/PopPurchase"), !c.buys);
    if (!c.buys) {
      // The shortfall is worked out from the cash at the confirmation, not from the cash that was
      // there when Buy was pressed.
      EXPECT_EQ(Text("StorePanel/NeedGold"), std::to_string(item.NeedCash - cash));
      EXPECT_EQ(data().Cash(), cash);
      EXPECT_EQ(data().ZhaDan(), 2);
      EXPECT_EQ(data().YiLiaoXiang(), 3);
      EXPECT_TRUE(data().GetWeaponLockState("JTL"));
      Click("StorePanel/PopPurchase/OnPopPurchaseClose");
    } else {
      EXPECT_EQ(data().Cash(), 0);
      // The one buying row is the bombs entry; a buying row for another entry would need its own
      // stock check here.
      EXPECT_EQ(data().ZhaDan(), 2 + item.GetNum);
    }
  }
}

TEST_F(StorePanelTest, ReopeningHidesTheSubPanels) {
  data().SetCash(0);
  Buy(0);
  ASSERT_TRUE(Active("StorePanel/PopPurchase"));
  // Hidden with the shortfall window still open, so the next showing has to close it.
  Hide(*store_);
  Show(*store_);
  EXPECT_FALSE(Active("StorePanel/PopPurchase"));
  EXPECT_FALSE(Active("StorePanel/PopMenu"));
}

TEST_F(StorePanelTest, ConfirmingWithNothingChosenBuysNothing) {
  data().SetCash(500);
  // No Buy came before, so no entry is chosen; 500 in cash shows that the call has money to spend
  // and still spends none.
  store_->OnSureBuyClick();
  EXPECT_EQ(data().Cash(), 500);
  EXPECT_EQ(data().ZhaDan(), 2);
}

// ---- ShopItem ----

class ShopItemTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    engine().RegisterScene("S", [this](engine::Scene& s) {
      auto& tile = s.CreateRoot("ShopItem");
      tile.AddComponent<engine::Button>();
      item_ = &tile.AddComponent<game::ShopItem>();
      // Set while the scene is built, before its first frame runs.
      item_->skuID = "com.ravelmoor.cash_pack";
      item_->price = 0.99f;
      tile.CreateChild("YongYou").SetActive(false);
      tile.CreateChild("WeiHu").SetActive(false);
    });
    engine().StartScene("S");
    platform_.Frames(1);
    // Drops the lines logged during start-up, so each test reads only what its own press logged.
    platform_.TakeLog(engine::LogLevel::Info);
  }
  void Press() { item_->Object().GetComponent<engine::Button>()->Press(); }
  game::ShopItem* item_ = nullptr;
};

TEST_F(ShopItemTest, OnlyAnInitedFreeUnownedTileRaisesThePurchase) {
  struct Case {
    const char* name;
    bool setState, isHave, weihu;
    bool raises;
  };
  const Case cases[] = {
      {"never inited", false, false, false, false},
      {"owned", true, true, false, false},
      {"under maintenance", true, false, true, false},
      {"available", true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int raised = 0;
    std::string sku;
    float price = 0;
    bool restore = false;
    // One tile serves all the rows, so the state left by the row before is cleared; otherwise the
    // result would depend on the order of the rows.
    item_->m_inited = false;
    // The handler refers to this row's local variables, so it must not be raised once the row has
    // ended.
    item_->BindEvent([&](const std::string& s, float p, bool r) {
      ++raised;
      sku = s;
      price = p;
      restore = r;
    });
    if (c.setState) item_->SetState(c.isHave, c.weihu);
    Press();
    auto log = platform_.TakeLog(engine::LogLevel::Info);
    if (c.raises) {
      EXPECT_EQ(raised, 1);
      EXPECT_EQ(sku, "com.ravelmoor.cash_pack");
      EXPECT_FLOAT_EQ(price, 0.99f);
      EXPECT_TRUE(restore);
      EXPECT_TRUE(log.empty());
    } else {
      EXPECT_EQ(raised, 0);
      // The same line is logged for all three refusals, including the owned tile and the one under
      // maintenance, whose state was set.
      EXPECT_EQ(log, std::vector<std::string>{"not click ,not inited:com.ravelmoor.cash_pack"});
    }
  }
}

TEST_F(ShopItemTest, StateShowsTheBadges) {
  item_->SetState(true, false);
  EXPECT_TRUE(item_->Object().Child("YongYou")->ActiveSelf());
  EXPECT_FALSE(item_->Object().Child("WeiHu")->ActiveSelf());
  // Each call must also hide the badge the other state showed, so the second call swaps both.
  item_->SetState(false, true);
  EXPECT_FALSE(item_->Object().Child("YongYou")->ActiveSelf());
  EXPECT_TRUE(item_->Object().Child("WeiHu")->ActiveSelf());
}

TEST_F(ShopItemTest, AnUnboundAvailableTileDoesNothing) {
  item_->SetState(false, false);
  // The tile is available but no handler was bound. The press must get past the state check, hence
  // the empty log, and then cope with having nobody to call.
  Press();
  EXPECT_TRUE(platform_.TakeLog(engine::LogLevel::Info).empty());
}

}  // namespace
