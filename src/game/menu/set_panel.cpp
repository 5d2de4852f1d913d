/*
 * Shows the saved settings and writes changes back. Created loads the controls silently and
 * FirstFrame attaches the handlers; from then on a handler stores the new value through
 * DataManager, redraws its label, if it has one, from what was stored, and in many cases ends with
 * Stored to announce the change. Rebinding a key spans frames: OnBindingClick starts a wait, Frame
 * takes the next key pressed and StopWaiting ends it. The waiting panel and the frame of the last
 * key taken are shared by the whole class, so MenuPanelManager can ask TakesKeys before acting on
 * its own keys.
 */
#include "game/menu/set_panel.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/data/settings.h"
#include "game/menu/menu_panel_manager.h"
#include "game/menu/text_format.h"
#include "game/services/manager_sound.h"

namespace game {
namespace {

// Rounds to the nearest whole number, halves away from zero: 79.6 gives 80. NaN and infinity give
// 0, since lround has no defined result for them.
int Whole(float v) { return std::isfinite(v) ? static_cast<int>(std::lround(v)) : 0; }

// The next of `count` choices from `at`, going round.
int Stepped(int at, int step, int count) { return count > 0 ? ((at + step) % count + count) % count : 0; }

// The handler is a member function taking the switch's bool. The panel is looked up through the
// Ref when the event fires, so an event without a live panel does nothing. A control missing from
// the scene is skipped.
template <class F>
void Bind(engine::Switch* s, engine::Ref<SetPanel> self, F handler) {
  if (s)
    s->onValueChanged.Add([self, handler](bool on) {
      if (auto* p = self.get()) (p->*handler)(on);
    });
}

// The same for a slider, whose handlers take a float; the type of the first argument picks the
// overload.
template <class F>
void Bind(engine::Slider* s, engine::Ref<SetPanel> self, F handler) {
  if (s)
    s->onValueChanged.Add([self, handler](float v) {
      if (auto* p = self.get()) (p->*handler)(v);
    });
}

const char* TouchControlsText(DataManager::TouchControlsMode m) {
  switch (m) {
    case DataManager::TouchControlsMode::Auto: return "AUTO";
    case DataManager::TouchControlsMode::On: return "ON";
    case DataManager::TouchControlsMode::Off: return "OFF";
  }
  // Reached when the stored number matches none of the modes.
  return "?";
}

}  // namespace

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
  // The label is built from the stored value, not from the slider's position.
  UpdateSensi();
  UpdateSmooth();
  // The save keeps mute flags while the switches show sound as on, so the value is inverted here
  // and again in the change handlers.
  if (Audio) Audio->SetOnWithoutNotify(!data.AudioMute());
  if (Music) Music->SetOnWithoutNotify(!data.MusicMute());
  if (FollowControl) FollowControl->SetOnWithoutNotify(data.FollowControl());
  LoadExtras();
  ShowPage(Page::Game);
}

// Loads the remaining controls in the same silent way, so it raises no change events even if the
// handlers are attached.
void SetPanel::LoadExtras() {
  const DataManager& data = DataManager::Instance();
  if (FovSlider) FovSlider->SetValueWithoutNotify(static_cast<float>(data.Get(save::kFieldOfView)));
  if (txtFov) txtFov->text = "FIELD OF VIEW : " + std::to_string(data.Get(save::kFieldOfView));
  if (InvertY) InvertY->SetOnWithoutNotify(data.Get(save::kInvertY));
  if (MusicVolume) MusicVolume->SetValueWithoutNotify(static_cast<float>(data.Get(save::kMusicVolume)));
  if (txtMusicVolume) txtMusicVolume->text = "MUSIC : " + std::to_string(data.Get(save::kMusicVolume));
  if (EffectsVolume) EffectsVolume->SetValueWithoutNotify(static_cast<float>(data.Get(save::kEffectsVolume)));
  if (txtEffectsVolume) txtEffectsVolume->text = "SOUND : " + std::to_string(data.Get(save::kEffectsVolume));
  if (SwitchWhenEmpty) SwitchWhenEmpty->SetOnWithoutNotify(data.SwitchWhenEmpty());
  if (ZoomToggles) ZoomToggles->SetOnWithoutNotify(data.ZoomToggles());
  const DisplaySettings d = SavedDisplay();
  if (Vsync) Vsync->SetOnWithoutNotify(d.vsync);
  if (ShowFrameRate) ShowFrameRate->SetOnWithoutNotify(d.showFrameRate);
  UpdateTouchControls();
  UpdateVideo();
  UpdateBindings();
}

