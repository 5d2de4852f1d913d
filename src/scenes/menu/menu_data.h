#pragma once
// The menu scene's data in one place: what the screens offer and how they are set up. The
// weapons and the store's goods come from the game's catalogue (game/data/catalogue.h).
#include <array>
#include <string_view>

#include <glm/glm.hpp>

namespace scenes::menu {

// Level list.
inline constexpr int kLevelsPerPage = 10;
inline constexpr int kLevelColumns = 5;
inline constexpr int kLevelStars = 3;  // star images per level button

// Scene chooser: one card per arena of the catalogue (game/data/catalogue.h).
inline constexpr float kSceneCardGap = 370.f;

// Armoury: the model on display turns by itself at this speed (degrees per second).
inline constexpr glm::vec3 kWeaponSpin{0.f, 40.f, 0.f};
inline constexpr float kWeaponDragMult = 3.f;
inline constexpr int kWeaponColumns = 3;

// Texts.
inline constexpr std::string_view kGameTitle = "RAVELMOOR";
inline constexpr std::string_view kCoverTagline = "Clear the streets, one level at a time.";
inline constexpr std::string_view kExitQuestion = "Leave Ravelmoor?";
inline constexpr std::string_view kShareText = "Tell your friends about Ravelmoor!";
inline constexpr std::string_view kResetQuestion = "Erase all progress?";
inline constexpr std::string_view kResetDetail =
    "Cash, items, weapons, levels, rewards and settings\nall go back to those of a new game.";

}  // namespace scenes::menu
