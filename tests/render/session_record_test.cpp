// A session played through the window's input layer is recorded, and the recording replays
// headless frame for frame: equal when nothing changed, the first differing frame when the
// save it starts from was changed, and everything it has when the game was killed mid-way;
// the window's Escape pause plays back too.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/level/game_panel_manager.h"
#include "game/level/result_panels.h"
#include "kit/kit_world.h"
#include "kit/weapons.h"
#include "render/window_session.h"

namespace {

using testsupport::TempDir;
using testsupport::ReadLines;
using testsupport::WindowSession;

void WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream out(path);
  for (auto& l : lines) out << l << "\n";
}

// The frame after which a recording line comes: the frames before it.
int FrameOfLine(const std::vector<std::string>& lines, size_t index) {
  int frames = 0;
  for (size_t i = 0; i < index; ++i) frames += lines[i].rfind("frame ", 0) == 0 ? 1 : 0;
  return frames;
}

class SessionRecordTest : public ::testing::Test {
 protected:
  // The day's check-in, into the first level, a walk, a look and shots.
  void PlaySession() {
    WindowSession s(dir.Path() + "/data", file);
    s.Frames(2);
    s.Click("CheckInItem-0/QianDaoButton");
    s.Click("CheckInPanel/PanelReturnClick");
    s.Click("CoverPanel/PanelPlayClick");
    s.Click("MainPanel/PanelPlayClick");
    s.Click("LevelPanel/PanelPlayClick");
    for (int i = 0; i < 1200 && s.E().ActiveScene()->Name() != "Map"; ++i) s.Frame();
    ASSERT_EQ(s.E().ActiveScene()->Name(), "Map");
    s.Frames(180);  // the first wave comes
    ASSERT_TRUE(s.input.LookTaken());
    SDL_Event w{};
    w.type = SDL_KEYDOWN;
    w.key.keysym.scancode = SDL_SCANCODE_W;
    s.Send(w);
    SDL_Event look{};
    look.type = SDL_MOUSEMOTION;
    look.motion.xrel = 40;
    look.motion.yrel = -5;
    s.Send(look);
    s.Frames(30, 1.f / 50);  // an uneven pace, as a real window has
    w.type = SDL_KEYUP;
    s.Send(w);
    SDL_Event fire{};
    fire.type = SDL_MOUSEBUTTONDOWN;
    fire.button.button = SDL_BUTTON_LEFT;
    s.Send(fire);
    s.Frames(40, 1.f / 75);
    fire.type = SDL_MOUSEBUTTONUP;
    s.Send(fire);
    s.Frames(60);
  }

  TempDir dir;
  std::string file = dir.Path() + "/session.txt";
};

