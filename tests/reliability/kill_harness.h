#pragma once
// The kill harness: plays long headless sessions of the real game on one data folder, kills
// the process with SIGKILL at random moments, and checks after every kill that each store write
// the game had been told was done is in the file, and that the file is sound.
//
// Every trial runs `ravelmoor --headless --write-journal FILE` over a socket, playing a seeded
// random mix of levels won with `kit kill`, store purchases, spins, check-ins a day apart,
// armoury visits, free-cash videos and now and then the developer's reset. A watcher thread
// kills the game after a random number of journalled "done" writes plus 0-3 ms, right as a
// write begins, or at a random wall time from start. Before the game opens the file again the harness opens it read-only,
// runs `PRAGMA integrity_check`, and compares every key with the journal: the stored value must
// be the last acknowledged one, or the one in flight when the kill came; a key never written
// must not be there. The game's own `prefs` answers are checked too, apart from the journal.
// The last trial is not killed: it quits, and its file must match the journal exactly.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace reliability {

struct HarnessOptions {
  std::string binary;     // the ravelmoor executable
  int trials = 200;       // killed trials; one clean trial follows them
  uint64_t seed = 1;
  std::string workDir;    // empty: a fresh temporary folder
  bool keepWorkDir = false;  // otherwise it is removed when every check passed
  std::function<void(const std::string&)> progress;  // one line per trial, if set
};

struct HarnessFigures {
  int trials = 0;            // sessions started, the clean one included
  int sigkills = 0;          // SIGKILLs that hit a running game
  int killsAtWriteCount = 0;  // of those, aimed after a number of acknowledged writes
  int killsAtWallTime = 0;    // aimed at a random time from start
  int killsBeforeFirstWrite = 0;  // the game had journalled no write yet (start-up)
  int killsWithWriteInFlight = 0;  // a write had begun and not returned
  int inFlightWritesKept = 0;      // ... and its new value was in the file
  int tornJournalEnds = 0;  // kills that cut the journal's last line where it crossed a page
  int cleanExits = 0;
  long long acknowledgedWrites = 0;  // "done" writes the store accepted, all checked
  long long keysCompared = 0;
  int lostWrites = 0;         // an acknowledged value missing or replaced by an older one
  int unexpectedValues = 0;   // a value nobody wrote, or a key never written
  int witnessMismatches = 0;  // a value the game answered with that the file lost
  int integrityFailures = 0;
  int badFileErrors = 0;      // a file or rows refused at the next start
  int harnessErrors = 0;      // the session went off its path (driver error, timeout, ...)
  // What the sessions did, counted when the game answered after it.
  int monsterKills = 0;
  int levelsWon = 0;
  int purchases = 0;
  int armouryBuys = 0;
  int spins = 0;
  int checkIns = 0;
  int freeCash = 0;
  int resets = 0;
  // Progress seen in the file over the run.
  int cashValuesSeen = 0;     // distinct Cash values found in the file after trials
  int maxUnlockedLevels = 0;  // most levels unlocked at once
  int maxCheckInDay = 0;      // highest LastQianDaoDay
  int maxWeaponsUnlocked = 0;
  double seconds = 0;
  std::vector<std::string> failures;  // the first few, described
  std::string workDir;

  bool Passed() const;
  nlohmann::json ToJson() const;
  std::string Summary() const;
};

HarnessFigures RunKillHarness(const HarnessOptions& options);

// One check on its own: the store file against a journal written on top of an empty store,
// as after a trial that was killed (a write in flight may have landed) or ended cleanly.
HarnessFigures CheckStoreAgainstJournal(const std::string& storePath, const std::string& journalPath, bool killed);

}  // namespace reliability
