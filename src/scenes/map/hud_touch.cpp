#include <iterator>
#include <string>

#include "engine/ui.h"
#include "game/level/controller_panel.h"
#include "game/level/touch_controls.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "scenes/map/hud_look.h"
#include "scenes/map/hud_panels.h"
#include "scenes/widgets.h"

namespace scenes::hud {
namespace {
constexpr glm::vec4 kTouch{1.0f, 1.0f, 1.0f, 0.18f};
constexpr glm::vec4 kFire{0.85f, 0.25f, 0.20f, 0.55f};
constexpr glm::vec4 kKnob{1.0f, 1.0f, 1.0f, 0.35f};
constexpr glm::vec4 kMedkit{0.25f, 0.60f, 0.35f, 1.0f};
}  // namespace

game::ControllerPanel& BuildTouchControls(engine::Scene& s, kit::PlayerController& player, kit::WeaponSet& weapons) {
  engine::Ref<kit::PlayerController> playerRef(&player);
  engine::Ref<kit::WeaponSet> weaponsRef(&weapons);
  engine::SceneObject& touch = s.CreateRoot("TouchCanvas");
  touch.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  touch.AddComponent<game::TouchLayerShown>();
  engine::SceneObject& controllerObj = Rect(touch, "ControllerPanel", {0, 0}, kCanvas);
  auto& controller = controllerObj.AddComponent<game::ControllerPanel>();

  // The layer keeps to the screen's sides: the move pad above the vitals on the left, the
  // buttons on the right, clear of the weapon in hand; the middle is the view's.
  controller.player = &player;
  // Walking and looking by touch, under every button of the layer.
  Rect(controllerObj, "TouchLookArea", {320, 0}, {640, 720}).AddComponent<game::TouchLookArea>();
  engine::SceneObject& padArea = Rect(controllerObj, "MovePadArea", {-320, 0}, {640, 720});
  auto& area = padArea.AddComponent<game::MovePadArea>();
  engine::SceneObject& padObj = Rect(padArea, "MovePad", {-160, -150}, {200, 200}, kTouch);
  padObj.GetComponent<engine::UIRect>()->round = true;
  auto& pad = padObj.AddComponent<game::MovePad>();
  pad.player = &player;
  pad.radius = 100;
  engine::SceneObject& knob = Rect(padObj, "Knob", {0, 0}, {80, 80}, kKnob);
  knob.GetComponent<engine::UIRect>()->round = true;
  pad.knob = &knob;
  area.pad = &pad;
  // Fire in the bottom corner, Reload and Zoom over it, beside the weapon in hand; the rest in
  // two columns above the weapon.
  auto& fire = TextButton(controllerObj, "OnFireClick", {560, -270}, {140, 140}, "Fire", kFire, [weaponsRef] {
    if (auto* w = weaponsRef.get()) w->Fire();
  });
  fire.Object().GetComponent<engine::UIRect>()->round = true;
  constexpr glm::vec2 kWide{140, 44}, kSmall{96, 48};
  constexpr float kLeft = 477, kRight = 580;
  constexpr float kButtonText = 20;
  TextButton(controllerObj, "OnReloadClick", {560, -138}, kWide, "Reload", kButtonQuiet, [weaponsRef] {
    if (auto* w = weaponsRef.get()) w->Reload();
  }, kButtonText);
  TextButton(controllerObj, "OnZoomClick", {560, -86}, kWide, "Zoom", kButtonQuiet, [playerRef] {
    if (auto* p = playerRef.get()) p->SetZoom(!p->zoomed);
  }, kButtonText);
  TextButton(controllerObj, "OnSwitchWeaponClick", {kLeft, -26}, kSmall, "Weapon", kButtonQuiet, [weaponsRef] {
    if (auto* w = weaponsRef.get()) w->NextCarried();
  }, kButtonText);
  TextButton(controllerObj, "OnGrenadeClick", {kRight, -26}, kSmall, "Grenade", kButtonQuiet, [weaponsRef] {
    if (auto* w = weaponsRef.get()) w->ThrowGrenade();
  }, kButtonText);
  TextButton(controllerObj, "OnYiLiaoXiangClick", {kLeft, 30}, kSmall, "Medkit", kMedkit,
             Call(&controller, &game::ControllerPanel::OnYiLiaoXiangClick), kButtonText);
  // The screen has one pause button, the HUD's; this one stays for whoever reaches it.
  auto& pause = TextButton(controllerObj, "OnPauseClick", {-340, 320}, {80, 52}, "II", kButtonQuiet,
                           Call(&controller, &game::ControllerPanel::OnPauseClick));
  pause.Object().GetComponent<engine::UIRect>()->shown = false;

  struct Tip {
    const char* text;
    glm::vec2 at, size;
  };
  // Each by what it explains: over the pad, over the Fire button, over the buttons.
  const Tip tips[] = {{"Drag here to walk", {-480, -25}, {220, 30}},
                      {"Tap to fire", {560, -184}, {140, 30}},
                      {"Zoom in with the sniper rifle", {527, 88}, {200, 48}}};
  for (size_t i = 0; i < std::size(tips); ++i) {
    auto& tip = Label(controllerObj, "TipCount-" + std::to_string(i), tips[i].at, tips[i].size, tips[i].text, 18,
                      kHudGold);
    tip.Object().GetComponent<engine::UIRect>()->color = kHudBack;
    tip.Object().SetActive(false);
    controller.TipCount.emplace_back(&tip);
  }

  // The sniper's zoom, on the left between the status and the pad.
  engine::SceneObject& jjbg = Rect(controllerObj, "JJBG", {-590, 95}, {64, 190}, kHudBack);
  auto& jjbgImage = jjbg.AddComponent<engine::Image>();
  jjbgImage.color = kHudBack;
  controller.JJBG = &jjbgImage;
  jjbg.SetActive(false);
  engine::SceneObject& jjhdt = Rect(controllerObj, "JJHDT", {-590, 95}, {40, 170});
  auto& zoomSlider = jjhdt.AddComponent<engine::Slider>();
  zoomSlider.minValue = 0;
  zoomSlider.maxValue = 1;
  zoomSlider.SetValueWithoutNotify(0.5f);
  controller.JJHDT = &zoomSlider;
  jjhdt.SetActive(false);
  return controller;
}

}  // namespace scenes::hud
