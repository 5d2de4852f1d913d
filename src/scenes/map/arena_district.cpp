// The night district: two banks of a canal joined by one bridge. The player starts in the
// square on the south bank; streets run along both quays and up the north bank's main street,
// with narrow passages between the houses, where the monsters come from. Street lights are the
// only light to speak of.
#include "scenes/map/arena_layout.h"

namespace scenes {
namespace {

struct Box {
  glm::vec3 min, max;
  const char* name;
};

// The banks stand 3 m deep, so the canal between them lies in a stone bed.
constexpr Box kBankSouth{{-32, -3, -28}, {32, 0, -3}, "GroundSouth"};
constexpr Box kBankNorth{{-32, -3, 3}, {32, 0, 28}, "GroundNorth"};
constexpr Box kCanal{{-32, -3, -3}, {32, -0.9f, 3}, "Canal"};
constexpr float kRimHeight = 5.0f, kRimThickness = 1.0f;

constexpr Box kSolids[] = {
    // South bank: houses round the square, a passage between each pair.
    {{-31, 0, -27}, {-20, 8, -14}, "HouseSouthWest"},
    {{-17, 0, -27}, {-13, 7, -14}, "HouseSouthWestSmall"},
    {{13, 0, -27}, {22, 9, -16}, "HouseSouthEast"},
    {{25, 0, -27}, {31, 7, -16}, "HouseSouthEastSmall"},
    // North bank: houses either side of the main street up from the bridge.
    {{-31, 0, 14}, {-18, 9, 27}, "HouseNorthWest"},
    {{-15, 0, 14}, {-5, 7, 27}, "HouseNorthWestSmall"},
    {{5, 0, 14}, {16, 8, 27}, "HouseNorthEast"},
    {{19, 0, 14}, {31, 10, 27}, "HouseNorthEastTall"},
    // Things in the streets.
    {{-26, 0, 7}, {-22, 1.5f, 8}, "SandbagsQuay"},
    {{20, 0, 6}, {23, 2, 9}, "CrateStackQuay"},
    {{-10, 0, -13.5f}, {-7, 2, -11}, "CrateStackSquare"},
    {{24, 0, -12}, {27, 2.5f, -6}, "ContainerQuay"},
};

// The bridge: a deck over the canal, a ramp up to it from each quay, rails along its sides.
constexpr float kDeckTop = 0.9f;
constexpr Box kDeck{{-3, 0.4f, -4}, {3, kDeckTop, 4}, "Bridge"};
constexpr Box kRampSouth{{-3, 0, -9}, {3, kDeckTop, -4}, "BridgeRampSouth"};  // climbs north
constexpr Box kRampNorth{{-3, 0, 4}, {3, kDeckTop, 9}, "BridgeRampNorth"};    // climbs south

// Street lights: the lamp's head, a post under each.
constexpr float kLampHeight = 4.2f;
constexpr glm::vec2 kLamps[] = {{-11.5f, -13}, {11.5f, -13}, {-11.5f, -26.5f}, {11.5f, -26.5f}, {-4, -10},
                                {4, 10},      {-20, -4},    {20, -4},         {-20, 4},         {20, 4},
                                {-4.3f, 20},  {4.3f, 24}};

void Build(kit::Arena& arena) {
  arena.AddFloor(kBankSouth.min, kBankSouth.max, kBankSouth.name);
  arena.AddFloor(kBankNorth.min, kBankNorth.max, kBankNorth.name);
  arena.AddSolid(kCanal.min, kCanal.max, kCanal.name);
  arena.AddRimWalls({-32, -3, -28}, {32, 0, 28}, kRimHeight, kRimThickness);
  for (const Box& b : kSolids) arena.AddSolid(b.min, b.max, b.name);
  arena.AddFloor(kDeck.min, kDeck.max, kDeck.name);
  arena.AddRamp(kRampSouth.min, kRampSouth.max, kit::Rise::kNorth, kRampSouth.name);
  arena.AddRamp(kRampNorth.min, kRampNorth.max, kit::Rise::kSouth, kRampNorth.name);
  arena.AddSolid({-3.2f, kDeckTop, -4}, {-2.9f, kDeckTop + 1, 4}, "BridgeRailWest");
  arena.AddSolid({2.9f, kDeckTop, -4}, {3.2f, kDeckTop + 1, 4}, "BridgeRailEast");
  for (glm::vec2 p : kLamps) arena.AddSolid({p.x - 0.15f, 0, p.y - 0.15f}, {p.x + 0.15f, kLampHeight, p.y + 0.15f}, "LampPost");
}

ArenaLayout Make() {
  ArenaLayout l;
  l.name = "district";
  l.build = Build;
  l.starts = {{{-4, 0, -22}, 10}, {{0, 0, -24}, 0}, {{4, 0, -22}, -10}};
  l.spawners = {{"EnemySpawner-0", {-16.5f, 0, 25}, 1.0f}, {"EnemySpawner-1", {23.5f, 0, -25}, 1.0f}};
  l.crates = {{-10, 0, -20}, {10, 0, -20}, {0, 0, -12}};
  l.tops = {{0, kDeckTop, 0}};
  ArenaLook& look = l.look;
  look.sky = {0.025f, 0.035f, 0.07f};
  look.fog = 0.03f;
  look.daylight = {0.17f, 0.2f, 0.32f};
  look.ground = GroundLook::kPaving;
  const glm::vec3 sodium = glm::vec3(1.f, 0.7f, 0.4f) * 2.2f;
  for (glm::vec2 p : kLamps) look.lamps.push_back({{p.x, kLampHeight + 0.25f, p.y}, sodium, 13.f});
  look.pictureFrom = {7.f, 5.f, -17.f};
  look.pictureAt = {-2.f, 1.f, 4.f};
  return l;
}

}  // namespace

const ArenaLayout& DistrictLayout() {
  static const ArenaLayout layout = Make();
  return layout;
}

}  // namespace scenes