void SetPanel::Enabled() {
  // Over the level it is not one of the menu's panels: the menu's navigation is left alone.
  if (inLevel)
    LogOpenPanel(MultyPanelEnum::Set);
  else
    MarkPanelShown(MultyPanelEnum::Set);
  // The controls may have changed meanwhile (the save erased).
  UpdateBindings();
}

// A panel hidden in the middle of a wait must give it up, or it would still be waiting for a key
// when shown again.
void SetPanel::Disabled() { StopWaiting(); }

// Attached after Created has loaded the values, so a handler runs for later changes alone.
void SetPanel::FirstFrame() {
  engine::Ref<SetPanel> self(this);
  Bind(Music, self, &SetPanel::OnMusicChange);
  Bind(Audio, self, &SetPanel::OnAudioChange);
  Bind(FollowControl, self, &SetPanel::OnFollowControlChange);
  Bind(SenSlider, self, &SetPanel::SensChanged);
  Bind(SmoothSlider, self, &SetPanel::SmoothSliderChanged);
  Bind(FovSlider, self, &SetPanel::FovChanged);
  Bind(InvertY, self, &SetPanel::OnInvertYChange);
  Bind(MusicVolume, self, &SetPanel::MusicVolumeChanged);
  Bind(EffectsVolume, self, &SetPanel::EffectsVolumeChanged);
  Bind(SwitchWhenEmpty, self, &SetPanel::OnSwitchWhenEmptyChange);
  Bind(ZoomToggles, self, &SetPanel::OnZoomTogglesChange);
  Bind(Vsync, self, &SetPanel::OnVsyncChange);
  Bind(ShowFrameRate, self, &SetPanel::OnShowFrameRateChange);
}

void SetPanel::OnMusicChange(bool on) {
  PlayClick();
  // Stored before the sound manager is called, so the new flag is in place when it updates the
  // music.
  DataManager::Instance().SetMusicMute(!on);
  if (auto* sound = ManagerSound::Instance.get()) sound->SetMenuMusicState();
}

void SetPanel::OnAudioChange(bool on) {
  // The click is asked for while the old mute flag still stands.
  PlayClick();
  DataManager::Instance().SetAudioMute(!on);
  if (auto* sound = ManagerSound::Instance.get()) sound->SetMenuAudioState();
}

void SetPanel::OnFollowControlChange(bool on) {
  PlayClick();
  DataManager::Instance().SetFollowControl(on);
  Stored();
}

// The order matters: UpdateSensi reads the value back from DataManager, so it must be stored
// first. SmoothSliderChanged works the same way.
void SetPanel::SensChanged(float value) {
  DataManager::Instance().SetSensitivity(value);
  UpdateSensi();
  Stored();
}

void SetPanel::SmoothSliderChanged(float value) {
  DataManager::Instance().SetSmoothSpeed(value);
  UpdateSmooth();
  Stored();
}

void SetPanel::UpdateSensi() {
  // Without a slider there is no maximum to show, and 0 stands in for it.
  if (txtSens) txtSens->text = SensText(DataManager::Instance().Sensitivity(), SenSlider ? SenSlider->maxValue : 0.f);
}

void SetPanel::UpdateSmooth() {
  if (txtSmooth)
    txtSmooth->text = SmoothText(DataManager::Instance().SmoothSpeed(), SmoothSlider ? SmoothSlider->maxValue : 0.f);
}

// ---- the pages ----

void SetPanel::ShowPage(Page p) {
  // Leaving the page ends a wait for a key, whose prompt would no longer be in view. Choosing the
  // current page again keeps the wait.
  if (p != page_) StopWaiting();
  page_ = p;
  // The page's enum value is its index in both Pages and TabMarks, so the scene's lists must
  // follow the order of the enum. The lists may differ in length and hold null entries.
  for (size_t i = 0; i < Pages.size(); ++i)
    if (Pages[i]) Pages[i]->SetActive(i == static_cast<size_t>(p));
  for (size_t i = 0; i < TabMarks.size(); ++i)
    if (TabMarks[i]) TabMarks[i]->SetActive(i == static_cast<size_t>(p));
}

// Called last by the handlers, once the new values are in the save.
void SetPanel::Stored() { SettingsChanged(); }

// ---- "GAME" ----

void SetPanel::FovChanged(float value) {
  DataManager& data = DataManager::Instance();
  // The slider gives a float but the save holds a whole number: 74.6 is passed on as 75. The label
  // then reads the saved number back.
  data.Set(save::kFieldOfView, Whole(value));
  if (txtFov) txtFov->text = "FIELD OF VIEW : " + std::to_string(data.Get(save::kFieldOfView));
  Stored();
}

void SetPanel::OnInvertYChange(bool on) {
  PlayClick();
  DataManager::Instance().Set(save::kInvertY, on);
  Stored();
}

