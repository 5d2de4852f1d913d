/*
 * Turns panel identifiers into analytics text and records which menu panel is on show.
 */
#include "game/menu/multy_panel_enum.h"

#include "game/menu/menu_panel_manager.h"
#include "game/services/manager_analytics.h"

namespace game {

const char* PanelName(MultyPanelEnum p) {
  // There is no default case, so a compiler that checks enum switches can point out a new
  // enumerator without a name.
  switch (p) {
    case MultyPanelEnum::None: return "None";
    case MultyPanelEnum::Cover: return "Cover";
    case MultyPanelEnum::Main: return "Main";
    case MultyPanelEnum::Level: return "Level";
    case MultyPanelEnum::Set: return "Set";
    case MultyPanelEnum::WeaponPage: return "WeaponPage";
    case MultyPanelEnum::Store: return "Store";
    case MultyPanelEnum::Purchase: return "Purchase";
    case MultyPanelEnum::Spin: return "Spin";
    case MultyPanelEnum::CheckIn: return "CheckIn";
    case MultyPanelEnum::Exit: return "Exit";
    case MultyPanelEnum::Loading: return "Loading";
    case MultyPanelEnum::Win: return "Win";
    case MultyPanelEnum::Lose: return "Lose";
    case MultyPanelEnum::Pause: return "Pause";
    case MultyPanelEnum::Achievements: return "Achievements";
    case MultyPanelEnum::Records: return "Records";
  }
  // Reached by a value outside the enumerators, which is then reported like None.
  return "None";
}

// LogOpenPanel alone leaves PanelEnum untouched, which suits a panel outside the menu's
// navigation, such as SetPanel over a level.
void MarkPanelShown(MultyPanelEnum p) {
  MenuPanelManager::PanelEnum = p;
  LogOpenPanel(p);
}

void LogOpenPanel(MultyPanelEnum p) {
  ManagerAnalytics::Instance().LogEvent(
      "OpenPanel", engine::EventParams{{"Name", std::string(PanelName(p))}, {"Time", ManagerAnalytics::EventTime()}});
}

}  // namespace game
