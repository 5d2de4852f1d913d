#include "game/level/wave_banner.h"

#include <cmath>

#include "engine/ui.h"
#include "game/level/game_panel_manager.h"
#include "kit/events.h"
#include "kit/waves.h"

namespace game {
namespace {

std::string WaveText(int wave, int waves) { return "WAVE " + std::to_string(wave + 1) + " / " + std::to_string(waves); }

}  // namespace

void WaveBanner::Created() { Instance = engine::Ref<WaveBanner>(this); }

void WaveBanner::Follow(kit::WaveManager& waves) {
  listening_.Clear();
  listening_ += waves.onWaveComing.Connect([this](const kit::WaveComing& c) { OnComing(c); });
  listening_ += waves.onWaveStarted.Connect([this](const kit::WaveStarted& s) { OnStarted(s); });
}

bool WaveBanner::Counting() const { return countEnds_ >= 0; }

void WaveBanner::Show(engine::TextLabel* label, const std::string& text) {
  if (!label) return;
  if (label->text != text) label->text = text;
  if (!label->Object().ActiveSelf()) label->Object().SetActive(true);
}

void WaveBanner::HideAll() {
  for (engine::TextLabel* l : {BannerLevel, BannerWave, BannerCount})
    if (l && l->Object().ActiveSelf()) l->Object().SetActive(false);
}

void WaveBanner::OnComing(const kit::WaveComing& coming) {
  // Only the first wave is counted in; later ones have their banner when they start.
  if (coming.wave != 0) return;
  countEnds_ = GetEngine().Time().time + coming.seconds;
  hideAt_ = -1;
  Show(BannerLevel, "LEVEL " + std::to_string(level));
  Show(BannerWave, WaveText(0, coming.waves));
  Frame();
}

void WaveBanner::OnStarted(const kit::WaveStarted& started) {
  const double now = GetEngine().Time().time;
  if (started.wave == 0) {
    // The count is over (or there was none): the opening says go, then goes.
    countEnds_ = -1;
    Show(BannerLevel, "LEVEL " + std::to_string(level));
    Show(BannerWave, WaveText(0, started.waves));
    Show(BannerCount, "GO");
    hideAt_ = now + kGoSeconds;
    return;
  }
  HideAll();
  Show(BannerWave, WaveText(started.wave, started.waves));
  hideAt_ = now + kWaveSeconds;
}

void WaveBanner::Frame() {
  const double now = GetEngine().Time().time;
  // Once the level is won or lost the banner has nothing more to say.
  if (const GamePanelManager* root = GamePanelManager::Instance.get(); root && root->ResultRequested()) {
    countEnds_ = hideAt_ = -1;
    HideAll();
    return;
  }
  if (countEnds_ >= 0) {
    const int left = static_cast<int>(std::ceil(countEnds_ - now - 1e-9));
    Show(BannerCount, std::to_string(left < 1 ? 1 : left));
  } else if (hideAt_ >= 0 && now >= hideAt_) {
    hideAt_ = -1;
    HideAll();
  }
}

}  // namespace game
