// The level list, the scene chooser, the armoury and the settings.
#include <string>
#include <vector>

#include "game/data/catalogue.h"
#include "game/menu/grid_layout.h"
#include "game/menu/level_item.h"
#include "game/menu/weapon_item_rotation.h"
#include "scenes/menu/menu_data.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/menu/menu_widgets.h"
#include "scenes/scenes.h"
#include "scenes/settings_panel.h"

namespace scenes::menu {
namespace {

// What every copied level button holds.
void BuildLevelItem(engine::SceneObject& o) {
  // The object comes in bare, so its rectangle is added by hand here where other builders use
  // Rect. The size repeats the grid's cellSize in BuildLevelPanel; change both together.
  auto& rect = o.AddComponent<engine::UIRect>();
  rect.sizeDelta = {150, 110};
  rect.color = kCardFill;
  // No click is bound at this point, as the function is given only the object and knows no panel.
  o.AddComponent<engine::Button>();
  auto& item = o.AddComponent<game::LevelItem>();
  item.imgSelect = &Picture(o, "imgSelect", {0, 0}, {150, 110}, "", kHighlight);
  item.txtLevelName = &Label(o, "txtLevelName", {0, 24}, {140, 44}, "Lv.", 30.f);
  auto& stars = Rect(o, "Stars", {0, -28}, {140, 36});
  // Centres at -40, 0 and 40. The start of -40 centres exactly three stars, so a different
  // kLevelStars needs a new start too.
  for (int k = 0; k < kLevelStars; ++k) {
    auto& star = Picture(stars, "Star-" + std::to_string(k), {-40.f + 40.f * static_cast<float>(k), 0}, {34, 34}, "star");
    star.Object().SetActive(false);
    item.StarList.push_back(&star);
  }
  item.imgLock = &Picture(o, "imgLock", {0, -26}, {44, 44}, "lock", {0.55f, 0.58f, 0.64f, 0.9f});
  item.imgSelect->Object().SetActive(false);
  item.imgLock->Object().SetActive(false);
}

// The level's navigation mesh gets going once the player looks at the levels, well before Play.
class PrepareMapOnShow : public engine::Component {
 public:
  // Sits on the level panel's own object, so showing that panel is the trigger and neither
  // LevelPanel nor the manager has to make the call.
  void Enabled() override { PrepareMap(); }
};

}  // namespace

// Sets up the frame of the list: the grid, a template for the level buttons, the page arrows and
// the arena button. The level buttons themselves are not created here; LevelPanel gets the
// template and the container for that. PLAY calls the manager, while the arrows and the arena
// button call the list.
game::LevelPanel& BuildLevelPanel(engine::SceneObject& canvas, game::MenuPanelManager& manager) {
  auto& o = FullPanel(canvas, "LevelPanel", "SELECT LEVEL");
  auto& list = o.AddComponent<game::LevelPanel>();
  o.AddComponent<PrepareMapOnShow>();
  game::MenuPanelManager* m = &manager;
  // The page size has to suit the grid below: ten levels in five columns make two rows, 2 x 110 +
  // 30 = 250 high and 5 x 150 + 4 x 24 = 846 wide, which fits the container of 900 by 270.
  list.SplitLevel = kLevelsPerPage;
  BackButton(o);

  auto& container = Rect(o, "Container", {0, 15}, {900, 270});
  auto& grid = container.AddComponent<game::GridLayout>();
  grid.columns = kLevelColumns;
  grid.cellSize = {150, 110};
  grid.spacing = {24, 30};
  list.Container = &container;

  // Holds just a build function, and BuildLevelItem gives each copy its own children and pointers.
  // It hangs on the panel and not in the container, so the grid does not count it as a cell, and
  // it stays inactive so that it never shows as a button.
  auto& tmpl = o.CreateChild("LevelItemTemplate");
  tmpl.templateBuild = BuildLevelItem;
  tmpl.SetActive(false);
  list.LevelItemTemplate = &tmpl;

  list.PrePage = &TextButton(o, "PrePage", {-540, 15}, {90, 140}, "<", kButtonFill, [&list] { list.OnPrePageClick(); }, 48.f)
                      .Object();
  list.NextPage = &TextButton(o, "NextPage", {540, 15}, {90, 140}, ">", kButtonFill, [&list] { list.OnNextPageClick(); }, 48.f)
                       .Object();
  TextButton(o, "PanelPlayClick", {0, -235}, {300, 84}, "PLAY", kPlayFill, [m] { m->PanelPlayClick(); }, 38.f);
  // The arena the levels are played in; a click opens the chooser.
  list.txtArena = TextButton(o, "OnArenaClick", {462, 235}, {300, 56}, "ARENA", kGoodButtonFill,
                             [&list] { list.OnArenaClick(); }, 22.f)
                      .Object()
                      .GetComponent<engine::TextLabel>();
  o.SetActive(false);
  return list;
}

// Makes one card per arena and leaves the choice to the ScenePanel, which is told of a click with
// the card's SceneItem. Back is a button of its own here, because it calls the chooser's
// OnBackClick and not the menu's Back that BackButton gives.
game::ScenePanel& BuildScenePanel(engine::SceneObject& canvas) {
  auto& o = FullPanel(canvas, "ScenePanel", "SELECT ARENA");
  auto& chooser = o.AddComponent<game::ScenePanel>();
  TextButton(o, "OnBackClick", {-560, 235}, {130, 56}, "BACK", kBackFill, [&chooser] { chooser.OnBackClick(); });
  Picture(o, "CashIcon", {380, 235}, {44, 44}, "coin");
  chooser.txtCash = &Label(o, "txtCash", {480, 235}, {150, 44}, "0", 30.f, kGold);
  chooser.txtCash->align = engine::TextLabel::Align::Left;

  const std::vector<game::ArenaData>& arenas = game::Catalogue::Current().arenas;
  // Centres the row for any number of arenas: three start at -370 x 2 / 2 = -370 and stand at
  // -370, 0 and 370, while a single one stands at 0. Cards 320 wide leave 50 between them.
  float x = -kSceneCardGap * static_cast<float>(arenas.size() - 1) / 2.f;
  for (const game::ArenaData& arena : arenas) {
    auto& card = Rect(o, "SceneItem-" + std::to_string(arena.sceneIndex), {x, 20}, {320, 300}, kCardFill);
    auto& item = card.AddComponent<game::SceneItem>();
    // The index comes from the catalogue entry, not from the card's place in the row, so arenas
    // can be reordered there without opening the wrong one.
    item.SceneIndex = arena.sceneIndex;
    item.Select = &Picture(card, "Select", {0, 0}, {320, 300}, "", kHighlight);
    item.Select->Object().SetActive(false);
    Picture(card, "Picture", {0, 30}, {280, 175}, arena.picture);
    Label(card, "SceneName", {0, -88}, {300, 40}, arena.name, 28.f, kGold);
    Picture(card, "StarIcon", {-22, -126}, {30, 30}, "star");
    item.txtStars = &Label(card, "txtStars", {22, -126}, {60, 34}, "0", 24.f);
    item.txtStars->align = engine::TextLabel::Align::Left;
    item.Lock = &Picture(card, "Lock", {0, 30}, {90, 90}, "lock", {0.8f, 0.82f, 0.88f, 0.95f});
    item.Lock->Object().SetActive(false);
    // The whole card is the button. Capturing item by reference refers to the component on this
    // card, not to the loop's local name, so each card reports itself after the loop has ended.
    card.AddComponent<engine::Button>().onClick.Add([&chooser, &item] { chooser.OnSceneClick(item); });
    x += kSceneCardGap;
  }

  chooser.Play = &TextButton(o, "Play", {0, -235}, {300, 84}, "PLAY", kPlayFill, [&chooser] { chooser.OnPlayClick(); }, 38.f);
  // Hidden separately from the panel, so that opening the chooser does not bring up PLAY by
  // itself; the chooser holds the pointer to show it.
  chooser.Play->Object().SetActive(false);
  TextButton(o, "OnSetClick", {-420, -235}, {220, 70}, "SETTINGS", kButtonFill, [&chooser] { chooser.OnSetClick(); });
  TextButton(o, "OnWeaponsClick", {420, -235}, {220, 70}, "WEAPONS", kButtonFill, [&chooser] { chooser.OnWeaponsClick(); });
  TextButton(o, "OnFreeCashClick", {235, 235}, {170, 50}, "FREE CASH", kGoodButtonFill,
             [&chooser] { chooser.OnFreeCashClick(); }, 20.f);
  o.SetActive(false);
  return chooser;
}

// Builds the weapon cards on the left, the details of the selected weapon on the right and the
// cash hint on top. The cards carry the catalogue's price and default flags, and the armoury gets
// pointers to the parts it switches.
game::WeaponPanel& BuildWeaponPanel(engine::SceneObject& canvas) {
  auto& o = FullPanel(canvas, "WeaponPanel", "ARMOURY");
  auto& armoury = o.AddComponent<game::WeaponPanel>();
  BackButton(o);

  // The items: one per weapon of the catalogue, named after the weapon, each with its class
  // and its numbers as bars against the catalogue's best.
  auto& items = Rect(o, "WeaponItems", {-300, 0}, {560, 410});
  const std::vector<game::WeaponData>& weapons = game::Catalogue::Current().weapons;
  // Worked out once over the whole catalogue, so that the bars of different cards can be compared.
  // A weapon with damage 30 against a top of 60 gets a share of 0.5. The shares are quotients, so
  // the tops must not be zero.
  const game::WeaponStatTops tops = game::StatTops(weapons);
  for (size_t i = 0; i < weapons.size(); ++i) {
    const game::WeaponData& w = weapons[i];
    // Fills the grid row by row: weapon 4 gets column 1 and row 1, so x = 0 and y = 102 - 205 =
    // -103. The 410 high area holds two rows, which is six weapons; a seventh would start a row
    // below it.
    const int col = static_cast<int>(i) % kWeaponColumns, row = static_cast<int>(i) / kWeaponColumns;
    auto& card = Rect(items, w.name, {-185.f + 185.f * static_cast<float>(col), 102.f - 205.f * static_cast<float>(row)},
                      {170, 200}, kCardFill);
    card.AddComponent<engine::Button>();  // bound by the armoury
    auto& item = card.AddComponent<game::WeaponItem>();
    item.UnLockPrice = w.price;
    item.defUnLocked = w.defUnLocked;
    item.defEquiped = w.defEquiped;
    item.FirstSelectWeapon = w.FirstSelectWeapon;
    item.Select = &Picture(card, "Select", {0, 0}, {170, 200}, "", kHighlight);
    // The badges sit in the top corners, clear of the weapon's picture.
    item.Weapon = &Picture(card, "Weapon", {0, 44}, {150, 56}, w.model);
    Label(card, "WeaponName", {0, 2}, {165, 26}, w.name, 20.f);
    Label(card, "WeaponClass", {0, -22}, {165, 18}, w.weaponClass, 15.f, kSoft);
    const game::WeaponStats stats = game::StatsOf(w);
    const struct {
      const char* name;
      const char* caption;
      float share;
    } bars[] = {{"Damage", "DAMAGE", stats.damage / tops.damage},
                {"FireRate", "RATE", stats.fireRate / tops.fireRate},
                {"Magazine", "MAGAZINE", stats.magazine / tops.magazine},
                {"ReloadTime", "RELOAD", stats.reloadTime / tops.reloadTime}};
    // Bars stand at -42, -58, -74 and -90, and the card ends at -100, so a fifth would need a
    // tighter step.
    float y = -42;
    for (const auto& b : bars) {
      Label(card, std::string(b.name) + "Caption", {-45, y}, {70, 14}, b.caption, 12.f, kSoft,
            engine::TextLabel::Align::Left);
      auto& bar = Rect(card, b.name, {38, y}, {86, 8}).AddComponent<engine::Slider>();
      bar.interactable = false;
      // Sets the bar without raising a change event, as nobody has moved it. The slider's range is
      // not set here, so the share relies on the default one.
      bar.SetValueWithoutNotify(b.share);
      y -= 16;
    }
    item.Lock = &Picture(card, "Lock", {70, 86}, {26, 26}, "lock");
    item.Equiped = &Picture(card, "Equiped", {-70, 86}, {26, 26}, "check", {0.4f, 0.9f, 0.5f, 1.f});
    // The highlight and both badges start hidden, so a card claims no state before the armoury has
    // set it.
    item.Select->Object().SetActive(false);
    item.Lock->Object().SetActive(false);
    item.Equiped->Object().SetActive(false);
  }

  // The details of the selected weapon.
  auto& display = Rect(o, "WeaponDisplay", {320, 70}, {540, 260}, kCardFill);
  armoury.WeapinShow = &Picture(display, "WeapinShow", {0, 0}, {460, 210}, "");
  // The rotation acts on this empty child and not on the picture, so the flat image stays upright
  // while the model's angles change.
  auto& model = display.CreateChild("WeaponModel");  // the turning model the picture stands for
  auto& turn = display.AddComponent<game::WeaponItemRotation>();
  turn.Target = &model;
  turn.RotationAng = kWeaponSpin;
  turn.DragMult = kWeaponDragMult;
  armoury.txtUnLockPrice = &Label(o, "txtUnLockPrice", {320, -95}, {300, 50}, "", 38.f, kGold);
  // Buy, equip and unequip share one spot and one size, so no more than one of them may be visible
  // at a time. They start hidden, with empty callbacks, and the armoury holds the pointers.
  armoury.BuyButton = &TextButton(o, "BuyButton", {320, -180}, {240, 70}, "BUY", kPlayFill, {}, 30.f);
  armoury.EquipButton = &TextButton(o, "EquipButton", {320, -180}, {240, 70}, "EQUIP", kGoodButtonFill, {}, 30.f);
  armoury.UnEquipButton = &TextButton(o, "UnEquipButton", {320, -180}, {240, 70}, "UNEQUIP", kBackFill, {}, 30.f);
  armoury.BuyButton->Object().SetActive(false);
  armoury.EquipButton->Object().SetActive(false);
  armoury.UnEquipButton->Object().SetActive(false);

  engine::SceneObject* w = nullptr;
  // Made under the panel and not under the canvas, so it covers the armoury and disappears with
  // it. It needs its own SetActive(false), or it would show as soon as the panel does.
  auto& sub = Overlay(o, "ToPurchaseSubPanel", {560, 300}, w);
  Label(*w, "Caption", {0, 80}, {520, 50}, "NEED MORE CASH?", 32.f, kGold);
  Label(*w, "Hint", {0, 20}, {520, 40}, "Free cash waits in the bar above.", 22.f, kSoft);
  TextButton(*w, "OnToPurchaseSubPanelSureClick", {-120, -80}, {200, 64}, "OK", kGoodButtonFill,
             [&armoury] { armoury.OnToPurchaseSubPanelSureClick(); });
  TextButton(*w, "OnToPurchaseSubPanelCloseClick", {120, -80}, {200, 64}, "CLOSE", kBackFill,
             [&armoury] { armoury.OnToPurchaseSubPanelCloseClick(); });
  sub.SetActive(false);
  armoury.ToPurchaseSubPanel = &sub;

  o.SetActive(false);
  return armoury;
}

// Adds only the frame and Back. The controls and the SetPanel component come from
// BuildSettingsContent, which is why no component is added here.
game::SetPanel& BuildSetPanel(engine::SceneObject& canvas) {
  auto& o = FullPanel(canvas, "SetPanel", "SETTINGS");
  BackButton(o);
  auto& settings = BuildSettingsContent(o);
  o.SetActive(false);
  return settings;
}

}  // namespace scenes::menu
