#pragma once
// The banner over the view that says what comes, driven by the wave manager's events: as a
// level opens, its number, the first wave and the count before it; at each later wave, that
// wave's number.
#include <string>

#include "engine/engine.h"
#include "engine/signal.h"

namespace engine {
class TextLabel;
}
namespace kit {
class WaveManager;
struct WaveComing;
struct WaveStarted;
}  // namespace kit

namespace game {

class WaveBanner : public engine::Component {
 public:
  // The one of the level scene created last.
  static inline engine::Ref<WaveBanner> Instance;

  static constexpr double kWaveSeconds = 2.0;  // a later wave's banner stays this long
  static constexpr double kGoSeconds = 1.0;    // "GO" after the count

  // The banner's labels, children of its object; each shown while it has something to say.
  engine::TextLabel* BannerLevel = nullptr;  // "LEVEL 3", as the level opens
  engine::TextLabel* BannerWave = nullptr;   // "WAVE 2 / 4"
  engine::TextLabel* BannerCount = nullptr;  // "3", "2", "1", then "GO"
  int level = 1;  // the level's number as the player sees it

  // Hears this wave manager for as long as the component lives.
  void Follow(kit::WaveManager& waves);
  bool Counting() const;  // the count before the first wave runs

  void Frame() override;
  void Created() override;

 private:
  void OnComing(const kit::WaveComing& coming);
  void OnStarted(const kit::WaveStarted& started);
  void Show(engine::TextLabel* label, const std::string& text);
  void HideAll();

  engine::Connections listening_;
  double countEnds_ = -1;  // game time the count reaches 0; -1 without a count
  double hideAt_ = -1;     // game time the banner goes
};

}  // namespace game
