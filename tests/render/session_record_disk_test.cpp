// A session recording on a disk that runs out of room: the recorder stops while the save still
// has its reserve, its file ends on a whole line and replays, and when the save finds the disk
// full all the same the recording gives its room back. Each game runs on a small disk of its
// own (a tmpfs in a private mount namespace).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/sqlite_prefs_store.h"
#include "render/window_session.h"
#include "support/driver_run.h"
#include "support/private_mounts.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

constexpr int64_t kDisk = 4 << 20;
// The save's room, as the recording promises it: 64 MB, or 5 % of a smaller disk.
constexpr int64_t kReserve = std::min<int64_t>(64 << 20, kDisk * 5 / 100);

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The last line, without its line break.
std::string LastLine(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  const size_t start = text.rfind('\n');
  return text.substr(start == std::string::npos ? 0 : start + 1);
}

// A window session recorded onto a small disk that has this much room above the reserve: it
// stops with its notice and the reserve still free, another copy of the game saves on that
// disk, and what was recorded replays equal.
TEST(RecordingReserve, ARecordingStopsWhileTheSaveStillHasItsRoom) {
  if (!testsupport::PrivateMountsWork()) GTEST_SKIP() << "needs mounts of its own (run as root)";
  struct Case {
    const char* name;
    int64_t roomAboveReserve;
    bool recordsFrames;
  };
  const Case cases[] = {
      {"room for a few seconds of play", 32 * 1024, true},
      {"less than the reserve free from the start", -8 * 1024, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir root;
    const std::string disk = root.Path() + "/disk", file = disk + "/session.txt";
    fs::create_directories(disk);
    // The window's own save is elsewhere: the disk holds the recording alone.
    testsupport::GameCopy game({"--data-dir", root.Path() + "/data", "--record", file, "--fps", "1000", "--verbose"},
                               root.Path() + "/window-stderr.txt",
                               testsupport::SmallDisk(disk, kReserve + c.roomAboveReserve, "4m"));
    ASSERT_TRUE(game.WaitFor([&] { return game.StderrText().find("session recording stopped") != std::string::npos; }))
        << game.StderrText();
    const std::string seen = testsupport::SeenBy(game.Pid(), disk);
    ASSERT_EQ(testsupport::DiskBytes(seen), kDisk);
    const std::string recorded = ReadBytes(testsupport::SeenBy(game.Pid(), file));
    if (c.recordsFrames) {
      EXPECT_GE(testsupport::FreeBytes(seen), kReserve);
      ASSERT_FALSE(recorded.empty());
      EXPECT_EQ(recorded.back(), '\n') << "the recording ends on a whole line";
      EXPECT_EQ(LastLine(recorded).rfind("# recording stopped: ", 0), 0u) << LastLine(recorded);
    } else {
      EXPECT_EQ(recorded, "") << "a disk short of the reserve from the start gets nothing";
    }
    EXPECT_NE(game.StderrText().find("session recording stopped: " + file + ": the disk's last " +
                                     std::to_string(kReserve >> 10) + " KB are kept for the save"),
              std::string::npos)
        << game.StderrText();

    EXPECT_EQ(recorded.find("frame ") != std::string::npos, c.recordsFrames);
    const std::string copy = root.Path() + "/session.txt";
    std::ofstream(copy, std::ios::binary) << recorded;

    // A second copy of the game, on the first one's disk, saves there.
    const auto saver = testsupport::RunDriver(
        "clock set 2026-01-05 08:00:00\nframes 1\nclick CheckInPanel/PanelReturnClick\nclick CoverPanel/PanelPlayClick\n"
        "click TopPanel/OnFreeCoinClick\nseconds 1\npref Cash\nstorage\n",
        root.Path(), {"--data-dir", disk + "/data"}, testsupport::MountsOf(game.Pid()));
    ASSERT_EQ(saver.status, 0) << saver.stderrText;
    ASSERT_NE(saver.Find("saving"), nullptr);
    EXPECT_EQ((*saver.Find("saving"))["saving"], true) << *saver.Find("saving");
    EXPECT_GT(saver.Find("key")->value("value", 0), 2000);

    // All it had to show is read. (Its exit is not this test's: a window copy given SIGTERM in
    // a test run sometimes trips the leak checker's own thread walk at exit in the sanitizer
    // build, in the graphics driver's thread storage.)
    game.Stop(SIGKILL);
    const auto replay = testsupport::RunGame({"--headless", "--replay", copy, "--check"}, root.Path() + "/replay-stderr.txt");
    ASSERT_EQ(replay.answers.size(), 1u);
    if (c.recordsFrames) {
      EXPECT_EQ(replay.status, 0) << replay.answers[0].dump();
      EXPECT_EQ(replay.answers[0]["replay"], "equal") << replay.answers[0].dump();
      EXPECT_EQ(replay.answers[0]["complete"], false);
      EXPECT_GT(replay.answers[0]["frames"].get<int>(), 0);
    } else {
      // Not even the start was written: nothing to replay, and it says so.
      EXPECT_EQ(replay.status, 2);
      EXPECT_NE(replay.answers[0].value("error", "").find("no `start` line"), std::string::npos) << replay.answers[0].dump();
    }
  }
}

// Failures of the child below, by its exit status.
const char* const kGiveBackSteps[] = {
    "",
    "the recording stopped before the disk was filled",
    "the save still wrote on the full disk",
    "the recording was not cut back to its start",
    "the save did not write again after the room was given back",
    "the cut was not logged",
};

// The recording took its room while there was plenty; then the disk filled up with something
// else and the save's write failed. The recording cuts itself back to its start, and the save's
// next write has room. The game runs in a child of its own, which alone sees its small disk.
TEST(RecordingReserve, WhenTheSaveFindsTheDiskFullTheRecordingGivesItsRoomBack) {
  if (!testsupport::PrivateMountsWork()) GTEST_SKIP() << "needs mounts of its own (run as root)";
  TempDir root;
  const std::string disk = root.Path() + "/disk", file = disk + "/session.txt";
  fs::create_directories(disk);
  const pid_t pid = ::fork();
  if (pid == 0) {
    testsupport::SmallDisk(disk, -1, "2m")();
    int step = 0;
    {
      testsupport::WindowSession s(disk + "/data", file);
      s.Frames(2);
      s.Click("CheckInPanel/PanelReturnClick");
      s.Click("CoverPanel/PanelPlayClick");
      s.Frames(600);
      app::SessionRecorder& recorder = *s.recorder;
      platform::SqlitePrefsStore& save = s.rt->Prefs();
      const int cash = save.GetInt("Cash", 0);
      auto check = [&](bool ok, int failure) {
        if (!ok && !step) step = failure;
      };
      check(recorder.Writing(), 1);
      const int filler = ::open((disk + "/filler").c_str(), O_WRONLY | O_CREAT, 0600);
      static char block[4096];
      while (::write(filler, block, sizeof block) > 0) {
      }
      ::close(filler);
      s.Click("TopPanel/OnFreeCoinClick");  // a video for free cash: it pays when it has run
      s.Frames(400);
      check(save.GetInt("Cash", 0) == cash, 2);
      const std::string kept = ReadBytes(file);
      check(kept.find("\nframe ") == std::string::npos && LastLine(kept).rfind("loaded Menu ", 0) == 0, 3);
      s.Click("TopPanel/OnFreeCoinClick");
      s.Frames(400);
      check(save.Saving() && save.GetInt("Cash", 0) > cash, 4);
      bool logged = false;
      for (const auto& line : s.E().GetLog().All())
        logged = logged || line.text == "session recording stopped: " + file + ": cut back to its start to give the save room";
      check(logged, 5);
    }
    ::_exit(step);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "the game's child ended by signal " << WTERMSIG(status);
  const int step = WEXITSTATUS(status);
  ASSERT_NE(step, 99) << "no mounts of its own";
  EXPECT_EQ(step, 0) << (step < static_cast<int>(std::size(kGiveBackSteps)) ? kGiveBackSteps[step] : "exit status");
}

}  // namespace
