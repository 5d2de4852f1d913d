// Controls rebound in the window's settings are the next start's: Fire on F fires on F after a
// restart, and the recording of that start replays with the bindings its save began with
// (recordings hold keys, not actions).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "kit/control.h"
#include "render/window_session.h"
#include "support/keep_controls.h"

namespace {

using testsupport::TempDir;
using testsupport::ReadLines;
using testsupport::WindowSession;

class RebindSession : public ::testing::Test {
 protected:
  void Rebind(WindowSession& s, const std::string& action, SDL_Scancode key) {
    s.Click("SetPanel/Binding-" + action);
    s.Key(key);
  }
  int Ammo(WindowSession& s) { return kit::GetPlayerState(s.E())->ammo; }

  testsupport::KeepControls keep;
  TempDir dir;
  std::string data = dir.Path() + "/data", first = dir.Path() + "/first.txt", second = dir.Path() + "/second.txt";
};

TEST_F(RebindSession, FireOnFFiresAfterARestartAndItsRecordingReplaysTheSame) {
  {
    WindowSession s(data, first);
    s.Frames(2);
    s.Click("CheckInPanel/PanelReturnClick");
    s.Click("CoverPanel/OnSetClick");
    s.Frame();
    s.Click("SetPanel/TabControls");
    Rebind(s, "Fire", SDL_SCANCODE_F);
    // The grenade too: a throw is stored, so the replay's check sees whether its key worked.
    Rebind(s, "Grenade", SDL_SCANCODE_J);
    EXPECT_EQ(s.E().Prefs().GetString("Controls-Fire", ""), "key F, mouse left, pad RightTrigger");
  }
  kit::ResetControls();  // a new process starts from the defaults
  {
    WindowSession s(data, second);
    s.Frames(2);
    s.Click("CheckInPanel/PanelReturnClick");
    s.Click("CoverPanel/PanelPlayClick");
    s.Click("MainPanel/PanelPlayClick");
    s.Click("LevelPanel/PanelPlayClick");
    for (int i = 0; i < 1200 && s.E().ActiveScene()->Name() != "Map"; ++i) s.Frame();
    ASSERT_EQ(s.E().ActiveScene()->Name(), "Map");
    s.Frames(90);
    const int before = Ammo(s);
    s.Key(SDL_SCANCODE_F);
    s.Frames(2);
    EXPECT_EQ(Ammo(s), before - 1) << "F fires";
    const int bombs = s.E().Prefs().GetInt("ZhaDan", 5);
    s.Key(SDL_SCANCODE_G);
    s.Key(SDL_SCANCODE_J);
    s.Frames(30);
    EXPECT_EQ(s.E().Prefs().GetInt("ZhaDan", 5), bombs - 1) << "J throws, G no more";
  }
  for (const std::string& file : {first, second}) {
    const auto r = testsupport::ReplayChecked(file, dir.Path());
    ASSERT_EQ(r.status, 0) << r.stderrText;
    ASSERT_EQ(r.answers.size(), 1u);
    EXPECT_EQ(r.answers[0]["replay"], "equal") << file << ": " << r.answers[0].dump();
  }

  // The same recording from a save without the grenade's binding: J throws nothing there, and
  // the check says where the replay parted from the session.
  std::vector<std::string> lines = ReadLines(second);
  const auto bound = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind("prefs text Controls-Grenade ", 0) == 0;
  });
  ASSERT_NE(bound, lines.end());
  lines.erase(bound);
  const std::string unbound = dir.Path() + "/unbound.txt";
  {
    std::ofstream out(unbound);
    for (const auto& l : lines) out << l << "\n";
  }
  const auto r = testsupport::ReplayChecked(unbound, dir.Path());
  ASSERT_EQ(r.answers.size(), 1u) << r.stderrText;
  EXPECT_EQ(r.answers[0]["replay"], "differs") << r.answers[0].dump();
}

}  // namespace
