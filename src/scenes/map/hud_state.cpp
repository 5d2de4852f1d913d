#include <initializer_list>
#include <string>

#include "engine/ui.h"
#include "game/level/level_info_panel.h"
#include "game/level/mission_state_panel.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "scenes/map/hud_look.h"
#include "scenes/map/hud_panels.h"
#include "scenes/widgets.h"

namespace scenes::hud {
namespace {
constexpr glm::vec4 kBarBack{0.05f, 0.05f, 0.07f, 0.85f};
constexpr glm::vec4 kHealth{0.30f, 0.80f, 0.35f, 1.0f};
constexpr const char* kMonsterKind = "Walker";
}  // namespace

game::MissionStatePanel& BuildMissionStatePanel(engine::SceneObject& rootObj, kit::PlayerController& player,
                                                kit::WeaponSet& weapons, const ViewMarks& marks) {
  // Status bar, top left. Shown by the root when it starts.
  engine::SceneObject& stateObj = Rect(rootObj, "MissionStatePanel", {0, 0}, kCanvas);
  auto& state = stateObj.AddComponent<game::MissionStatePanel>();
  Rect(stateObj, "StatsBack", {-525, 282}, {210, 136}, kHudBack);
  // A caption, and its value right-aligned in a box `gap` to the right of the caption's centre.
  struct Stat {
    const char* caption;
    const char* field;
    glm::vec2 at;
    float gap;
    engine::TextLabel* game::MissionStatePanel::*member;
    const char* text;
  };
  auto addStats = [&](std::initializer_list<Stat> list, glm::vec2 valueSize) {
    for (const Stat& st : list) {
      Label(stateObj, std::string(st.field) + "Caption", st.at, {100, 36}, st.caption, 20, kHudSoft, Align::Left);
      state.*(st.member) = &Label(stateObj, st.field, st.at + glm::vec2(st.gap, 0), valueSize, st.text, 24, kHudGold,
                                  Align::Right);
    }
  };
  addStats({{"Cash", "CoinsText", {-575, 326}, 95, &game::MissionStatePanel::CoinsText, "0"},
            {"Kills", "KillText", {-575, 284}, 95, &game::MissionStatePanel::KillText, "0 / 0"},
            {"Heads", "HeadShotsText", {-575, 242}, 95, &game::MissionStatePanel::HeadShotsText, "0"}},
           {110, 36});
  // The player's vitals, bottom centre, between the move pad and the buttons.
  state.Follow(player, weapons);
  state.Crosshair = marks.crosshair;
  state.HitMark = marks.hitMark;
  state.EdgeFlash = marks.edgeFlash;
  Rect(stateObj, "VitalsBack", {-35, -305}, {620, 92}, kHudBack);
  addStats({{"HP", "HpText", {-290, -282}, 80, &game::MissionStatePanel::HpText, "100"},
            {"Ammo", "AmmoText", {-290, -328}, 90, &game::MissionStatePanel::AmmoText, "0 / 0"},
            {"Grenades", "GrenadeText", {-60, -328}, 100, &game::MissionStatePanel::GrenadeText, "0"},
            {"Medkits", "MedkitText", {150, -328}, 90, &game::MissionStatePanel::MedkitText, "0"}},
           {80, 36});
  // A big magazine and reserve ("200 / 10859") on one line: the count reaches to the next caption.
  if (engine::TextLabel* ammo = state.AmmoText) {
    ammo->Object().local.position.x = -195;
    ammo->Object().GetComponent<engine::UIRect>()->sizeDelta.x = 150;
  }
  engine::SceneObject& barBack = Rect(stateObj, "HpBarBack", {45, -282}, {430, 18}, kBarBack);
  state.HpBar = Rect(barBack, "HpBar", {0, 0}, {430, 18}, kHealth).GetComponent<engine::UIRect>();
  engine::SceneObject& hpObj = Rect(stateObj, "npcHP", {0, 300}, {320, 22});
  auto& hp = hpObj.AddComponent<engine::Slider>();
  hp.minValue = 0;
  hp.maxValue = 1;
  hp.SetValueWithoutNotify(1);
  hp.interactable = false;  // a bar
  // Whose health it is: the level's one kind of monster.
  Label(hpObj, "npcName", {0, 24}, {320, 26}, kMonsterKind, 20, kHudSoft);
  state.npcHP = &hp;
  hpObj.SetActive(false);
  stateObj.SetActive(false);
  return state;
}

game::LevelInfoPanel& BuildLevelInfoPanel(engine::SceneObject& rootObj) {
  // Coin tip, under the cash.
  engine::SceneObject& infoObj = Rect(rootObj, "LevelInfoPanel", {0, 0}, kCanvas);
  auto& info = infoObj.AddComponent<game::LevelInfoPanel>();
  auto& tip = Label(infoObj, "txtAddCoin", {-480, 190}, {170, 34}, "+0 Coin", 24, kHudGold);
  info.txtAddCoin = &tip;
  tip.Object().SetActive(false);
  return info;
}

}  // namespace scenes::hud
