/*
 * Builds the cash bar, the store, the lucky spin and the daily check-in as hidden objects under
 * the menu's canvas. Small helpers first turn rewards into picture names and captions; the
 * builders then lay out the widgets, store pointers to the changeable ones in the game components
 * and route clicks back to those components. Goods are read from the catalogue and prizes from the
 * tables of the panel classes, so a change there reaches the screens when they are next built.
 * Callbacks refer to components by address, so a panel and its buttons have to be destroyed
 * together.
 */
#include "scenes/menu_economy.h"

#include <array>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui.h"
#include "game/data/catalogue.h"
#include "game/economy/store_item.h"
#include "game/menu/menu_panel_manager.h"
#include "scenes/menu/menu_widgets.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

// ---- What the screens give. The goods are the catalogue's; the prizes and their amounts are
// the panels' (SpinPanel::kPrizes, CheckInPanel::kDays): the scene gives each its picture and
// writes its label. A weapon's picture is its model's, from the catalogue.

constexpr std::array<std::string_view, game::SpinPanel::kPrizes.size()> kSpinIcons{
    "coin_500", "item_bomb", "coin_300", "", "coin_500", "item_medkit", "coin_300", "item_medkit"};
// Matched to kDays by index, so reordering the days means reordering these. The length is taken
// from kDays: too many names fail to compile, while too few compile and leave the remaining days
// without a picture.
constexpr std::array<std::string_view, game::CheckInPanel::kDays.size()> kCheckInIcons{
    "coin_250", "coin_300", "item_bomb", "coin_500", "item_medkit", "coin_1000", "coin_4000"};

// A weapon is looked up by name and shown with its model's picture. Every other reward, and a
// weapon without a name or not in the catalogue, gets the picture passed in as otherwise.
std::string RewardIcon(const game::Reward& r, std::string_view otherwise) {
  if (r.kind == game::Reward::Kind::Weapon && r.weapon)
    if (const game::WeaponData* w = game::Catalogue::Current().FindWeapon(r.weapon)) return w->model;
  return std::string(otherwise);
}

// "x5", "x8 EACH" (goods of several rewards), "WEAPON".
std::string GoodsAmountText(const game::StoreGoods& g) {
  // The first reward speaks for the whole goods. Two rewards of 8 read "x8 EACH", and the second
  // amount is never looked at, so bundles are expected to hold equal amounts. A weapon in first
  // place reads "WEAPON" whatever follows it.
  if (g.rewards.empty()) return "";
  if (g.rewards[0].kind == game::Reward::Kind::Weapon) return "WEAPON";
  return "x" + std::to_string(g.rewards[0].amount) + (g.rewards.size() > 1 ? " EACH" : "");
}

std::string Upper(std::string s) {
  // The cast to unsigned char matters: toupper is undefined for negative values, which a plain
  // char can hold for bytes outside ASCII.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "+500 CASH", "BOMB x5", "MEDKIT x3", the weapon's name.
std::string SpinPrizeText(const game::Reward& r) {
  const std::string n = std::to_string(r.amount);
  switch (r.kind) {
    case game::Reward::Kind::Cash: return "+" + n + " CASH";
    case game::Reward::Kind::Bombs: return "BOMB x" + n;
    case game::Reward::Kind::Medkits: return "MEDKIT x" + n;
    // A weapon is named without an amount. The null check is needed because a string cannot be
    // built from a null pointer.
    case game::Reward::Kind::Weapon: return Upper(r.weapon ? r.weapon : "");
  }
  return n;
}

// "250 CASH", "5 BOMBS", "6 MEDKITS": the whole day.
std::string CheckInDayText(const game::CheckInPanel::Day& d) {
  // A day can hand out its reward several times, so the label shows the product: 50 cash given 5
  // times reads "250 CASH".
  const std::string n = std::to_string(d.reward.amount * d.times);
  switch (d.reward.kind) {
    case game::Reward::Kind::Cash: return n + " CASH";
    case game::Reward::Kind::Bombs: return n + " BOMBS";
    case game::Reward::Kind::Medkits: return n + " MEDKITS";
    case game::Reward::Kind::Weapon: return Upper(d.reward.weapon ? d.reward.weapon : "");
  }
  return n;
}

// Joins the bonuses with commas, putting the separator before each one except the first: 100, 200
// and 300 would read "100, 200, 300".
std::string StarBonusesText() {
  std::string out;
  for (int bonus : game::SpinPanel::kStarBonuses) out += (out.empty() ? "" : ", ") + std::to_string(bonus);
  return out;
}

// ---- Look ----

constexpr glm::vec4 kBarFill{0.05f, 0.06f, 0.09f, 0.95f};

using menu::BackButton;
using menu::FullPanel;

// A dimmed layer over the whole panel with a centred window; starts hidden.
engine::SceneObject& Popup(engine::SceneObject& panel, const std::string& name, glm::vec2 windowSize,
                           engine::SceneObject*& window) {
  auto& o = menu::Overlay(panel, name, windowSize, window);
  // A popup is a child of its panel and would appear along with it, so it is switched off on its
  // own as well.
  o.SetActive(false);
  return o;
}

}  // namespace

