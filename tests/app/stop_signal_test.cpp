// SIGTERM and SIGINT end a headless run as a quit would: the save is closed with nothing left
// beside it, and the status is 0.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <string>

#include "support/driver_run.h"

using testsupport::DriverSession;
using testsupport::RunDriver;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// A hundred of the longest commands: a run of them outlasts any wait between the game saying
// the first has begun and the signal arriving, however fast the build.
std::string LongFrames() {
  std::string lines;
  for (int i = 0; i < 100; ++i) lines += "frames 1000000\n";
  return lines;
}

TEST(StopSignal, EndsTheRunCleanlyWhereverItComes) {
  const struct {
    const char* name;
    int signal;
    std::string pending;  // sent before the signal
    const char* begun;    // the command the signal waits for (its line on standard error)
  } cases[] = {
      {"SIGTERM in the middle of a long command", SIGTERM, LongFrames() + "storage\n", ": frames 1000000"},
      {"SIGINT while waiting for a scene that never comes", SIGINT, "until-scene Nowhere 1000000\nstorage\n",
       ": until-scene Nowhere"},
      {"SIGINT while waiting for the next line", SIGINT, "", nullptr},
      {"SIGTERM while waiting for the next line", SIGTERM, "", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    DriverSession game(dir.Path(), {"--verbose"});
    game.Do("clock set 2026-01-05 08:00:00\nframes 1\nclick CheckInPanel/PanelReturnClick\n"
              "click CoverPanel/PanelPlayClick\n");
    const int cash = game.Ask("click TopPanel/OnFreeCoinClick\nseconds 1\npref Cash").value("value", 0);
    ASSERT_GT(cash, 2000);
    ASSERT_TRUE(fs::exists(dir.Path() + "/prefs.sqlite3-wal")) << "the store is open";
    game.Do(c.pending);
    // The answer above came before the driver went back to its read; the command the case is
    // about must be under way before the signal, which the driver says as it begins it.
    if (c.begun) {
      ASSERT_TRUE(game.WaitForStderr(c.begun)) << game.StderrText();
    }
    game.Signal(c.signal);
    // Wait closes the game's input only after the signal has had its effect or not: a run
    // that ignored it would end here at the end of its input, so look at how it ended too.
    EXPECT_EQ(game.Wait(), 0) << game.StderrText();
    EXPECT_TRUE(game.OutputEnded()) << "the script went on after the signal";
    EXPECT_FALSE(fs::exists(dir.Path() + "/prefs.sqlite3-wal")) << "the store was not closed";
    EXPECT_FALSE(fs::exists(dir.Path() + "/prefs.sqlite3-shm"));
    const auto next = RunDriver("pref Cash\n", dir.Path());
    ASSERT_EQ(next.status, 0) << next.stderrText;
    EXPECT_EQ(next.Find("key")->value("value", 0), cash);
  }
}

}  // namespace
