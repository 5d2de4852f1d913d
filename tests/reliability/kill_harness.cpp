/*
 * Plays the trials one after another and turns their counters into a verdict, JSON and text. Each
 * trial draws a kill plan and a game seed, starts a game on the shared data folder, and lets a
 * watcher thread race the player's moves. The watcher is joined and the game reaped before the
 * store file is read. One Checker lives across the whole run, since it judges each file against
 * the state the previous trial left, so trials can't be reordered or run side by side.
 */
#include "reliability/kill_harness.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <chrono>
#include <filesystem>
#include <random>
#include <sstream>
#include <thread>

#include "reliability/kill_harness_check.h"
#include "reliability/kill_harness_game.h"
#include "reliability/kill_harness_player.h"
#include "reliability/kill_harness_store.h"

namespace reliability {

using namespace harness;
namespace fs = std::filesystem;

namespace {
// Bounds a killed trial whose plan has not come due: after this many moves the loop kills the game
// itself.
constexpr int kMaxActionsPerTrial = 400;
}  // namespace

// The run holds a single clean trial, hence exactly 1. CheckStoreAgainstJournal leaves cleanExits
// at 0, so for its figures this is false whatever the check found; read the counters there.
bool HarnessFigures::Passed() const {
  return lostWrites == 0 && unexpectedValues == 0 && witnessMismatches == 0 && integrityFailures == 0 &&
         badFileErrors == 0 && harnessErrors == 0 && cleanExits == 1;
}

Json HarnessFigures::ToJson() const {
  // The failure texts and workDir are left out. Seconds keep one decimal: 12.34 becomes 123.4,
  // then 123, then 12.3.
  return Json{{"trials", trials},
              {"sigkills", sigkills},
              {"kills_at_write_count", killsAtWriteCount},
              {"kills_at_wall_time", killsAtWallTime},
              {"kills_before_first_write", killsBeforeFirstWrite},
              {"kills_with_write_in_flight", killsWithWriteInFlight},
              {"in_flight_writes_kept", inFlightWritesKept},
              {"torn_journal_ends", tornJournalEnds},
              {"clean_exits", cleanExits},
              {"acknowledged_writes_checked", acknowledgedWrites},
              {"keys_compared", keysCompared},
              {"lost_writes", lostWrites},
              {"unexpected_values", unexpectedValues},
              {"witness_mismatches", witnessMismatches},
              {"integrity_failures", integrityFailures},
              {"bad_file_errors", badFileErrors},
              {"harness_errors", harnessErrors},
              {"monster_kills", monsterKills},
              {"levels_won", levelsWon},
              {"purchases", purchases},
              {"armoury_buys", armouryBuys},
              {"spins", spins},
              {"check_ins", checkIns},
              {"free_cash", freeCash},
              {"resets", resets},
              {"cash_values_seen", cashValuesSeen},
              {"max_unlocked_levels", maxUnlockedLevels},
              {"max_check_in_day", maxCheckInDay},
              {"max_weapons_unlocked", maxWeaponsUnlocked},
              {"seconds", std::round(seconds * 10) / 10},
              {"passed", Passed()}};
}

std::string HarnessFigures::Summary() const {
  std::ostringstream s;
  s << trials << " sessions, " << sigkills << " SIGKILLs (" << killsAtWriteCount << " after a write count, "
    << killsAtWallTime << " at a wall time; " << killsBeforeFirstWrite << " before the first write, "
    << killsWithWriteInFlight << " with a write in flight, " << inFlightWritesKept << " of those kept; "
    << tornJournalEnds << " cut the journal's last line), "
    << cleanExits << " clean exit\n"
    << acknowledgedWrites << " acknowledged writes checked over " << keysCompared << " key comparisons: "
    << lostWrites << " lost, " << unexpectedValues << " unexpected, " << witnessMismatches
    << " answers lost; integrity failures " << integrityFailures << ", bad-file errors " << badFileErrors
    << ", harness errors " << harnessErrors << "\n"
    << "played: " << monsterKills << " monster kills, " << levelsWon << " levels won, " << purchases
    << " store purchases, " << armouryBuys << " armoury buys, " << spins << " spins, " << checkIns
    << " check-ins, " << freeCash << " free-cash videos, " << resets << " resets\n"
    << "progress in the file: " << cashValuesSeen << " cash values, up to " << maxUnlockedLevels
    << " levels and " << maxWeaponsUnlocked << " weapons unlocked, check-in day up to " << maxCheckInDay << "\n"
    << (Passed() ? "PASS" : "FAIL") << " in " << std::round(seconds * 10) / 10 << " s\n";
  // Checker keeps at most kMaxFailuresKept texts, so this list can be shorter than the counters
  // add up to.
  for (const auto& f : failures) s << "  " << f << "\n";
  return s.str();
}

// A new Checker starts from an empty state, and without a witness only the journal is compared.
// With `killed` false, a torn last line or a write still open counts as a harness error.
HarnessFigures CheckStoreAgainstJournal(const std::string& storePath, const std::string& journalPath, bool killed) {
  HarnessFigures fig;
  Checker checker(fig);
  checker.Check(0, journalPath, ReadStore(storePath), std::nullopt, 0, killed);
  return fig;
}

HarnessFigures RunKillHarness(const HarnessOptions& options) {
  HarnessFigures fig;
  const auto began = Clock::now();
  std::string work = options.workDir;
  if (work.empty()) {
    // mkdtemp overwrites the X's in place, so it needs a writable string, which then holds the
    // real path.
    std::string tmpl = (fs::temp_directory_path() / "ravelmoor-kill-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    work = tmpl;
  }
  fig.workDir = work;
  const std::string data = work + "/data";
  // A workDir passed in should hold no earlier store: the checker starts out expecting nothing and
  // would report leftover keys as unexpected values.
  fs::create_directories(data);

  std::mt19937_64 rng(options.seed);
  Checker checker(fig);
  long dayMoves = 0;

  // The bound is inclusive: with 200 trials, 0 to 199 are killed, 200 is the clean one, and
  // fig.trials ends at 201.
  for (int trial = 0; trial <= options.trials; ++trial) {
    const bool clean = trial == options.trials;
    const std::string journal = work + "/journal-" + std::to_string(trial) + ".ndjson";
    const std::string errPath = work + "/stderr-" + std::to_string(trial) + ".txt";
    KillPlan plan;
    if (!clean) {
      // 0 to 74 picks a write count, three trials in four; 75 to 99 picks a wall time.
      if (std::uniform_int_distribution<int>(0, 99)(rng) < 75) {
        plan.mode = KillPlan::AfterWrites;
        // Starts at 1, because a count of 0 would be due before the game had written anything.
        plan.writes = std::uniform_int_distribution<long>(1, 90)(rng);
        // A third of them aim at a write in progress: right after it began, with no delay
        // beyond the time it takes to see the line.
        plan.atBegin = std::uniform_int_distribution<int>(0, 2)(rng) == 0;
        plan.delayUs = plan.atBegin ? 0 : std::uniform_int_distribution<int>(0, 3000)(rng);
      } else {
        plan.mode = KillPlan::AtWallTime;
        // Half of them in the first moments (start-up, the first scene), half anywhere.
        const int top = std::uniform_int_distribution<int>(0, 1)(rng) ? 60000 : 1500000;
        // In microseconds, so up to 60 ms or up to 1.5 s.
        plan.wallUs = std::uniform_int_distribution<int>(0, top)(rng);
      }
    }
    // Setting the lowest bit keeps the seed from being 0; a draw of 6 becomes 7.
    const uint64_t gameSeed = rng() | 1;

    ++fig.trials;
    // Declared outside the block because the player is destroyed at its end, while the check below
    // still needs these.
    std::optional<Json> witness;
    long witnessFrom = 0;
    bool killed = false;
    {
      Game game({options.binary, "--headless", "--data-dir", data, "--seed", std::to_string(gameSeed),
                 "--write-journal", journal},
                errPath);
      std::atomic<bool> stop{false}, fired{false};
      // std::thread copies plain arguments, so the watcher has its own journal path and plan;
      // game, stop and fired are shared and must outlive the join.
      std::thread watcher(Watch, std::ref(game), journal, plan, std::cref(stop), std::ref(fired));
      // Separate from the tail Watch opens on the same file, as JournalTail has no lock.
      JournalTail tail(journal);
      Player player(game, tail, rng, fig);
      std::string offPath;
      try {
        player.StartUp(dayMoves);
        player.Witness();
        const int moves = clean ? 12 : kMaxActionsPerTrial;
        // The clean session starts with one move of each kind that makes progress, so the
        // run is sure to show levels, cash, purchases and check-in days moving.
        for (int m = 0; m < moves; ++m) player.Move(dayMoves, clean && m < 4 ? m : -1);
        if (clean) {
          game.Send("quit\n");
          try {
            // The socket closing, seen as GameGone, is the expected outcome here; an answer line
            // means the game did not just quit.
            game.Read();
            offPath = "answer after quit";
          } catch (const GameGone&) {
          }
        } else {
          game.Kill();  // the plan never came due: end it here
          // Set even if the watcher's kill came first: either way the harness ended the game, and
          // the trial counts under its plan's mode.
          fired = true;
        }
      } catch (const GameGone&) {
      } catch (const OffPath& e) {
        offPath = e.why;
      }
      // Without the stop, join would wait for a plan that may be far off. The join must precede
      // Reap, which marks the game reaped only after waitpid returns: a late kill could hit a pid
      // already released.
      stop = true;
      watcher.join();
      // Reap waits with no time limit, so a game that is still running has to be killed first.
      if (!offPath.empty()) {
        // Off the path: the session is over, however the game is doing.
        game.Kill();
        ++fig.harnessErrors;
        checker.Fail("trial " + std::to_string(trial) + ": " + offPath + " (see " + errPath + ")");
      }
      const int status = game.Reap();
      // Taken from the wait status, not from `fired`: a game can exit by itself just before the
      // signal reaches it.
      killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      if (killed && fired && offPath.empty()) {
        ++fig.sigkills;
        if (plan.mode == KillPlan::AtWallTime)
          ++fig.killsAtWallTime;
        else
          ++fig.killsAtWriteCount;
      } else if (clean) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && offPath.empty()) {
          ++fig.cleanExits;
        } else {
          ++fig.harnessErrors;
          checker.Fail("clean trial ended with status " + std::to_string(status));
        }
      } else if (offPath.empty()) {
        // The raw wait status is reported: a binary that could not be executed exits with 127 and
        // shows as 32512, which is 127 * 256.
        ++fig.harnessErrors;
        checker.Fail("trial " + std::to_string(trial) + ": the game ended on its own, status " +
                     std::to_string(status) + " (see " + errPath + ")");
      }
      witness = player.witness;
      witnessFrom = player.witnessFrom;
    }

    const FileRead file = ReadStore(data + "/prefs.sqlite3");
    checker.Check(trial, journal, file, witness, witnessFrom, killed);
    if (options.progress) {
      std::ostringstream line;
      line << "trial " << trial << (clean ? " (clean)" : killed ? " killed" : " ended") << ": "
           << fig.acknowledgedWrites << " acknowledged writes so far, " << fig.lostWrites << " lost";
      options.progress(line.str());
    }
  }

  fig.seconds = std::chrono::duration<double>(Clock::now() - began).count();
  // Only a folder made here is removed, and only after a pass, so a failed run keeps its journals
  // and stderr files. The error_code overload keeps a failed removal from throwing the figures
  // away.
  if (options.workDir.empty() && !options.keepWorkDir && fig.Passed()) {
    std::error_code ec;
    fs::remove_all(work, ec);
    fig.workDir.clear();
  }
  return fig;
}

}  // namespace reliability
