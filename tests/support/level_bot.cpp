/*
 * Plays the game through a DriverSession, asking for the state anew at each step and acting on it.
 * A result panel ends the loop before anything else is asked; otherwise the bot shoots the nearest
 * enemy in range, or reloads and walks towards the nearest drop. Ending by `stop` or by running
 * out of steps leaves both won and lost false.
 */
#include "support/level_bot.h"

#include <cmath>
#include <sstream>
#include <string>

namespace testsupport {
namespace {

using nlohmann::json;

// Distance over the ground: the height, at index 1, is left out.
float Flat(const json& a, const json& b) {
  return std::hypot(a[0].get<float>() - b[0].get<float>(), a[2].get<float>() - b[2].get<float>());
}

// Writes a position as the three numbers a "kit aim" command takes, with lift added to the height.
std::string Point(const json& p, float lift = 0.0f) {
  std::ostringstream s;
  s << p[0].get<float>() << ' ' << p[1].get<float>() + lift << ' ' << p[2].get<float>();
  return s.str();
}

bool Has(const json& list, const char* name) {
  for (const auto& n : list)
    if (n == name) return true;
  return false;
}

// Past the barriers across the yard's middle, so shots are not spent on them.
constexpr float kEngage = 18.0f;
constexpr int kMostSteps = 3000;  // 300 game seconds in steps of 0.1 s

}  // namespace

BotPlay PlayLevelBot(DriverSession& d, bool aimAtHead, const std::function<bool()>& stop) {
  BotPlay o;
  bool reloaded = false;
  for (int step = 0; step < kMostSteps; ++step) {
    const json panels = d.Ask("panels")["panels"];
    o.won = Has(panels, "MissionWinPanel");
    o.lost = Has(panels, "MissionLosePanel");
    if (o.won || o.lost) break;
    const json me = d.Ask("kit player");
    const json enemies = d.Ask("kit enemies")["enemies"];
    const json* target = nullptr;
    // Starting from kEngage makes the range limit and the search for the nearest one test; an
    // enemy at exactly 18 is left alone.
    float best = kEngage;
    for (const json& en : enemies)
      if (const float dist = Flat(en["position"], me["position"]); dist < best) {
        best = dist;
        target = &en;
      }
    if (target) {
      d.Do("kit aim " + (aimAtHead ? Point((*target)["head"]) : Point((*target)["position"], 0.9f)));
      d.Do("kit shoot");
      ++o.shots;
      // A shot allows one new reload, so a lull presses R once and not at every step.
      reloaded = false;
      d.Do("frames 6");
      if (stop && stop()) break;
      continue;
    }
    if (!reloaded) {
      d.Do("key R");
      reloaded = true;
    }
    // Nothing in reach: fetch the nearest ammunition, if any lies around.
    const json drops = d.Ask("kit drops")["drops"];
    const json* drop = nullptr;
    // Unlike enemies, drops have no practical range limit, so drop stays null only when none lies
    // around.
    float nearest = 1e9f;
    for (const json& dr : drops)
      if (const float dist = Flat(dr["position"], me["position"]); dist < nearest) {
        nearest = dist;
        drop = &dr;
      }
    if (!drop) {
      d.Do("frames 6");
      continue;
    }
    d.Do("kit aim " + Point((*drop)["position"], 1.6f));
    for (int f = 0; f < 6; ++f) d.Do("key W");
  }
  return o;
}

}  // namespace testsupport
