// The cover, the main hub, the exit confirmation, the loading screen, the share dialog and the
// reset confirmation.
#include <string>

#include "scenes/menu/menu_data.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/menu/menu_widgets.h"

namespace scenes::menu {

// The cover's buttons have two receivers: PLAY, QUIT and the link row call the manager, while
// check-in and settings call the cover component. The callbacks hold plain addresses of both, so
// neither may be destroyed while the buttons can still be pressed.
game::CoverPanel& BuildCoverPanel(engine::SceneObject& canvas, game::MenuPanelManager& manager) {
  auto& o = FullPanel(canvas, "CoverPanel", "");
  auto& cover = o.AddComponent<game::CoverPanel>();
  // The callbacks copy this pointer. They run long after the builder has returned, so capturing
  // the local variable itself by reference would leave them dangling.
  game::MenuPanelManager* m = &manager;

  Label(o, "GameTitle", {0, 170}, {900, 110}, kGameTitle, 84.f, kGold);
  Label(o, "Tagline", {0, 95}, {680, 40}, kCoverTagline, 26.f, kSoft);  // clear of the side buttons
  TextButton(o, "PanelPlayClick", {0, -20}, {320, 96}, "PLAY", kPlayFill, [m] { m->PanelPlayClick(); }, 40.f);

  TextButton(o, "OnQianDaoClick", {-500, 60}, {200, 64}, "CHECK-IN", kGoodButtonFill, [&cover] { cover.OnQianDaoClick(); });
  TextButton(o, "OnSetClick", {-500, -20}, {200, 64}, "SETTINGS", kButtonFill, [&cover] { cover.OnSetClick(); });
  TextButton(o, "PanelReturnClick", {-500, -100}, {200, 64}, "QUIT", kBackFill, [m] { m->PanelReturnClick(); });

  // Pairs a button with a manager method that takes no arguments, so that one loop can build the
  // whole row; a further link needs only another entry and room for it.
  struct Link {
    const char* name;
    const char* caption;
    void (game::MenuPanelManager::*handler)();
  };
  const Link links[] = {
      {"OnYinSiClick", "PRIVACY", &game::MenuPanelManager::OnYinSiClick},
      {"OnRateClick", "RATE US", &game::MenuPanelManager::OnRateClick},
      {"OnShareClick", "SHARE", &game::MenuPanelManager::OnShareClick},
      {"OnMoreGameClick", "MORE GAMES", &game::MenuPanelManager::OnMoreGameClick},
      {"OnLoginClick", "LOGIN", &game::MenuPanelManager::OnLoginClick},
  };
  // Five centres from -480 to 480 in steps of 240; buttons 200 wide leave gaps of 40 and keep the
  // row centred. A sixth link would need a new start and step.
  float x = -480.f;
  for (const Link& link : links) {
    // Copied out because the table is local to this function; a callback holding a reference to
    // the entry would outlive it.
    auto handler = link.handler;
    TextButton(o, link.name, {x, -280}, {200, 56}, link.caption, kLinkFill, [m, handler] { (m->*handler)(); }, 22.f);
    x += 240.f;
  }
  o.SetActive(false);
  return cover;
}

// PLAY goes to the manager, the six entries at the sides to the hub component. PanelPlayClick is
// also what PLAY on the cover and on the level list calls, and it gets no argument telling which
// screen was pressed.
game::MainPanel& BuildMainPanel(engine::SceneObject& canvas, game::MenuPanelManager& manager) {
  auto& o = FullPanel(canvas, "MainPanel", "HEADQUARTERS");
  auto& hub = o.AddComponent<game::MainPanel>();
  game::MenuPanelManager* m = &manager;
  BackButton(o);

  TextButton(o, "PanelPlayClick", {0, -10}, {320, 120}, "PLAY", kPlayFill, [m] { m->PanelPlayClick(); }, 44.f);

  struct Entry {
    const char* name;
    const char* caption;
    glm::vec2 at;
    glm::vec4 fill;
    void (game::MainPanel::*handler)();
  };
  // Two columns at -420 and 420 with rows 120 apart, so buttons 90 high leave 30 between them. The
  // columns' inner edges lie at -280 and 280, clear of PLAY, which reaches from -160 to 160.
  const Entry entries[] = {
      {"OnWeaponClick", "ARMOURY", {-420, 110}, kButtonFill, &game::MainPanel::OnWeaponClick},
      {"OnStoreClick", "STORE", {-420, -10}, kButtonFill, &game::MainPanel::OnStoreClick},
      {"OnSpinClick", "LUCKY SPIN", {-420, -130}, kButtonFill, &game::MainPanel::OnSpinClick},
      {"OnSetClick", "SETTINGS", {420, 110}, kButtonFill, &game::MainPanel::OnSetClick},
      {"OnPaiHangBangClick", "RANKING", {420, -10}, kLinkFill, &game::MainPanel::OnPaiHangBangClick},
      {"OnChengJIuClick", "ACHIEVEMENTS", {420, -130}, kLinkFill, &game::MainPanel::OnChengJIuClick},
  };
  for (const Entry& e : entries) {
    auto handler = e.handler;
    TextButton(o, e.name, e.at, {280, 90}, e.caption, e.fill, [&hub, handler] { (hub.*handler)(); }, 28.f);
  }
  o.SetActive(false);
  return hub;
}

// Overlay returns the dimmed layer and sets w to the window inside it. The component and the final
// SetActive go on the layer, the widgets into the window, so hiding the layer hides the whole
// dialog.
game::ExitPanel& BuildExitPanel(engine::SceneObject& canvas) {
  engine::SceneObject* w = nullptr;
  auto& o = Overlay(canvas, "ExitPanel", {560, 300}, w);
  auto& exit = o.AddComponent<game::ExitPanel>();
  Label(*w, "Question", {0, 70}, {520, 60}, kExitQuestion, 36.f, kGold);
  TextButton(*w, "OnYesClick", {-130, -70}, {200, 70}, "YES", kPlayFill, [&exit] { exit.OnYesClick(); }, 30.f);
  // No is the menu's Back, which goes from the confirmation to the cover.
  TextButton(*w, "PanelReturnClick", {130, -70}, {200, 70}, "NO", kBackFill,
             [] {
               // Looked up at the moment of the click, since this builder is not handed the
               // manager. If there is none, the press does nothing.
               if (auto* m = game::MenuPanelManager::Instance.get()) m->PanelReturnClick();
             },
             30.f);
  o.SetActive(false);
  return exit;
}

// This screen has no buttons, not even Back. The component receives the slider and the percentage
// label, the two parts that change during loading.
game::LoadingPanel& BuildLoadingPanel(engine::SceneObject& canvas) {
  auto& o = FullPanel(canvas, "LoadingPanel", "");
  auto& loading = o.AddComponent<game::LoadingPanel>();
  Label(o, "Caption", {0, 90}, {800, 70}, "LOADING", 52.f, kGold);
  auto& bar = Rect(o, "LoadingSlider", {0, -10}, {820, 40}, kCardFill);
  loading.LoadingSlider = &bar.AddComponent<engine::Slider>();
  // With a range of 0 to 1 a progress fraction can be set as it is: 0.25 fills a quarter.
  // Switching off interaction keeps the player from dragging the bar.
  loading.LoadingSlider->minValue = 0;
  loading.LoadingSlider->maxValue = 1;
  loading.LoadingSlider->interactable = false;
  loading.txtSlider = &Label(o, "txtSlider", {0, -80}, {300, 50}, "0%", 34.f);
  Label(o, "Tip", {0, -220}, {1000, 40}, "Tip: every kill pays cash, bigger monsters more, and it is yours even if you lose.",
        22.f, kSoft);
  o.SetActive(false);
  return loading;
}

game::SharePanel& BuildSharePanel(engine::SceneObject& canvas) {
  engine::SceneObject* w = nullptr;
  auto& o = Overlay(canvas, "SharePanel", {600, 300}, w);
  auto& share = o.AddComponent<game::SharePanel>();
  Label(*w, "Caption", {0, 70}, {560, 60}, kShareText, 30.f, kGold);
  TextButton(*w, "OnQuitClick", {-140, -70}, {220, 70}, "QUIT", kPlayFill, [&share] { share.OnQuitClick(); }, 28.f);
  TextButton(*w, "OnCancelClick", {140, -70}, {220, 70}, "CANCEL", kBackFill, [&share] { share.OnCancelClick(); },
             28.f);
  o.SetActive(false);
  return share;
}

// Both answers go to the panel's component, and only ERASE leads to OnSureResetClick. Its red fill
// is written here to set it apart from the orange that the confirming buttons of the exit and
// share dialogs use.
game::ResetPanel& BuildResetPanel(engine::SceneObject& canvas) {
  engine::SceneObject* w = nullptr;
  auto& o = Overlay(canvas, "ResetPanel", {640, 320}, w);
  auto& reset = o.AddComponent<game::ResetPanel>();
  Label(*w, "Question", {0, 95}, {600, 60}, kResetQuestion, 36.f, kGold);
  Label(*w, "Detail", {0, 20}, {600, 70}, kResetDetail, 22.f, kSoft);
  TextButton(*w, "OnSureResetClick", {-140, -90}, {220, 70}, "ERASE", {0.75f, 0.2f, 0.18f, 1.f},
             [&reset] { reset.OnSureResetClick(); }, 28.f);
  TextButton(*w, "OnResetCloseClick", {140, -90}, {220, 70}, "KEEP", kBackFill, [&reset] { reset.OnResetCloseClick(); },
             28.f);
  o.SetActive(false);
  return reset;
}

}  // namespace scenes::menu
