#pragma once
// The kinds of monster a level can send, each from the catalogue at the level's index (by the
// rules table's growth): their
// templates (made at first ask), and spawning a kind at a place outside the waves (the boss's
// calls, the driver). The waves' spawners take their templates from here too.
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/engine.h"
#include "kit/enemy.h"

namespace kit {
class EnemySpawner;
class NavWorld;
class PlayerController;
}  // namespace kit

namespace game {

class MonsterRoster : public engine::Component {
 public:
  // The roster of the level scene created last.
  static inline engine::Ref<MonsterRoster> Instance;

  int level = 0;  // the level index the kinds are built at (game::KindAtLevel, as the waves plan them)
  // Runs on every monster made, after the kit's parts and the kind's (the scene's own parts).
  std::function<void(engine::SceneObject&, const kit::MonsterModel&)> dress;
  // Spawns what is asked outside the waves; made with the roster, its kills count in the level.
  engine::Ref<kit::EnemySpawner> spawner;

  // The name of the template a kind's monsters are copied from ("Monster" for the walker, as
  // ever; the kind's name for the others).
  static std::string TemplateName(std::string_view kind);

  // The inactive template of a kind of the catalogue; made at the first ask. Null for a kind
  // the catalogue does not have.
  engine::SceneObject* Template(std::string_view kind);

  // Spawns `count` of a kind (0: its pack) around `at`; the level's total grows by as many.
  // The monsters made, nothing for an unknown kind.
  std::vector<engine::SceneObject*> Spawn(std::string_view kind, glm::vec3 at, int count = 0);

  void Created() override;

 private:
  std::map<std::string, engine::Ref<engine::SceneObject>, std::less<>> templates_;
};

// Makes the roster on `o` with its spawner; `world` and `player` are handed to what it spawns.
MonsterRoster& MakeMonsterRoster(engine::SceneObject& o, int level, kit::NavWorld* world,
                                 kit::PlayerController* player);

}  // namespace game
