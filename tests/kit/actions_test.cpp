// The action table: the bindings a game starts with, changes at run time, and control names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/actions.h"
#include "kit_scene.h"
#include "support/keep_controls.h"

namespace kittest {
namespace {

using kit::Action;
using kit::Control;

// Keeps the order of the table, so comparing the result checks the order of an action's controls
// as well as which ones it has.
std::vector<std::string> Names(const kit::ActionTable& t, Action a) {
  std::vector<std::string> out;
  for (const Control& c : t.ControlsOf(a)) out.push_back(kit::ControlName(c));
  return out;
}

TEST(ActionTable, TheDefaultsAreTheGamesLongStandingControls) {
  const kit::ActionTable t = kit::DefaultControls();
  using V = std::vector<std::string>;
  EXPECT_EQ(Names(t, Action::WalkForward), V{"key W"});
  EXPECT_EQ(Names(t, Action::WalkBack), V{"key S"});
  EXPECT_EQ(Names(t, Action::WalkLeft), V{"key A"});
  EXPECT_EQ(Names(t, Action::WalkRight), V{"key D"});
  // The extra parentheses keep the macro from splitting the list at its commas; lists of one name
  // do without them.
  EXPECT_EQ(Names(t, Action::Fire), (V{"mouse left", "pad RightTrigger"}));
  EXPECT_EQ(Names(t, Action::Zoom), (V{"key Q", "mouse right", "pad LeftTrigger"}));
  EXPECT_EQ(Names(t, Action::Reload), (V{"key R", "pad X"}));
  EXPECT_EQ(Names(t, Action::Grenade), (V{"key G", "pad B"}));
  EXPECT_EQ(Names(t, Action::Medkit), (V{"key H", "pad RightShoulder"}));
  EXPECT_EQ(Names(t, Action::NextWeapon), (V{"key Tab", "pad Y"}));
  // Weapon actions count from 0 and the keys from 1: n = 0 expects "key 1" and "key Keypad1", n =
  // 8 expects "key 9" and "key Keypad9".
  for (int n = 0; n < 9; ++n) {
    const std::string digit = std::to_string(n + 1);
    EXPECT_EQ(Names(t, kit::WeaponAction(n)), (V{"key " + digit, "key Keypad" + digit}));
  }
  EXPECT_EQ(Names(t, Action::Pause), V{"key Escape"});
  // No control does two things.
  for (const Action a : {Action::Fire, Action::Zoom, Action::Medkit, Action::Weapon9})
    for (const Control& c : t.ControlsOf(a)) EXPECT_EQ(t.ActionsOf(c), std::vector<Action>{a}) << kit::ControlName(c);
}

TEST(ActionTable, BindUnbindAndRebindChangeOneActionsControls) {
  kit::ActionTable t = kit::DefaultControls();
  const Control t_key = Control::Of(engine::Key::T), r_key = Control::Of(engine::Key::R);
  // A new control goes to the end of the list, behind the defaults, and binding it twice leaves a
  // single entry.
  t.Bind(Action::Reload, t_key);
  t.Bind(Action::Reload, t_key);  // once is enough
  EXPECT_EQ(Names(t, Action::Reload), (std::vector<std::string>{"key R", "pad X", "key T"}));
  t.Unbind(Action::Reload, r_key);
  t.Unbind(Action::Reload, r_key);  // not there: nothing
  EXPECT_EQ(Names(t, Action::Reload), (std::vector<std::string>{"pad X", "key T"}));
  EXPECT_TRUE(t.ActionsOf(r_key).empty());
  // One control may do two things.
  t.Bind(Action::Grenade, t_key);
  EXPECT_EQ(t.ActionsOf(t_key), (std::vector<Action>{Action::Reload, Action::Grenade}));
  // Rebind replaces the whole list, so an empty one leaves the action with no control. T stays
  // bound to the grenade, since only the named action is touched.
  t.Rebind(Action::Reload, {});
  EXPECT_TRUE(t.ControlsOf(Action::Reload).empty());
  EXPECT_EQ(Names(t, Action::Grenade), (std::vector<std::string>{"key G", "pad B", "key T"})) << "the others keep theirs";
}

TEST(ActionTable, ResetControlsBringsBackTheDefaults) {
  // Controls() hands out the shared table, unlike the local copies changed in the test above, so
  // the edits must be kept within this test.
  testsupport::KeepControls keep;
  kit::Controls().Rebind(Action::Fire, {});
  kit::ResetControls();
  EXPECT_EQ(Names(kit::Controls(), Action::Fire), Names(kit::DefaultControls(), Action::Fire));
}

TEST(ActionTable, EveryControlAndActionHasANameThatReadsBack) {
  std::vector<Control> all = {Control::Of(engine::MouseButton::Left), Control::Of(engine::MouseButton::Right)};
  // The casts need the keys and pad buttons to be numbered from 0 without gaps. A control added to
  // either enum is covered once its count grows.
  for (int i = 0; i < engine::kKeyCount; ++i) all.push_back(Control::Of(static_cast<engine::Key>(i)));
  for (int i = 0; i < engine::kPadButtonCount; ++i) all.push_back(Control::Of(static_cast<engine::PadButton>(i)));
  for (const Control& c : all) EXPECT_EQ(kit::ControlFromName(kit::ControlName(c)), c) << kit::ControlName(c);
  // Reading is strict: the device word is required, case matters, and exactly one space stands
  // between the two parts, so "key r" and "key" with two spaces before R are both refused.
  for (const char* bad : {"", "key", "key ", "R", "key r", "mouse middle", "pad Z", "stick X", "key  R"})
    EXPECT_FALSE(kit::ControlFromName(bad).has_value()) << bad;
  for (int i = 0; i < kit::kActionCount; ++i) {
    const auto a = static_cast<Action>(i);
    EXPECT_EQ(kit::ActionFromName(kit::ActionName(a)), a) << kit::ActionName(a);
  }
  EXPECT_FALSE(kit::ActionFromName("fire").has_value());
}

// The player reads the table in force each frame: a change is played at once.
TEST_F(KitTest, APlayerWalksAndZoomsByTheControlsBoundNow) {
  testsupport::KeepControls keep;
  StartArena();
  QuietSpawners();
  Tick();
  auto& in = e.GetInput();
  // Replaces W instead of adding to it, so the test can check both that the old key is dead and
  // that the new one works.
  kit::Controls().Rebind(Action::WalkForward, {Control::Of(engine::Key::Up)});
  const glm::vec3 start = k.player->Position();
  in.SetHeld(engine::Key::W, true);
  Tick(30);
  // W is released before Up is pressed, so the movement measured below comes from the new key
  // alone.
  in.SetHeld(engine::Key::W, false);
  EXPECT_EQ(k.player->Position(), start) << "W walks no more";
  in.SetHeld(engine::Key::Up, true);
  Tick(30);
  in.SetHeld(engine::Key::Up, false);
  // Checks only that the player has clearly moved, not in which direction.
  EXPECT_GT(glm::length(k.player->Position() - start), 0.5f);

  // Bind leaves the default zoom controls in place. One tick with the button held is enough, as
  // the player reads the shared table each frame.
  kit::Controls().Bind(Action::Zoom, Control::Of(engine::PadButton::DpadUp));
  in.SetPadHeld(engine::PadButton::DpadUp, true);
  Tick();
  in.SetPadHeld(engine::PadButton::DpadUp, false);
  EXPECT_TRUE(k.player->zoomed);
}

}  // namespace
}  // namespace kittest
