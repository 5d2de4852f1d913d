#include "game/menu/menu_panel_manager.h"

#include "engine/engine.h"
#include "game/economy/check_in_panel.h"
#include "game/menu/achievements_panel.h"
#include "game/menu/records_panel.h"
#include "game/economy/spin_panel.h"
#include "game/economy/store_panel.h"
#include "game/economy/top_panel.h"
#include "game/data/data_manager.h"
#include "game/menu/cover_panel.h"
#include "game/menu/exit_panel.h"
#include "game/menu/level_panel.h"
#include "game/menu/loading_panel.h"
#include "game/menu/main_panel.h"
#include "game/menu/reset_panel.h"
#include "game/menu/scene_panel.h"
#include "game/menu/set_panel.h"
#include "game/menu/weapon_panel.h"
#include "game/services/manager_analytics.h"
#include "game/services/manager_misc_opera.h"
#include "game/services/manager_sound.h"

namespace game {

void ShowPanel(engine::Component* panel) {
  if (panel) panel->Object().SetActive(true);
}

void HidePanel(engine::Component* panel) {
  if (panel) panel->Object().SetActive(false);
}

void MenuPanelManager::ResetProcessState() {
  PanelEnum = MultyPanelEnum::None;
  IsFirstEnterMenu = true;
  Instance = nullptr;
}

void MenuPanelManager::Created() {
  Instance = engine::Ref<MenuPanelManager>(this);
  ManagerAnalytics::Instance().LogEvent("LoadedMenuScene");
}

void MenuPanelManager::FirstFrame() {
  CloseAllPanel();
  // A level left from its pause screen comes back at normal speed.
  GetEngine().Time().timeScale = 1;
  if (IsFirstEnterMenu) {
    IsFirstEnterMenu = false;
    ShowPanel(CoverPanel.get());
    if (DataManager::Instance().CanQianDaoAndReward()) ShowPanel(CheckInPanel.get());
  } else {
    ShowPanel(LevelPanel.get());
    ShowPanel(TopPanel.get());
  }
  // Also while the armoury is hidden: the seeding belongs to the first run, not to a visit.
  if (auto* weapons = WeaponPanel.get()) weapons->InitFirstData();
  if (auto* sound = ManagerSound::Instance.get()) sound->PlayMenuBlackGroup(3);
}

void MenuPanelManager::Frame() {
  const engine::Input& input = GetEngine().GetInput();
  // The settings waiting for a key take it, whatever it is.
  if (game::SetPanel::TakesKeys(GetEngine())) return;
  // The reset key only asks; the confirmation erases.
  if (input.KeyDown(engine::Key::C)) ShowPanel(ResetPanel.get());
  if (input.KeyDown(engine::Key::Escape)) {
    if (auto* reset = ResetPanel.get(); reset && reset->Object().ActiveInHierarchy())
      reset->OnResetCloseClick();  // Back dismisses the question, nothing more
    else
      PanelReturnClick();
  }
}

void MenuPanelManager::CloseAllPanel() {
  HidePanel(CoverPanel.get());
  HidePanel(MainPanel.get());
  HidePanel(LevelPanel.get());
  HidePanel(LoadingPanel.get());
  HidePanel(WeaponPanel.get());
  HidePanel(CheckInPanel.get());
  HidePanel(StorePanel.get());
  HidePanel(SpinPanel.get());
  HidePanel(SetPanel.get());
  HidePanel(ExitPanel.get());
  HidePanel(TopPanel.get());
  HidePanel(ResetPanel.get());
  HidePanel(ScenePanel.get());
  HidePanel(AchievementsPanel.get());
  HidePanel(RecordsPanel.get());
}

void MenuPanelManager::PanelPlayClick() {
  PlayClick();
  CloseAllPanel();
  switch (PanelEnum) {
    case MultyPanelEnum::Cover:
    case MultyPanelEnum::CheckIn:  // the check-in lies over the cover: Play there is the cover's
      ShowPanel(TopPanel.get());
      ShowPanel(MainPanel.get());
      break;
    case MultyPanelEnum::Main:
      ShowPanel(TopPanel.get());
      ShowPanel(LevelPanel.get());
      break;
    case MultyPanelEnum::Level:
      ShowPanel(LoadingPanel.get());
      break;
    default:
      break;  // no forward target: the back key brings a panel back
  }
}

void MenuPanelManager::PanelReturnClick() {
  PlayClick();
  if (PanelEnum == MultyPanelEnum::Loading) {
    // The level is on its way: hiding the loading screen would stall it and leave no panel.
    return;
  }
  CloseAllPanel();
  switch (PanelEnum) {
    case MultyPanelEnum::Cover:
      ShowPanel(CoverPanel.get());
      ShowPanel(ExitPanel.get());
      break;
    case MultyPanelEnum::Level:
    case MultyPanelEnum::WeaponPage:
    case MultyPanelEnum::Store:
    case MultyPanelEnum::Purchase:
    case MultyPanelEnum::Spin:
    case MultyPanelEnum::Achievements:
    case MultyPanelEnum::Records:
      ShowPanel(MainPanel.get());
      ShowPanel(TopPanel.get());
      break;
    case MultyPanelEnum::Main:
    case MultyPanelEnum::Set:
    case MultyPanelEnum::CheckIn:
    case MultyPanelEnum::Exit:
    default:
      // None (nothing shown yet) lands on the cover too, so Back never leaves an empty menu.
      ShowPanel(CoverPanel.get());
      PanelEnum = MultyPanelEnum::Cover;
      break;
  }
}

void MenuPanelManager::OnExitClick() {
  PlayClick();
  GetEngine().Quit();
}

void MenuPanelManager::OnYinSiClick() {
  PlayClick();
  ManagerMiscOpera::Instance().OpenPrivacyPolicy();
}

void MenuPanelManager::OnRateClick() {
  PlayClick();
  ManagerMiscOpera::Instance().OpenGameDetails(false);
}

void MenuPanelManager::OnShareClick() { OnRateClick(); }

void MenuPanelManager::OnMoreGameClick() {
  PlayClick();
  ManagerMiscOpera::Instance().OpenGameDev(false);
}

void MenuPanelManager::OnLoginClick() { PlayClick(); }

}  // namespace game