TEST_F(SessionRecordTest, ReplaysHeadlessEqualToTheWindowSession) {
  PlaySession();
  const auto lines = ReadLines(file);
  ASSERT_FALSE(lines.empty());
  ASSERT_EQ(lines.back().rfind("end frames ", 0), 0u) << lines.back();
  // The walk into the level is all there, in the player's own terms.
  auto has = [&](const std::string& start) {
    for (auto& l : lines)
      if (l.rfind(start, 0) == 0) return true;
    return false;
  };
  EXPECT_TRUE(has("pointer click "));
  EXPECT_TRUE(has("hold W on"));
  EXPECT_TRUE(has("look "));
  EXPECT_TRUE(has("button left on"));
  EXPECT_TRUE(has("loaded Map store "));
  EXPECT_TRUE(has("stored int Cash "));

  const auto r = testsupport::ReplayChecked(file, dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  ASSERT_EQ(r.answers.size(), 1u);
  EXPECT_EQ(r.answers[0]["replay"], "equal") << r.answers[0].dump();
  EXPECT_EQ(r.answers[0]["complete"], true);
  EXPECT_TRUE(r.answers[0].contains("level"));
}

TEST_F(SessionRecordTest, ADifferenceIsReportedAtTheFrameItHappened) {
  PlaySession();
  const auto lines = ReadLines(file);
  size_t firstCash = 0;
  for (size_t i = 0; i < lines.size() && !firstCash; ++i)
    if (lines[i].rfind("stored int Cash ", 0) == 0) firstCash = i;
  ASSERT_GT(firstCash, 0u);
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string recorded, replayed;
  };
  // The session's game paid another sum than this one does; or it had more cash to begin with,
  // which the first digest already tells.
  auto paidOther = lines;
  paidOther[firstCash] = "stored int Cash 999999";
  auto richer = lines;
  richer.insert(richer.begin() + 7, "prefs int Cash 5000");
  const Case cases[] = {
      {"another write", paidOther, "stored int Cash 999999", lines[firstCash]},
      {"another save at the start", richer, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLines(file, c.lines);
    const auto r = testsupport::ReplayChecked(file, dir.Path());
    ASSERT_EQ(r.status, 1) << r.stderrText;
    ASSERT_EQ(r.answers.size(), 1u);
    const auto& a = r.answers[0];
    EXPECT_EQ(a["replay"], "differs");
    if (!c.recorded.empty()) {
      EXPECT_EQ(a["frame"], FrameOfLine(lines, firstCash));
      EXPECT_EQ(a["line"], static_cast<int>(firstCash) + 1);
      EXPECT_EQ(a["recorded"], c.recorded);
      EXPECT_EQ(a["replayed"], c.replayed);
    } else {
      EXPECT_EQ(a["frame"], 0);
      EXPECT_EQ(a["recorded"].get<std::string>().rfind("Menu store ", 0), 0u) << a.dump();
    }
  }
}

TEST_F(SessionRecordTest, ASkippedAdIsPartOfTheSession) {
  {
    WindowSession s(dir.Path() + "/data", file);
    s.Frames(2);
    s.Click("CheckInPanel/PanelReturnClick");
    s.Click("CoverPanel/PanelPlayClick");
    s.Click("TopPanel/OnFreeCoinClick");  // free cash for a video
    s.Frames(30);
    ASSERT_TRUE(s.adOverlay->Showing());
    const glm::vec2 skip = s.view.ToPixels(window::AdOverlay::SkipBox().center);
    s.ClickAt({static_cast<int>(skip.x), static_cast<int>(skip.y)});
    s.Frames(400);  // past the time the video would have run
    ASSERT_FALSE(s.adOverlay->Showing());
  }
  auto lines = ReadLines(file);
  const auto skipLine = std::find(lines.begin(), lines.end(), "ad skip");
  ASSERT_NE(skipLine, lines.end());
  auto r = testsupport::ReplayChecked(file, dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(r.answers[0]["replay"], "equal") << r.answers[0].dump();

  // Without the skip the video runs to its end and pays: a write the session never made.
  lines.erase(skipLine);
  WriteLines(file, lines);
  r = testsupport::ReplayChecked(file, dir.Path());
  ASSERT_EQ(r.status, 1) << r.stderrText;
  EXPECT_EQ(r.answers[0]["recorded"], "") << r.answers[0].dump();
  EXPECT_EQ(r.answers[0]["replayed"].get<std::string>().rfind("stored int Cash ", 0), 0u) << r.answers[0].dump();
}

// A level in the window: Escape pauses it (after the pause's ad) and gives the pointer to the
// pause screen, Escape again resumes and takes the pointer back for look. After the window lost
// focus, the click that takes the pointer again fires nothing; the next click fires. The
// session replays equal, and without its first Escape it does not.
TEST_F(SessionRecordTest, EscapePausesTheLevelAndTheSessionReplaysEqual) {
  {
    WindowSession s(dir.Path() + "/data", file, 11, "Map");
    s.Frames(2);
    ASSERT_TRUE(s.input.LookTaken());
    game::PausePanel& pause = *game::GamePanelManager::Instance->PausePanel;
    s.Key(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(s.adOverlay->Showing());
    EXPECT_FALSE(s.input.LookTaken());
    s.Frames(6 * 60);
    ASSERT_TRUE(pause.Object().ActiveInHierarchy());
    EXPECT_EQ(s.E().Time().ScaleInForce(), 0.f);
    EXPECT_FALSE(s.input.LookTaken());
    s.Key(SDL_SCANCODE_ESCAPE);
    EXPECT_FALSE(pause.Object().ActiveInHierarchy());
    EXPECT_EQ(s.E().Time().ScaleInForce(), 1.f);
    EXPECT_TRUE(s.input.LookTaken());

    const kit::Weapon& gun = *kit::FindWeaponSet(s.E())->Current();
    const int ammo = gun.ammo;
    for (Uint8 focus : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}) {
      SDL_Event ev{};
      ev.type = SDL_WINDOWEVENT;
      ev.window.event = focus;
      s.Send(ev);
      s.Frame();
    }
    ASSERT_FALSE(s.input.LookTaken());
    s.ClickAt({900, 300});
    s.Frames(30);
    EXPECT_TRUE(s.input.LookTaken());
    EXPECT_EQ(gun.ammo, ammo);
    SDL_Event fire{};
    fire.type = SDL_MOUSEBUTTONDOWN;
    fire.button.button = SDL_BUTTON_LEFT;
    s.Send(fire);
    s.Frames(2);
    fire.type = SDL_MOUSEBUTTONUP;
    s.Send(fire);
    s.Frames(30);
    EXPECT_EQ(gun.ammo, ammo - 1);
  }
  auto lines = ReadLines(file);
  auto r = testsupport::ReplayChecked(file, dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(r.answers[0]["replay"], "equal") << r.answers[0].dump();

  const auto escape = std::find(lines.begin(), lines.end(), "press Escape");
  ASSERT_NE(escape, lines.end());
  lines.erase(escape);
  WriteLines(file, lines);
  r = testsupport::ReplayChecked(file, dir.Path());
  ASSERT_EQ(r.status, 1) << r.stderrText;
  EXPECT_EQ(r.answers[0]["replay"], "differs") << r.answers[0].dump();
}

// Killed in the level: the end and the last lines never reached the file, and the last that
// did may be cut off inside (a write stopped between pages); all the rest replays equal.
TEST_F(SessionRecordTest, AKilledSessionReplaysAllItKept) {
  PlaySession();
  const auto lines = ReadLines(file);
  std::string kept;
  for (size_t i = 0; i + 20 < lines.size(); ++i) kept += lines[i] + "\n";
  const std::string next = lines[lines.size() - 20];
  for (const std::string& cut : {std::string(), next.substr(0, next.size() / 2), next.substr(0, 1)}) {
    SCOPED_TRACE("cut after: " + cut);
    std::ofstream(file, std::ios::binary) << kept << cut;
    const auto r = testsupport::ReplayChecked(file, dir.Path());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    EXPECT_EQ(r.answers[0]["replay"], "equal") << r.answers[0].dump();
    EXPECT_EQ(r.answers[0]["complete"], false);
  }
}

}  // namespace
