// The data folder has one owner, and a session that cannot save says so: real copies of the
// game, started the way a player would start them.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/sqlite_prefs_store.h"
#include "support/driver_run.h"
#include "support/private_mounts.h"

using testsupport::DriverSession;
using testsupport::FillDisk;
using testsupport::PrivateMountsWork;
using testsupport::ReadOnlyFolder;
using testsupport::SmallDisk;
using testsupport::SessionStart;
using testsupport::RunDriver;
using testsupport::TempDir;

namespace {

namespace fs = std::filesystem;

// From the first frame to the hub, where the cash bar's free coins are.
const char* const kToHub =
    "clock set 2026-01-05 08:00:00\nframes 1\nclick CheckInPanel/PanelReturnClick\nclick CoverPanel/PanelPlayClick\n";
// A rewarded video for free coins: one write of Cash.
const char* const kFreeCash = "click TopPanel/OnFreeCoinClick\nseconds 1\npref Cash\n";

std::string InUseLine(const std::string& folder) {
  return "ravelmoor: the data folder " + folder + " is in use by another copy of the game\n";
}

std::vector<std::string> BadCopies(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().filename().string().find(".bad-") != std::string::npos) out.push_back(e.path());
  return out;
}

std::string ReadBytes(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(DataFolder, ASecondCopyIsRefusedWhileTheFirstKeepsWriting) {
  TempDir dir;
  DriverSession first(dir.Path());
  first.Do(kToHub);
  const int before = first.Ask(kFreeCash).value("value", 0);

  const auto second = RunDriver("storage\n" + std::string(kFreeCash), dir.Path());
  EXPECT_EQ(second.status, 4);
  EXPECT_TRUE(second.answers.empty());
  EXPECT_EQ(second.stderrText, InUseLine(dir.Path()));

  const int after = first.Ask(kFreeCash).value("value", 0);
  EXPECT_GT(after, before) << "the first copy no longer saves";
  // The lock goes with the process, however it ends.
  first.Signal(SIGKILL);
  EXPECT_EQ(first.Wait(), 128 + SIGKILL);

  const auto next = RunDriver("pref Cash\nstorage\n", dir.Path());
  ASSERT_EQ(next.status, 0) << next.stderrText;
  EXPECT_EQ(next.Find("key")->value("value", 0), after);
  EXPECT_EQ((*next.Find("saving"))["saving"], true);
  EXPECT_TRUE(BadCopies(dir.Path()).empty());
}

// Copies started together on a folder that does not exist yet used to take each other's
// half-made file for a bad one and move it aside.
TEST(DataFolder, OfManyCopiesStartedTogetherExactlyOneRuns) {
  TempDir root;
  const std::string data = root.Path() + "/new/ravelmoor";
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  std::vector<std::unique_ptr<DriverSession>> copies;
  for (int i = 0; i < 12; ++i) copies.push_back(std::make_unique<DriverSession>(data, std::vector<std::string>{}, SessionStart{gate[0], {}}));
  const std::string go(copies.size(), 'g');
  ASSERT_EQ(::write(gate[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));  // all go at once
  ::close(gate[0]);
  ::close(gate[1]);

  // The owner answers and stays until its input closes; the others end by themselves.
  int owners = 0;
  for (auto& c : copies) {
    try {
      c->Ask(std::string(kToHub) + kFreeCash);
      ++owners;
    } catch (const std::runtime_error&) {
      // ended without an answer
    }
  }
  EXPECT_EQ(owners, 1);
  int refused = 0;
  for (auto& c : copies) {
    const int status = c->Wait();
    if (status == 4) {
      ++refused;
      EXPECT_EQ(c->StderrText(), InUseLine(data));
    } else {
      EXPECT_EQ(status, 0) << c->StderrText();
    }
  }
  EXPECT_EQ(refused, 11);
  EXPECT_TRUE(BadCopies(data).empty());
  std::vector<std::string> errors;
  platform::SqlitePrefsStore store(data + "/prefs.sqlite3", [&](const std::string& e) { errors.push_back(e); });
  EXPECT_TRUE(errors.empty()) << errors.front();
  EXPECT_GT(store.GetInt("Cash", 0), 2000);
}

// ---- sessions that cannot save ----

TEST(UnsavedSession, EachCauseSaysWhyAndThePlayGoesOn) {
  const bool mounts = PrivateMountsWork();
  struct Case {
    const char* name;
    bool needsMounts;
    // Prepares root/data and says how the game must be started.
    std::function<std::function<void()>(const std::string& data)> make;
    const char* reason;
    int cashAtStart;  // what the save held before, read even though nothing is written
  };
  const Case cases[] = {
      {"a file where the data folder should be", false,
       [](const std::string& data) {
         std::ofstream(data) << "not a folder";
         return std::function<void()>{};
       },
       "is a file, not a folder", 2000},
      {"a read-only data folder", false,
       [mounts](const std::string& data) {
         fs::create_directories(data);
         platform::SqlitePrefsStore(data + "/prefs.sqlite3", nullptr).SetInt("Cash", 5000);
         // Permissions stop anyone but root, whom only a read-only mount stops.
         if (mounts) return ReadOnlyFolder(data);
         ::chmod(data.c_str(), 0500);
         return std::function<void()>{};
       },
       "cannot be written", 5000},
      {"a full disk", true,
       [](const std::string& data) {
         fs::create_directories(data);
         return SmallDisk(data, 0);
       },
       "the disk is full", 2000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsMounts && !mounts) {
      std::cout << "[ SKIPPED  ] " << c.name << ": needs mounts of its own (run as root)\n";
      continue;
    }
    TempDir root;
    const std::string data = root.Path() + "/data";
    const auto beforeExec = c.make(data);
    const std::string saved = fs::is_regular_file(data + "/prefs.sqlite3") ? ReadBytes(data + "/prefs.sqlite3") : "";
    // The script and the game's stderr stay in root, outside what the cause takes away.
    const auto r = RunDriver(std::string("storage\npref Cash\n") + kToHub + kFreeCash + "storage\n", root.Path(),
                             {"--data-dir", data}, beforeExec);
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto states = r.All("saving");
    ASSERT_EQ(states.size(), 2u);
    for (const auto* s : states) {
      EXPECT_EQ((*s)["saving"], false);
      EXPECT_NE((*s)["reason"].get<std::string>().find(c.reason), std::string::npos) << *s;
    }
    const auto cash = r.All("key");
    ASSERT_EQ(cash.size(), 2u);
    EXPECT_EQ(cash[0]->value("value", 2000), c.cashAtStart);
    EXPECT_GT(cash[1]->value("value", 0), c.cashAtStart) << "the session plays on in memory";
    if (!saved.empty()) {
      EXPECT_TRUE(ReadBytes(data + "/prefs.sqlite3") == saved);
    }
    if (fs::is_directory(data)) ::chmod(data.c_str(), 0700);  // so the folder can go
  }
}

TEST(UnsavedSession, ADiskThatFillsUpInPlayStopsTheSavingUntilThereIsRoomAgain) {
  if (!PrivateMountsWork()) GTEST_SKIP() << "needs mounts of its own (run as root)";
  TempDir root;
  const std::string data = root.Path() + "/data";
  fs::create_directories(data);
  DriverSession game(data, {}, SessionStart{-1, SmallDisk(data)});
  game.Do(kToHub);
  const int before = game.Ask(kFreeCash).value("value", 0);
  EXPECT_EQ(game.Ask("storage")["saving"], true);

  FillDisk(game.Pid(), data, true);
  EXPECT_EQ(game.Ask(kFreeCash).value("value", 0), before) << "a write that failed changed the value read";
  const auto full = game.Ask("storage");
  EXPECT_EQ(full["saving"], false);
  EXPECT_EQ(full["reason"], "the disk is full");

  FillDisk(game.Pid(), data, false);
  EXPECT_GT(game.Ask(kFreeCash).value("value", 0), before);
  EXPECT_EQ(game.Ask("storage")["saving"], true);
  EXPECT_EQ(game.Finish(), 0);
}

}  // namespace
