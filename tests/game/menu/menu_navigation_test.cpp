// Play and Back, what the menu opens on, the reset and back keys, and the link buttons.
#include <string>
#include <vector>

#include "game/economy/top_panel.h"
#include "game/menu/cover_panel.h"
#include "game/menu/set_panel.h"
#include "game/menu/loading_panel.h"
#include "game/menu/reset_panel.h"
#include "game/services/all_ads_id.h"
#include "game/services/manager_misc_opera.h"
#include "game/services/manager_sound.h"
#include "menu_fixture.h"

namespace {

using game::MenuPanelManager;
using game::MultyPanelEnum;
using Names = std::vector<std::string>;

// Adds nothing to the fixture but a suite name. `SetUp` resets the static menu state before each
// test, so a test that leaves PanelEnum changed cannot affect the next one.
class MenuNavigationTest : public menutest::MenuTest {};

// PanelEnum names the panel shown last, not every panel on screen: with the cover and the check-in
// both open it holds CheckIn, and that is the value Back and Play act on.
TEST_F(MenuNavigationTest, FirstVisitOpensTheCoverWithTheCheckInWhenARewardIsDue) {
  StartMenu();
  EXPECT_EQ(Panels(), (Names{"CoverPanel", "CheckInPanel"}));
  EXPECT_EQ(MenuPanelManager::PanelEnum, MultyPanelEnum::CheckIn);
  auto events = Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().name, "LoadedMenuScene");
  EXPECT_EQ(OpenPanelNames(events), (Names{"Cover", "CheckIn"}));

  // Back hides both and leaves the cover alone.
  Key(engine::Key::Escape);
  EXPECT_EQ(Panels(), Names{"CoverPanel"});
  EXPECT_EQ(MenuPanelManager::PanelEnum, MultyPanelEnum::Cover);
}

TEST_F(MenuNavigationTest, FirstVisitWithoutADueRewardOpensTheCoverAlone) {
  // Has to come before StartMenu, because the menu decides on the check-in while it opens.
  data().SetLastQianDaoDay(7);  // every reward taken
  StartMenu();
  EXPECT_EQ(Panels(), Names{"CoverPanel"});
  EXPECT_EQ(MenuPanelManager::PanelEnum, MultyPanelEnum::Cover);
}

TEST_F(MenuNavigationTest, ComingBackFromALevelOpensTheLevelListAtNormalSpeed) {
  // Uses up the first visit. Only the second StartMenu below counts as a return, and it needs
  // PanelEnum to hold what a level load leaves behind.
  StartMenu();
  // The player went into a level and left it from the pause screen.
  MenuPanelManager::PanelEnum = MultyPanelEnum::Loading;
  engine().Time().timeScale = 0;
  // Makes sure a reward is still due. Otherwise the missing check-in below could simply mean that
  // nothing was left to collect.
  ASSERT_TRUE(data().CanQianDaoAndReward());
  StartMenu();
  EXPECT_EQ(Panels(), (Names{"LevelPanel", "TopPanel"}));  // no cover, no check-in
  EXPECT_EQ(MenuPanelManager::PanelEnum, MultyPanelEnum::Level);
  EXPECT_EQ(engine().Time().timeScale, 1.f);
}

TEST_F(MenuNavigationTest, MenuMusicStartsThreeSecondsIn) {
  StartMenu();
  auto& music = *game::ManagerSound::Instance->BeiJingBoFangQi;
  // The clip is set from the first frame, only playback is delayed; 3.1 seconds leaves a small
  // margin past the three.
  EXPECT_EQ(music.clip, "MenuBG");
  EXPECT_FALSE(music.IsPlaying());
  platform_.RunFor(3.1);
  EXPECT_TRUE(music.IsPlaying());
}

