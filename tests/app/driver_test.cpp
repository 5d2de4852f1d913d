// The headless driver's contract, against the sandbox scene.
#include <gtest/gtest.h>

#include "support/driver_run.h"

using testsupport::RunDriver;
using testsupport::TempDir;

namespace {

// Each test feeds a script to RunDriver in a fresh TempDir, so no stored data passes from one run
// to the next, then checks the exit status and the JSON answers by position. Commands that only
// act give no answer when they succeed, so an index counts the queries and not the script's lines.
// A bad line adds one error answer and ends the run with status 2. This list holds the arguments
// that start the runs in the Sandbox scene.
const std::vector<std::string> kSandbox = {"--scene", "Sandbox"};

TEST(Driver, RunsAScriptAgainstTheSandbox) {
  TempDir dir;
  auto r = RunDriver(R"(# comments and blank lines are ignored

scene
panels
get HiddenPanel
click SandboxPanel/OnCountClick
click OnCountClick
get txtCount
click OnShowClick
panels
slide Volume 12
get Volume
switch Toggle off
get Toggle
get NoSuchThing
log
seconds 1
time
)",
                     dir.Path(), kSandbox);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  // Sixteen commands give ten answers: the three clicks, slide, switch and seconds are silent.
  // Adding a query to the script shifts every index after it.
  ASSERT_EQ(r.answers.size(), 10u);
  EXPECT_EQ(r.answers[0]["scene"], "Sandbox");
  EXPECT_EQ(r.answers[1]["panels"], nlohmann::json::array({"SandboxPanel"}));
  // A hidden panel is not created until first shown.
  EXPECT_EQ(r.answers[2]["active"], false);
  // One click names the button by its panel path and one by its bare name; a count of 2 shows that
  // both reached it.
  EXPECT_EQ(r.answers[3]["text"], "2");
  EXPECT_EQ(r.answers[4]["panels"], nlohmann::json::array({"SandboxPanel", "HiddenPanel"}));
  EXPECT_EQ(r.answers[5]["value"], 10.0);  // clamped to the range
  EXPECT_EQ(r.answers[6]["on"], false);
  // Asking for an unknown name is an answer, not an error, unlike clicking one, which ends the
  // run.
  EXPECT_EQ(r.answers[7]["exists"], false);
  const auto& log = r.answers[8]["log"];
  // Entry 2 is counted but its text is not checked.
  ASSERT_EQ(log.size(), 4u);
  EXPECT_EQ(log[0]["text"], "HiddenPanel created");
  EXPECT_EQ(log[1]["text"], "HiddenPanel shown");
  EXPECT_EQ(log[3]["text"], "toggle off");
  // One second is 60 frames; the other 3 had passed before it.
  EXPECT_EQ(r.answers[9]["frame"], 3 + 60);
}

