#pragma once
// The menu scene's entry point and panel switcher: decides what the menu opens on, runs the
// generic Play and Back navigation, watches the reset and back keys, and holds the link
// buttons. Panels reach one another through Instance (e.g. Instance->WeaponPanel->UpdatePanel()).
#include "engine/object.h"
#include "engine/ref.h"
#include "game/menu/multy_panel_enum.h"
#include "game/services/manager_sound.h"

namespace game {

class AchievementsPanel;
class CheckInPanel;
class CoverPanel;
class ExitPanel;
class LevelPanel;
class LoadingPanel;
class MainPanel;
class RecordsPanel;
class ResetPanel;
class ScenePanel;
class SetPanel;
class SpinPanel;
class StorePanel;
class TopPanel;
class WeaponPanel;

class MenuPanelManager : public engine::Component {
 public:
  // Process-wide: the panel shown last. Survives scene loads, so a menu that comes back from a
  // level still reads Loading until its first panel shows.
  static inline MultyPanelEnum PanelEnum = MultyPanelEnum::None;
  // The manager of the live menu scene.
  static inline engine::Ref<MenuPanelManager> Instance;

  // Back to the state of a fresh process (tests run many menus in one process).
  static void ResetProcessState();
  // True until the menu scene has opened once in this process.
  static bool FirstEnterPending() { return IsFirstEnterMenu; }

  // Set by the scene; the manager only shows and hides them.
  engine::Ref<game::AchievementsPanel> AchievementsPanel;
  engine::Ref<game::CheckInPanel> CheckInPanel;
  engine::Ref<game::CoverPanel> CoverPanel;
  engine::Ref<game::ExitPanel> ExitPanel;
  engine::Ref<game::LevelPanel> LevelPanel;
  engine::Ref<game::LoadingPanel> LoadingPanel;
  engine::Ref<game::MainPanel> MainPanel;
  engine::Ref<game::RecordsPanel> RecordsPanel;
  engine::Ref<game::ResetPanel> ResetPanel;  // the reset key's confirmation
  engine::Ref<game::ScenePanel> ScenePanel;  // the arena chooser, opened from the level list
  engine::Ref<game::SetPanel> SetPanel;
  engine::Ref<game::SpinPanel> SpinPanel;
  engine::Ref<game::StorePanel> StorePanel;
  engine::Ref<game::TopPanel> TopPanel;
  engine::Ref<game::WeaponPanel> WeaponPanel;

  void CloseAllPanel();
  void PanelPlayClick();    // forward
  void PanelReturnClick();  // back; also the back key
  void OnExitClick();
  void OnYinSiClick();
  void OnRateClick();
  void OnShareClick();
  void OnMoreGameClick();
  void OnLoginClick();
  void ShowPurchasePage() {}

  void Created() override;
  void FirstFrame() override;
  void Frame() override;

 private:
  static inline bool IsFirstEnterMenu = true;
};

// Shows or hides a panel component's object; a missing panel is skipped.
void ShowPanel(engine::Component* panel);
void HidePanel(engine::Component* panel);


}  // namespace game
