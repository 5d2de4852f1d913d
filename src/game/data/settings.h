#pragma once
// The settings a desktop player expects, over their save keys: the screen (window mode, size,
// vsync, frame cap, the frame rate shown), the view (field of view, inverted look), the two
// volumes and the controls of every action. The settings panel stores a choice and sends the
// "settings changed" notice; whoever applies one (the level's player, the sound manager, the
// window) reads the save again when it hears it, and once when it starts.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/signal.h"
#include "kit/actions.h"

namespace game {

// ---- the notice ----
// Listening lasts while the returned connection is kept.
engine::Connection ListenToSettings(std::function<void()> listener);
void SettingsChanged();

// ---- the screen ----
enum class WindowMode { Windowed = 0, Fullscreen = 1, Borderless = 2 };
inline constexpr int kWindowModeCount = 3;
const char* WindowModeText(WindowMode m);  // "WINDOWED", "FULLSCREEN", "BORDERLESS"

struct Resolution {
  int width = 0, height = 0;  // 0 x 0: the game's own choice
  bool operator==(const Resolution&) const = default;
};
// "1280 x 720"; "DEFAULT" for 0 x 0.
std::string ResolutionText(Resolution r);
// The display's modes as stored ("1920x1080 1280x720"): whole ones only, largest first, each once.
std::vector<Resolution> ReadModes(std::string_view text);
std::string ModesText(const std::vector<Resolution>& modes);

// The frame caps the settings offer, frames a second; 0 is no cap.
inline constexpr int kFrameCaps[] = {30, 60, 120, 144, 0};
std::string FrameCapText(int cap);  // "60", "UNLIMITED"

struct DisplaySettings {
  WindowMode mode = WindowMode::Windowed;
  Resolution size;
  bool vsync = true;
  int frameCap = 0;
  bool showFrameRate = false;
  bool operator==(const DisplaySettings&) const = default;
};
DisplaySettings SavedDisplay();
// The list the settings step through: the stored display modes, else the stored choice alone.
std::vector<Resolution> OfferedModes();
// Where the window found the display's modes (kept in the save: see save_keys.h).
void StoreDisplayModes(const std::vector<Resolution>& modes);

// ---- the view ----
inline constexpr int kMinFieldOfView = 60, kMaxFieldOfView = 110;
// The camera's vertical angle for a field of view across a 16:9 view: wider screens see more
// at the sides, the height stays.
float VerticalFieldOfView(int degreesAcross);

// ---- the controls ----
// "key F, mouse left"; ControlsFromText reads it back, skipping what it cannot read (and says
// so through *bad).
std::string ControlsText(const std::vector<kit::Control>& controls);
std::vector<kit::Control> ControlsFromText(std::string_view text, std::string* bad = nullptr);
// The process's table becomes the defaults with every saved action's controls over them; an
// unreadable one keeps its defaults, with a warning in the log.
void LoadSavedControls();
// Stores the action's controls as they are in the table now; the defaults store as empty.
void SaveControls(kit::Action a);
// What a player sees for a control: "F", "MOUSE LEFT", and a pad's button by its name alone
// ("RIGHTTRIGGER"), shown under the pad's own heading.
std::string ControlText(kit::Control c);
// "WALK FORWARD", "FIRE", "WEAPON 3"...
std::string ActionText(kit::Action a);

// Rebinding an action to a key by a press: the key's other action, or why the key is kept,
// when it cannot be; nothing when it can.
std::optional<std::string> WhyKeyIsRefused(kit::Action a, engine::Key k);
// Puts the key in place of the action's keys (its mouse and pad controls stay) and stores it;
// false, with nothing changed, when WhyKeyIsRefused says why not.
bool RebindToKey(kit::Action a, engine::Key k);
// Every action back to its defaults, stored.
void ResetAllControls();

}  // namespace game
