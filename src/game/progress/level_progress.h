#pragma once
// The level's part in the achievements and the records: it hears what happens in play (kills,
// heads, the player's blows, grenades, the level won or lost) and counts it into the save as it
// happens. A won level is recorded as a run, whose news the win screen shows.
#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/signal.h"
#include "game/progress/records.h"

namespace kit {
struct MonsterKilled;
}

namespace game {

class LevelProgress : public engine::Component {
 public:
  // The level scene's, created last.
  static inline engine::Ref<LevelProgress> Instance;

  // What the win recorded; none before the level is won.
  const std::optional<RunNews>& News() const { return news_; }

  void Created() override;
  // Listens to the scene's player, weapon set, spawners and level manager.
  void FirstFrame() override;
  // The level left before it ended (the pause screen's menu, a restart): its time still counts.
  void Disabled() override;

 private:
  void Killed(const kit::MonsterKilled& killed);
  void Won();
  void Lost();
  // Game seconds since the level started.
  float Elapsed() const;

  engine::Connections listening_;
  double startedAt_ = 0;
  double lastKillAt_ = 0;
  bool started_ = false;
  bool hurt_ = false;
  bool ended_ = false;
  int blastKills_ = 0;          // killed by the blast now going off
  std::string weaponAtLastKill_;  // the weapon in hand at the latest kill
  std::optional<RunNews> news_;
};

}  // namespace game
