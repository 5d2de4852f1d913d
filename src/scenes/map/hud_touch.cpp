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
  engine::SceneObject& controllerObj = Rect(touch, "ControllerPanel", {0, 0}, kCanvas);
  auto& controller = controllerObj.AddComponent<game::ControllerPanel>();

  controller.player = &player;
  // Walking and looking by touch, under every button of the layer.
  Rect(controllerObj, "TouchLookArea", {320, 0}, {640, 720}).AddComponent<game::TouchLookArea>();
  engine::SceneObject& padArea = Rect(controllerObj, "MovePadArea", {-320, 0}, {640, 720});
  auto& area = padArea.AddComponent<game::MovePadArea>();
  engine::SceneObject& padObj = Rect(padArea, "MovePad", {-160, -200}, {220, 220}, kTouch);
  padObj.GetComponent<engine::UIRect>()->round = true;
  auto& pad = padObj.AddComponent<game::MovePad>();
  pad.player = &player;
  pad.radius = 110;
  engine::SceneObject& knob = Rect(padObj, "Knob", {0, 0}, {90, 90}, kKnob);
  knob.GetComponent<engine::UIRect>()->round = true;
  pad.knob = &knob;
  area.pad = &pad;
  auto& fire = TextButton(controllerObj, "OnFireClick", {520, -230}, {150, 150}, "Fire", kFire, [weaponsRef] {
    if (auto* w = weaponsRef.get()) w->Fire();
  });
  fire.Object().GetComponent<engine::UIRect>()->round = true;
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

  const char* tips[] = {"Drag here to walk", "Tap to fire", "Zoom in with the sniper rifle"};
  // The zoom tip sits under its button, right of the vitals, so it hides no count.
  const glm::vec2 tipAt[] = {{-480, -75}, {520, -125}, {450, -340}};
  for (int i = 0; i < 3; ++i) {
    auto& tip = Label(controllerObj, "TipCount-" + std::to_string(i), tipAt[i], {340, 34}, tips[i], 22, kHudGold);
    tip.Object().GetComponent<engine::UIRect>()->color = kHudBack;
    tip.Object().SetActive(false);
    controller.TipCount.emplace_back(&tip);
  }

  engine::SceneObject& jjbg = Rect(controllerObj, "JJBG", {-590, 80}, {80, 240}, kHudBack);
  auto& jjbgImage = jjbg.AddComponent<engine::Image>();
  jjbgImage.color = kHudBack;
  controller.JJBG = &jjbgImage;
  jjbg.SetActive(false);
  engine::SceneObject& jjhdt = Rect(controllerObj, "JJHDT", {-590, 80}, {44, 210});
  auto& zoomSlider = jjhdt.AddComponent<engine::Slider>();
  zoomSlider.minValue = 0;
  zoomSlider.maxValue = 1;
  zoomSlider.SetValueWithoutNotify(0.5f);
  controller.JJHDT = &zoomSlider;
  jjhdt.SetActive(false);
  return controller;
}

}  // namespace scenes::hud
