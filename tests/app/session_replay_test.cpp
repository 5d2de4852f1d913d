// Replaying recordings headless: a hand-written one plays, bad ones are refused with the line
// at fault, and a replay never touches a save that is already there.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/driver_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TempDir;

constexpr const char* kStart =
    "session 1\n"
    "seed 9\n"
    "clock 2026-05-04 09:00:00.0000000\n"
    "scene Menu\n"
    "prefs int Cash 7000\n"
    "start\n";

std::string ReadFileText(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes the recording, replays it headless and returns the run's result. Extra options go after
// the replay ones.
testsupport::DriverResult Replay(const TempDir& dir, const std::string& text, std::vector<std::string> extra = {}) {
  const std::string file = dir.Path() + "/rec.txt";
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the game opens it.
  std::ofstream(file) << text;
  std::vector<std::string> args{"--headless", "--replay", file};
  args.insert(args.end(), extra.begin(), extra.end());
  return testsupport::RunGame(args, dir.Path() + "/err.txt");
}

TEST(SessionReplay, AHandWrittenRecordingPlaysFromItsSave) {
  TempDir dir;
  // The cover, Play, the hub: written as a person would, without the checks.
  std::string text = kStart;
  // One click between two frames, each a sixtieth of a second long, with clock times that move on
  // by the same amount.
  text += "frame 0.0166667 2026-05-04 09:00:00.0166667\n"
          "pointer click 0 -20 0 0 CoverPanel/PanelPlayClick\n"
          "frame 0.0166667 2026-05-04 09:00:00.0333334\n";
  const auto r = Replay(dir, text);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 1u);
  EXPECT_EQ(r.answers[0]["replay"], "played") << r.answers[0].dump();
  EXPECT_EQ(r.answers[0]["frames"], 2);
  // The text has no `end` line, so the replay plays both frames and still reports the recording as
  // not complete.
  EXPECT_EQ(r.answers[0]["complete"], false);

  // Checked, the same file fails at once: the recording says nothing of what the start did.
  const auto c = Replay(dir, text, {"--check"});
  // Status 1 means the replay differed from the recording; a recording that cannot be used gives
  // 2.
  ASSERT_EQ(c.status, 1);
  // The difference is at frame 0, before the first recorded frame: starting the scene logged an
  // event that the recording does not mention.
  EXPECT_EQ(c.answers[0]["frame"], 0);
  EXPECT_EQ(c.answers[0]["replayed"], R"(event {"name":"LoadedMenuScene","params":{}})");
}