TEST(Driver, RejectsBadLinesWithTheLineAndStatus2) {
  struct Case {
    const char* line;
    const char* error;
  };
  const Case cases[] = {
      {"jump", "unknown command"},
      {"frames x", "not a whole number"},
      {"frames -1", "negative"},
      {"seconds 1e999", "not a number"},
      {"click Nowhere", "no such object"},
      {"click HiddenPanel", "not active"},
      {"click txtCount", "not a button"},
      {"click LockedButton", "not interactable"},
      {"slide Toggle 3", "not a slider"},
      {"switch Toggle maybe", "on or off"},
      {"key F25", "unknown key"},
      {"until-scene Map 5", "not reached"},
      {"clock set 2020-02-30 00:00:00", "bad date-time"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto r = RunDriver(std::string("scene\n\n") + c.line + "\nscene\n", dir.Path(), kSandbox);
    EXPECT_EQ(r.status, 2) << c.line;
    ASSERT_EQ(r.answers.size(), 2u) << c.line;
    EXPECT_EQ(r.answers[1]["line"], 3) << c.line;
    EXPECT_NE(r.answers[1]["error"].get<std::string>().find(c.error), std::string::npos)
        << c.line << ": " << r.answers[1]["error"];
  }
}

// Input no real script has: each line ends the run at once with one valid JSON error line that
// names it, whatever bytes it holds; counts that would play for hours are refused up front.
TEST(Driver, MalformedInputEndsWithAValidErrorLineNeverAHang) {
  struct Case {
    // A std::string, not a char pointer, since one case holds a zero byte that would cut a C
    // string short.
    std::string line;
    const char* error;
  };
  // Seconds are limited by the frames they make: 16667 x 60 is 1000020, just past 1000000. 1e300
  // is a finite number and so meets that limit, while 1e999 overflows and is not a number at all.
  const Case cases[] = {
      {"frames", "usage: frames N"},
      {"frames 1000001", "at most 1000000"},
      {"frames 99999999999999999999", "at most 1000000"},
      {"frames -99999999999999999999", "negative"},
      {"frames 1e3", "not a whole number"},
      {"seconds 16667", "at most 1000000"},
      {"seconds 1e300", "at most 1000000"},
      {"seconds -0.5", "negative"},
      {"until-scene", "usage: until-scene"},
      {"until-scene Map 2147483647", "at most 1000000"},
      {"until-scene Map -1", "negative"},
      {"drag Volume 0 0 1 1 5000000", "at most 1000000"},
      {"drag Volume 0 0 1e999 1", "not a number"},
      {"clock add 1e300", "out of range"},
      {"clock add -1e300", "out of range"},
      {"clock set 2020-01-01", "usage: clock"},
      {"click Volume//", "no such object"},
      {"click /", "no such object"},
      {"kit", "usage: kit"},
      {"\xff\xfe\xc3", "unknown command"},
      {std::string("get\0x", 5), "unknown command: get\\x00x"},
      {std::string(70000, 'a'), "longer than 65536 bytes"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto r = RunDriver("scene\n" + c.line + "\nscene\n", dir.Path(), kSandbox);
    // Keeps the 70000-byte case from flooding the failure messages.
    const std::string shown = c.line.substr(0, 40);
    EXPECT_EQ(r.status, 2) << shown;
    ASSERT_EQ(r.answers.size(), 2u) << shown;
    ASSERT_TRUE(r.answers[1].is_object()) << shown << ": the error line is not valid JSON";
    EXPECT_EQ(r.answers[1]["line"], 2) << shown;
    EXPECT_NE(r.answers[1]["error"].get<std::string>().find(c.error), std::string::npos)
        << shown << ": " << r.answers[1]["error"];
  }
}

TEST(Driver, LinesOfOnlyWhiteSpaceAreBlank) {
  TempDir dir;
  auto r = RunDriver("scene\n\v\n\f \t\r\n\v# a comment after white space\nscene\n", dir.Path(), kSandbox);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.answers.size(), 2u);
}

// The input is read a buffer at a time (64 kB): a line cut by the end of one read is still one
// line, read on with the next.
TEST(Driver, ALineCutByTheInputBufferIsOneLine) {
  TempDir dir;
  // Each comment is 60002 bytes, under the 65536 a line may have. The second starts at byte 60008,
  // so the first read ends inside it; its rest, taken as a new line, would be an unknown command
  // and give status 2.
  const std::string longComment = "#" + std::string(60000, 'x') + "\n";
  auto r = RunDriver(longComment + "scene\n" + longComment + "scene\nscene\n", dir.Path(), kSandbox);
  EXPECT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 3u);
  for (const auto& a : r.answers) EXPECT_EQ(a["scene"], "Sandbox") << a.dump();
}

TEST(Driver, QuitEndsTheRunWithStatus0) {
  TempDir dir;
  // Were bogus read after quit, the status would be 2.
  auto r = RunDriver("scene\nquit\nbogus\n", dir.Path(), kSandbox);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.answers.size(), 1u);
}

TEST(Driver, ClockCanBeSetAndMovesWithFrames) {
  TempDir dir;
  auto r = RunDriver("clock set 2020-01-01 23:59:59.5\ntime\nframes 60\ntime\nclock add 86400\ntime\n", dir.Path(),
                     kSandbox);
  ASSERT_EQ(r.status, 0);
  ASSERT_EQ(r.answers.size(), 3u);
  EXPECT_EQ(r.answers[0]["clock"], "2020-01-01 23:59:59.5000000");
  // Sixty frames add one second, taking 23:59:59.5 over midnight. Only the first digit of the
  // fraction is compared, so a tiny excess from summing the frame steps does not matter.
  EXPECT_EQ(r.answers[1]["clock"].get<std::string>().substr(0, 21), "2020-01-02 00:00:00.5");
  EXPECT_EQ(r.answers[2]["clock"].get<std::string>().substr(0, 19), "2020-01-03 00:00:00");
}

}  // namespace
