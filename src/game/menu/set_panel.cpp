/*
 * Connects the settings controls to the values kept in DataManager. Created copies the stored
 * values into the controls and FirstFrame attaches the handlers; from then on each change is
 * stored, and a slider change also rebuilds its caption. Sound and music are stored as mutes, so
 * their switches show and save the opposite value. Controls and labels that are not set are
 * skipped.
 */
#include "game/menu/set_panel.h"

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/text_format.h"
#include "game/services/manager_sound.h"

namespace game {

std::string SetPanel::SensText(float stored, float max) {
  return "SENSITIVITY : " + FixedText(stored, 2) + " / " + FloatText(max);
}

std::string SetPanel::SmoothText(float stored, float max) {
  return "SMOOTH : " + FixedText(stored, 2) + " / " + FloatText(max);
}

void SetPanel::Created() {
  // Loaded before any handler is attached, so loading writes nothing back and plays nothing.
  const DataManager& data = DataManager::Instance();
  if (SenSlider) SenSlider->SetValueWithoutNotify(data.Sensitivity());
  if (SmoothSlider) SmoothSlider->SetValueWithoutNotify(data.SmoothSpeed());
  // Called by hand, because no slider handler runs here to write the captions.
  UpdateSensi();
  UpdateSmooth();
  if (Audio) Audio->SetOnWithoutNotify(!data.AudioMute());
  if (Music) Music->SetOnWithoutNotify(!data.MusicMute());
  if (FollowControl) FollowControl->SetOnWithoutNotify(data.FollowControl());
}

void SetPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::Set);
}

void SetPanel::FirstFrame() {
  // The handlers reach the panel through this Ref and do nothing once get() returns null, so a
  // late event cannot touch a destroyed panel.
  engine::Ref<SetPanel> self(this);
  if (Music)
    Music->onValueChanged.Add([self](bool on) {
      if (auto* p = self.get()) p->OnMusicChange(on);
    });
  if (Audio)
    Audio->onValueChanged.Add([self](bool on) {
      if (auto* p = self.get()) p->OnAudioChange(on);
    });
  if (FollowControl)
    FollowControl->onValueChanged.Add([self](bool on) {
      if (auto* p = self.get()) p->OnFollowControlChange(on);
    });
  if (SenSlider)
    SenSlider->onValueChanged.Add([self](float v) {
      if (auto* p = self.get()) p->SensChanged(v);
    });
  if (SmoothSlider)
    SmoothSlider->onValueChanged.Add([self](float v) {
      if (auto* p = self.get()) p->SmoothSliderChanged(v);
    });
}

void SetPanel::OnMusicChange(bool on) {
  PlayClick();
  DataManager::Instance().SetMusicMute(!on);
  if (auto* sound = ManagerSound::Instance.get()) sound->SetMenuMusicState();
}

void SetPanel::OnAudioChange(bool on) {
  // Requested before the new mute state is stored and applied; moving it below would make the
  // click meet the new setting instead.
  PlayClick();
  DataManager::Instance().SetAudioMute(!on);
  if (auto* sound = ManagerSound::Instance.get()) sound->SetMenuAudioState();
}

void SetPanel::OnFollowControlChange(bool on) {
  PlayClick();
  DataManager::Instance().SetFollowControl(on);
}

void SetPanel::SensChanged(float value) {
  DataManager::Instance().SetSensitivity(value);
  UpdateSensi();
}

void SetPanel::SmoothSliderChanged(float value) {
  DataManager::Instance().SetSmoothSpeed(value);
  UpdateSmooth();
}

void SetPanel::UpdateSensi() {
  // Reads the value back from DataManager, so the caption shows what is stored and not where the
  // slider stands. Without a slider the top reads 0, as in "SENSITIVITY : 0.50 / 0".
  if (txtSens) txtSens->text = SensText(DataManager::Instance().Sensitivity(), SenSlider ? SenSlider->maxValue : 0.f);
}

void SetPanel::UpdateSmooth() {
  if (txtSmooth)
    txtSmooth->text = SmoothText(DataManager::Instance().SmoothSpeed(), SmoothSlider ? SmoothSlider->maxValue : 0.f);
}

}  // namespace game