TEST(SessionReplay, BadRecordingsAreRefusedWithTheLineAtFault) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // a part of the error
  };
  const std::string s = kStart;
  const Case cases[] = {
      {"empty", "", "no `start` line"},
      {"not a recording", "frames 10\n", "line 1: not a line of a recording's start"},
      {"another version", "session 2\nstart\n", "version 2"},
      {"no seed", "session 1\nclock 2026-05-04 09:00:00\nstart\n", "no seed"},
      {"bad stored value", "session 1\nprefs int Cash many\n", "bad stored value"},
      {"bad frame", s + "frame fast 2026-05-04 09:00:00\n", "line 7: usage: frame"},
      {"unknown input", s + "frame 0.1 2026-05-04 09:00:00.1\nwiggle 3\n", "line 8: not a line of a recording: wiggle 3"},
      {"unknown key", s + "press Fire\n", "line 7"},
      {"bad end", s + "end frames many\n", "bad end line"},
      {"a frame of an hour", s + "frame 3600 2026-05-04 10:00:00\n", "line 7: a frame's delta must be 0 to 1 seconds"},
      {"a negative frame", s + "frame -0.1 2026-05-04 10:00:00\n", "line 7: a frame's delta"},
      {"endless look", s + "look inf 0\n", "line 7: a number of input is finite and at most 1000000 either way: inf"},
      {"a pointer nowhere", s + "pointer down nan 0 0 0 CoverPanel\n", "line 7"},
      // Numbers out of their range, each with its range.
      {"a utc-offset past a 64-bit tick count", "session 1\nutc-offset 9223372036854775807\n",
       "line 2: a utc-offset is a whole number of seconds from -86400 to 86400: 9223372036854775807"},
      {"a utc-offset of more than a day", "session 1\nutc-offset -86401\n", "line 2: a utc-offset"},
      {"a seed of 0", "session 1\nseed 0\n", "line 2: a seed is a whole number from 1 to 18446744073709551615: 0"},
      {"a seed past 64 bits", "session 1\nseed 18446744073709551616\n", "line 2: a seed is"},
      {"a negative seed", "session 1\nseed -3\n", "line 2: a seed is"},
      {"an endless ad", "session 1\nads-duration inf\n", "line 2: an ads-duration is 0 to 3600 seconds: inf"},
      {"an ad of a day", "session 1\nads-duration 86400\n", "line 2: an ads-duration"},
      {"a stored int past 32 bits", "session 1\nprefs int Cash 2147483648\n", "line 2: bad stored value"},
      {"a huge look", s + "look 1e7 0\n", "line 7: a number of input is finite and at most 1000000 either way: 1e7"},
      {"a pointer far off the screen", s + "pointer down 0 -3e38 0 0 CoverPanel\n", "line 7: a number of input"},
      {"a move past the stick", s + "move 0 1.5\n", "line 7: a move is -1 to 1 each way: 0 1.5"},
      {"a negative frame count", s + "end frames -1 store 0 events 0 level none\n", "line 7: bad end line"},
      {"a frame count past 64 bits", s + "end frames 99999999999999999999 store 0 events 0 level none\n",
       "line 7: bad end line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto r = Replay(dir, c.text);
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.answers.size(), 1u);
    const std::string error = r.answers[0].value("error", "");
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

TEST(SessionReplay, NumbersAtTheEndsOfTheirRangesPlay) {
  TempDir dir;
  // A seed past 2^63 is one the game can draw and record.
  const auto r = Replay(dir,
                        "session 1\nseed 18446744073709551615\nclock 2026-05-04 09:00:00\nutc-offset -86400\n"
                        "ads-duration 3600\nstart\nmove -1 1\nlook -1000000 1000000\n"
                        "frame 1 2026-05-04 09:00:01\n");
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(r.answers[0]["replay"], "played") << r.answers[0].dump();
  EXPECT_EQ(r.answers[0]["frames"], 1);
}

// A game stopped while it wrote a line leaves the part of it that landed: that is the cut-off
// end of its last frame, never a bad line. A whole bad line is still one.
TEST(SessionReplay, ACutOffLastLineIsTheEndOfTheRecording) {
  const std::string frames = std::string(kStart) +
                             "frame 0.0166667 2026-05-04 09:00:00.0166667\n"
                             "frame 0.0166667 2026-05-04 09:00:00.0333334\n";
  struct Case {
    const char* name;
    std::string text;
    int status, frames;
  };
  const Case cases[] = {
      {"in a frame line", frames + "frame 0.01", 0, 2},
      {"in an input line", frames + "pointer click 0 -20 0 0 CoverPa", 0, 2},
      {"in a stored line", frames + "stored int Cash 21", 0, 2},
      {"in the end line", frames + "end frames 2 store 0123", 0, 2},
      {"in a word no line has", frames + "wigg", 0, 2},
      {"the same bad line whole", frames + "wiggle\n", 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto r = Replay(dir, c.text);
    EXPECT_EQ(r.status, c.status) << r.answers[0].dump();
    ASSERT_EQ(r.answers.size(), 1u);
    if (c.status == 0) {
      EXPECT_EQ(r.answers[0]["frames"], c.frames) << r.answers[0].dump();
      EXPECT_EQ(r.answers[0]["complete"], false);
    }
  }
}

// Whatever stops a replay before it plays (what lies at the recording's name, where its folder
// would go, the data folder given) is one JSON error line and status 2, never an abort or a hang.
TEST(SessionReplay, EverySetUpFailureIsOneErrorLine) {
  struct Case {
    const char* name;
    // Prepares dir and says the recording, the extra arguments and TMPDIR ("" to keep it).
    std::function<void(const std::string& dir, std::string& file, std::vector<std::string>& args, std::string& tmp)> make;
    std::string error;  // a part of the error
  };
  auto recording = [](const std::string& path) { std::ofstream(path) << kStart << "frame 0.1 2026-05-04 09:00:00.1\n"; };
  const Case cases[] = {
      {"no such recording", [](auto& dir, auto& file, auto&, auto&) { file = dir + "/none.txt"; }, "does not exist"},
      {"a folder", [](auto& dir, auto& file, auto&, auto&) { fs::create_directory(file = dir + "/folder"); },
       "is a folder, not a file"},
      {"a named pipe that nobody writes",
       [](auto& dir, auto& file, auto&, auto&) { ::mkfifo((file = dir + "/pipe").c_str(), 0600); },
       "is a named pipe, not a file"},
      {"the random number device", [](auto&, auto& file, auto&, auto&) { file = "/dev/urandom"; }, "is a device"},
      {"a link to a recording",
       [&](auto& dir, auto& file, auto&, auto&) {
         recording(dir + "/real.txt");
         fs::create_symlink(dir + "/real.txt", file = dir + "/link.txt");
       },
       "is a symbolic link, not a file"},
      {"a recording past the cap",
       [](auto& dir, auto& file, auto&, auto&) {
         std::ofstream(file = dir + "/huge.txt") << kStart;
         fs::resize_file(file, (1ull << 30) + 1);  // sparse: nothing is written
       },
       "is 1073741825 bytes, more than the 1073741824 allowed"},
      {"TMPDIR that does not exist",
       [&](auto& dir, auto& file, auto&, auto& tmp) {
         recording(file = dir + "/rec.txt");
         tmp = dir + "/no-such-folder";
       },
       "cannot make a folder for the replay in "},
      {"TMPDIR that is a file",
       [&](auto& dir, auto& file, auto&, auto& tmp) {
         recording(file = dir + "/rec.txt");
         std::ofstream(tmp = dir + "/a-file") << "x";
       },
       "(Not a directory)"},
      {"a data folder that is a link to itself",
       [&](auto& dir, auto& file, auto& args, auto&) {
         recording(file = dir + "/rec.txt");
         fs::create_symlink(dir + "/loop", dir + "/loop");
         args = {"--data-dir", dir + "/loop"};
       },
       "cannot be used (Too many levels of symbolic links)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    std::string file, tmp;
    std::vector<std::string> args;
    c.make(dir.Path(), file, args, tmp);
    std::vector<std::string> all{"--headless", "--replay", file};
    all.insert(all.end(), args.begin(), args.end());
    const auto r = testsupport::RunGame(all, dir.Path() + "/err.txt", [tmp] {
      if (!tmp.empty()) ::setenv("TMPDIR", tmp.c_str(), 1);
    });
    EXPECT_EQ(r.status, 2) << r.stderrText;
    ASSERT_EQ(r.answers.size(), 1u) << r.stderrText;
    const std::string error = r.answers[0].value("error", "");
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}

// The replay reads its recording as it plays: a file of blank lines far longer than any
// session streams through (the loader used to keep every line, 42 bytes each; bench/ has the
// memory figure), and a bad line late in a file stops the replay there, after what came before.
TEST(SessionReplay, ARecordingIsReadAsItPlays) {
  TempDir dir;
  const std::string file = dir.Path() + "/rec.txt";
  {
    std::ofstream out(file);
    out << kStart << "frame 0.0166667 2026-05-04 09:00:00.0166667\n";
    const std::string blank(1 << 20, '\n');
    for (int i = 0; i < 4; ++i) out << blank;
    out << "frame 0.0166667 2026-05-04 09:00:00.0333334\nwiggle\n";
  }
  const auto r = testsupport::RunGame({"--headless", "--replay", file}, dir.Path() + "/err.txt");
  EXPECT_EQ(r.status, 2);
  ASSERT_EQ(r.answers.size(), 1u);
  EXPECT_NE(r.answers[0].value("error", "").find("line " + std::to_string(7 + 4 * (1 << 20) + 2) + ": not a line"),
            std::string::npos)
      << r.answers[0].dump();
}

// The replay folders in a TMPDIR, by name.
std::vector<std::string> ReplayFolders(const std::string& tmp) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(tmp))
    if (e.path().filename().string().rfind("ravelmoor-replay-", 0) == 0) names.push_back(e.path().filename().string());
  return names;
}

// A replay killed with SIGKILL leaves its folder; the next replay removes it, but only it: the
// folder of a replay still running, folders it cannot tell are a replay's, another user's, and
// whatever links point at are left alone.
TEST(SessionReplay, AKilledReplaysFolderGoesAtTheNextReplay) {
  TempDir dir;
  const std::string tmp = dir.Path() + "/tmp";
  fs::create_directory(tmp);
  auto inTmp = [tmp] { ::setenv("TMPDIR", tmp.c_str(), 1); };
  // A window replay keeps the recorded pace: a hundred frames of a second each play for as
  // long, however fast the machine.
  const std::string longFile = dir.Path() + "/long.txt", shortFile = dir.Path() + "/short.txt";
  {
    std::ofstream out(longFile);
    out << kStart;
    for (int i = 0; i < 100; ++i) out << "frame 1 2026-05-04 09:00:00\n";
    std::ofstream(shortFile) << kStart << "frame 0.1 2026-05-04 09:00:00.1\n";
  }
  auto replayShort = [&] {
    const auto r = testsupport::RunGame({"--headless", "--replay", shortFile}, dir.Path() + "/short-err.txt", inTmp);
    EXPECT_EQ(r.status, 0) << r.stderrText;
  };
  // Its folder holds the owner's name and the data folder's lock once the replay is under way.
  auto playing = [&] {
    const auto names = ReplayFolders(tmp);
    return names.size() == 1 && fs::exists(tmp + "/" + names[0] + "/replay-owner") &&
           fs::exists(tmp + "/" + names[0] + "/ravelmoor.lock");
  };

  testsupport::GameCopy killed({"--replay", longFile}, dir.Path() + "/long-err.txt", inTmp);
  ASSERT_TRUE(killed.WaitFor(playing)) << killed.StderrText();
  const std::string stale = ReplayFolders(tmp)[0];
  replayShort();  // while it plays: its folder stays
  EXPECT_EQ(ReplayFolders(tmp), std::vector<std::string>{stale});
  EXPECT_EQ(killed.Stop(SIGKILL), 128 + SIGKILL);
  ASSERT_TRUE(fs::exists(tmp + "/" + stale));

  // Beside it: a link inside it to a folder of the player's, and folders that are not its kind.
  const std::string dead = std::to_string(killed.Pid()) + " 1\n";
  fs::create_directories(dir.Path() + "/players/keep");
  std::ofstream(dir.Path() + "/players/keep/file") << "kept";
  fs::create_directory_symlink(dir.Path() + "/players", tmp + "/" + stale + "/link");
  auto folder = [&](const std::string& name, bool owner) {
    fs::create_directory(tmp + "/" + name);
    std::ofstream(tmp + "/" + name + "/prefs.sqlite3") << "x";
    if (owner) std::ofstream(tmp + "/" + name + "/replay-owner") << dead;
  };
  folder("ravelmoor-replay-noownr", false);       // no owner: not known to be a replay's
  folder("ravelmoor-replay-another", true);       // not a name mkdtemp gives
  std::vector<std::string> left = {"ravelmoor-replay-noownr", "ravelmoor-replay-another", "ravelmoor-replay-linked"};
  folder("ravelmoor-replay-noownr", false);  // no owner: not known to be a replay's
  folder("ravelmoor-replay-another", true);  // not a name mkdtemp gives
  folder("victim", true);                    // reached only through a link
  fs::create_directory_symlink(tmp + "/victim", tmp + "/ravelmoor-replay-linked");
  if (::getuid() == 0) {  // another user's, where the test may give one away
    folder("ravelmoor-replay-others", true);
    ASSERT_EQ(::chown((tmp + "/ravelmoor-replay-others").c_str(), 65534, 65534), 0);
    left.push_back("ravelmoor-replay-others");
  }

  replayShort();
  EXPECT_FALSE(fs::exists(tmp + "/" + stale));
  EXPECT_EQ(ReadFileText(dir.Path() + "/players/keep/file"), "kept");
  EXPECT_TRUE(fs::exists(tmp + "/victim/prefs.sqlite3"));
  std::sort(left.begin(), left.end());
  auto found = ReplayFolders(tmp);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, left) << "the short replays take their own folders with them";
}

TEST(SessionReplay, NeverTouchesASaveThatIsThere) {
  TempDir dir, data;
  // The content is not even a database. The replay must refuse because the file exists, without
  // opening or repairing it.
  std::ofstream(data.Path() + "/prefs.sqlite3") << "a player's save";
  const auto r = Replay(dir, std::string(kStart) + "frame 0.1 2026-05-04 09:00:00.1\n", {"--data-dir", data.Path()});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.answers[0].value("error", "").find("without a save"), std::string::npos);
  std::ifstream in(data.Path() + "/prefs.sqlite3");
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  // Compared whole, so even a change of one byte in the save shows.
  EXPECT_EQ(kept, "a player's save");

  // A recording that does not exist is refused with the same status as a bad one.
  const auto missing = testsupport::RunGame({"--headless", "--replay", dir.Path() + "/none.txt"}, dir.Path() + "/e.txt");
  EXPECT_EQ(missing.status, 2);
}

TEST(SessionReplay, OptionsThatDoNotGoTogetherAreRefused) {
  TempDir dir;
  // In turn: a check with nothing to replay, a replay together with a script, and recording a
  // headless run.
  const std::vector<std::vector<std::string>> cases{
      {"--headless", "--check"},
      {"--headless", "--replay", "x.txt", "--script", "y.txt"},
      {"--headless", "--record", "x.txt"},
  };
  // The named files do not exist and need not: the combination alone must be refused. args[1] is
  // the option that names the case in a failure.
  for (const auto& args : cases) {
    const auto r = testsupport::RunGame(args, dir.Path() + "/err.txt");
    EXPECT_EQ(r.status, 2) << args[1];
  }
}

}  // namespace
