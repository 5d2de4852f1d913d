#pragma once
// Waves: how many enemies each spawner makes in each wave. The manager starts wave 0 at its
// first frame, or firstWaveDelay seconds after it; the spawners start the next-wave routine
// when a wave's kills are complete. It tells what comes as events, for a banner to show.
#include <cstdint>
#include <vector>

#include "engine/engine.h"
#include "engine/signal.h"
#include "kit/events.h"

namespace kit {

class EnemySpawner;

class WaveManager : public engine::Component {
 public:
  // waves[w][s]: enemies spawner s makes in wave w. A missing or non-positive count pauses
  // that spawner for the wave.
  std::vector<std::vector<int32_t>> waves;
  std::vector<engine::Ref<EnemySpawner>> spawners;
  float waveBreak = 3.0f;  // seconds between the last kill of a wave and the next wave
  // Seconds from the first frame to wave 0 (a count before play); the spawners wait meanwhile.
  float firstWaveDelay = 0.0f;

  // Sent when a wave is on its way (at the first frame with a delay, at the start of each
  // break that leads to a wave) and when it starts.
  engine::Signal<const WaveComing&> onWaveComing;
  engine::Signal<const WaveStarted&> onWaveStarted;
  // orders[w][s]: the templates spawner s makes wave w's monsters from, in turn (its
  // EnemySpawner::order); none given, its own template.
  std::vector<std::vector<std::vector<engine::Ref<engine::SceneObject>>>> orders;

  int32_t killedCount = 0;     // kills in the current wave
  int32_t enemiesToSpawn = 0;  // enemies the current wave makes in all
  int currentWave = -1;

  // Every count of every wave added up.
  int64_t TotalEnemies() const;
  // After the last wave the manager switches itself off.
  bool Finished() const { return finished_; }
  bool Changing() const { return changing_; }
  // Wave 0 has started (at once without a delay).
  bool Started() const { return currentWave >= 0; }
  // The game time the break under way ends at; meaningful while Changing().
  double BreakEndsAt() const { return breakEnds_; }

  // Waits the break, then starts the next wave or, after the last, finishes. Runs on
  // whichever component starts it; a second one while a change is under way does nothing.
  engine::Routine NextWaveRoutine();
  // Sets every spawner up for wave `index`; false when there is no such wave.
  bool StartWave(int index);

  void FirstFrame() override;

 private:
  engine::Routine FirstWaveRoutine();
  int WaveCount() const { return int(waves.size()); }
  bool changing_ = false;
  bool finished_ = false;
  double breakEnds_ = 0;
};

}  // namespace kit