// ---- Cash bar ----

game::TopPanel& BuildTopPanel(engine::SceneObject& canvas) {
  // A strip of its own on the canvas, apart from the panels, so it can stay up while they change.
  // The hints in the store, the spin and the armoury that speak of the bar above mean this one.
  auto& bar = Rect(canvas, "TopPanel", {0, 320}, {1280, 80}, kBarFill);
  auto& top = bar.AddComponent<game::TopPanel>();

  Picture(bar, "CashIcon", {-40, 0}, {48, 48}, "coin");
  // Aligned left so that the number grows away from the coin: the label starts at 94 - 100 = -6,
  // and the icon ends at -40 + 24 = -16.
  top.txtCash = &Label(bar, "txtCash", {94, 0}, {200, 50}, "0", 30.f, kGold, engine::TextLabel::Align::Left);

  // The 6000 is plain text here and is not read from TopPanel, so it has to be kept in step with
  // what OnFreeCoinClick pays.
  auto& free = TextButton(bar, "OnFreeCoinClick", {500, 0}, {230, 58}, "FREE +6000", kGoodButtonFill,
                          [&top] { top.OnFreeCoinClick(); });
  // Child of the button, so a press on the lock still reaches the button.
  top.LockImg = &Picture(free.Object(), "LockImg", {0, 0}, {230, 58}, "lock", {0.1f, 0.1f, 0.12f, 0.55f});

  bar.SetActive(false);
  return top;
}

// ---- Store ----

