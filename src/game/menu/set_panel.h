#pragma once
// Settings: sensitivity and smoothing sliders with captions, and switches for sound effects,
// music and follow control. Every change is stored at once; the sound switches apply at once.
// Beside them, on the same panel, the desktop's settings (game/data/settings.h) on three pages:
// the view, the sound and play ("GAME", the first), the screen ("VIDEO") and the controls of
// every action, rebound by a press of a key ("CONTROLS"). Each change is stored and the
// "settings changed" notice sent, so it plays at once. The menu shows the panel, and so does
// the level's pause screen.
#include <optional>
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/ui.h"
#include "kit/actions.h"

namespace engine {
class Engine;
}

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

  // The pages, in the order of their tabs.
  enum class Page { Game, Video, Controls };
  std::vector<engine::SceneObject*> Pages;
  std::vector<engine::Button*> Tabs;
  std::vector<engine::SceneObject*> TabMarks;  // under each tab, shown under the page's
  // "GAME": the view, the sound and play.
  engine::Slider* FovSlider = nullptr;
  engine::TextLabel* txtFov = nullptr;
  engine::Switch* InvertY = nullptr;
  engine::Slider* MusicVolume = nullptr;
  engine::TextLabel* txtMusicVolume = nullptr;
  engine::Slider* EffectsVolume = nullptr;
  engine::TextLabel* txtEffectsVolume = nullptr;
  engine::Switch* SwitchWhenEmpty = nullptr;
  engine::Switch* ZoomToggles = nullptr;
  engine::TextLabel* txtTouchControls = nullptr;
  // "VIDEO": each choice is a label stepped through by its arrows.
  engine::TextLabel* txtWindowMode = nullptr;
  engine::TextLabel* txtResolution = nullptr;
  engine::TextLabel* txtFrameCap = nullptr;
  engine::Switch* Vsync = nullptr;
  engine::Switch* ShowFrameRate = nullptr;
  // "CONTROLS": one row an action, its button showing its keys and mouse buttons (a click waits
  // for a key), beside its pad buttons; and a line saying what the last press did.
  struct BindingRow {
    kit::Action action;
    engine::Button* button = nullptr;
    engine::TextLabel* keys = nullptr;
    engine::TextLabel* pad = nullptr;
  };
  std::vector<BindingRow> Bindings;
  engine::TextLabel* txtControlsNote = nullptr;
  // Shown over the level's pause screen rather than as one of the menu's panels.
  bool inLevel = false;

  void OnMusicChange(bool on);
  void OnAudioChange(bool on);
  void OnFollowControlChange(bool on);
  void SensChanged(float value);
  void SmoothSliderChanged(float value);
  void UpdateSensi();
  void UpdateSmooth();

  void ShowPage(Page p);
  Page Shown() const { return page_; }
  void FovChanged(float value);
  void OnInvertYChange(bool on);
  void MusicVolumeChanged(float value);
  void EffectsVolumeChanged(float value);
  void OnSwitchWhenEmptyChange(bool on);
  void OnZoomTogglesChange(bool on);
  void OnTouchControlsStep(int step);
  void OnWindowModeStep(int step);
  void OnResolutionStep(int step);
  void OnFrameCapStep(int step);
  void OnVsyncChange(bool on);
  void OnShowFrameRateChange(bool on);
  // Waits for the key to bind to the action; a second click on the same row stops waiting.
  void OnBindingClick(kit::Action a);
  void OnResetControlsClick();
  bool Waiting() const { return waiting_.has_value(); }

  // Whether a settings panel takes the keys this frame (it waits for one, or took one): the
  // menu's and the level's own keys do nothing then.
  static bool TakesKeys(engine::Engine& e);

  // "SENSITIVITY : 0.29 / 1": the stored value with two decimals, the slider's top in its
  // shortest float form.
  static std::string SensText(float stored, float max);
  static std::string SmoothText(float stored, float max);

  void Created() override;
  void Enabled() override;
  void Disabled() override;
  void FirstFrame() override;
  // While it waits, the first key pressed.
  void Frame() override;

 private:
  void LoadExtras();
  void UpdateVideo();
  void UpdateBindings();
  void UpdateTouchControls();
  void Stored();  // a choice was stored: the notice goes out
  Page page_ = Page::Game;
  void StopWaiting();
  std::optional<kit::Action> waiting_;
  long long waitFrom_ = 0;  // the frame the wait began: a key of that frame is not taken
  static inline engine::Ref<SetPanel> waitingPanel_;
  static inline long long keysTakenFrame_ = -1;
};

}  // namespace game
