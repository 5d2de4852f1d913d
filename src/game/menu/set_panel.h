#pragma once
// Settings: sensitivity and smoothing sliders with captions, and switches for sound effects,
// music and follow control. Every change is stored at once; the sound switches apply at once.
#include <string>

#include "engine/ui.h"

namespace game {

class SetPanel : public engine::Panel {
 public:
  // Scene content.
  engine::Switch* Audio = nullptr;
  engine::Switch* FollowControl = nullptr;
  engine::Switch* Music = nullptr;
  engine::Slider* SenSlider = nullptr;
  engine::Slider* SmoothSlider = nullptr;
  engine::TextLabel* txtSens = nullptr;
  engine::TextLabel* txtSmooth = nullptr;

  void OnMusicChange(bool on);
  void OnAudioChange(bool on);
  void OnFollowControlChange(bool on);
  void SensChanged(float value);
  void SmoothSliderChanged(float value);
  void UpdateSensi();
  void UpdateSmooth();

  // "SENSITIVITY : 0.29 / 1": the stored value with two decimals, the slider's top in its
  // shortest float form.
  static std::string SensText(float stored, float max);
  static std::string SmoothText(float stored, float max);

  void Created() override;
  void Enabled() override;
  void FirstFrame() override;
};

}  // namespace game
