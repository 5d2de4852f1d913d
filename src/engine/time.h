#pragma once
// The game clock: scaled seconds since start, the frame delta and the time scale.
#include <cstdint>

namespace engine {

struct GameTime {
  double time = 0;            // game seconds since start, scaled
  double unscaledTime = 0;    // real seconds since start
  float deltaTime = 0;        // this frame's game delta
  float unscaledDeltaTime = 0;
  float timeScale = 1;        // set by the game
  // The app is covered (a full-screen ad): no game time passes, whatever the scale, and the
  // scale is left as the game set it.
  bool suspended = false;
  float fixedDeltaTime = 0.02f;  // physics step, in game time
  int64_t frame = 0;          // frames run so far

  float ScaleInForce() const { return suspended ? 0.f : timeScale; }
  // Game time stands still: the level and its player take no input.
  bool Frozen() const { return !(ScaleInForce() > 0.f); }
};

}  // namespace engine
