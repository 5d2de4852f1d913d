#pragma once
// What the player brings into a level from the save: the maximum health, the grenades and
// medical kits bought in the menu, and the look settings; and the stars a win earns.
namespace kit {
class PlayerController;
class WeaponSet;
}  // namespace kit

namespace game {

inline constexpr float kMedkitHeal = 50;
// The sensitivity that turns the view as far as the mouse moves it unscaled.
inline constexpr float kBaseSensitivity = 0.29f;

// CurrMaxHP held to 1 .. LimitMaxHP.
int StartMaxHp();
// Full health at the saved maximum, and the controls of the settings (ApplySavedControls).
void ApplySavedPlayer(kit::PlayerController& player);
// The look speed and smoothing, the zoom button's way (held or toggled), the inverted look and
// the field of view of the settings; for a level that runs while they change.
void ApplySavedControls(kit::PlayerController& player);
// View degrees per degree of look input; the default sensitivity gives 1.
float LookScaleFor(float sensitivity);
// Seconds a look movement is spread over: 0 none, up to a heavy lag at 1.
float LookSmoothingFor(float smoothSpeed);

// The grenades in hand are the stored bombs, and each throw spends one at once.
void TieGrenadesToSave(kit::WeaponSet& set);
// A weapon run dry (nothing in the magazine or in reserve) gives way to the next carried one
// that has rounds, while the setting SwitchWhenEmpty is on (read at that moment).
void SwitchWhenEmpty(kit::WeaponSet& set);

// Heals by kMedkitHeal up to the maximum and spends one medical kit. Nothing happens (and
// nothing is spent) with none left, at full health, once dead, or while game time stands still.
bool UseMedkit(kit::PlayerController& player);

// 3 with at least 2/3 of the maximum health left, 2 with at least 1/3, else 1.
int StarsForHealth(float health, float maxHealth);
// What the stars ask for, as the win screen says it.
inline constexpr const char* kStarRuleText = "3 stars: finish with two thirds of your health. 2 stars: with a third.";

}  // namespace game
