#include "engine/ui.h"
#include "game/menu/crop_picture.h"
#include "game/menu/menu_panel_manager.h"
#include "scenes/menu/menu_panels.h"
#include "scenes/menu/menu_widgets.h"
#include "scenes/menu_economy.h"
#include "scenes/scenes.h"
#include "scenes/services_objects.h"

namespace scenes {

void BuildMenu(engine::Scene& s) {
  AddServiceObjects(s);

  auto& manager = s.CreateRoot("MenuPanelManager").AddComponent<game::MenuPanelManager>();

  auto& canvas = s.CreateRoot("MenuCanvas");
  auto& rect = canvas.AddComponent<engine::UIRect>();
  rect.sizeDelta = menu::kCanvas;
  rect.color = menu::kBackdrop;

  // Build order is draw order: full screens first, then the cash bar over them, then the
  // screens that open over the cover.
  manager.CoverPanel = &menu::BuildCoverPanel(canvas, manager);
  manager.MainPanel = &menu::BuildMainPanel(canvas, manager);
  manager.LevelPanel = &menu::BuildLevelPanel(canvas, manager);
  manager.WeaponPanel = &menu::BuildWeaponPanel(canvas);
  manager.StorePanel = &BuildStorePanel(canvas);
  manager.SpinPanel = &BuildSpinPanel(canvas);
  manager.SetPanel = &menu::BuildSetPanel(canvas);
  manager.AchievementsPanel = &menu::BuildAchievementsPanel(canvas);
  manager.RecordsPanel = &menu::BuildRecordsPanel(canvas);
  manager.LoadingPanel = &menu::BuildLoadingPanel(canvas);
  manager.TopPanel = &BuildTopPanel(canvas);
  manager.CheckInPanel = &BuildCheckInPanel(canvas);
  manager.ExitPanel = &menu::BuildExitPanel(canvas);
  // Screens no menu button opens; they come last so that the cash bar's names are found first.
  manager.ScenePanel = &menu::BuildScenePanel(canvas);
  menu::BuildSharePanel(canvas);
  // The reset key's question goes over whatever shows.
  manager.ResetPanel = &menu::BuildResetPanel(canvas);

  // Space saves a 512x512 cut-out picture of the armoury's weapon from this camera.
  s.CreateRoot("CropPicture").AddComponent<game::CropPicture>();
}

}  // namespace scenes
