#include "game/level/controller_panel.h"

#include "engine/datetime.h"
#include "game/data/data_manager.h"
#include "game/level/game_panel_manager.h"
#include "game/level/player_items.h"
#include "game/level/result_panels.h"
#include "game/services/manager_sound.h"
#include "kit/actions.h"
#include "kit/player.h"

namespace game {
namespace {
constexpr double kTipDelay = 1.0;   // seconds before the tips show
constexpr double kTipTime = 15.0;   // seconds they stay
}  // namespace

void ControllerPanel::FirstFrame() {
  DataManager& data = DataManager::Instance();
  const int day = engine::DayOfMonth(GetEngine().Clock().NowLocalTicks());
  if (data.OpenTouchTipOnDay() == day) return;
  data.SetOpenTouchTipOnDay(day);
  const double now = GetEngine().Time().time;
  tipsPending_ = true;
  tipsShown_ = false;
  tipsShowAt_ = now + kTipDelay;
  tipsHideAt_ = tipsShowAt_ + kTipTime;
  StartRoutine(TipSequence());
}

void ControllerPanel::Enabled() {
  // The panel is hidden while the root's pause runs its ad, which stops the sequence; carry on
  // from where it was so the tips neither miss their day nor stay up for good.
  if (tipsPending_) StartRoutine(TipSequence());
}

engine::Routine ControllerPanel::TipSequence() {
  if (!tipsShown_) {
    co_await engine::Wait{tipsShowAt_ - GetEngine().Time().time};
    ShowTips(true);
    tipsShown_ = true;
  }
  co_await engine::Wait{tipsHideAt_ - GetEngine().Time().time};
  ShowTips(false);
  tipsPending_ = false;
}

void ControllerPanel::ShowTips(bool on) {
  for (engine::TextLabel* t : TipCount)
    if (t) t->Object().SetActive(on);
}

void ControllerPanel::OnPauseClick() {
  GamePanelManager* root = GamePanelManager::Instance.get();
  if (root && root->ResultRequested()) return;
  if (auto* sound = ManagerSound::Instance.get()) sound->PlayNormalClick();
  if (root)
    if (auto* pause = root->PausePanel.get()) pause->Object().SetActive(true);
}

void ControllerPanel::OnYiLiaoXiangClick() {
  kit::PlayerController* p = player.get();
  if (!p) return;
  if (auto* sound = ManagerSound::Instance.get()) sound->PlayNormalClick();
  UseMedkit(*p);
}

void ControllerPanel::Frame() {
  // The key (or pad button) does what the button does, without the button's click.
  if (kit::Controls().Down(GetEngine().GetInput(), kit::Action::Medkit))
    if (kit::PlayerController* p = player.get()) UseMedkit(*p);
}

void ControllerPanel::SetJuJiState(bool state) {
  if (JJHDT) JJHDT->Object().SetActive(state);
  if (JJBG) JJBG->Object().SetActive(state);
}

}  // namespace game
