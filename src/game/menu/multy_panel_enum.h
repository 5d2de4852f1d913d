#pragma once
// Panel identifiers. Their names go out as text in analytics events, spelled exactly so.
#include <cstdint>

namespace game {

enum class MultyPanelEnum : int32_t {
  None = 0,
  Cover = 1,
  Main = 2,
  Level = 3,
  Set = 4,
  WeaponPage = 5,
  Store = 6,
  Purchase = 7,
  Spin = 8,
  CheckIn = 9,
  Exit = 10,
  Loading = 11,
  Win = 12,
  Lose = 13,
  Pause = 14,
  Achievements = 15,  // the hub's ACHIEVEMENTS
  Records = 16,       // the hub's RANKING: the player's own records
};

const char* PanelName(MultyPanelEnum p);

// Logs "OpenPanel" with "Name" = the panel's name and "Time" = the event time.
void LogOpenPanel(MultyPanelEnum p);
// A menu panel that shows: records it as the one on show (MenuPanelManager::PanelEnum, which
// Play and Back read) and logs "OpenPanel" for it.
void MarkPanelShown(MultyPanelEnum p);

}  // namespace game