// Play looks at PanelEnum alone, so each row writes it by hand instead of clicking its way there.
// An empty `shown` means that Play closes everything and opens nothing from that panel.
TEST_F(MenuNavigationTest, PlayGoesForwardByThePanelShownLast) {
  StartOnCover();
  struct Case {
    MultyPanelEnum from;
    Names shown;
  };
  const Case cases[] = {
      {MultyPanelEnum::Cover, {"MainPanel", "TopPanel"}},
      {MultyPanelEnum::Main, {"LevelPanel", "TopPanel"}},
      // The check-in lies over the cover: Play there goes on to the hub too.
      {MultyPanelEnum::CheckIn, {"MainPanel", "TopPanel"}},
      {MultyPanelEnum::Set, {}},
      {MultyPanelEnum::WeaponPage, {}},
      {MultyPanelEnum::Store, {}},
      {MultyPanelEnum::Purchase, {}},
      {MultyPanelEnum::Spin, {}},
      {MultyPanelEnum::Exit, {}},
      {MultyPanelEnum::None, {}},
      {MultyPanelEnum::Level, {"LoadingPanel"}},  // last: it starts loading the level
  };
  for (const Case& c : cases) {
    manager().CloseAllPanel();
    ShowPanel(manager().CoverPanel.get());  // something on screen that Play must clear
    // Written after the calls above because closing and showing panels can move PanelEnum too. Set
    // earlier, the row's value could be lost before Play reads it.
    MenuPanelManager::PanelEnum = c.from;
    // Throws away the sounds recorded so far, so the check below sees this press alone and catches
    // a click played twice.
    OneShots();
    manager().PanelPlayClick();
    EXPECT_EQ(Panels(), c.shown) << "Play from " << game::PanelName(c.from);
    EXPECT_EQ(OneShots(), Names{"NormalClick"}) << "Play from " << game::PanelName(c.from);
  }
}

// Each row checks the panels and also the PanelEnum left behind, because the next Back starts from
// that value. Cover leads to Exit and Exit to Cover, so repeated presses open and close the
// question without quitting.
TEST_F(MenuNavigationTest, BackFollowsTheBackTable) {
  StartOnCover();
  struct Case {
    MultyPanelEnum from;
    Names shown;
    MultyPanelEnum after;
  };
  const Case cases[] = {
      {MultyPanelEnum::Cover, {"CoverPanel", "ExitPanel"}, MultyPanelEnum::Exit},
      {MultyPanelEnum::Main, {"CoverPanel"}, MultyPanelEnum::Cover},
      {MultyPanelEnum::Set, {"CoverPanel"}, MultyPanelEnum::Cover},
      {MultyPanelEnum::CheckIn, {"CoverPanel"}, MultyPanelEnum::Cover},
      {MultyPanelEnum::Exit, {"CoverPanel"}, MultyPanelEnum::Cover},
      {MultyPanelEnum::Level, {"MainPanel", "TopPanel"}, MultyPanelEnum::Main},
      {MultyPanelEnum::WeaponPage, {"MainPanel", "TopPanel"}, MultyPanelEnum::Main},
      {MultyPanelEnum::Store, {"MainPanel", "TopPanel"}, MultyPanelEnum::Main},
      {MultyPanelEnum::Purchase, {"MainPanel", "TopPanel"}, MultyPanelEnum::Main},
      {MultyPanelEnum::Spin, {"MainPanel", "TopPanel"}, MultyPanelEnum::Main},
      // Nothing shown yet: the cover, never an empty menu.
      {MultyPanelEnum::None, {"CoverPanel"}, MultyPanelEnum::Cover},
  };
  for (const Case& c : cases) {
    manager().CloseAllPanel();
    ShowPanel(manager().SetPanel.get());  // something on screen that Back must clear
    // Comes after ShowPanel for the same reason as in the Play test: the row's value must be the
    // last one written.
    MenuPanelManager::PanelEnum = c.from;
    OneShots();
    manager().PanelReturnClick();
    EXPECT_EQ(Panels(), c.shown) << "Back from " << game::PanelName(c.from);
    EXPECT_EQ(MenuPanelManager::PanelEnum, c.after) << "Back from " << game::PanelName(c.from);
    EXPECT_EQ(OneShots(), Names{"NormalClick"}) << "Back from " << game::PanelName(c.from);
  }
}

