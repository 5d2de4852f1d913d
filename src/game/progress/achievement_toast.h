#pragma once
// The note that an achievement was just earned: shown for 3 seconds over whatever screen the
// player is on (in a level, above the crosshair and clear of the vitals), with its sound. One
// serves the whole run, like the sound manager: it survives scene loads, and a copy a later
// scene brings destroys its own object. Achievements earned together are shown one after
// another. It also gives a save from before achievements what it already holds, at the start.
#include <deque>
#include <string>

#include "engine/engine.h"
#include "engine/signal.h"
#include "engine/ui.h"

namespace game {

struct AchievementData;

class AchievementToast : public engine::Component {
 public:
  static inline engine::Ref<AchievementToast> Instance;
  static constexpr double kSeconds = 3.0;  // real seconds: a pause does not hold it

  // Set by the scene.
  engine::SceneObject* Box = nullptr;  // shown while a note is up
  engine::Image* Icon = nullptr;
  engine::TextLabel* txtTitle = nullptr;
  engine::TextLabel* txtText = nullptr;

  // The achievement on show; empty when none.
  const std::string& Showing() const { return showing_; }

  void Created() override;
  void Frame() override;

 private:
  struct Note {
    std::string id, title, text, icon;
  };
  void Show(const Note& n);

  engine::Connection listening_;
  std::deque<Note> waiting_;
  std::string showing_;
  double until_ = 0;
};

}  // namespace game
