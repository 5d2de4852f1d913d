#pragma once
// The last menu screen before a level: loads "Map" in the background with activation held,
// runs a progress bar at a fixed pace per frame, then lets the level in after an interstitial.
#include <memory>
#include <string>

#include "engine/scene.h"
#include "engine/ui.h"

namespace game {

class LoadingPanel : public engine::Panel {
 public:
  static constexpr float kStep = 0.005f;
  // Below this the bar waits for the loader; above it the bar runs on by itself.
  static constexpr float kLoaderHold = 0.9f;
  static constexpr const char* kLevelScene = "Map";

  float CurrSlider = 0;  // displayed progress, 0 .. 1.005
  // Scene content.
  engine::Slider* LoadingSlider = nullptr;
  engine::TextLabel* txtSlider = nullptr;

  // One pacing step: the bar's next value for the loader's progress.
  static float NextSlider(float current, float loaderProgress);
  // The percentage text for a bar value: clamped to 0..1, times 100, no decimals.
  static std::string PercentText(float value);

  // The background load (none before the first show).
  const std::shared_ptr<engine::SceneLoad>& OperaSync() const { return OperaSync_; }

  void Enabled() override;
  void FirstFrame() override;
  void Frame() override;

 private:
  std::shared_ptr<engine::SceneLoad> OperaSync_;
};

}  // namespace game
