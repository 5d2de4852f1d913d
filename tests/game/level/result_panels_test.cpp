/*
 * Checks the win, lose, pass and pause screens of a level, and the number text they rely on. The
 * fixture starts a level with one wave and a second scene to leave for. Tests set the kill,
 * headshot and level counters before a screen is shown, because showing it is what fills its
 * texts. Button tests press a handler, then run a frame to let the scene change happen, and use
 * weak references to see whether the old scene's objects are gone.
 */
#include "game/level/result_panels.h"

#include <functional>

#include <gtest/gtest.h>

#include "level_fixture.h"

namespace {

using leveltest::LevelTest;
using leveltest::RigOptions;

// Whole numbers are written without a point, negative zero loses its sign, and 2.5e9 is still
// written out in full, while 1e15 switches to an exponent with a capital E and a plus sign.
TEST(FloatText, WritesFloatsTheShortWay) {
  const std::pair<float, const char*> cases[] = {
      {1350.0f, "1350"}, {800.0f, "800"}, {0.0f, "0"}, {-0.0f, "0"}, {0.5f, "0.5"},
      {1234567.0f, "1234567"}, {2.5e9f, "2500000000"}, {1e15f, "1E+15"}, {-150.0f, "-150"},
  };
  for (auto [v, text] : cases) EXPECT_EQ(game::FloatText(v), text) << v;
}

class ResultScreenTest : public LevelTest {
 protected:
  void SetUp() override {
    engine().RegisterScene("Menu", [](engine::Scene& s) { s.CreateRoot("MenuRoot"); });
    RigOptions opt;
    opt.waves = {{20}};
    StartLevel(opt);
    // Reads and drops the events and sounds recorded while the level started, so later checks see
    // just what the test itself caused.
    EventNames();
    Sounds();
  }
  // The level is a zero-based index, while the screens show it plus one: 0 reads "1" and 4 reads
  // "5".
  void Counters(int dead, int heads, int level) {
    rig.level->DeadEnemyNum = dead;
    rig.level->currHeadNum = heads;
    data().SetLastSelectSceneLastSelectLevel(level);
  }
  static std::vector<std::string> Texts(const game::ResultView& v) {
    return {v.txtLevel->text, v.txtKilled->text, v.txtHeadShots->text, v.txtGetCoin->text};
  }
};

TEST_F(ResultScreenTest, ResultScreensShowLevelKillsHeadshotsAndEarningsOnce) {
  struct Screen {
    game::ResultView* view;
    std::vector<std::string> opened;
  };
  // The pass screen differs from the other two: showing it reports no opened panel.
  const Screen screens[] = {{rig.win, {"Win"}}, {rig.lose, {"Lose"}}, {rig.pass, {}}};
  for (const Screen& sc : screens) {
    SCOPED_TRACE(sc.view->Object().name);
    Counters(8, 0, 0);
    sc.view->Object().SetActive(true);
    // The expected earnings fit 100 per kill and 50 per headshot: 8 kills give 800, and 12 kills
    // with 3 headshots give 1200 + 150 = 1350 further down.
    EXPECT_EQ(Texts(*sc.view), (std::vector<std::string>{"1", "8", "0", "800"}));
    EXPECT_EQ(OpenedPanels(), sc.opened);

    // Filled when first shown only.
    Counters(12, 3, 4);
    sc.view->Object().SetActive(false);
    sc.view->Object().SetActive(true);
    EXPECT_EQ(Texts(*sc.view), (std::vector<std::string>{"1", "8", "0", "800"}));
    EXPECT_TRUE(OpenedPanels().empty());
    // A direct call reads the counters again, which hiding and showing the screen did not do.
    sc.view->InitView();
    EXPECT_EQ(Texts(*sc.view), (std::vector<std::string>{"5", "12", "3", "1350"}));
  }
}

TEST_F(ResultScreenTest, NextLevelThatIsLockedStaysAndSaysSo) {
  Counters(1, 0, 0);
  rig.win->Object().SetActive(true);
  // The reference is taken before the click, since a scene load would destroy the panel and leave
  // the raw pointer in the rig dangling.
  const engine::Ref<game::MissionWinPanel> win(rig.win);
  // Clears earlier errors, so the exact comparison below sees the click's message alone.
  platform_.TakeLog(engine::LogLevel::Error);
  rig.win->OnNextLevelClick();
  platform_.Frames(2);
  EXPECT_TRUE(win.alive());  // no scene load
  EXPECT_EQ(platform_.TakeLog(engine::LogLevel::Error), (std::vector<std::string>{"Fail Level Next!"}));
  EXPECT_EQ(data().LastSelectSceneLastSelectLevel(), 1);  // already moved on
}

TEST_F(ResultScreenTest, NextLevelThatIsOpenReloadsTheLevel) {
  Counters(1, 0, 3);
  // The lock is looked up for the level after the current one, so index 4 has to be open when
  // level 3 is won.
  data().SetLastSelectSceneLevelLockState(4, false);
  rig.win->Object().SetActive(true);
  const engine::Ref<game::MissionWinPanel> win(rig.win);
  rig.win->OnNextLevelClick();
  platform_.Frames(1);
  EXPECT_FALSE(win.alive());
  EXPECT_EQ(engine().ActiveScene()->Name(), "Level");
  EXPECT_EQ(data().LastSelectSceneLastSelectLevel(), 4);
  EXPECT_TRUE(platform_.TakeLog(engine::LogLevel::Error).empty());
}

struct ButtonCase {
  const char* name;
  // Takes the rig as an argument because the cases are built before any level exists.
  std::function<void(leveltest::Rig&)> press;
  bool clickSound;
  const char* scene;  // the scene that follows; "Level" is a reload
};

class ScreenButtonTest : public ResultScreenTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(ScreenButtonTest, LeavesTheLevelWithTheRightSound) {
  const engine::Ref<game::GamePanelManager> root(rig.root);
  GetParam().press(rig);
  // Sounds are read before the frame runs, while the level that played them is still there.
  EXPECT_EQ(Sounds(), GetParam().clickSound ? std::vector<std::string>{"NormalClick"} : std::vector<std::string>{});
  platform_.Frames(1);
  EXPECT_FALSE(root.alive());
  EXPECT_EQ(engine().ActiveScene()->Name(), GetParam().scene);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ScreenButtonTest,
    ::testing::Values(ButtonCase{"WinMenu", [](leveltest::Rig& r) { r.win->OnMenuClick(); }, true, "Menu"},
                      ButtonCase{"LoseMenu", [](leveltest::Rig& r) { r.lose->OnMenuClick(); }, true, "Menu"},
                      ButtonCase{"LoseRestart", [](leveltest::Rig& r) { r.lose->OnRestartClick(); }, true, "Level"},
                      ButtonCase{"PassMenu", [](leveltest::Rig& r) { r.pass->OnMenuClick(); }, false, "Menu"},
                      ButtonCase{"PassRestart", [](leveltest::Rig& r) { r.pass->OnRestartClick(); }, false, "Level"},
                      ButtonCase{"PauseMenu", [](leveltest::Rig& r) { r.pause->OnMenuClick(); }, true, "Menu"},
                      ButtonCase{"PauseRestart", [](leveltest::Rig& r) { r.pause->OnReStart(); }, true, "Level"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
