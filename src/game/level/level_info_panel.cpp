/*
 * Shows the coin tip as one reusable tween. FirstFrame builds the rise paused, and TipAddCoin
 * swaps the text, shows the label and restarts the rise, so a tip during a running rise replaces
 * the one before it.
 */
#include "game/level/level_info_panel.h"

#include <string>

namespace game {
namespace {
constexpr float kRiseTime = 1.0f;    // seconds
constexpr float kRiseExtra = 50.0f;  // UI units above the label's own height
}  // namespace

void LevelInfoPanel::FirstFrame() {
  engine::TextLabel* label = txtAddCoin;
  if (!label) return;
  engine::SceneObject& o = label->Object();
  const auto* rect = o.GetComponent<engine::UIRect>();
  const float height = rect ? rect->sizeDelta.y : 0.0f;
  AddCoinAnim = GetEngine().GetTweens().MoveLocal(o, engine::TweenProperty::LocalY,
                                                  o.local.position.y + height + kRiseExtra, kRiseTime);
  engine::Ref<engine::SceneObject> target(&o);
  AddCoinAnim->OnComplete([target] {
    if (auto* obj = target.get()) obj->SetActive(false);
  });
  // The tween must outlive its own completion, because TipAddCoin restarts this same handle for
  // later payments.
  AddCoinAnim->SetAutoKill(false);
  AddCoinAnim->Pause();
}

void LevelInfoPanel::TipAddCoin(int coin) {
  engine::TextLabel* label = txtAddCoin;
  if (!label) return;
  label->text = "+" + std::to_string(coin) + " Coin";
  label->Object().SetActive(true);
  // Before FirstFrame the handle is still empty, so only the text and visibility change.
  if (AddCoinAnim) AddCoinAnim->Restart();
}

}  // namespace game