void SetPanel::MusicVolumeChanged(float value) {
  DataManager& data = DataManager::Instance();
  data.Set(save::kMusicVolume, Whole(value));
  if (txtMusicVolume) txtMusicVolume->text = "MUSIC : " + std::to_string(data.Get(save::kMusicVolume));
  // Comes after the volume is stored, so the update finds the new number; the effects volume
  // follows the same order.
  if (auto* sound = ManagerSound::Instance.get()) sound->SetMenuMusicState();
  Stored();
}

void SetPanel::EffectsVolumeChanged(float value) {
  DataManager& data = DataManager::Instance();
  data.Set(save::kEffectsVolume, Whole(value));
  if (txtEffectsVolume) txtEffectsVolume->text = "SOUND : " + std::to_string(data.Get(save::kEffectsVolume));
  if (auto* sound = ManagerSound::Instance.get()) sound->SetMenuAudioState();
  Stored();
}

void SetPanel::OnSwitchWhenEmptyChange(bool on) {
  PlayClick();
  DataManager::Instance().SetSwitchWhenEmpty(on);
  Stored();
}

void SetPanel::OnZoomTogglesChange(bool on) {
  PlayClick();
  DataManager::Instance().SetZoomToggles(on);
  Stored();
}

void SetPanel::OnTouchControlsStep(int step) {
  PlayClick();
  DataManager& data = DataManager::Instance();
  // Stepped goes round in both directions: from 2 a step of 1 gives 3 % 3 = 0, and from 0 a step
  // of -1 gives (-1 + 3) % 3 = 2. The 3 is the number of modes and must grow with them.
  data.SetTouchControls(static_cast<DataManager::TouchControlsMode>(Stepped(static_cast<int>(data.TouchControls()), step, 3)));
  UpdateTouchControls();
  Stored();
}

void SetPanel::UpdateTouchControls() {
  if (txtTouchControls) txtTouchControls->text = TouchControlsText(DataManager::Instance().TouchControls());
}

// ---- "VIDEO" ----

void SetPanel::OnWindowModeStep(int step) {
  PlayClick();
  DataManager& data = DataManager::Instance();
  data.Set(save::kWindowMode, Stepped(data.Get(save::kWindowMode), step, kWindowModeCount));
  // Redraws the resolution as well, whose text depends on the window mode.
  UpdateVideo();
  Stored();
}

void SetPanel::OnResolutionStep(int step) {
  PlayClick();
  const std::vector<Resolution> modes = OfferedModes();
  const Resolution now = SavedDisplay().size;
  const auto at = std::find(modes.begin(), modes.end(), now);
  // A size that is not one of the modes (the game's own) steps to the first or the last.
  const int from = at != modes.end() ? static_cast<int>(at - modes.begin()) : step > 0 ? -1 : 0;
  // With five modes and a size not among them, a step of 1 goes from -1 to 0, the first, and a
  // step of -1 goes from 0 to 4, the last.
  const Resolution next = modes[static_cast<size_t>(Stepped(from, step, static_cast<int>(modes.size())))];
  DataManager& data = DataManager::Instance();
  // Width and height are both stored before UpdateVideo and Stored run, so neither sees a mixed
  // pair.
  data.Set(save::kScreenWidth, next.width);
  data.Set(save::kScreenHeight, next.height);
  UpdateVideo();
  Stored();
}

void SetPanel::OnFrameCapStep(int step) {
  PlayClick();
  DataManager& data = DataManager::Instance();
  const int now = data.Get(save::kFrameCap);
  const auto at = std::find(std::begin(kFrameCaps), std::end(kFrameCaps), now);
  // A saved cap that is not in the table counts as the first entry, so a step of 1 leads to the
  // second and a step of -1 to the last.
  const int from = at != std::end(kFrameCaps) ? static_cast<int>(at - std::begin(kFrameCaps)) : 0;
  data.Set(save::kFrameCap, kFrameCaps[Stepped(from, step, static_cast<int>(std::size(kFrameCaps)))]);
  UpdateVideo();
  Stored();
}

void SetPanel::OnVsyncChange(bool on) {
  PlayClick();
  DataManager::Instance().Set(save::kVsync, on);
  Stored();
}

void SetPanel::OnShowFrameRateChange(bool on) {
  PlayClick();
  DataManager::Instance().Set(save::kShowFrameRate, on);
  Stored();
}

