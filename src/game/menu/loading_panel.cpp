#include "game/menu/loading_panel.h"

#include <algorithm>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/text_format.h"
#include "game/services/manager_ads.h"
#include "game/services/manager_analytics.h"

namespace game {

float LoadingPanel::NextSlider(float current, float loaderProgress) {
  // Summed in 32-bit floats: 180 steps leave the bar just under 0.9, below a loader held at
  // 0.9, so the bar never stalls there and runs on to 1.005 after 201 steps.
  if (current > kLoaderHold || current < loaderProgress) return current + kStep;
  return current;
}

std::string LoadingPanel::PercentText(float value) {
  const float shown = std::clamp(value, 0.f, 1.f) * 100.f;
  return FixedText(shown, 0) + "%";
}

void LoadingPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::Loading);
  ManagerAnalytics::Instance().LogEvent(
      "LoadLevel", engine::EventParams{{"Index", static_cast<int32_t>(DataManager::Instance().LastSelectSceneLastSelectLevel())},
                                       {"Time", ManagerAnalytics::EventTime()}});
}

void LoadingPanel::FirstFrame() {
  OperaSync_ = GetEngine().LoadSceneAsync(kLevelScene);
  OperaSync_->allowActivation = false;
}

void LoadingPanel::Frame() {
  if (!OperaSync_) return;
  if (CurrSlider >= 1) return;  // full: the ad has been asked for
  CurrSlider = NextSlider(CurrSlider, OperaSync_->Progress());
  if (LoadingSlider) LoadingSlider->SetValue(CurrSlider);
  if (txtSlider) txtSlider->text = PercentText(CurrSlider);
  if (CurrSlider >= 1) {
    std::weak_ptr<engine::SceneLoad> load = OperaSync_;
    auto letIn = [load] {
      if (auto l = load.lock()) l->allowActivation = true;
    };
    if (auto* ads = ManagerAds::Instance.get())
      ads->ShowInterstitial(letIn);
    else
      letIn();  // no ad layer at all: nothing to wait for
  }
}

}  // namespace game
