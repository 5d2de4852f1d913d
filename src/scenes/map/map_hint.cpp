#include "scenes/map/map_hint.h"

#include "engine/ui.h"
#include "game/level/wave_hint.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

constexpr glm::vec4 kHintBack{0.08f, 0.10f, 0.14f, 0.72f};
constexpr glm::vec4 kHintText{1.0f, 0.9f, 0.55f, 1.0f};
constexpr glm::vec4 kBreatherText{0.75f, 0.95f, 0.8f, 1.0f};

}  // namespace

game::WaveHint& BuildWaveHint(engine::Scene& s, kit::WaveManager& waves, const std::string& hint) {
  engine::SceneObject& root = s.CreateRoot("WaveHint");
  root.AddComponent<engine::UIRect>().sizeDelta = kCanvas;
  auto& h = root.AddComponent<game::WaveHint>();
  h.hint = hint;
  // At the top, between the count's banner and the boss's bar, clear of the weapon in hand and
  // of the words under the crosshair. The breather takes the same place: the hint is gone by
  // the first break.
  engine::SceneObject& hintBox = Rect(root, "HintLine", {0, 270}, {720, 36}, kHintBack);
  h.txtHint = &Label(hintBox, "txtHint", {0, 0}, {700, 32}, "", 24, kHintText);
  engine::SceneObject& breatherBox = Rect(root, "BreatherLine", {0, 270}, {520, 36}, kHintBack);
  h.txtBreather = &Label(breatherBox, "txtBreather", {0, 0}, {500, 32}, "", 22, kBreatherText);
  h.Follow(waves);
  hintBox.SetActive(false);
  breatherBox.SetActive(false);
  return h;
}

}  // namespace scenes