game::StorePanel& BuildStorePanel(engine::SceneObject& canvas) {
  auto& o = FullPanel(canvas, "StorePanel", "STORE");
  auto& store = o.AddComponent<game::StorePanel>();
  BackButton(o);

  const std::vector<game::StoreGoods>& goods = game::Catalogue::Current().store;
  for (size_t i = 0; i < goods.size(); ++i) {
    const game::StoreGoods& g = goods[i];
    // Four cards stand at -450, -150, 150 and 450 with gaps of 30. A fifth would be centred at
    // 750, beyond the 640 that half the cash bar's width reaches, so more goods need another
    // layout.
    const float x = -450.f + 300.f * static_cast<float>(i);
    auto& card = Rect(o, "StoreItem-" + std::to_string(i), {x, 10}, {270, 330}, kCardFill);
    auto& item = card.AddComponent<game::StoreItem>();
    item.Title = g.title;
    item.Detail = g.detail;
    // Shows only the first reward's amount, or 0 for goods without rewards; the full list goes
    // into Rewards below.
    item.GetNum = g.rewards.empty() ? 0 : g.rewards[0].amount;
    item.NeedCash = g.price;
    item.Rewards = g.rewards;
    Label(card, "TitleText", {0, 130}, {250, 40}, g.title, 28.f, kGold);
    item.Icon = &Picture(card, "Icon", {0, 35}, {130, 130}, g.icon);
    Label(card, "Amount", {0, -55}, {250, 30}, GoodsAmountText(g), 22.f, kSoft);
    Picture(card, "PriceIcon", {-45, -92}, {30, 30}, "coin");
    // Left empty here. The price is passed on as NeedCash, and the label is handed over for the
    // text.
    item.PriceShow = &Label(card, "PriceShow", {35, -92}, {120, 34}, "", 26.f, kGold, engine::TextLabel::Align::Left);
    item.BuyButton = &TextButton(card, "BuyButton", {0, -135}, {200, 50}, "BUY", kButtonFill);  // bound by the store
    // Asks the item and not the catalogue entry, so this has to come after the item's fields are
    // filled. Goods that are no weapon get no mark, and OwnedMark is not assigned for them.
    if (game::SoldWeapon(item)) {
      // Over the button, so that an owned weapon reads as owned rather than for sale.
      auto& owned = Rect(item.BuyButton->Object(), "OwnedMark", {0, 0}, {200, 50}, kBackFill);
      owned.AddComponent<engine::TextLabel>().text = "OWNED";
      owned.SetActive(false);
      item.OwnedMark = &owned;
    }
    // Kept in catalogue order, so the position in this list matches the index in the card's name.
    store.StoreItemList.push_back(&item);
  }

  Label(o, "ZhaDanCaption", {-240, -230}, {180, 40}, "BOMBS:", 26.f, kSoft);
  store.ZhaDanInfo = &Label(o, "ZhaDanInfo", {-100, -230}, {100, 40}, "0", 26.f);
  Label(o, "YiLiaoXiangCaption", {120, -230}, {180, 40}, "MEDKITS:", 26.f, kSoft);
  store.YiLiaoXiangInfo = &Label(o, "YiLiaoXiangInfo", {260, -230}, {100, 40}, "0", 26.f);

  engine::SceneObject* w = nullptr;
  // The same w serves both popups of the store, and each Popup call points it at a new window. The
  // widgets of one popup must therefore be added before the next one is made.
  store.PopMenu = &Popup(o, "PopMenu", {600, 400}, w);
  Label(*w, "Caption", {0, 160}, {560, 44}, "CONFIRM PURCHASE", 32.f, kGold);
  // Title, quantity and detail start empty because one popup serves all the goods; the store fills
  // them for the item at hand.
  store.BuySubPanelTitle = &Label(*w, "BuySubPanelTitle", {0, 95}, {560, 44}, "", 30.f);
  Label(*w, "NumCaption", {-60, 40}, {200, 36}, "QUANTITY:", 24.f, kSoft);
  store.BuySubPanelNum = &Label(*w, "BuySubPanelNum", {100, 40}, {120, 36}, "", 26.f);
  store.BuySubPanelDetail = &Label(*w, "BuySubPanelDetail", {0, -30}, {540, 80}, "", 22.f, kSoft);
  TextButton(*w, "OnSureBuyClick", {-120, -140}, {200, 60}, "BUY", kGoodButtonFill,
             [&store] { store.OnSureBuyClick(); });
  TextButton(*w, "OnPopMenuClose", {120, -140}, {200, 60}, "CLOSE", kBackFill, [&store] { store.OnPopMenuClose(); });

  // From here on w is the second window. NeedGold holds the number between the two fixed parts of
  // the sentence, "YOU NEED" and "more cash".
  store.PopPurchase = &Popup(o, "PopPurchase", {560, 320}, w);
  Label(*w, "Caption", {0, 110}, {520, 44}, "NOT ENOUGH CASH", 32.f, kGold);
  Label(*w, "NeedCaption", {-70, 30}, {220, 40}, "YOU NEED", 26.f, kSoft);
  store.NeedGold = &Label(*w, "NeedGold", {80, 30}, {140, 40}, "", 30.f, kGold);
  Label(*w, "Hint", {0, -25}, {520, 36}, "more cash. Free cash waits in the bar above.", 20.f, kSoft);
  TextButton(*w, "OnPopPurchaseClose", {0, -105}, {200, 60}, "OK", kBackFill, [&store] { store.OnPopPurchaseClose(); });

  o.SetActive(false);
  return store;
}

// ---- Lucky spin ----

