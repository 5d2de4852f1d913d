// The level list (pages, locks, highlight, stars) and the scene chooser.
#include "game/menu/level_panel.h"

#include <string>
#include <vector>

#include "game/menu/scene_panel.h"
#include "menu_fixture.h"

namespace {

using Names = std::vector<std::string>;

// Drives the level list and the scene chooser through the menu fixture: a test seeds progress
// through data(), opens the list, clicks by object path, then reads back what is shown and what
// was stored. A page holds ten items named by their place on it, so LevelItem-2 on page 1 is level
// index 12, labelled Lv.13. Progress is seeded before the list or a new menu scene opens, and the
// helpers read whichever page is showing when they are called.
class LevelListTest : public menutest::MenuTest {
 protected:
  void OpenLevelList() {
    StartOnCover();
    Click("CoverPanel/PanelPlayClick");
    Click("MainPanel/PanelPlayClick");
    ASSERT_EQ(Panels(), (Names{"LevelPanel", "TopPanel"}));
  }
  game::LevelItem& Item(int k) { return Get<game::LevelItem>("Container/LevelItem-" + std::to_string(k)); }
  Names PageTexts() {
    Names out;
    for (int k = 0; k < 10; ++k) out.push_back(Text("Container/LevelItem-" + std::to_string(k) + "/txtLevelName"));
    return out;
  }
  std::vector<bool> Locks() {
    std::vector<bool> out;
    for (int k = 0; k < 10; ++k) {
      // Each call also checks the flag against the image, so a test that only compares the result
      // covers both.
      EXPECT_EQ(Item(k).Lock, Shown("Container/LevelItem-" + std::to_string(k) + "/imgLock"));
      out.push_back(Item(k).Lock);
    }
    return out;
  }
  // Index on the page of the highlighted items; the flag and the image must agree.
  std::vector<int> Highlighted() {
    std::vector<int> out;
    for (int k = 0; k < 10; ++k) {
      EXPECT_EQ(Item(k).Select, Shown("Container/LevelItem-" + std::to_string(k) + "/imgSelect"));
      if (Item(k).Select) out.push_back(k);
    }
    return out;
  }
  // Counts the images active together with their parents, so this is what is on screen, not the
  // stored number.
  int StarsShown(int k) {
    int n = 0;
    for (auto* star : Item(k).StarList) n += star->Object().ActiveInHierarchy();
    return n;
  }
  static Names Labels(int first) {
    Names out;
    for (int i = first; i < first + 10; ++i) out.push_back("Lv." + std::to_string(i + 1));
    return out;
  }
};

TEST_F(LevelListTest, FreshDataOpensOnTheFirstPageWithOnlyLevelOneOpen) {
  OpenLevelList();
  EXPECT_EQ(PageTexts(), Labels(0));
  std::vector<bool> locks(10, true);
  locks[0] = false;
  EXPECT_EQ(Locks(), locks);
  EXPECT_EQ(Highlighted(), std::vector<int>{0});
  for (int k = 0; k < 10; ++k) EXPECT_EQ(StarsShown(k), 0) << k;
  EXPECT_FALSE(Shown("LevelPanel/PrePage"));
  EXPECT_TRUE(Shown("LevelPanel/NextPage"));
  EXPECT_FALSE(data().GetLastSelectSceneLevelLockState(0));  // written by the list itself
  EXPECT_EQ(Obj("Container").Children().size(), 10u);
}

TEST_F(LevelListTest, OpensOnThePageOfTheNewestUnlockedLevel) {
  StartMenu();
  struct Case {
    int maxLevel;
    int firstShown;
    bool prePage;
  };
  const Case cases[] = {{9, 0, false}, {10, 10, true}, {19, 10, true}, {25, 20, true}};
  // The page is maxLevel / 10 in whole numbers: 9 stays on page 0, 10 and 19 give page 1, and 25
  // gives page 2, whose first label is Lv.21.
  for (const Case& c : cases) {
    data().SetSelectScenePlayMaxLevel(0, c.maxLevel);
    StartMenu();  // back from a level: a new menu scene opens on the level list
    EXPECT_EQ(PageTexts(), Labels(c.firstShown)) << "max " << c.maxLevel;
    EXPECT_EQ(Shown("LevelPanel/PrePage"), c.prePage) << "max " << c.maxLevel;
  }
}

TEST_F(LevelListTest, ALockedLevelOnlyClicks) {
  data().SetLastSelectSceneLevelLockState(3, false);
  OpenLevelList();
  // Discards the sounds made while opening. A call returns only those since the last one, so the
  // next holds the click alone.
  OneShots();
  Click("Container/LevelItem-2");  // Lv.3, locked
  EXPECT_EQ(OneShots(), Names{"NormalClick"});
  EXPECT_EQ(Highlighted(), std::vector<int>{0});
  EXPECT_EQ(data().LastSelectSceneLastSelectLevel(), 0);

  Click("Container/LevelItem-3");  // Lv.4, open
  EXPECT_EQ(OneShots(), Names{"NormalClick"});
  EXPECT_EQ(Highlighted(), std::vector<int>{3});
  EXPECT_EQ(data().LastSelectSceneLastSelectLevel(), 3);
  EXPECT_EQ(Panels(), (Names{"LevelPanel", "TopPanel"}));  // choosing opens nothing
}

TEST_F(LevelListTest, ChoosingOnAnotherPageMovesTheStoredSelection) {
  data().SetLastSelectSceneLevelLockState(12, false);
  OpenLevelList();
  Click("LevelPanel/NextPage");
  EXPECT_EQ(PageTexts(), Labels(10));
  EXPECT_TRUE(Highlighted().empty());  // level 1, the stored choice, is on page 0
  EXPECT_TRUE(Shown("LevelPanel/PrePage"));
  Click("Container/LevelItem-2");
  EXPECT_EQ(Highlighted(), std::vector<int>{2});
  EXPECT_EQ(data().LastSelectSceneLastSelectLevel(), 12);

  Click("LevelPanel/PrePage");
  // The stored choice is now index 12, so level 1 has lost its highlight too.
  EXPECT_TRUE(Highlighted().empty());
  EXPECT_FALSE(Shown("LevelPanel/PrePage"));
  EXPECT_EQ(Obj("Container").Children().size(), 10u);  // the old page went
}

TEST_F(LevelListTest, LaterPagesAreLockedAndThereIsAlwaysANextPage) {
  OpenLevelList();
  for (int page = 1; page <= 4; ++page) {
    Click("LevelPanel/NextPage");
    EXPECT_EQ(PageTexts(), Labels(page * 10));
    // Not even the first item is open here: on fresh data the only open level is index 0, on page
    // 0.
    EXPECT_EQ(Locks(), std::vector<bool>(10, true));
    EXPECT_TRUE(Shown("LevelPanel/NextPage"));
  }
}

TEST_F(LevelListTest, StarsShowTheStoredCount) {
  data().SetLastSelectSceneLevelStarCount(0, 2);
  // Only level 1 is open on fresh data, so this count and the next also show that a locked level's
  // stars are displayed.
  data().SetLastSelectSceneLevelStarCount(1, 3);
  data().SetLastSelectSceneLevelStarCount(2, 9);  // more than the button has images
  OpenLevelList();
  EXPECT_EQ(StarsShown(0), 2);
  EXPECT_EQ(StarsShown(1), 3);
  EXPECT_EQ(StarsShown(2), 3);
  EXPECT_EQ(StarsShown(3), 0);
}

TEST_F(LevelListTest, TheSceneChooserSwitchesWhoseProgressTheListShows) {
  // Serves as a marker: if the list went on reading scene 0 after the switch, its fifth item would
  // be open and the lock comparison would fail.
  data().SetLastSelectSceneLevelLockState(4, false);  // scene 0's progress
  data().SetSelectScenePlayMaxLevel(0, 10);            // its tenth level won: scene 1 opens
  data().SetCash(3456);
  StartOnCover();
  auto& chooser = Get<game::ScenePanel>("ScenePanel");
  game::ShowPanel(&chooser);
  platform_.Frames(1);
  EXPECT_EQ(Text("ScenePanel/txtCash"), "3456");
  // Play stays hidden although scene 0 is already marked as selected; it appears once a scene is
  // clicked.
  EXPECT_FALSE(Shown("ScenePanel/Play"));
  EXPECT_TRUE(Shown("SceneItem-0/Select"));  // the stored scene, 0
  EXPECT_FALSE(Shown("SceneItem-1/Select"));

  OneShots();
  Click("ScenePanel/SceneItem-1");
  EXPECT_TRUE(OneShots().empty());  // the chooser makes no sound
  // The click itself stores the choice, before Play, so the list opened next reads scene 1.
  EXPECT_EQ(data().LastSelectScene(), 1);
  EXPECT_TRUE(Shown("ScenePanel/Play"));
  EXPECT_EQ((std::vector<bool>{Shown("SceneItem-0/Select"), Shown("SceneItem-1/Select"), Shown("SceneItem-2/Select")}),
            (std::vector<bool>{false, true, false}));

  Click("ScenePanel/Play");
  EXPECT_FALSE(Shown("ScenePanel"));
  ASSERT_TRUE(Shown("LevelPanel"));
  std::vector<bool> locks(10, true);
  locks[0] = false;  // scene 1's own first level, not scene 0's fifth
  EXPECT_EQ(Locks(), locks);
  // Opening scene 1's list writes its first lock under that scene's own key; nothing else in this
  // test sets it.
  EXPECT_TRUE(engine().Prefs().HasKey("SelectScene-1-LevelLock-0"));
}

}  // namespace
