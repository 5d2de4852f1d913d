/*
 * Runs the waves in order by handing quotas and template orders to the spawners. StartWave resets
 * the kill count and sums the enemies; when the spawners have reported that many kills,
 * NextWaveRoutine waits out the break and starts the next wave, or pauses the spawners and
 * disables the manager after the last. The routines hold a reference to the manager and check it
 * after signals and waits, since it may be destroyed meanwhile.
 */
#include "kit/waves.h"

#include <algorithm>
#include <limits>

#include "kit/spawner.h"

namespace kit {
namespace {

// Clears the change flag however the routine ends, also when its owner is destroyed mid-wait.
struct ChangeGuard {
  // The flag is a member of this manager, so it is written only while the reference still holds.
  engine::Ref<WaveManager> wm;
  bool* flag;
  bool armed = true;
  ~ChangeGuard() {
    if (armed && wm) *flag = false;
  }
};

}  // namespace

int64_t WaveManager::TotalEnemies() const {
  int64_t total = 0;
  for (auto& wave : waves)
    for (int32_t n : wave) total += n;
  return total;
}

bool WaveManager::StartWave(int index) {
  if (index < 0 || index >= int(waves.size())) return false;
  currentWave = index;
  killedCount = 0;
  int64_t total = 0;
  const auto& counts = waves[size_t(index)];
  for (size_t s = 0; s < spawners.size(); ++s) {
    EnemySpawner* sp = spawners[s].get();
    if (!sp) continue;
    // A spawner beyond the wave's counts gets 0 and is paused below.
    const int32_t n = s < counts.size() ? counts[s] : 0;
    const auto* order = size_t(index) < orders.size() && s < orders[size_t(index)].size() ? &orders[size_t(index)][s] : nullptr;
    // Replaced even when the wave has none, so an earlier wave's order does not linger.
    sp->order = order ? *order : std::vector<engine::Ref<engine::SceneObject>>{};
    if (n > 0) {
      sp->SetQuota(n);
      total += n;
    } else {
      sp->paused = true;  // a quota of 0 would mean no end
    }
  }
  enemiesToSpawn = int32_t(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
  onWaveStarted.Invoke(WaveStarted{index, WaveCount(), enemiesToSpawn});
  // A wave with nothing to kill would wait forever.
  if (enemiesToSpawn == 0) StartRoutine(NextWaveRoutine());
  return true;
}

engine::Routine WaveManager::NextWaveRoutine() {
  // A second call during the break ends here, so no wave is skipped.
  if (changing_ || finished_) co_return;
  changing_ = true;
  ChangeGuard guard{engine::Ref<WaveManager>(this), &changing_};
  const engine::Ref<WaveManager> self(this);
  breakEnds_ = GetEngine().Time().time + waveBreak;
  if (currentWave + 1 < WaveCount()) onWaveComing.Invoke(WaveComing{currentWave + 1, WaveCount(), waveBreak});
  if (!self) co_return;
  co_await engine::Wait{waveBreak};
  if (!self) co_return;
  // The flag is cleared by hand before StartWave, because an empty next wave starts this routine
  // again and would be turned away. The guard is disarmed so that its later end cannot clear the
  // flag the new routine has set.
  guard.armed = false;
  changing_ = false;
  if (currentWave + 1 >= int(waves.size())) {
    finished_ = true;
    for (auto& r : spawners)
      if (EnemySpawner* sp = r.get()) sp->paused = true;
    SetEnabled(false);
    co_return;
  }
  StartWave(currentWave + 1);
}

void WaveManager::FirstFrame() {
  // A manager the scene already gave a spawner is kept.
  for (auto& r : spawners)
    if (EnemySpawner* sp = r.get(); sp && !sp->waveManager) sp->waveManager = this;
  if (waves.empty()) {
    finished_ = true;
    SetEnabled(false);
    return;
  }
  if (firstWaveDelay > 0.0f) {
    // Nothing comes before the first wave: the spawners wait for its quotas.
    for (auto& r : spawners)
      if (EnemySpawner* sp = r.get()) sp->paused = true;
    StartRoutine(FirstWaveRoutine());
  } else
    StartWave(0);
}

engine::Routine WaveManager::FirstWaveRoutine() {
  const engine::Ref<WaveManager> self(this);
  onWaveComing.Invoke(WaveComing{0, WaveCount(), firstWaveDelay});
  if (!self) co_return;
  co_await engine::Wait{firstWaveDelay};
  // A wave started by other means during the delay has set currentWave, and is not restarted from
  // 0.
  if (self && currentWave < 0) StartWave(0);
}

}  // namespace kit