game::SpinPanel& BuildSpinPanel(engine::SceneObject& canvas) {
  auto& o = FullPanel(canvas, "SpinPanel", "LUCKY SPIN");
  auto& spin = o.AddComponent<game::SpinPanel>();
  BackButton(o);

  // The button in the middle and the pointer are both placed from this point, so moving the wheel
  // takes them along.
  const glm::vec2 wheelAt{-220, -70};  // the pointer on top stays clear of the title
  constexpr float kWheel = 460.f;
  auto& pan = Rect(o, "Pan", wheelAt, {kWheel, kWheel}, {0.2f, 0.24f, 0.34f, 1.f});
  pan.GetComponent<engine::UIRect>()->round = true;
  // The segments are children of this object, so turning it carries them round together.
  spin.Pan = &pan;
  constexpr float kRadius = 172.f;
  for (size_t i = 0; i < game::SpinPanel::kPrizes.size(); ++i) {
    // Segment i sits 45 i degrees anticlockwise from the top, so turning the wheel by -45 i
    // brings it under the pointer.
    const float deg = 45.f * static_cast<float>(i);
    // The sine and cosine take radians. Segment 2 stands at 90 degrees, so its centre is at (-172,
    // 0), the left side of the wheel. Steps of 45 degrees close the circle after eight segments; a
    // ninth would land on the first.
    const float rad = deg * 3.14159265f / 180.f;
    auto& seg = Rect(pan, "SpinItem-" + std::to_string(i), {-kRadius * std::sin(rad), kRadius * std::cos(rad)},
                     {100, 90}, i % 2 ? glm::vec4{0.28f, 0.22f, 0.42f, 1.f} : glm::vec4{0.18f, 0.36f, 0.48f, 1.f});
    // Tilts the segment by its own angle so that its upper edge faces outwards; the icon sits
    // towards the rim and the text towards the middle, and both are upright when the segment is at
    // the top.
    seg.local.euler.z = deg;
    auto& item = seg.AddComponent<game::SpinItem>();
    // Narrow enough that neighbouring segments do not meet, even at their inner corners.
    item.Icon = &Picture(seg, "Icon", {0, 16}, {48, 48}, RewardIcon(game::SpinPanel::kPrizes[i], kSpinIcons[i]));
    item.Info = &Label(seg, "Info", {0, -26}, {92, 26}, SpinPrizeText(game::SpinPanel::kPrizes[i]), 15.f);
    // Added in prize order, so entry i of this list belongs to kPrizes[i]. Highlighting or
    // stopping at a prize by its index depends on that.
    spin.SpinItemList.push_back(&item);
  }
  // Half the wheel plus half the pointer's own height puts its lower edge exactly on the rim: -70
  // + 230 + 21 = 181, and 181 - 21 = 160. It belongs to the panel, so it stays still while the
  // wheel turns.
  Picture(o, "Pointer", {wheelAt.x, wheelAt.y + kWheel / 2.f + 21.f}, {40, 42}, "pointer", {0.95f, 0.3f, 0.25f, 1.f});
  // Lies over the hub of the wheel but is a child of the panel, so it does not turn with it. The
  // price on it comes from kSpinCost, as do the two hints, so the texts cannot disagree.
  auto& start = TextButton(o, "OnStartChouJiangClick", wheelAt, {130, 130}, "SPIN\n" + std::to_string(game::SpinPanel::kSpinCost), {0.85f, 0.3f, 0.2f, 1.f},
                           [&spin] { spin.OnStartChouJiangClick(); });
  start.Object().GetComponent<engine::UIRect>()->round = true;

  auto& stars = Rect(o, "StarList", {330, 100}, {420, 120}, kCardFill);
  // Three stars at -120, 0 and 120, hidden at first and handed over in order from left to right.
  for (int k = 0; k < 3; ++k) {
    const float x = -120.f + 120.f * static_cast<float>(k);
    auto& star = Picture(stars, "Star-" + std::to_string(k), {x, 0}, {90, 90}, "star", kGold);
    star.Object().SetActive(false);
    spin.StarList.push_back(&star);
  }
  Label(o, "StarCaption", {330, 184}, {420, 40}, "DAILY STARS", 28.f, kGold);
  Label(o, "StarRewardCaption", {250, 15}, {200, 40}, "LAST BONUS:", 24.f, kSoft);
  spin.StarRewardInfo = &Label(o, "StarRewardInfo", {430, 15}, {140, 40}, "0", 28.f, kGold);
  // The amounts come from kStarBonuses, but the word "Three" is fixed text and has to change if
  // the number of bonuses does.
  Label(o, "StarHint", {330, -30}, {460, 36}, "Three bonuses a day: " + StarBonusesText(), 20.f, kSoft);
  TextButton(o, "RewardStar", {330, -100}, {260, 64}, "COLLECT STAR", kGoodButtonFill,
             [&spin] { spin.OnRewardStarClick(); });
  Label(o, "CostHint", {330, -190}, {460, 36}, "Each spin costs " + std::to_string(game::SpinPanel::kSpinCost) + " cash.", 22.f, kSoft);

  engine::SceneObject* w = nullptr;
  // As in the store, one w is reused for both popups, so the reward widgets are added before the
  // second call replaces it.
  spin.PopRewardSubPanel = &Popup(o, "PopRewardSubPanel", {480, 360}, w);
  Label(*w, "Caption", {0, 130}, {440, 44}, "REWARD", 34.f, kGold);
  // One picture and one text serve every prize; the image set here is only the starting one.
  spin.rewardSprite = &Picture(*w, "rewardSprite", {0, 35}, {120, 120}, "reward");
  spin.rewardText = &Label(*w, "rewardText", {0, -60}, {440, 50}, "", 28.f);
  TextButton(*w, "OnRewardSubPanelClose", {0, -135}, {200, 60}, "OK", kGoodButtonFill,
             [&spin] { spin.OnRewardSubPanelClose(); });

  spin.PopBuyGoldSubPanel = &Popup(o, "PopBuyGoldSubPanel", {560, 300}, w);
  Label(*w, "Caption", {0, 95}, {520, 44}, "NOT ENOUGH CASH", 32.f, kGold);
  Label(*w, "Hint", {0, 15}, {520, 60}, "A spin costs " + std::to_string(game::SpinPanel::kSpinCost) + " cash.\nFree cash waits in the bar above.", 22.f, kSoft);
  TextButton(*w, "OnBuySubPanelClose", {0, -95}, {200, 60}, "OK", kBackFill, [&spin] { spin.OnBuySubPanelClose(); });

  o.SetActive(false);
  return spin;
}

