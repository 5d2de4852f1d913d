#pragma once
// The game's weapons, in the order of the player's weapon set in "Map" and of the armoury's
// items in "Menu". Both scenes build from this one table so that the names, which key the
// saved weapon records, can never drift apart.
#include <array>
#include <string_view>

namespace scenes {

struct WeaponEntry {
  std::string_view name;     // scene object name and weapon record key
  int price;                 // armoury price in cash
  std::string_view picture;  // picture shown in the armoury and the HUD
  float damage;              // hit points taken per hit
  float rate;                // seconds between shots
  int magazine;              // rounds per magazine
  float reload;              // seconds a reload takes
  bool scoped;               // sniper: uses the zoom overlay and the sniper controls
  bool defUnLocked;          // owned from the first run
  bool defEquiped;           // marked equipped from the first run (only with defUnLocked)
  bool FirstSelectWeapon;    // the selection on the first run
};

inline constexpr std::array<WeaponEntry, 6> kWeaponCatalogue{{
    {"M1911", 0, "weapon_m1911", 34.0f, 0.30f, 8, 1.2f, false, true, true, true},
    {"AssaultRifle2", 3000, "weapon_assault_rifle2", 25.0f, 0.10f, 30, 1.8f, false, false, false, false},
    {"JTL", 6000, "weapon_jtl", 120.0f, 1.20f, 5, 2.5f, true, false, false, false},
    {"Shotgun12", 4500, "weapon_shotgun12", 80.0f, 0.80f, 6, 2.2f, false, false, false, false},
    {"SMG9", 2500, "weapon_smg9", 18.0f, 0.07f, 32, 1.5f, false, false, false, false},
    {"Minigun", 12000, "weapon_minigun", 20.0f, 0.04f, 200, 4.0f, false, false, false, false},
}};

// The index of the weapon the player's weapon set starts with when nothing is selected.
inline constexpr int kConfiguredFirstWeapon = 0;

}  // namespace scenes
