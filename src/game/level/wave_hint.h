#pragma once
// Two lines over the view that pace a level: the lesson of a level that teaches (the control
// that matters, named as the controls table binds it) while its first wave runs, and the
// breather between waves with the seconds until the next.
#include <string>
#include <string_view>

#include "engine/engine.h"

namespace engine {
class TextLabel;
}
namespace kit {
class WaveManager;
}

namespace game {

class WaveHint : public engine::Component {
 public:
  // Each shown with its parent, the line's box, while it has something to say.
  engine::TextLabel* txtHint = nullptr;      // the lesson
  engine::TextLabel* txtBreather = nullptr;  // "BREATHER: WAVE 2 OF 3 IN 3", during a break
  std::string hint;  // the rules' text; empty on a level that teaches nothing

  void Follow(kit::WaveManager& waves);
  void Frame() override;

  // "{Reload}" in `text` becomes the action's first control ("R"); an unknown name stays.
  static std::string Expand(std::string_view text);

 private:
  engine::Ref<kit::WaveManager> waves_;
};

}  // namespace game
