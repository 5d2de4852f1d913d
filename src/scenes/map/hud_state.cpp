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
  // A caption and its value, right-aligned in its own box: the two boxes side by side, so
  // neither text runs into the other.
  struct Stat {
    const char* caption;
    const char* field;
    float left, y;              // the caption box's left edge and the row's centre
    float captionWidth, valueWidth;
    engine::TextLabel* game::MissionStatePanel::*member;
    const char* text;
  };
  constexpr float kRowHeight = 32;
  auto addStats = [&](std::initializer_list<Stat> list) {
    for (const Stat& st : list) {
      const float valueLeft = st.left + st.captionWidth;
      Label(stateObj, std::string(st.field) + "Caption", {st.left + st.captionWidth / 2, st.y},
            {st.captionWidth, kRowHeight}, st.caption, 20, kHudSoft, Align::Left);
      state.*(st.member) = &Label(stateObj, st.field, {valueLeft + st.valueWidth / 2, st.y}, {st.valueWidth, kRowHeight},
                                  st.text, 24, kHudGold, Align::Right);
    }
  };
  Rect(stateObj, "StatsBack", {-525, 282}, {210, 136}, kHudBack);
  addStats({{"Cash", "CoinsText", -620, 324, 70, 120, &game::MissionStatePanel::CoinsText, "0"},
            {"Kills", "KillText", -620, 282, 70, 120, &game::MissionStatePanel::KillText, "0 / 0"},
            {"Heads", "HeadShotsText", -620, 240, 70, 120, &game::MissionStatePanel::HeadShotsText, "0"}});
  // The player's vitals, bottom left: the weapon in hand takes the bottom right of the view.
  state.Follow(player, weapons);
  state.Crosshair = marks.crosshair;
  state.HitMark = marks.hitMark;
  state.EdgeFlash = marks.edgeFlash;
  state.NoAmmo = marks.noAmmo;
  state.ReloadHint = marks.reload;
  state.PickupNotice = marks.pickup;
  Rect(stateObj, "VitalsBack", {-360, -309}, {540, 92}, kHudBack);
  // A big magazine and reserve ("200 / 10859") on one line.
  addStats({{"HP", "HpText", -620, -286, 44, 60, &game::MissionStatePanel::HpText, "100"},
            {"Ammo", "AmmoText", -620, -332, 66, 150, &game::MissionStatePanel::AmmoText, "0 / 0"},
            {"Grenades", "GrenadeText", -380, -332, 98, 40, &game::MissionStatePanel::GrenadeText, "0"},
            {"Medkits", "MedkitText", -226, -332, 88, 40, &game::MissionStatePanel::MedkitText, "0"}});
  engine::SceneObject& barBack = Rect(stateObj, "HpBarBack", {-292.5f, -286}, {385, 16}, kBarBack);
  state.HpBar = Rect(barBack, "HpBar", {0, 0}, {385, 16}, kHealth).GetComponent<engine::UIRect>();
  // The health of the monster just hit, at the top's very edge: the top centre below it is
  // left for the level's banners.
  engine::SceneObject& hpObj = Rect(stateObj, "npcHP", {0, 300}, {320, 22});
  auto& hp = hpObj.AddComponent<engine::Slider>();
  hp.minValue = 0;
  hp.maxValue = 1;
  hp.SetValueWithoutNotify(1);
  hp.interactable = false;  // a bar
  // Whose health it is: the kind of the monster hit (the first level's walkers until one is).
  state.npcName = &Label(hpObj, "npcName", {0, 24}, {320, 26}, kMonsterKind, 20, kHudSoft);
  state.npcHP = &hp;
  hpObj.SetActive(false);
  stateObj.SetActive(false);
  return state;
}

game::LevelInfoPanel& BuildLevelInfoPanel(engine::SceneObject& rootObj) {
  // Coin tip, under the cash: it rises by its height and 50, and stops short of the status.
  engine::SceneObject& infoObj = Rect(rootObj, "LevelInfoPanel", {0, 0}, kCanvas);
  auto& info = infoObj.AddComponent<game::LevelInfoPanel>();
  auto& tip = Label(infoObj, "txtAddCoin", {-400, 100}, {170, 34}, "+0 Coin", 24, kHudGold);
  info.txtAddCoin = &tip;
  tip.Object().SetActive(false);
  return info;
}

}  // namespace scenes::hud
