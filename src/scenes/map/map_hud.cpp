/*
 * Builds the level's interface in code and connects it to the game. Widgets are placed by their
 * centre, x to the right and y upward from the middle of their parent, and handed to the game
 * components through pointer fields. Input runs from the buttons through references to the player,
 * the weapons or a panel; for output, the panels receive the labels, bars and images they work on.
 * Later roots and later siblings lie over earlier ones, so the order of creation is part of the
 * layout. Screens and marks not wanted at the start are built too, then left inactive.
 */
#include "scenes/map/map_hud.h"

#include <functional>
#include <string>

#include "engine/ui.h"
#include "game/level/controller_panel.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_info_panel.h"
#include "game/level/mini_map.h"
#include "game/level/mission_state_panel.h"
#include "game/level/player_items.h"
#include "game/level/result_panels.h"
#include "game/level/touch_controls.h"
#include "game/level/zoom_ui.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

// The HUD's own look, a little apart from the menu's.
constexpr glm::vec4 kPanelBack{0.08f, 0.10f, 0.14f, 1.0f};  // pause and results: the level stays out of their text
// The fourth number is alpha: at 0.70 the level still shows through behind the counts, while
// kPanelBack is solid.
constexpr glm::vec4 kHudBack{0.16f, 0.19f, 0.24f, 0.70f};
constexpr glm::vec4 kButton{0.20f, 0.45f, 0.75f, 1.0f};
constexpr glm::vec4 kButtonQuiet{0.30f, 0.34f, 0.40f, 1.0f};
constexpr glm::vec4 kTouch{1.0f, 1.0f, 1.0f, 0.18f};
constexpr glm::vec4 kFire{0.85f, 0.25f, 0.20f, 0.55f};
constexpr glm::vec4 kHudGold{1.0f, 0.84f, 0.25f, 1.0f};
constexpr glm::vec4 kHudSoft{0.80f, 0.84f, 0.90f, 1.0f};

constexpr glm::vec4 kBarBack{0.05f, 0.05f, 0.07f, 0.85f};
constexpr glm::vec4 kHealth{0.30f, 0.80f, 0.35f, 1.0f};
constexpr glm::vec4 kKnob{1.0f, 1.0f, 1.0f, 0.35f};
constexpr glm::vec4 kMedkit{0.25f, 0.60f, 0.35f, 1.0f};
constexpr glm::vec4 kMark{1.0f, 1.0f, 1.0f, 0.85f};
constexpr glm::vec4 kHitMark{1.0f, 0.35f, 0.25f, 0.95f};
constexpr glm::vec4 kHurt{0.85f, 0.05f, 0.05f, 0.45f};
constexpr glm::vec4 kStarSlot{0.3f, 0.3f, 0.3f, 0.6f};
constexpr glm::vec4 kNewRecordFill{0.62f, 0.16f, 0.12f, 0.95f};
// Serves as the height of the top and bottom strips and as the width of the side ones.
constexpr float kEdgeThickness = 36;
constexpr int kWinStars = 3;
constexpr const char* kMonsterKind = "Walker";

constexpr float kMiniMapFrame = 300;  // the radar's frame, square
// The yard is 60 units across, so 1.5 keeps every monster inside the 150-unit radius.
constexpr float kMiniMapScale = 1.5f;

using Align = engine::TextLabel::Align;

// Wraps a member function as a click callback. The target is held through an engine::Ref and
// looked up again at the moment of the click, so a click that finds the reference empty does
// nothing. The callback owns its copies of `ref` and `fn` and needs nothing from the caller's
// stack.
template <class T>
std::function<void()> Call(T* target, void (T::*fn)()) {
  engine::Ref<T> ref(target);
  return [ref, fn] {
    if (T* t = ref.get()) (t->*fn)();
  };
}

