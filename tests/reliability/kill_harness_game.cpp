/*
 * Waits on a thread of its own until the kill plan comes due, by the clock or by the count of
 * journal lines, then kills the game unless the session was stopped first.
 */
#include "reliability/kill_harness_game.h"

#include <thread>

namespace reliability::harness {

void Watch(Game& game, const std::string& journal, const KillPlan& plan, const std::atomic<bool>& stop,
           std::atomic<bool>& fired) {
  if (plan.mode == KillPlan::None) return;
  auto pause = [] { std::this_thread::sleep_for(std::chrono::microseconds(50)); };
  if (plan.mode == KillPlan::AtWallTime) {
    const auto when = game.Started() + std::chrono::microseconds(plan.wallUs);
    while (!stop && Clock::now() < when) pause();
  } else {
    JournalTail tail(journal);
    while (!stop) {
      tail.Poll();
      const long seen = plan.atBegin ? tail.Begun() : tail.Done();
      if (seen >= plan.writes) break;
      // Aiming at the third begin line, it sleeps while 0 or 1 are seen and spins from 2 on.
      if (!plan.atBegin || seen + 1 < plan.writes) pause();  // close to an aimed write: no sleeping
    }
    const auto when = Clock::now() + std::chrono::microseconds(plan.delayUs);
    while (!stop && Clock::now() < when) {
    }
  }
  if (!stop && game.Kill()) fired = true;
}

}  // namespace reliability::harness
