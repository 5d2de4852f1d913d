#pragma once
// What the game's cameras see, as the renderer's models and boxes: the level's arena with its
// props, its monsters swinging their limbs, the weapon in hand with its flash, recoil and
// reload, shots, grenades and blasts; and in the menu the armoury's weapon on show. The
// renderer knows nothing of levels; this is where the scene meets it.
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/engine.h"
#include "engine/signal.h"
#include "kit/events.h"
#include "window/render_pictures.h"
#include "window/render_world.h"

namespace window {
class GameScreen;
class ModelShelf;
}

namespace kit {
class EnemyHealth;
class EnemySpawner;
class PlayerController;
class WeaponSet;
}

namespace window {

// The scene chooser's pictures: each arena of the catalogue seen from its picture's corner.
std::vector<window::ScenePicture> ArenaPictures();

class WorldView {
 public:
  WorldView() = default;
  // It listens to the scene with itself as the listener: it stays where it was made.
  WorldView(const WorldView&) = delete;
  WorldView& operator=(const WorldView&) = delete;

  // From the scene's main camera (the screen); false without one: nothing 3D to show.
  bool Describe(engine::Engine& e, window::WorldFrame& f);
  // From any camera object (captures); false when it would see nothing but sky.
  bool DescribeFrom(engine::Engine& e, const engine::SceneObject& camera, window::WorldFrame& f);
  // The models the guns' marks (where the muzzle is) are read from; none: a gun of middling size.
  void SetModels(const window::ModelShelf* models) { models_ = models; }

 private:
  static constexpr double kFlashSeconds = 0.12;
  static constexpr double kFallSeconds = 0.45;
  static constexpr double kBlastSeconds = 0.7;
  static constexpr float kFarMetres = 11.f;  // monsters farther than this are drawn plainer

  struct Seen {
    double flashUntil = -1;
    double deadSince = -1;
    glm::vec3 position{0.f};
    float stride = 0;  // walked distance, for the swing of the legs
    float walking = 0;  // 0 standing .. 1 walking, eased
    double attackSince = -10;
  };
  // What the kit told since the last description, taken in by the next one. Only a view that
  // draws every frame animates it; one drawn now and then shows the state as it is.
  struct Heard {
    std::vector<kit::ShotFired> shots;
    std::vector<kit::GrenadeThrown> throws;
    std::vector<glm::vec3> blasts;
    std::vector<uint64_t> hit, killed, struck;  // monsters by serial
    bool reloadBegun = false;
  };
  struct Flight {
    glm::vec3 from, to;
    double since, fuse;
  };
  struct Blast {
    glm::vec3 at;
    double since;
  };

  struct GunShape;
  GunShape ShapeOf(std::string_view picture) const;
  bool AddWeaponOnShow(engine::Engine& e, const engine::SceneObject& cam, window::WorldFrame& f) const;
  void AddMonster(const kit::EnemyHealth& h, const Seen& s, bool far, window::WorldFrame& f) const;
  // Listens to the scene's player, weapon set and spawners; again when they are others.
  void Listen(engine::Engine& e, kit::PlayerController* player, kit::WeaponSet* weapons);
  // Whether an event sent now would be animated: the view drew the last frame or this one.
  bool Watching(engine::Engine& e) const;
  void FollowWeapons(const kit::WeaponSet& set, const engine::SceneObject& cam);
  void AddWeaponInHand(const kit::WeaponSet& set, const engine::SceneObject& cam, window::WorldFrame& f) const;
  void AddEffects(const engine::SceneObject& cam, window::WorldFrame& f) const;

  const window::ModelShelf* models_ = nullptr;
  std::map<uint64_t, Seen> seen_;
  long long lastFrame_ = -2;
  double now_ = 0, dt_ = 0;
  bool continuous_ = false;

  engine::Ref<kit::PlayerController> heardPlayer_;
  engine::Ref<kit::WeaponSet> heardWeapons_;
  std::vector<engine::Ref<kit::EnemySpawner>> heardSpawners_;
  engine::Connections listening_;
  Heard heard_;

  // What the weapon in hand last did.
  double shotSince_ = -10;
  glm::vec3 shotFrom_{0.f}, shotTo_{0.f};
  double reloadSince_ = -10;
  std::vector<Flight> flights_;
  std::vector<Blast> blasts_;
};

// Gives the screen its world view and its capture view (each with its own memory of hits and
// falls, so captures taken between frames do not disturb the screen's animation).
struct ScreenViews {
  WorldView screen;
  WorldView captures;
  void Connect(window::GameScreen& s);
};

}  // namespace window