void SetPanel::UpdateVideo() {
  const DisplaySettings d = SavedDisplay();
  if (txtWindowMode) txtWindowMode->text = WindowModeText(d.mode);
  // Borderless covers the display whatever size is chosen.
  if (txtResolution) txtResolution->text = d.mode == WindowMode::Borderless ? "DISPLAY'S OWN" : ResolutionText(d.size);
  if (txtFrameCap) txtFrameCap->text = FrameCapText(d.frameCap);
}

// ---- "CONTROLS" ----

void SetPanel::UpdateBindings() {
  for (const BindingRow& row : Bindings) {
    std::string keys, pad;
    for (const kit::Control& c : kit::Controls().ControlsOf(row.action)) {
      // Every control that is not the pad's goes into the keys column, and several in one column
      // are joined by commas.
      std::string& into = c.kind == kit::Control::Kind::Pad ? pad : keys;
      into += (into.empty() ? "" : ", ") + ControlText(c);
    }
    // An empty waiting_ equals no action, so the prompt shows only in the row being rebound. A row
    // without keys shows a dash.
    if (row.keys) row.keys->text = waiting_ == row.action ? "PRESS A KEY..." : keys.empty() ? "-" : keys;
    // The pad's Start works the level's pause button on its own, whatever the table says.
    if (row.action == kit::Action::Pause) pad = pad.empty() ? "START" : "START, " + pad;
    if (row.pad) row.pad->text = pad.empty() ? "-" : pad;
  }
}

void SetPanel::OnBindingClick(kit::Action a) {
  PlayClick();
  // A second click on the same row cancels the wait and keeps the binding; a click on another row
  // moves the wait there.
  if (waiting_ == a) {
    StopWaiting();
    if (txtControlsNote) txtControlsNote->text = "";
    return;
  }
  waiting_ = a;
  // Frame ignores keys from this frame, so a key that goes down together with the click is not
  // taken as the answer.
  waitFrom_ = GetEngine().Time().frame;
  // Lets the static TakesKeys find the panel that is waiting.
  waitingPanel_ = engine::Ref<SetPanel>(this);
  if (txtControlsNote) txtControlsNote->text = "Press the key for " + ActionText(a) + ", or click it again to keep it.";
  UpdateBindings();
}

void SetPanel::OnResetControlsClick() {
  PlayClick();
  // Ended first, so the next key pressed is not bound over the restored defaults.
  StopWaiting();
  ResetAllControls();
  if (txtControlsNote) txtControlsNote->text = "Every control is back to its default.";
  // Needed even after StopWaiting, which redraws only if a wait was on and did so before the
  // reset.
  UpdateBindings();
}

void SetPanel::StopWaiting() {
  if (!waiting_) return;
  waiting_.reset();
  // Cleared only when it names this panel, so a wait begun by another one stays registered.
  if (waitingPanel_.Is(this)) waitingPanel_ = nullptr;
  // Redrawn after waiting_ is cleared, so the row shows its keys in place of the prompt.
  UpdateBindings();
}

bool SetPanel::TakesKeys(engine::Engine& e) {
  // Frame has already ended the wait by the time it has taken a key, so the rest of that frame
  // must still count as taken. Otherwise an Escape just given to a control could also be read as
  // Back by MenuPanelManager in the same frame.
  if (keysTakenFrame_ == e.Time().frame) return true;
  const SetPanel* p = waitingPanel_.get();
  // The panel must belong to the engine asking and be visible, so a wait elsewhere does not block
  // this menu's keys.
  return p && p->waiting_ && &p->GetEngine() == &e && p->Object().ActiveInHierarchy();
}

void SetPanel::Frame() {
  if (!waiting_) return;
  engine::Engine& e = GetEngine();
  if (e.Time().frame == waitFrom_) return;
  const engine::Input& in = e.GetInput();
  // Keys are tried in the order of their numbers, so if two go down in one frame the lower one is
  // taken and the other ignored.
  for (int k = 0; k < engine::kKeyCount; ++k) {
    const auto key = static_cast<engine::Key>(k);
    if (!in.KeyDown(key)) continue;
    keysTakenFrame_ = e.Time().frame;
    // Copied because StopWaiting clears waiting_ while the action's name is still in use.
    const kit::Action a = *waiting_;
    std::string note;
    // A refusal changes no binding and gives its reason in the note, but it ends the wait just as
    // a success does.
    if (auto why = WhyKeyIsRefused(a, key)) {
      note = *why + ": " + ActionText(a) + " keeps its keys.";
    } else {
      RebindToKey(a, key);
      note = ActionText(a) + " is now " + ControlText(kit::Control::Of(key)) + ".";
    }
    PlayClick();
    // Comes after the rebinding, so the redrawn row already shows the new key.
    StopWaiting();
    if (txtControlsNote) txtControlsNote->text = note;
    return;
  }
}

}  // namespace game
