#pragma once
// Arcs at the edge of the view that point at whoever just hit the player: one per attacker,
// for about a second after its last blow, turning with the view as the player turns.
#include <cstdint>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "engine/signal.h"

namespace kit {
class PlayerController;
struct PlayerHurt;
}  // namespace kit

namespace game {

class HitArcs : public engine::Component {
 public:
  // The one of the level scene created last.
  static inline engine::Ref<HitArcs> Instance;

  static constexpr double kSeconds = 1.0;  // an arc stays this long after the blow
  // The arc widgets, made by the scene, each drawn upright for a blow from straight ahead (at
  // the top of the view); one is laid at the edge and turned for each arc shown, the oldest
  // taken for a new attacker when all are in use. Their children's colours fade out.
  std::vector<engine::Ref<engine::SceneObject>> Arcs;
  glm::vec2 edge{560.f, 290.f};  // half-axes of the ellipse their centres lie on

  // Hears this player's blows for as long as the component lives.
  void Follow(kit::PlayerController& p);

  // An arc shown now: where the blow came from, in degrees from straight ahead, clockwise as
  // seen from above (90 on the right, 180 behind, -90 on the left), and its seconds left.
  struct Shown {
    float angle = 0;
    float seconds = 0;
  };
  std::vector<Shown> Active() const;

  void Created() override;
  void Frame() override;

 private:
  struct Arc {
    glm::vec3 from{0.f};
    uint64_t attacker = 0;
    double until = 0;
  };
  void OnHurt(const kit::PlayerHurt& hurt);
  float AngleTo(glm::vec3 from) const;
  void Place();

  engine::Ref<kit::PlayerController> player_;
  engine::Connection hurt_;
  std::vector<Arc> arcs_;  // oldest first
};

}  // namespace game
