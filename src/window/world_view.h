#pragma once
// What the game's cameras see, as the renderer's lit boxes: the level's arena, its monsters and
// the weapon in hand, and in the menu the armoury's weapon on show. The renderer knows nothing
// of levels; this is where the scene meets it.
#include <cstdint>
#include <map>

#include "engine/engine.h"
#include "window/render_world.h"

namespace platform {
class GameScreen;
}

namespace kit {
class EnemyHealth;
}

namespace app {

class WorldView {
 public:
  // From the scene's main camera (the screen); false without one: nothing 3D to show.
  bool Describe(engine::Engine& e, platform::WorldFrame& f);
  // From any camera object (captures); false when it would see nothing but sky.
  bool DescribeFrom(engine::Engine& e, const engine::SceneObject& camera, platform::WorldFrame& f);

 private:
  static constexpr double kFlashSeconds = 0.12;
  static constexpr double kFallSeconds = 0.45;

  struct Seen {
    float hitPoints = 0;
    double flashUntil = -1;
    double deadSince = -1;
  };

  void AddMonster(const kit::EnemyHealth& h, const Seen& s, platform::WorldFrame& f) const;

  std::map<uint64_t, Seen> seen_;
  long long lastFrame_ = -2;
  double now_ = 0;
};

// Gives the screen its world view and its capture view (each with its own memory of hits and
// falls, so captures taken between frames do not disturb the screen's animation).
struct ScreenViews {
  WorldView screen;
  WorldView captures;
  void Connect(platform::GameScreen& s);
};

}  // namespace app