TEST_F(MenuNavigationTest, BackOnTheCoverAsksBeforeQuitting) {
  StartOnCover();
  Key(engine::Key::Escape);
  EXPECT_EQ(Panels(), (Names{"CoverPanel", "ExitPanel"}));
  EXPECT_EQ(MenuPanelManager::PanelEnum, MultyPanelEnum::Exit);
  Click("ExitPanel/PanelReturnClick");  // "No"
  EXPECT_EQ(Panels(), Names{"CoverPanel"});
  EXPECT_FALSE(engine().QuitRequested());

  // The cover's own return button takes the same way as the Escape key above. Asking requests
  // nothing; only OnYesClick sets the quit request.
  Click("CoverPanel/PanelReturnClick");
  Click("ExitPanel/OnYesClick");
  EXPECT_TRUE(engine().QuitRequested());
}

// Opened from the cover, the settings lie over it; opened from the hub, they replace MainPanel and
// keep the cash bar. Back ends on the cover both times, because PanelEnum is Set in both cases and
// does not record where the player came from.
TEST_F(MenuNavigationTest, SettingsGoBackToTheCoverFromTheCoverAndFromTheHub) {
  StartOnCover();
  Click("CoverPanel/OnSetClick");
  EXPECT_EQ(Panels(), (Names{"CoverPanel", "SetPanel"}));  // the cover stays under it
  Click("SetPanel/PanelReturnClick");
  EXPECT_EQ(Panels(), Names{"CoverPanel"});

  Click("CoverPanel/PanelPlayClick");
  Click("MainPanel/OnSetClick");
  EXPECT_EQ(Panels(), (Names{"SetPanel", "TopPanel"}));
  Key(engine::Key::Escape);
  EXPECT_EQ(Panels(), Names{"CoverPanel"});  // not the hub
}

TEST_F(MenuNavigationTest, HubButtonsOpenTheirPageWithTheCashBar) {
  StartOnCover();
  struct Case {
    std::string button;
    Names shown;
    MultyPanelEnum after;
  };
  const Case cases[] = {
      {"OnSetClick", {"SetPanel", "TopPanel"}, MultyPanelEnum::Set},
      {"OnStoreClick", {"StorePanel", "TopPanel"}, MultyPanelEnum::Store},
      {"OnSpinClick", {"SpinPanel", "TopPanel"}, MultyPanelEnum::Spin},
      {"OnWeaponClick", {"WeaponPanel", "TopPanel"}, MultyPanelEnum::WeaponPage},
      {"OnPaiHangBangClick", {"RecordsPanel", "TopPanel"}, MultyPanelEnum::Records},
      {"OnChengJIuClick", {"AchievementsPanel", "TopPanel"}, MultyPanelEnum::Achievements},
  };
  for (const Case& c : cases) {
    // The page of the previous row is still open and the cover hidden, so `Click` would refuse the
    // cover's Play button. Setting PanelEnum and calling the handler directly reaches the hub from
    // any page.
    MenuPanelManager::PanelEnum = MultyPanelEnum::Cover;
    manager().PanelPlayClick();  // to the hub
    platform_.Frames(1);
    // Drops the click made by PanelPlayClick above, so that the first sound checked below belongs
    // to the hub button.
    OneShots();
    Click("MainPanel/" + c.button);
    EXPECT_EQ(Panels(), c.shown) << c.button;
    EXPECT_EQ(MenuPanelManager::PanelEnum, c.after) << c.button;
    // Compares only the first sound, which leaves a page free to play others as it opens.
    EXPECT_EQ(OneShots().front(), "NormalClick") << c.button;
  }
}

