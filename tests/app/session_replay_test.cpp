// Replaying recordings headless: a hand-written one plays, bad ones are refused with the line
// at fault, and a replay never touches a save that is already there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/driver_run.h"

namespace {

using testsupport::TempDir;

constexpr const char* kStart =
    "session 1\n"
    "seed 9\n"
    "clock 2026-05-04 09:00:00.0000000\n"
    "scene Menu\n"
    "prefs int Cash 7000\n"
    "start\n";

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

// A refused recording gives status 2 and a single answer holding the error, so nothing of it is
// reported as played.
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
      {"endless look", s + "look inf 0\n", "line 7: not a line of a recording: look inf 0"},
      {"a pointer nowhere", s + "pointer down nan 0 0 0 CoverPanel\n", "line 7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const auto r = Replay(dir, c.text);
    EXPECT_EQ(r.status, 2);
    ASSERT_EQ(r.answers.size(), 1u);
    // With a default of an empty text, an answer that has no error field fails the search below
    // instead of throwing.
    const std::string error = r.answers[0].value("error", "");
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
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
