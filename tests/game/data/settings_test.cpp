// The settings over their save keys: the display's modes as kept, the field of view's camera
// angle, and the controls' texts, refusals and loading from a save another program damaged.
#include "game/data/settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/data_manager.h"
#include "support/keep_controls.h"
#include "support/test_platform.h"

namespace {

using game::Resolution;
using kit::Action;
using kit::Control;

// The third case mixes two good modes with broken ones: a bare x, a missing height, a negative
// width and trailing junk. 12x9 and 99999x99999 are well formed but dropped too, so the reader
// also bounds the size. The fourth shows that equal widths are ordered by height, 1200 before
// 1080.
TEST(Settings, DisplayModesReadBackWholeLargestFirstAndOnce) {
  struct Case {
    const char* text;
    std::vector<Resolution> want;
  };
  const Case cases[] = {
      {"", {}},
      {"1280x720 1920x1080 1280x720", {{1920, 1080}, {1280, 720}}},
      {"800x600  x 12x9 1024x 99999x99999 -5x8 1024x768junk 640x480", {{800, 600}, {640, 480}}},
      {"1920x1080 1920x1200", {{1920, 1200}, {1920, 1080}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::ReadModes(c.text), c.want) << c.text;
    // The round trip starts from the expected list, already sorted and free of repeats, so reading
    // its text back must change nothing.
    EXPECT_EQ(game::ReadModes(game::ModesText(c.want)), c.want) << "round trip of " << c.text;
  }
  EXPECT_EQ(game::ResolutionText({}), "DEFAULT");
  EXPECT_EQ(game::ResolutionText({2560, 1080}), "2560 x 1080");
}

TEST(Settings, TheFieldOfViewAcrossKeepsItsHeightAndStaysInRange) {
  // On a 16:9 picture the angle is 2 * atan(tan(90 / 2) * 9 / 16), that is 2 * atan(0.5625), about
  // 58.7155 degrees.
  EXPECT_NEAR(game::VerticalFieldOfView(90), 58.7155f, 1e-3f);
  EXPECT_LT(game::VerticalFieldOfView(60), game::VerticalFieldOfView(110));
  // An angle outside the range is held at the nearer limit, so 10 gives exactly what the minimum
  // gives, and 500 below what the maximum gives.
  EXPECT_EQ(game::VerticalFieldOfView(10), game::VerticalFieldOfView(game::kMinFieldOfView));
  EXPECT_EQ(game::VerticalFieldOfView(500), game::VerticalFieldOfView(game::kMaxFieldOfView));
}

TEST(Settings, ControlTextsReadBackAndSkipWhatTheyCannotRead) {
  const std::vector<Control> fire{Control::Of(engine::Key::F), Control::Of(engine::MouseButton::Left),
                                  Control::Of(engine::PadButton::RightTrigger)};
  EXPECT_EQ(game::ControlsText(fire), "key F, mouse left, pad RightTrigger");
  EXPECT_EQ(game::ControlsFromText(game::ControlsText(fire)), fire);
  std::string bad;
  // Of the five pieces, the empty one and the second key F are dropped without a report, and key
  // Nope goes to bad with its spaces trimmed. Key F and pad X remain, in the order written.
  EXPECT_EQ(game::ControlsFromText("key F,,key Nope , key F, pad X", &bad),
            (std::vector<Control>{Control::Of(engine::Key::F), Control::Of(engine::PadButton::X)}));
  EXPECT_EQ(bad, "key Nope");
  EXPECT_TRUE(game::ControlsFromText("").empty());
  EXPECT_EQ(game::ActionText(Action::WalkForward), "WALK FORWARD");
  EXPECT_EQ(game::ActionText(Action::Weapon3), "WEAPON 3");
  EXPECT_EQ(game::ActionText(Action::NextWeapon), "NEXT WEAPON");
}

class SavedControls : public testsupport::PlatformTest {
 protected:
  testsupport::KeepControls keep;
  game::DataManager& data() { return game::DataManager::Instance(); }
};

TEST_F(SavedControls, ARebindKeepsTheMouseAndPadAndIsRefusedForAKeyInUse) {
  // The refusals below rest on the default bindings, such as R on Reload, so the test starts from
  // them.
  kit::ResetControls();
  EXPECT_EQ(game::WhyKeyIsRefused(Action::Fire, engine::Key::R), "R is already used by RELOAD");
  EXPECT_EQ(game::WhyKeyIsRefused(Action::Reload, engine::Key::R), std::nullopt) << "its own key";
  EXPECT_TRUE(game::WhyKeyIsRefused(Action::Fire, engine::Key::Space).has_value());
  // A refused rebind must leave both the bindings in force and the store as they were.
  EXPECT_FALSE(game::RebindToKey(Action::Fire, engine::Key::W));
  EXPECT_EQ(kit::Controls().ControlsOf(Action::Fire), kit::DefaultControls().ControlsOf(Action::Fire));
  EXPECT_FALSE(engine().Prefs().HasKey("Controls-Fire")) << "nothing stored for a refusal";

  ASSERT_TRUE(game::RebindToKey(Action::Weapon1, engine::Key::F1));
  EXPECT_EQ(kit::Controls().ControlsOf(Action::Weapon1), std::vector<Control>{Control::Of(engine::Key::F1)})
      << "both its keys gave way";
  ASSERT_TRUE(game::RebindToKey(Action::Zoom, engine::Key::E));
  // The new key comes first and the mouse and pad controls stay behind it. The text is stored by
  // the rebind itself, with no separate save.
  EXPECT_EQ(data().Get(game::save::kControls, "Zoom"), "key E, mouse right, pad LeftTrigger");

  game::ResetAllControls();
  EXPECT_EQ(kit::Controls().ControlsOf(Action::Zoom), kit::DefaultControls().ControlsOf(Action::Zoom));
  // A reset leaves an empty text, which the loader takes as the default.
  EXPECT_EQ(data().Get(game::save::kControls, "Zoom"), "");
}

TEST_F(SavedControls, LoadingPlaysWhatCanBeReadAndKeepsTheDefaultsOfTheRest) {
  // Written straight to the preferences, so the loader meets texts that a rebind would not store.
  // Reload loses only key Nope and keeps pad X before key T.
  engine().Prefs().SetString("Controls-Reload", "key Nope, pad X, key T");
  engine().Prefs().SetString("Controls-Fire", "all wrong");
  engine().Prefs().SetString("Controls-Grenade", "");
  engine().Prefs().SetInt("Controls-Medkit", 7);  // another kind: reads as the default
  kit::Controls().Rebind(Action::Pause, {});      // what was in force before goes
  // Empties the log, so that the count below covers the load alone.
  engine().GetLog().Take();
  game::LoadSavedControls();
  EXPECT_EQ(kit::Controls().ControlsOf(Action::Reload),
            (std::vector<Control>{Control::Of(engine::PadButton::X), Control::Of(engine::Key::T)}));
  for (Action a : {Action::Fire, Action::Grenade, Action::Medkit, Action::Pause})
    EXPECT_EQ(kit::Controls().ControlsOf(a), kit::DefaultControls().ControlsOf(a)) << kit::ActionName(a);
  int warnings = 0;
  for (const auto& line : engine().GetLog().Take())
    if (line.level == engine::LogLevel::Warning && line.text.find("saved controls of") != std::string::npos) ++warnings;
  // Grenade's empty text and Medkit's number fall back to the defaults without a warning.
  EXPECT_EQ(warnings, 2) << "Reload's bad part and Fire's whole text";
}

}  // namespace