TEST_F(MenuNavigationTest, BackDuringLoadingKeepsTheLoadingScreenAndTheLevelComing) {
  StartOnCover();
  Click("CoverPanel/PanelPlayClick");
  Click("MainPanel/PanelPlayClick");
  Click("LevelPanel/PanelPlayClick");
  ASSERT_EQ(Panels(), Names{"LoadingPanel"});
  // A few frames let the load begin and the bar move; on its first frame the bar is still at 0.
  platform_.Frames(5);
  const float before = manager().LoadingPanel->CurrSlider;
  Key(engine::Key::Escape);
  EXPECT_EQ(Panels(), Names{"LoadingPanel"});
  EXPECT_EQ(MenuPanelManager::PanelEnum, MultyPanelEnum::Loading);
  // `Key` runs a frame of its own, so a bar that is still being driven has to be further along
  // than `before`.
  EXPECT_GT(manager().LoadingPanel->CurrSlider, before);
  // The bound turns a load that never finishes into a failed check instead of a hang. The bar
  // alone takes about 200 frames, and an ad may follow.
  for (int i = 0; i < 2000 && engine().ActiveScene()->Name() == "Menu"; ++i) platform_.Frames(1);
  EXPECT_EQ(engine().ActiveScene()->Name(), "Map");
}

TEST_F(MenuNavigationTest, PlayOnTheCoverUnderTheFirstCheckInGoesToTheHub) {
  // StartMenu and not StartOnCover, which would dismiss the check-in this test needs. `Click` also
  // asserts that the button is enabled, so the check-in must not block the cover beneath it.
  StartMenu();
  ASSERT_EQ(Panels(), (Names{"CoverPanel", "CheckInPanel"}));
  Click("CoverPanel/PanelPlayClick");
  EXPECT_EQ(Panels(), (Names{"MainPanel", "TopPanel"}));
  EXPECT_EQ(MenuPanelManager::PanelEnum, MultyPanelEnum::Main);
}

