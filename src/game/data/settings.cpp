/*
 * Turns saved settings into values the game can use, and choices back into save text. Screen and
 * control lists are kept as one line of text each, so reading them drops bad entries and repeats.
 * Controls also live in the process's table: loading fills it from the save, and rebinding changes
 * the table first and then stores from it. Storing sends no notice by itself; that takes a
 * separate call to SettingsChanged.
 */
#include "game/data/settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>

#include "engine/engine.h"
#include "game/data/data_manager.h"

namespace game {
namespace {

// Main thread only, like the save itself.
engine::Signal<>& Notice() {
  // Built on the first call, so it exists whichever of listening or notifying comes first.
  static engine::Signal<> notice;
  return notice;
}

std::string Upper(std::string s) {
  // Changes ASCII letters only, whatever the locale; other bytes pass through as they are.
  for (char& c : s) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return s;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The keys the game reads itself in a level, whatever the table says.
struct KeptKey {
  engine::Key key;
  const char* why;
};
// WhyKeyIsRefused looks here before the control table, so these keys are refused for every action.
constexpr KeptKey kKeptKeys[] = {{engine::Key::Space, "SPACE takes the level's photo"}};

}  // namespace

engine::Connection ListenToSettings(std::function<void()> listener) { return Notice().Connect(std::move(listener)); }

// Store the new values before calling this, since listeners read the save again when they hear it.
void SettingsChanged() { Notice().Invoke(); }

// ---- the screen ----

const char* WindowModeText(WindowMode m) {
  switch (m) {
    case WindowMode::Windowed: return "WINDOWED";
    case WindowMode::Fullscreen: return "FULLSCREEN";
    case WindowMode::Borderless: return "BORDERLESS";
  }
  return "?";
}

std::string ResolutionText(Resolution r) {
  if (r.width <= 0 || r.height <= 0) return "DEFAULT";
  return std::to_string(r.width) + " x " + std::to_string(r.height);
}

std::vector<Resolution> ReadModes(std::string_view text) {
  std::vector<Resolution> modes;
  while (!text.empty()) {
    // With no space left, find gives npos and the minimum makes the last word run to the end.
    // Doubled spaces give an empty word, which has no 'x' and is skipped.
    const size_t end = std::min(text.find(' '), text.size());
    const std::string_view word = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const size_t x = word.find('x');
    if (x == std::string_view::npos) continue;
    Resolution r;
    const auto a = std::from_chars(word.data(), word.data() + x, r.width);
    const auto b = std::from_chars(word.data() + x + 1, word.data() + word.size(), r.height);
    // Each number must use up its whole side of the 'x', so "1920x1080p" is dropped rather than
    // read as 1920 x 1080.
    if (a.ec != std::errc{} || a.ptr != word.data() + x || b.ec != std::errc{} || b.ptr != word.data() + word.size())
      continue;
    // The upper limit equals that of kScreenWidth and kScreenHeight, so a mode from this list is
    // stored without being clamped.
    if (r.width < 16 || r.height < 16 || r.width > 16384 || r.height > 16384) continue;
    if (std::find(modes.begin(), modes.end(), r) == modes.end()) modes.push_back(r);
  }
  // Height decides only between equal widths: 1920 x 1200 comes before 1920 x 1080.
  std::sort(modes.begin(), modes.end(), [](Resolution a, Resolution b) {
    return a.width != b.width ? a.width > b.width : a.height > b.height;
  });
  return modes;
}

std::string ModesText(const std::vector<Resolution>& modes) {
  std::string out;
  for (const Resolution& r : modes) {
    if (!out.empty()) out += ' ';
    out += std::to_string(r.width) + "x" + std::to_string(r.height);
  }
  return out;
}

std::string FrameCapText(int cap) { return cap > 0 ? std::to_string(cap) : "UNLIMITED"; }

DisplaySettings SavedDisplay() {
  const DataManager& data = DataManager::Instance();
  DisplaySettings d;
  // The key's reads are held to 0 to 2, so the cast gives one of the named modes.
  d.mode = static_cast<WindowMode>(data.Get(save::kWindowMode));
  d.size = {data.Get(save::kScreenWidth), data.Get(save::kScreenHeight)};
  // A size with one side missing, such as 1280 x 0, counts as no choice at all.
  if (d.size.width <= 0 || d.size.height <= 0) d.size = {};
  d.vsync = data.Get(save::kVsync);
  d.frameCap = data.Get(save::kFrameCap);
  d.showFrameRate = data.Get(save::kShowFrameRate);
  return d;
}

std::vector<Resolution> OfferedModes() {
  std::vector<Resolution> modes = ReadModes(DataManager::Instance().Get(save::kDisplayModes));
  // Keeps the list from being empty; the single entry may be 0 x 0, which shows as "DEFAULT".
  if (modes.empty()) modes.push_back(SavedDisplay().size);
  return modes;
}

void StoreDisplayModes(const std::vector<Resolution>& modes) {
  DataManager& data = DataManager::Instance();
  // Going through text and back filters, sorts and removes repeats, so the same modes reported in
  // another order compare equal to the stored text.
  const std::string text = ModesText(ReadModes(ModesText(modes)));
  // Written only when it changed: a start with the same display writes nothing.
  if (data.Get(save::kDisplayModes) != text) data.Set(save::kDisplayModes, text);
}

// ---- the view ----

float VerticalFieldOfView(int degreesAcross) {
  // Clamping first keeps the half angle at 55 degrees or less, well short of 90, where the tangent
  // has no bound. For 90 across, tan 45 is 1, times 9/16 is 0.5625, whose arctangent is about 29.4
  // degrees, so the result is about 58.7.
  const double across = std::clamp(degreesAcross, kMinFieldOfView, kMaxFieldOfView) * std::numbers::pi / 180.0;
  return static_cast<float>(2.0 * std::atan(std::tan(across / 2.0) * 9.0 / 16.0) * 180.0 / std::numbers::pi);
}

// ---- the controls ----

std::string ControlsText(const std::vector<kit::Control>& controls) {
  std::string out;
  for (const kit::Control& c : controls) {
    if (!out.empty()) out += ", ";
    out += kit::ControlName(c);
  }
  return out;
}

// Keeps the order of the text and the first of any repeats. Only the first unreadable part goes
// into *bad, which must be empty on entry; reading goes on after it. Empty parts, as in "key
// F,,mouse left", are not reported.
std::vector<kit::Control> ControlsFromText(std::string_view text, std::string* bad) {
  std::vector<kit::Control> out;
  while (!text.empty()) {
    const size_t end = std::min(text.find(','), text.size());
    const std::string_view part = Trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (part.empty()) continue;
    if (auto c = kit::ControlFromName(part)) {
      if (std::find(out.begin(), out.end(), *c) == out.end()) out.push_back(*c);
    } else if (bad && bad->empty()) {
      *bad = std::string(part);
    }
  }
  return out;
}

void LoadSavedControls() {
  // Resetting first drops earlier rebinds, so an action with no saved text ends up on its
  // defaults.
  kit::ResetControls();
  const DataManager& data = DataManager::Instance();
  for (int i = 0; i < kit::kActionCount; ++i) {
    const auto a = static_cast<kit::Action>(i);
    const std::string text = data.Get(save::kControls, kit::ActionName(a));
    if (text.empty()) continue;
    std::string bad;
    std::vector<kit::Control> controls = ControlsFromText(text, &bad);
    // Text of only commas and spaces gives no controls and no bad part, hence the second test.
    // When some parts can be read, those are still bound and the warning names the first that
    // could not.
    if (!bad.empty() || controls.empty()) {
      if (engine::Engine* e = engine::Engine::Current())
        e->GetLog().Warning(std::string("saved controls of ") + kit::ActionName(a) + " cannot be read (\"" +
                            (bad.empty() ? text : bad) + "\"): " + (controls.empty() ? "its defaults are kept" : "left out"));
      if (controls.empty()) continue;
    }
    kit::Controls().Rebind(a, std::move(controls));
  }
}

void SaveControls(kit::Action a) {
  const std::vector<kit::Control>& now = kit::Controls().ControlsOf(a);
  // Order counts in this comparison: the default controls in another order are stored as text of
  // their own.
  const std::string text = now == kit::DefaultControls().ControlsOf(a) ? std::string() : ControlsText(now);
  DataManager& data = DataManager::Instance();
  if (data.Get(save::kControls, kit::ActionName(a)) != text) data.Set(save::kControls, text, kit::ActionName(a));
}

std::string ControlText(kit::Control c) {
  switch (c.kind) {
    case kit::Control::Kind::Key: return Upper(engine::KeyName(static_cast<engine::Key>(c.code)));
    case kit::Control::Kind::Mouse: return Upper(kit::ControlName(c));
    case kit::Control::Kind::Pad: return Upper(engine::PadButtonName(static_cast<engine::PadButton>(c.code)));
  }
  return "?";
}

std::string ActionText(kit::Action a) {
  // "WalkForward" -> "WALK FORWARD", "Weapon3" -> "WEAPON 3".
  std::string out;
  for (const char* p = kit::ActionName(a); *p; ++p) {
    const bool upper = *p >= 'A' && *p <= 'Z', digit = *p >= '0' && *p <= '9';
    // The test for empty output keeps a space from going before the first letter.
    if ((upper || digit) && !out.empty()) out += ' ';
    out += *p;
  }
  return Upper(out);
}

std::optional<std::string> WhyKeyIsRefused(kit::Action a, engine::Key k) {
  for (const KeptKey& kept : kKeptKeys)
    if (kept.key == k) return std::string(kept.why);
  // An action's own key is no conflict, so pressing the key it already has is accepted. The other
  // actions are looked up in the live table, not in the save.
  const kit::Control c = kit::Control::Of(k);
  for (kit::Action other : kit::Controls().ActionsOf(c))
    if (other != a) return ControlText(c) + " is already used by " + ActionText(other);
  return std::nullopt;
}

bool RebindToKey(kit::Action a, engine::Key k) {
  if (WhyKeyIsRefused(a, k)) return false;
  // The new key goes first, then the mouse and pad controls in their old order: "key F, key G,
  // mouse left" rebound to H becomes "key H, mouse left".
  std::vector<kit::Control> controls{kit::Control::Of(k)};
  for (const kit::Control& c : kit::Controls().ControlsOf(a))
    if (c.kind != kit::Control::Kind::Key) controls.push_back(c);
  kit::Controls().Rebind(a, std::move(controls));
  // Must follow Rebind, because SaveControls stores what the table holds at that moment.
  SaveControls(a);
  return true;
}

void ResetAllControls() {
  kit::ResetControls();
  // With the table back at its defaults, each call stores empty text, and writes only where the
  // save held something else.
  for (int i = 0; i < kit::kActionCount; ++i) SaveControls(static_cast<kit::Action>(i));
}

}  // namespace game