// A result screen's frame, title and four rows; fills the view's label fields.
engine::SceneObject& ResultScreen(engine::SceneObject& root, const std::string& name, const std::string& title,
                                  glm::vec4 titleColor, game::ResultView*& view,
                                  const std::function<game::ResultView&(engine::SceneObject&)>& add,
                                  bool withScore = false) {
  // The win screen's is taller: what the stars ask for goes at its foot.
  engine::SceneObject& o = Rect(root, name, {0, 0}, {640, withScore ? 510.f : 470.f}, kPanelBack);
  // `add` creates the concrete panel and returns it as a ResultView, so the loop below can fill
  // the shared label fields without knowing which screen it builds. `view` is the caller's own
  // pointer, set here so that the caller can cast it back to the type it added.
  view = &add(o);
  Label(o, "Title", {0, 185}, {560, 60}, title, 40, titleColor);
  struct Row {
    const char* caption;
    const char* field;
    engine::TextLabel* game::ResultView::*member;
  };
  const Row rows[] = {{"Level", "txtLevel", &game::ResultView::txtLevel},
                      {"Kills", "txtKilled", &game::ResultView::txtKilled},
                      {"Headshots", "txtHeadShots", &game::ResultView::txtHeadShots},
                      {"Coins", "txtGetCoin", &game::ResultView::txtGetCoin},
                      {"Score", "txtScore", &game::ResultView::txtScore}};
  // Closer together with the score's row, so the stars below keep their place.
  float y = withScore ? 118 : 110;
  // Four rows run from 110 down to -55 in steps of 55. Five run from 118 down to -62 in steps of
  // 45, so the last box ends at -84, just above the stars, whose top edge is at -87.
  const float step = withScore ? 45 : 55;
  for (const Row& r : rows) {
    // The score has to stay last in `rows`: leaving the loop here then drops that row alone, and
    // txtScore is left untouched.
    if (r.member == &game::ResultView::txtScore && !withScore) break;
    Label(o, std::string(r.field) + "Caption", {-110, y}, {220, 44}, r.caption, 26, kHudSoft, Align::Left);
    view->*(r.member) = &Label(o, r.field, {130, y}, {200, 44}, "0", 28, kHudGold, Align::Right);
    y -= step;
  }
  // Still active at this point: the callers add their buttons first and then hide the screen.
  return o;
}

}  // namespace

