// The kill harness, short: SIGKILLs at random moments must lose no acknowledged write. And its
// checker, on a real journalled run with faults put in by hand, must see each kind of loss.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <fstream>
#include <functional>
#include <string>

#include "reliability/kill_harness.h"
#include "support/driver_run.h"

namespace {

// The seed fixes the random choices, but where a kill lands still depends on the machine's timing.
// So the test pins only the totals that must be zero and the number of kills and clean exits, and
// uses loose lower bounds for the rest.
TEST(KillHarness, ShortRunOfKilledSessionsLosesNoAcknowledgedWrite) {
  reliability::HarnessOptions opts;
  opts.binary = RM_BINARY;
  opts.trials = 10;
  opts.seed = 20240601;
  const auto fig = reliability::RunKillHarness(opts);
  // On a failure this prints all the figures and the folder to look in; the harness removes that
  // folder only when every check passed.
  SCOPED_TRACE(fig.Summary() + "work folder: " + fig.workDir);
  EXPECT_EQ(fig.lostWrites, 0);
  EXPECT_EQ(fig.unexpectedValues, 0);
  EXPECT_EQ(fig.witnessMismatches, 0);
  EXPECT_EQ(fig.integrityFailures, 0);
  EXPECT_EQ(fig.badFileErrors, 0);
  EXPECT_EQ(fig.harnessErrors, 0);
  EXPECT_EQ(fig.sigkills, opts.trials);  // every trial but the clean one died by SIGKILL
  EXPECT_EQ(fig.cleanExits, 1);
  // The sessions made real progress, and the file shows it.
  EXPECT_GT(fig.acknowledgedWrites, 0);
  // Sessions that did nothing would also lose nothing, so the zeros above prove little without
  // these lower bounds.
  EXPECT_GT(fig.monsterKills, 0);
  EXPECT_GT(fig.levelsWon, 0);
  EXPECT_GT(fig.purchases + fig.spins, 0);
  EXPECT_GT(fig.checkIns, 0);
  EXPECT_GE(fig.cashValuesSeen, 2);
  EXPECT_GE(fig.maxUnlockedLevels, 2);
  EXPECT_GE(fig.maxCheckInDay, 1);
}

// Edits the store file directly, so call it only once the game has exited. It returns void because
// ASSERT_EQ leaves the function with a plain return.
void Exec(const std::string& db, const std::string& sql) {
  sqlite3* h = nullptr;
  ASSERT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
  // Stays null when the statement succeeds, hence the test before it is streamed. The message is
  // read before it is freed, and sqlite3_free accepts null.
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(h, sql.c_str(), nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(h);
}

// Adds no newline of its own, so a case can leave a cut last line. The temporary stream closes at
// the end of the statement, before the checker opens the journal.
void Append(const std::string& path, const std::string& lines) { std::ofstream(path, std::ios::app) << lines; }

struct FaultCase {
  const char* name;
  bool killed;
  std::function<void(const std::string& db, const std::string& journal)> fault;
  // Expected counts. In lost and unexpected, -1 means no exact number is required; integrity and
  // harness are compared exactly in every case.
  int lost, unexpected, integrity, harness;
};

TEST(KillHarnessChecker, SeesEachKindOfLossInARealJournalledRun) {
  // The fields shared by a begin line and its done line, which seq 900 ties together. 123456 is
  // not what the session leaves in Cash, so the file shows whether this write landed.
  const std::string cash = R"("key":"Cash","kind":"int","value":123456)";
  const FaultCase cases[] = {
      {"untouched", false, nullptr, 0, 0, 0, 0},
      {"acknowledged write missing from the file", true,
       [&](auto&, auto& j) { Append(j, "{\"op\":\"begin\",\"seq\":900," + cash + "}\n{\"op\":\"done\",\"seq\":900,\"stored\":true," + cash + "}\n"); },
       1, 0, 0, 0},
      {"write in flight at the kill, not landed", true,
       [&](auto&, auto& j) { Append(j, "{\"op\":\"begin\",\"seq\":900," + cash + "}\n"); }, 0, 0, 0, 0},
      {"write in flight at the kill, landed", true,
       [&](auto& db, auto& j) {
         Append(j, "{\"op\":\"begin\",\"seq\":900," + cash + "}\n");
         // UPDATE succeeds even when it matches no row, so this needs the session to have stored
         // Cash already.
         Exec(db, "UPDATE prefs SET value = 123456 WHERE key = 'Cash'");
       },
       0, 0, 0, 0},
      {"write still open after a clean exit", false,
       [&](auto&, auto& j) { Append(j, "{\"op\":\"begin\",\"seq\":900," + cash + "}\n"); }, 0, 0, 0, 1},
      {"write the store refused", true,
       [&](auto&, auto& j) { Append(j, "{\"op\":\"begin\",\"seq\":900," + cash + "}\n{\"op\":\"done\",\"seq\":900,\"stored\":false," + cash + "}\n"); },
       0, 0, 0, 0},
      {"acknowledged value rolled back to another", true,
       [](auto& db, auto&) { Exec(db, "UPDATE prefs SET value = 7 WHERE key = 'Cash'"); }, 1, 0, 0, 0},
      {"key nobody wrote", true,
       [](auto& db, auto&) { Exec(db, "INSERT INTO prefs VALUES ('Ghost', 'int', 1)"); }, 0, 1, 0, 0},
      {"acknowledged reset not in the file", true,
       [](auto&, auto& j) { Append(j, "{\"op\":\"begin\",\"seq\":900,\"deleteAll\":true}\n{\"op\":\"done\",\"seq\":900,\"deleteAll\":true,\"stored\":true}\n"); },
       0, -1, 0, 0},
      {"reset in flight at the kill", true,
       [](auto&, auto& j) { Append(j, "{\"op\":\"begin\",\"seq\":900,\"deleteAll\":true}\n"); }, 0, 0, 0, 0},
      // SIGKILL can cut the last line's write(2) where it crosses a page: a cut "done" has
      // acknowledged nothing, so its write is the one in flight, landed or not.
      {"last line cut by the kill, its write not landed", true,
       [&](auto&, auto& j) { Append(j, "{\"op\":\"begin\",\"seq\":900," + cash + "}\n{\"op\":\"done\",\"seq\":900,\"st"); },
       0, 0, 0, 0},
      {"last line cut by the kill, its write landed", true,
       [&](auto& db, auto& j) {
         // The done line stops inside "stored", so seq 900 is still open and both the old Cash and
         // 123456 are accepted.
         Append(j, "{\"op\":\"begin\",\"seq\":900," + cash + "}\n{\"op\":\"done\",\"seq\":900,\"st");
         Exec(db, "UPDATE prefs SET value = 123456 WHERE key = 'Cash'");
       },
       0, 0, 0, 0},
      {"torn journal line after a clean exit", false, [](auto&, auto& j) { Append(j, "{\"op\":\"begin\",\"se"); },
       0, 0, 0, 1},
      {"damaged file", true,
       [](auto& db, auto&) {
         // Opening with both in and out keeps the existing content; out alone would empty the
         // file.
         std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
         // Bytes 4104 to 6103 are overwritten and the first 4096 stay as they were. What can still
         // be read afterwards is not fixed, so this case pins the integrity failure and leaves
         // lost and unexpected at -1.
         f.seekp(4096 + 8);  // into the table's page
         const std::string junk(2000, '\x5a');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
       },
       -1, -1, 1, 0},
  };
  const std::string script =
      "frames 1\nclick CheckInItem-0/QianDaoButton\nclick CheckInPanel/PanelReturnClick\n"
      "click CoverPanel/PanelPlayClick\nclick TopPanel/OnFreeCoinClick\nseconds 1\npref Cash\n";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const std::string journal = dir.Path() + "/journal.ndjson";
    const std::string db = dir.Path() + "/prefs.sqlite3";
    // Each case plays its own session in a new folder with the same seed, so no fault carries
    // over. The game has exited by the time its status is checked, and only then are its files
    // altered.
    const auto r = testsupport::RunDriver(script, dir.Path(), {"--seed", "3", "--write-journal", journal});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    // The untouched case has no fault, and calling an empty std::function would throw.
    if (c.fault) c.fault(db, journal);
    const auto fig = reliability::CheckStoreAgainstJournal(db, journal, c.killed);
    SCOPED_TRACE(fig.Summary());
    // Guards against a session that wrote next to nothing, where a checker that sees no loss would
    // look right.
    EXPECT_GT(fig.acknowledgedWrites, 3);
    if (c.lost >= 0) {
      EXPECT_EQ(fig.lostWrites, c.lost);
    }
    if (c.unexpected >= 0) {
      // For the acknowledged reset the journal says the store is empty, so each key still in the
      // file counts as unexpected and none as lost. That case takes the branch below, which asks
      // for more than 3; the damaged file has integrity 1 and skips both.
      EXPECT_EQ(fig.unexpectedValues, c.unexpected);
    } else if (c.integrity == 0) {
      EXPECT_GT(fig.unexpectedValues, 3);  // every key stayed
    }
    EXPECT_EQ(fig.integrityFailures, c.integrity);
    EXPECT_EQ(fig.harnessErrors, c.harness);
  }
}

}  // namespace