// ---- Daily check-in ----

game::CheckInPanel& BuildCheckInPanel(engine::SceneObject& canvas) {
  auto& o = FullPanel(canvas, "CheckInPanel", "DAILY CHECK-IN");
  auto& panel = o.AddComponent<game::CheckInPanel>();
  BackButton(o);
  Label(o, "Hint", {0, 185}, {900, 36}, "Come back every day: a new reward a day after the last one.", 22.f, kSoft);

  // The entries must be the first children of this list, in day order: the day is read from there.
  auto& list = Rect(o, "CheckInList", {0, 20}, {1200, 260});
  // Seven cards from -492 to 492 in steps of 164, each 152 wide with gaps of 12. The outer edges
  // at 568 stay within the list's half width of 600.
  for (size_t k = 0; k < game::CheckInPanel::kDays.size(); ++k) {
    const float x = -492.f + 164.f * static_cast<float>(k);
    auto& card = Rect(list, "CheckInItem-" + std::to_string(k), {x, 0}, {152, 250},
                      k == 6 ? glm::vec4{0.3f, 0.24f, 0.12f, 0.95f} : kCardFill);
    auto& item = card.AddComponent<game::CheckInItem>();
    Label(card, "DayText", {0, 100}, {140, 34}, "DAY " + std::to_string(k + 1), 24.f, kGold);
    // Day k takes its reward and its spare picture by the same index; a weapon would bring its own
    // picture through RewardIcon.
    item.Icon = &Picture(card, "Icon", {0, 35}, {84, 84}, RewardIcon(game::CheckInPanel::kDays[k].reward, kCheckInIcons[k]));
    item.Info = &Label(card, "Info", {0, -30}, {146, 34}, CheckInDayText(game::CheckInPanel::kDays[k]), 20.f);
    auto& claim = TextButton(card, "QianDaoButton", {0, -90}, {130, 50}, "CLAIM", kGoodButtonFill);
    item.QianDaoButton = &claim;  // bound by the entry
    // The check mark and CLAIM share one spot, so only one of them should be visible at a time.
    // Both start hidden, and the entry keeps pointers to them for showing the right one.
    auto& ok = Picture(card, "RewardOK", {0, -90}, {60, 50}, "check", {0.4f, 0.9f, 0.5f, 1.f});
    item.RewardOK = &ok.Object();
    claim.Object().SetActive(false);
    ok.Object().SetActive(false);
    panel.CheckInItemList.push_back(&item);
  }

  // Attached to the panel and not to the list, so it never counts among the day entries. It stays
  // hidden until there is a reward to announce, and its picture and text start empty.
  auto& tip = Rect(o, "RewardTip", {0, -200}, {380, 110}, kWindowFill);
  tip.AddComponent<engine::Image>().color = kWindowFill;
  panel.RewardTip = &tip;
  panel.rewardSprite = &Picture(tip, "rewardSprite", {-130, 0}, {80, 80}, "");
  panel.rewardText = &Label(tip, "rewardText", {50, 0}, {260, 90}, "", 26.f, kGold);
  tip.SetActive(false);

  o.SetActive(false);
  return panel;
}

}  // namespace scenes