MapHud BuildMapHud(engine::Scene& s, kit::PlayerController& player, kit::WeaponSet& weapons) {
  MapHud hud;
  // The button callbacks outlive this function, so they capture copies of these references and
  // test them at the click.
  engine::Ref<kit::PlayerController> playerRef(&player);
  engine::Ref<kit::WeaponSet> weaponsRef(&weapons);

  // ---- the scope overlay, under everything else ----
  engine::SceneObject& zoomRoot = s.CreateRoot("ZoomUI");
  zoomRoot.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  engine::SceneObject& overlay = Rect(zoomRoot, "ZoomUIObj", {0, 0}, kCanvas);
  auto& scope = overlay.AddComponent<engine::Image>();
  scope.picture = "scope_overlay";
  scope.color = {0.25f, 0.25f, 0.25f, 0.85f};
  // A child of the overlay, so it shows and hides together with the scope picture.
  Rect(overlay, "Crosshair", {0, 0}, {24, 24}, {1, 0.2f, 0.2f, 0.9f}).GetComponent<engine::UIRect>()->round = true;
  overlay.SetActive(false);
  // The component sits on the root and not on the overlay it is given, so hiding the overlay
  // leaves the component's own object active.
  auto& zoom = zoomRoot.AddComponent<game::ZoomUI>();
  zoom.player = &player;
  zoom.weaponSet = &weapons;
  zoom.ZoomUIObj = &overlay;

  // ---- marks over the view, under the touch layer so they never take a touch ----
  engine::SceneObject& marks = s.CreateRoot("HudMarks");
  marks.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  engine::SceneObject& crosshair = Rect(marks, "Crosshair", {0, 0}, {44, 44});
  // A tick with x == 0 lies above or below the centre and is drawn upright, the others lie flat.
  // Each is 12 long and centred 14 out, so it covers 8 to 20 and leaves the aiming point itself
  // open.
  for (glm::vec2 at : {glm::vec2(0, 14), glm::vec2(0, -14), glm::vec2(14, 0), glm::vec2(-14, 0)})
    Rect(crosshair, "Tick", at, at.x == 0 ? glm::vec2(3, 12) : glm::vec2(12, 3), kMark);
  engine::SceneObject& hitMark = Rect(marks, "HitMark", {0, 0}, {44, 44});
  // Two upright bars turned 45 degrees either way cross at the centre and make an X.
  for (float angle : {45.f, -45.f}) {
    engine::SceneObject& bar = Rect(hitMark, "Stroke", {0, 0}, {4, 30}, kHitMark);
    bar.local.euler.z = angle;
  }
  hitMark.SetActive(false);
  engine::SceneObject& edge = Rect(marks, "EdgeFlash", {0, 0}, kCanvas);
  // Each strip's centre is half its thickness in from the edge: with a height of 720, the top one
  // is centred at 342 and covers 324 to 360. The side strips are shortened by 2 * t so that the
  // translucent red does not overlap and darken in the corners.
  const float w = kCanvas.x, h = kCanvas.y, t = kEdgeThickness;
  Rect(edge, "Top", {0, (h - t) / 2}, {w, t}, kHurt);
  Rect(edge, "Bottom", {0, -(h - t) / 2}, {w, t}, kHurt);
  Rect(edge, "Left", {-(w - t) / 2, 0}, {t, h - 2 * t}, kHurt);
  Rect(edge, "Right", {(w - t) / 2, 0}, {t, h - 2 * t}, kHurt);
  edge.SetActive(false);

  // ---- the touch-control layer ----
  engine::SceneObject& touch = s.CreateRoot("TouchCanvas");
  touch.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  hud.touchCanvas = &touch;
  engine::SceneObject& controllerObj = Rect(touch, "ControllerPanel", {0, 0}, kCanvas);
  auto& controller = controllerObj.AddComponent<game::ControllerPanel>();
  hud.controller = &controller;

  controller.player = &player;
  // Walking and looking by touch, under every button of the layer.
  Rect(controllerObj, "TouchLookArea", {320, 0}, {640, 720}).AddComponent<game::TouchLookArea>();
  // The left half of the layer walks and the right half looks: both areas are 640 wide, centred at
  // -320 and 320, and meet at x = 0. They come before the buttons so that the buttons lie on top.
  engine::SceneObject& padArea = Rect(controllerObj, "MovePadArea", {-320, 0}, {640, 720});
  auto& area = padArea.AddComponent<game::MovePadArea>();
  // The position is relative to the area, so on the canvas the pad is centred at (-480, -200). The
  // first tip below uses the same x to stand over it.
  engine::SceneObject& padObj = Rect(padArea, "MovePad", {-160, -200}, {220, 220}, kTouch);
  padObj.GetComponent<engine::UIRect>()->round = true;
  auto& pad = padObj.AddComponent<game::MovePad>();
  pad.player = &player;
  // Half of the pad's 220, so the two have to change together.
  pad.radius = 110;
  engine::SceneObject& knob = Rect(padObj, "Knob", {0, 0}, {90, 90}, kKnob);
  knob.GetComponent<engine::UIRect>()->round = true;
  pad.knob = &knob;
  area.pad = &pad;
  auto& fire = TextButton(controllerObj, "OnFireClick", {520, -230}, {150, 150}, "Fire", kFire, [weaponsRef] {
    if (auto* w = weaponsRef.get()) w->Fire();
  });
  fire.Object().GetComponent<engine::UIRect>()->round = true;
  // The new state is worked out from the player's own `zoomed` at the click, not from a flag kept
  // by the button, so it stays right when something else has changed the zoom.
  TextButton(controllerObj, "OnZoomClick", {360, -290}, {110, 64}, "Zoom", kButtonQuiet, [playerRef] {
    if (auto* p = playerRef.get()) p->SetZoom(!p->zoomed);
  });
  TextButton(controllerObj, "OnReloadClick", {360, -200}, {110, 64}, "Reload", kButtonQuiet, [weaponsRef] {
    if (auto* w = weaponsRef.get()) w->Reload();
  });
  TextButton(controllerObj, "OnGrenadeClick", {560, -70}, {110, 64}, "Grenade", kButtonQuiet, [weaponsRef] {
    if (auto* w = weaponsRef.get()) w->ThrowGrenade();
  });
  TextButton(controllerObj, "OnYiLiaoXiangClick", {560, 10}, {110, 64}, "Medkit", kMedkit,
             Call(&controller, &game::ControllerPanel::OnYiLiaoXiangClick));
  TextButton(controllerObj, "OnSwitchWeaponClick", {420, -70}, {130, 64}, "Weapon", kButtonQuiet, [weaponsRef] {
    if (auto* w = weaponsRef.get()) w->NextCarried();
  });
  TextButton(controllerObj, "OnPauseClick", {-340, 320}, {80, 52}, "II", kButtonQuiet,
             Call(&controller, &game::ControllerPanel::OnPauseClick));

  // `tips` and `tipAt` are read by the same index, which is also the place in TipCount: 0 is
  // walking, 1 is firing, 2 is the zoom. Reordering one means reordering the other, and the loop's
  // 3 must match their length.
  const char* tips[] = {"Drag here to walk", "Tap to fire", "Zoom in with the sniper rifle"};
  // The zoom tip sits under its button, right of the vitals, so it hides no count.
  const glm::vec2 tipAt[] = {{-480, -75}, {520, -125}, {450, -340}};
  for (int i = 0; i < 3; ++i) {
    auto& tip = Label(controllerObj, "TipCount-" + std::to_string(i), tipAt[i], {340, 34}, tips[i], 22, kHudGold);
    // The label's own rectangle is coloured as the backing, so hiding the label's object hides
    // both.
    tip.Object().GetComponent<engine::UIRect>()->color = kHudBack;
    tip.Object().SetActive(false);
    controller.TipCount.emplace_back(&tip);
  }

  // The backing and the slider are siblings with one centre, not parent and child, so each has to
  // be shown, hidden and moved by itself. The backing's 80 by 240 leaves a margin of 18 at the
  // sides and 15 at the ends of the 44 by 210 slider.
  engine::SceneObject& jjbg = Rect(controllerObj, "JJBG", {-590, 80}, {80, 240}, kHudBack);
  auto& jjbgImage = jjbg.AddComponent<engine::Image>();
  jjbgImage.color = kHudBack;
  controller.JJBG = &jjbgImage;
  jjbg.SetActive(false);
  engine::SceneObject& jjhdt = Rect(controllerObj, "JJHDT", {-590, 80}, {44, 210});
  auto& zoomSlider = jjhdt.AddComponent<engine::Slider>();
  zoomSlider.minValue = 0;
  zoomSlider.maxValue = 1;
  // Starts in the middle of the range without raising a change event while the panel is still
  // being put together.
  zoomSlider.SetValueWithoutNotify(0.5f);
  controller.JJHDT = &zoomSlider;
  jjhdt.SetActive(false);

  // ---- the HUD root ----
  engine::SceneObject& rootObj = s.CreateRoot("GamePanelManager");
  rootObj.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  auto& root = rootObj.AddComponent<game::GamePanelManager>();
  hud.root = &root;
  root.ControllerPanel = &controller;

  // Status bar, top left. Shown by the root when it starts.
  engine::SceneObject& stateObj = Rect(rootObj, "MissionStatePanel", {0, 0}, kCanvas);
  auto& state = stateObj.AddComponent<game::MissionStatePanel>();
  hud.state = &state;
  root.MissionStatePanel = &state;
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
  // Makes a caption and a value for each entry and stores the value's label in the field `member`
  // points to. For "Cash" the caption is centred at -575 and the value at -575 + 95 = -480; with a
  // width of 110 it ends at -425, inside the backing's right edge at -420.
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
  // These three belong to the HudMarks root, which keeps them under the touch layer, while the
  // status panel holds the pointers to them. Hiding the status bar's object therefore does not
  // hide them.
  state.Crosshair = &crosshair;
  state.HitMark = &hitMark;
  state.EdgeFlash = &edge;
  Rect(stateObj, "VitalsBack", {-35, -305}, {620, 92}, kHudBack);
  addStats({{"HP", "HpText", {-290, -282}, 80, &game::MissionStatePanel::HpText, "100"},
            {"Ammo", "AmmoText", {-290, -328}, 90, &game::MissionStatePanel::AmmoText, "0 / 0"},
            {"Grenades", "GrenadeText", {-60, -328}, 100, &game::MissionStatePanel::GrenadeText, "0"},
            {"Medkits", "MedkitText", {150, -328}, 90, &game::MissionStatePanel::MedkitText, "0"}},
           {80, 36});
  // A big magazine and reserve ("200 / 10859") on one line: the count reaches to the next caption.
  if (engine::TextLabel* ammo = state.AmmoText) {
    // Replaces what addStats set, a centre of -200 and a width of 80. The box now covers -270 to
    // -120 and stops 10 short of the "Grenades" caption, which begins at -110.
    ammo->Object().local.position.x = -195;
    ammo->Object().GetComponent<engine::UIRect>()->sizeDelta.x = 150;
  }
  // The fill is a child of the same size as its backing, so the bar starts out full. The panel
  // gets the fill's rectangle, not a slider as for npcHP.
  engine::SceneObject& barBack = Rect(stateObj, "HpBarBack", {45, -282}, {430, 18}, kBarBack);
  state.HpBar = Rect(barBack, "HpBar", {0, 0}, {430, 18}, kHealth).GetComponent<engine::UIRect>();
  engine::SceneObject& hpObj = Rect(stateObj, "npcHP", {0, 300}, {320, 22});
  auto& hp = hpObj.AddComponent<engine::Slider>();
  // The bar takes a share of full health from 0 to 1, not points, and starts full.
  hp.minValue = 0;
  hp.maxValue = 1;
  hp.SetValueWithoutNotify(1);
  hp.interactable = false;  // a bar
  // Whose health it is: the level's one kind of monster.
  Label(hpObj, "npcName", {0, 24}, {320, 26}, kMonsterKind, 20, kHudSoft);
  state.npcHP = &hp;
  hpObj.SetActive(false);
  stateObj.SetActive(false);

  // Coin tip, under the cash.
  engine::SceneObject& infoObj = Rect(rootObj, "LevelInfoPanel", {0, 0}, kCanvas);
  auto& info = infoObj.AddComponent<game::LevelInfoPanel>();
  root.LevelInfoPanel = &info;
  auto& tip = Label(infoObj, "txtAddCoin", {-480, 190}, {170, 34}, "+0 Coin", 24, kHudGold);
  info.txtAddCoin = &tip;
  tip.Object().SetActive(false);

  // Radar, top right. Shown by the root when it starts.
  engine::SceneObject& mapObj = Rect(rootObj, "MiniMapPanel", {470, 190}, {320, 320}, kHudBack);
  auto& miniMap = mapObj.AddComponent<game::MiniMapPanel>();
  root.MiniMapPanel = &miniMap;
  miniMap.ScaleVal = kMiniMapScale;
  engine::SceneObject& frameObj = Rect(mapObj, "MiniMapFrame", {0, 0}, {kMiniMapFrame, kMiniMapFrame},
                                       {0.10f, 0.22f, 0.16f, 0.75f});
  auto& frameRect = *frameObj.GetComponent<engine::UIRect>();
  frameRect.round = true;
  // Dots that run past the frame are cut off instead of being drawn over the rest of the HUD.
  frameRect.clip = true;
  miniMap.MiniMapFrame = &frameRect;
  engine::SceneObject& point = frameObj.CreateChild("PointTemplate");
  // The recipe for a dot is kept on the template and also run on the template itself. It captures
  // nothing, so it stays valid after this function returns.
  point.templateBuild = [](engine::SceneObject& o) {
    auto& r = o.AddComponent<engine::UIRect>();
    r.sizeDelta = {10, 10};
    r.round = true;
    r.color = {0.95f, 0.2f, 0.2f, 1};
    o.AddComponent<game::MiniMapItem>();
  };
  // Has to come before the GetComponent below, since this call is what adds the MiniMapItem.
  point.templateBuild(point);
  point.SetActive(false);
  miniMap.PointTemplate = point.GetComponent<game::MiniMapItem>();
  // A child of the panel and added after the frame, so the player's mark lies over the dots at the
  // radar's centre.
  Rect(mapObj, "PlayerMark", {0, 0}, {14, 14}, {1, 1, 1, 1}).GetComponent<engine::UIRect>()->round = true;
  mapObj.SetActive(false);

  // Calls the HUD root directly, whereas the "II" button of the touch layer goes through the
  // controller.
  TextButton(rootObj, "OnClickPause", {250, 320}, {110, 52}, "Pause", kButtonQuiet,
             Call(&root, &game::GamePanelManager::OnClickPause));

  // Result and pause screens, over the rest.
  game::ResultView* view = nullptr;
  engine::SceneObject& win = ResultScreen(rootObj, "MissionWinPanel", "Mission Complete", kHudGold, view,
                                          [](engine::SceneObject& o) -> game::ResultView& {
                                            return o.AddComponent<game::MissionWinPanel>();
                                          },
                                          true);
  // The cast holds because the lambda passed above has just added exactly this type. `view` is
  // reused for the next screens, so the typed pointer has to be taken before the next ResultScreen
  // call.
  auto* winPanel = static_cast<game::MissionWinPanel*>(view);
  root.MissionWinPanel = winPanel;
  // Beside the title, where a run that entered the ten best is marked.
  engine::SceneObject& record = Rect(win, "NewRecord", {242, 185}, {136, 36}, kNewRecordFill);
  Label(record, "Caption", {0, 0}, {130, 32}, "New record!", 22, kHudGold);
  record.SetActive(false);
  winPanel->NewRecord = &record;
  // The centres fall at -60, 0 and 60. The -60 start suits three stars only: a fourth would land
  // at 120 and leave the row off centre.
  for (int i = 0; i < kWinStars; ++i) {
    const glm::vec2 at{-60.f + 60.f * static_cast<float>(i), -112};
    Picture(win, "StarSlot-" + std::to_string(i), at, {50, 50}, "star", kStarSlot);
    // The earned star lies exactly over its grey slot and starts hidden, so an unearned place
    // still shows the slot.
    auto& star = Picture(win, "Star-" + std::to_string(i), at, {50, 50}, "star");
    star.Object().SetActive(false);
    winPanel->StarList.emplace_back(&star);
  }
  // The text's box covers -218 to -248. It fits between the buttons, which end at -215, and the
  // foot of the taller screen at -255.
  Label(win, "txtStarRule", {0, -233}, {600, 30}, game::kStarRuleText, 18, kHudSoft);
  TextButton(win, "OnMenuClick", {-140, -180}, {220, 70}, "Menu", kButtonQuiet,
             Call(winPanel, &game::MissionWinPanel::OnMenuClick));
  TextButton(win, "OnNextLevelClick", {140, -180}, {220, 70}, "Next Level", kButton,
             Call(winPanel, &game::MissionWinPanel::OnNextLevelClick));
  win.SetActive(false);

  engine::SceneObject& lose = ResultScreen(rootObj, "MissionLosePanel", "Mission Failed", {1, 0.4f, 0.35f, 1}, view,
                                           [](engine::SceneObject& o) -> game::ResultView& {
                                             return o.AddComponent<game::MissionLosePanel>();
                                           });
  auto* losePanel = static_cast<game::MissionLosePanel*>(view);
  root.MissionLosePanel = losePanel;
  TextButton(lose, "OnMenuClick", {-140, -180}, {220, 70}, "Menu", kButtonQuiet,
             Call(losePanel, &game::MissionLosePanel::OnMenuClick));
  TextButton(lose, "OnRestartClick", {140, -180}, {220, 70}, "Restart", kButton,
             Call(losePanel, &game::MissionLosePanel::OnRestartClick));
  lose.SetActive(false);

  engine::SceneObject& pass = ResultScreen(rootObj, "MissionPassPanel", "Level Passed", kHudGold, view,
                                           [](engine::SceneObject& o) -> game::ResultView& {
                                             return o.AddComponent<game::MissionPassPanel>();
                                           });
  auto* passPanel = static_cast<game::MissionPassPanel*>(view);
  TextButton(pass, "OnMenuClick", {-140, -180}, {220, 70}, "Menu", kButtonQuiet,
             Call(passPanel, &game::MissionPassPanel::OnMenuClick));
  TextButton(pass, "OnRestartClick", {140, -180}, {220, 70}, "Restart", kButton,
             Call(passPanel, &game::MissionPassPanel::OnRestartClick));
  pass.SetActive(false);

  // Made last, so it lies over the other panels of this root. The three buttons are 90 apart and
  // 70 high, which leaves 20 between them.
  engine::SceneObject& pauseObj = Rect(rootObj, "PausePanel", {0, 0}, {520, 420}, kPanelBack);
  auto& pause = pauseObj.AddComponent<game::PausePanel>();
  root.PausePanel = &pause;
  Label(pauseObj, "Title", {0, 150}, {440, 60}, "Paused", 40);
  TextButton(pauseObj, "OnResume", {0, 55}, {300, 70}, "Resume", kButton, Call(&pause, &game::PausePanel::OnResume));
  TextButton(pauseObj, "OnReStart", {0, -35}, {300, 70}, "Restart", kButtonQuiet,
             Call(&pause, &game::PausePanel::OnReStart));
  TextButton(pauseObj, "OnMenuClick", {0, -125}, {300, 70}, "Menu", kButtonQuiet,
             Call(&pause, &game::PausePanel::OnMenuClick));
  pauseObj.SetActive(false);

  // Only pointers are copied out; the objects stay in the scene, so the result is usable no longer
  // than they are.
  return hud;
}

}  // namespace scenes