TEST_F(MenuNavigationTest, TheResetKeyOnlyAsksAndKeepOrBackLeaveEverything) {
  StartOnCover();
  // Differs from the 2000 a new game shows, so an erase cannot go unnoticed in the cash check at
  // the end of each round.
  data().SetCash(500);
  data().SetLastQianDaoDay(3);
  struct Case {
    const char* where;
    Names path;  // buttons from the cover
    Names under;
  };
  const Case cases[] = {
      {"cover", {}, {"CoverPanel"}},
      {"hub", {"CoverPanel/PanelPlayClick"}, {"MainPanel", "TopPanel"}},
      {"store", {"CoverPanel/PanelPlayClick", "MainPanel/OnStoreClick"}, {"StorePanel", "TopPanel"}},
      {"armoury", {"CoverPanel/PanelPlayClick", "MainPanel/OnWeaponClick"}, {"WeaponPanel", "TopPanel"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // Brings every round back to the cover, where the button paths start. For "cover" the path is
    // empty and the question is asked right there.
    manager().CloseAllPanel();
    ShowPanel(manager().CoverPanel.get());
    for (const std::string& button : c.path) Click(button);
    ASSERT_EQ(Panels(), c.under);
    const MultyPanelEnum shown = MenuPanelManager::PanelEnum;
    const auto before = engine().Prefs().All();
    // Empties the error log, so the check at the end of the round judges this round only.
    platform_.TakeLog(engine::LogLevel::Error);
    Names asked = c.under;
    // Panels are listed in hierarchy order, so the question must come last, after the page and the
    // cash bar, while both stay open under it.
    asked.push_back("ResetPanel");

    Key(engine::Key::C);
    EXPECT_EQ(Panels(), asked);
    EXPECT_EQ(engine().Prefs().All().size(), before.size()) << "nothing erased before the confirmation";
    Click("ResetPanel/OnResetCloseClick");
    EXPECT_EQ(Panels(), c.under);

    Key(engine::Key::C);
    Key(engine::Key::Escape);  // Back answers the question and goes nowhere else
    EXPECT_EQ(Panels(), c.under);
    // Asking must not touch PanelEnum. If it did, the next Back or Play would start from the wrong
    // row: in the store, for example, Back has to lead to the hub afterwards.
    EXPECT_EQ(MenuPanelManager::PanelEnum, shown);

    // Both keys in one frame: asked and answered.
    engine().GetInput().PressKey(engine::Key::C);
    // Pressed on the input directly, since the `Key` helper runs a frame after each key and would
    // split the two presses.
    engine().GetInput().PressKey(engine::Key::Escape);
    platform_.Frames(1);
    EXPECT_EQ(Panels(), c.under);

    EXPECT_EQ(data().Cash(), 500);
    EXPECT_EQ(data().LastQianDaoDay(), 3);
    // The key count catches an erase or a new seeding that the two values above would miss.
    EXPECT_EQ(engine().Prefs().All().size(), before.size());
    EXPECT_TRUE(platform_.TakeLog(engine::LogLevel::Error).empty());
  }
}

// First moves the save away from a new game in cash, check-in day, weapon lock and selection, so
// each check below fails if the reset skips its part.
TEST_F(MenuNavigationTest, ConfirmingTheResetStartsANewGameAtOnce) {
  StartOnCover();
  Click("CoverPanel/PanelPlayClick");
  data().SetCash(500);
  data().SetLastQianDaoDay(3);
  data().SetWeaponLockState("Minigun", false);
  data().SetWeaponItemSelect("Minigun");
  // Puts the 500 on the bar before the reset. The 2000 read later can then only come from a redraw
  // done by the reset itself.
  manager().TopPanel->UpdateCash();
  platform_.TakeLog(engine::LogLevel::Error);
  Key(engine::Key::C);
  Click("ResetPanel/OnSureResetClick");
  EXPECT_EQ(platform_.TakeLog(engine::LogLevel::Error), Names{game::ResetPanel::kDeleteAllLogLine});
  EXPECT_EQ(Panels(), (Names{"MainPanel", "TopPanel"}));
  // Both keys are gone, not rewritten with starting values, so the 2000 on the bar comes from the
  // default used when no cash is stored.
  EXPECT_FALSE(engine().Prefs().HasKey("Cash"));
  EXPECT_FALSE(engine().Prefs().HasKey("LastQianDaoDay"));
  EXPECT_EQ(Text("TopPanel/txtCash"), "2000") << "the cash bar shows the new game's cash";
  // Armed again without waiting for the next start.
  EXPECT_FALSE(data().FirstInitWeapon());
  EXPECT_FALSE(data().GetWeaponLockState("M1911"));
  EXPECT_TRUE(data().GetWeaponEquipedState("M1911"));
  EXPECT_EQ(data().WeaponItemSelect(), "M1911");
  EXPECT_TRUE(data().GetWeaponLockState("Minigun"));
}

TEST_F(MenuNavigationTest, LinkButtonsOpenTheirPages) {
  StartOnCover();
  // The expected pages are built with the game's own link functions and ids, so a changed id needs
  // no edit here. What the test fixes is which button opens which page.
  const std::string storePage = game::ManagerMiscOpera::DetailsLink(false, game::AllAdsId::DetailsId);
  const std::string devPage = game::ManagerMiscOpera::DevLink(false, game::AllAdsId::DevId);
  struct Case {
    std::string button;
    Names opened;
  };
  const Case cases[] = {
      {"OnRateClick", {storePage}},
      {"OnShareClick", {storePage}},  // the same page as Rate
      {"OnYinSiClick", {game::AllAdsId::PrivacyPolicyUrl}},
      {"OnMoreGameClick", {devPage}},
      {"OnLoginClick", {}},
  };
  for (const Case& c : cases) {
    OneShots();
    Click("CoverPanel/" + c.button);
    // Taking the opened pages also empties the list, so each row sees only its own. OnLoginClick
    // has to open nothing, yet it still plays the click and stays on the cover.
    EXPECT_EQ(platform_.Opener().TakeOpened(), c.opened) << c.button;
    EXPECT_EQ(OneShots(), Names{"NormalClick"}) << c.button;
    EXPECT_EQ(Panels(), Names{"CoverPanel"}) << c.button;
  }
}

}  // namespace
