// A game controller plays the game: a virtual one (SDL's), as SDL delivers a real pad's input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>

#include "engine/ui.h"
#include "kit/actions.h"
#include "kit/control.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "render/window_session.h"
#include "support/keep_controls.h"
#include "window/render_pad.h"

namespace {

using testsupport::TempDir;
using testsupport::WindowSession;

// A controller with every axis and button of SDL's standard layout (or, not a game controller,
// a plain joystick SDL has no mapping for). It counts the rumbles it is asked for.
class VirtualPad {
 public:
  // Each pad takes its own hold on SDL's game controller subsystem, which SDL counts, and gives it
  // back in the destructor. If attaching or opening fails, joy_ stays null and Ok() is false, so a
  // test must check Ok() before it moves an axis.
  explicit VirtualPad(SDL_JoystickType type = SDL_JOYSTICK_TYPE_GAMECONTROLLER) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = static_cast<Uint16>(type);
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "test pad";
    // SDL hands this pointer back to the Rumble callback, so the pad has to stay at the same
    // address for as long as it is attached.
    d.userdata = this;
    // A lambda without captures turns into the plain function pointer SDL wants. It ignores both
    // strengths, so each call counts as one rumble, and returning 0 tells SDL that it worked.
    d.Rumble = [](void* self, Uint16, Uint16) {
      ++static_cast<VirtualPad*>(self)->rumbles;
      return 0;
    };
    index_ = SDL_JoystickAttachVirtualEx(&d);
    joy_ = index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr;
    if (!joy_) return;
    // A trigger at rest sits at the low end of its axis: 0 goes out as raw -32768. A raw 0 would
    // read as a trigger pulled halfway.
    Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0);
    Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);
  }
  ~VirtualPad() {
    // The device has to go while the subsystem is still up. After a test has called Detach()
    // itself, this second call does nothing.
    Detach();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  }
  bool Ok() const { return joy_ != nullptr; }
  std::string Guid() const {
    // A GUID prints as 32 hex digits and a terminator, so 64 bytes are enough. The pad must be
    // open, since the GUID is read through joy_.
    char text[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(joy_), text, sizeof text);
    return text;
  }
  // Closes the handle before removing the device, then resets both fields, so it can be called any
  // number of times. After it Ok() is false and the axes and buttons can no longer be set.
  void Detach() {
    if (joy_) SDL_JoystickClose(joy_);
    joy_ = nullptr;
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    index_ = -1;
  }
  // Sticks -1..1; triggers 0..1, which the virtual pad's mapping spreads over the axis' whole range.
  void Axis(SDL_GameControllerAxis a, float v) {
    const bool trigger = a == SDL_CONTROLLER_AXIS_TRIGGERLEFT || a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    // For a trigger, 0 gives -32768 and 1 gives 32767. For a stick, -1 gives -32767 and 0.5 gives
    // 16384 after rounding. The clamp below keeps a value outside the stated range from wrapping
    // in the cast to Sint16.
    const float raw = trigger ? v * 65535.f - 32768.f : v * 32767.f;
    SDL_JoystickSetVirtualAxis(joy_, a, static_cast<Sint16>(std::clamp(std::lround(raw), -32768l, 32767l)));
  }
  // Like Axis, this only sets the state that SDL's next joystick update picks up, so a test has to
  // run a frame before it can see the effect.
  void Button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joy_, b, down ? 1 : 0); }

  int rumbles = 0;

 private:
  int index_ = -1;
  SDL_Joystick* joy_ = nullptr;
};

class PadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    std::string why;
    ASSERT_TRUE(s.input.OpenPads(dir.Path(), &why)) << why;
    s.Frame();
  }
  // Down for a frame, up for a frame: a press as a thumb makes it.
  void Tap(SDL_GameControllerButton b) {
    pad.Button(b, true);
    s.Frame();
    pad.Button(b, false);
    s.Frame();
  }
  void IntoLevel() {
    s.E().LoadScene("Map");
    for (int i = 0; i < 600 && s.E().ActiveScene()->Name() != "Map"; ++i) s.Frame();
    s.Frames(60);
    ASSERT_TRUE(s.input.InPlay(s.E()));
  }
  engine::SceneObject* Focused() { return const_cast<engine::SceneObject*>(s.input.Highlights().focused); }
  // Walks the focus onto the object with the d-pad, as a player looking at the screen would.
  bool FocusOn(const std::string& path) {
    engine::SceneObject* target = app::TryResolve(s.E(), path);
    if (!target) return false;
    for (int i = 0; i < 20; ++i) {
      engine::SceneObject* f = Focused();
      if (f == target) return true;
      if (!f) return false;
      const glm::vec2 d = engine::RectOnScreen(*target).center - engine::RectOnScreen(*f).center;
      // Left and right move a slider, so off one the way is up or down (up, on the target's row:
      // the panels' tabs and headings are above their sliders).
      if (std::fabs(d.x) > std::fabs(d.y) && !f->GetComponent<engine::Slider>())
        Tap(d.x > 0 ? SDL_CONTROLLER_BUTTON_DPAD_RIGHT : SDL_CONTROLLER_BUTTON_DPAD_LEFT);
      else
        Tap(d.y >= 0 ? SDL_CONTROLLER_BUTTON_DPAD_UP : SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    }
    return Focused() == target;
  }

  // The order of these members matters: the pad and the folder exist before the session that uses
  // them and are destroyed after it.
  VirtualPad pad;
  TempDir dir;
  WindowSession s{dir.Path()};
};

TEST_F(PadTest, TheSticksWalkAndLookPastTheDeadZone) {
  IntoLevel();
  // Copies the state, so the frames that follow cannot change the values compared against.
  const auto start = *kit::GetPlayerState(s.E());
  // Resting a thumb on the sticks does nothing.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -0.15f);
  // 0.15 is a raw value of about 4915 of 32767. The comparisons below are exact, so even a slight
  // drift over the 30 frames fails.
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.15f);
  s.Frames(30);
  auto now = *kit::GetPlayerState(s.E());
  EXPECT_EQ(now.position, start.position);
  EXPECT_EQ(now.yaw, start.yaw);

  // SDL counts a stick's y downwards, so pushing it forward is negative here, while the engine's
  // MoveAxis has forward as positive y.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -1.f);  // forward
  s.Frames(30);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0.f);
  now = *kit::GetPlayerState(s.E());
  EXPECT_GT(glm::length(now.position - start.position), 0.5f);
  // No frame has run since the stick was centred, so the equality below requires the very next
  // frame to see it at rest, with no coasting.
  const glm::vec3 still = now.position;
  s.Frames(10);
  EXPECT_EQ(kit::GetPlayerState(s.E())->position, still) << "the stick let go stops the walk";

  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 1.f);  // turn right
  s.Frames(30);
  pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.f);
  // The view is smoothed, so it gets more frames to settle after the stick is let go. Only the
  // fact of turning is checked here; PadLook measures how far.
  s.Frames(30);
  EXPECT_NE(kit::GetPlayerState(s.E())->yaw, start.yaw);
}

// No key of the whole keyboard is down or held: the pad's input is its own.
bool AnyKey(const engine::Input& in) {
  for (int k = 0; k < engine::kKeyCount; ++k)
    if (in.KeyHeld(static_cast<engine::Key>(k))) return true;
  return false;
}

TEST_F(PadTest, TheTriggersAndButtonsDoTheirActionsWithoutAKey) {
  IntoLevel();
  const engine::Input& in = s.E().GetInput();
  const kit::ActionTable& controls = kit::Controls();
  const int ammo = kit::GetPlayerState(s.E())->ammo;
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
  s.Frames(30);
  EXPECT_TRUE(controls.Held(in, kit::Action::Fire));
  EXPECT_FALSE(in.MouseHeld(engine::MouseButton::Left));
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.f);
  s.Frame();
  EXPECT_FALSE(controls.Held(in, kit::Action::Fire));
  EXPECT_LT(kit::GetPlayerState(s.E())->ammo, ammo);

  // The left trigger is the right button: it zooms while it is pulled.
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 1.f);
  s.Frames(2);
  EXPECT_TRUE(kit::GetPlayerState(s.E())->zoomed);
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0.f);
  s.Frame();
  EXPECT_FALSE(kit::GetPlayerState(s.E())->zoomed);

  struct Case {
    SDL_GameControllerButton button;
    kit::Action action;
  };
  const Case cases[] = {{SDL_CONTROLLER_BUTTON_X, kit::Action::Reload},
                        {SDL_CONTROLLER_BUTTON_Y, kit::Action::NextWeapon},
                        {SDL_CONTROLLER_BUTTON_B, kit::Action::Grenade},
                        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kit::Action::Medkit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(kit::ActionName(c.action));
    pad.Button(c.button, true);
    s.Frame();
    EXPECT_TRUE(controls.Down(in, c.action));
    EXPECT_FALSE(AnyKey(in));
    pad.Button(c.button, false);
    s.Frame();
    EXPECT_FALSE(controls.Down(in, c.action));
  }
}

TEST_F(PadTest, TheMedkitButtonHealsWithNoKeyBoundToIt) {
  IntoLevel();
  s.E().Prefs().SetInt("YiLiaoXiang", 2);
  kit::PlayerController* player = kit::FindPlayer(s.E());
  ASSERT_TRUE(player);
  player->hitPoints = 30;
  // Only the pad's button does it now: the keyboard's H is not the way.
  testsupport::KeepControls keep;
  kit::Controls().Rebind(kit::Action::Medkit, {kit::Control::Of(engine::PadButton::RightShoulder)});
  Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_GT(player->hitPoints, 30.f);
  EXPECT_EQ(s.E().Prefs().GetInt("YiLiaoXiang", 0), 1);
}

TEST_F(PadTest, StartPausesAndThePauseScreenIsWorkedWithTheFocus) {
  IntoLevel();
  Tap(SDL_CONTROLLER_BUTTON_START);
  engine::SceneObject* pause = app::TryResolve(s.E(), "PausePanel");
  ASSERT_TRUE(pause);
  EXPECT_TRUE(pause->ActiveInHierarchy());
  EXPECT_FALSE(s.input.InPlay(s.E()));
  // Sticks held as the screen came up do not walk on under it.
  EXPECT_EQ(s.E().GetInput().MoveAxis(), glm::vec2(0.f));
  // The Start press that opened the screen does not itself bring up the focus; the d-pad tap below
  // does.
  EXPECT_EQ(Focused(), nullptr) << "the focus shows at the first pad input";
  Tap(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  ASSERT_NE(Focused(), nullptr);
  EXPECT_TRUE(Focused()->ActiveInHierarchy());
}

TEST_F(PadTest, AMenuWalkFromTheCoverIntoALevelByPadAlone) {
  const int cash = s.E().Prefs().GetInt("Cash", 0);
  Tap(SDL_CONTROLLER_BUTTON_A);  // shows the focus, presses nothing
  ASSERT_NE(Focused(), nullptr);
  // The reward needs a second press of A, since the first one only revealed the focus.
  ASSERT_TRUE(FocusOn("CheckInItem-0/QianDaoButton"));
  Tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_GT(s.E().Prefs().GetInt("Cash", 0), cash) << "the day's reward";
  Tap(SDL_CONTROLLER_BUTTON_B);  // Back: the cover alone
  EXPECT_FALSE(app::TryResolve(s.E(), "CheckInPanel")->ActiveInHierarchy());
  ASSERT_TRUE(FocusOn("CoverPanel/PanelPlayClick"));
  Tap(SDL_CONTROLLER_BUTTON_A);
  // Several panels have a button of this name, so the path has to include the parent panel.
  ASSERT_TRUE(FocusOn("MainPanel/PanelPlayClick"));
  Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(app::TryResolve(s.E(), "LevelPanel")->ActiveInHierarchy());
  ASSERT_TRUE(FocusOn("LevelPanel/PanelPlayClick"));
  Tap(SDL_CONTROLLER_BUTTON_A);
  // The level is loaded by the menu here, not by the test, so the wait is capped and the scene's
  // name is checked once it ends.
  for (int i = 0; i < 1200 && s.E().ActiveScene()->Name() != "Map"; ++i) s.Frame();
  EXPECT_EQ(s.E().ActiveScene()->Name(), "Map");
}

TEST(PadSession, ReplaysHeadlessFrameForFrame) {
  VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  TempDir dir;
  const std::string recording = dir.Path() + "/pad-session.txt";
  {
    // This block ends the session before RunGame below reads the recording it made.
    WindowSession s(dir.Path() + "/data", recording, 5, "Map");
    std::string why;
    ASSERT_TRUE(s.input.OpenPads(dir.Path(), &why)) << why;
    s.Frames(90);
    ASSERT_TRUE(s.input.InPlay(s.E()));
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 0.7f);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -0.9f);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, -0.6f);
    s.Frames(40);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
    // This stretch sets its own frame length, 40 frames of 1/45 s or about 0.89 s, so the replay
    // has to reproduce the timing as well as the input.
    s.Frames(40, 1.f / 45);
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0.f);
    pad.Button(SDL_CONTROLLER_BUTTON_START, true);
    s.Frames(2);
  }
  const auto r = testsupport::RunGame({"--headless", "--replay", recording, "--check"}, dir.Path() + "/err.txt");
  // The game may end without giving an answer, so the message looks for one before reading it.
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers[0].dump());
  EXPECT_EQ(r.answers[0]["replay"], "equal");
  EXPECT_TRUE(r.answers[0].contains("level"));
}

TEST_F(PadTest, AMouseMoveHidesTheFocus) {
  Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  // The focus has to be there first, or the null check at the end would pass without the mouse
  // doing anything.
  ASSERT_NE(Focused(), nullptr);
  SDL_Event m{};
  m.type = SDL_MOUSEMOTION;
  m.motion.x = 10;
  m.motion.y = 10;
  s.Send(m);
  EXPECT_EQ(Focused(), nullptr);
}

TEST_F(PadTest, APadPulledOutMidFireStopsFiring) {
  IntoLevel();
  pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.f);
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTX, 1.f);
  s.Frames(3);
  ASSERT_TRUE(s.E().GetInput().PadHeld(engine::PadButton::RightTrigger));
  pad.Detach();
  s.Frames(2);
  EXPECT_FALSE(s.E().GetInput().PadHeld(engine::PadButton::RightTrigger));
  EXPECT_EQ(s.E().GetInput().MoveAxis(), glm::vec2(0.f));
}

TEST(PadLook, TheRightStickTurnsBySensitivity) {
  VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  float turned[2] = {0, 0};
  const float sensitivity[2] = {0.29f, 0.58f};
  for (int i = 0; i < 2; ++i) {
    TempDir dir;
    {
      // This first session only stores the setting. It is closed before the second one opens the
      // same folder, so the value comes from the saved preferences.
      WindowSession first(dir.Path());
      first.E().Prefs().SetFloat("Sensitivity", sensitivity[i]);
    }
    WindowSession s(dir.Path(), "", 11, "Map");
    std::string why;
    ASSERT_TRUE(s.input.OpenPads(dir.Path(), &why)) << why;
    s.Frames(90);
    const float yaw = kit::GetPlayerState(s.E())->yaw;
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.5f);
    s.Frames(20);
    pad.Axis(SDL_CONTROLLER_AXIS_RIGHTX, 0.f);
    s.Frames(60);  // the view's smoothing catches up
    turned[i] = kit::GetPlayerState(s.E())->yaw - yaw;
  }
  // Without a real turn in the first run the comparison below could pass with two zeros. The
  // second sensitivity is twice the first, so the turn must double to within 5% of the first: 10
  // would call for 19.5 to 20.5.
  EXPECT_GT(turned[0], 1.f);
  EXPECT_NEAR(turned[1], 2 * turned[0], 0.05f * turned[0]);
}

TEST_F(PadTest, SettingsAndTheLevelListWorkByPad) {
  Tap(SDL_CONTROLLER_BUTTON_B);  // the check-in away; the focus shows, on the cover now
  ASSERT_TRUE(FocusOn("CoverPanel/OnSetClick"));
  Tap(SDL_CONTROLLER_BUTTON_A);
  s.Frame();
  auto* sens = app::TryResolve(s.E(), "SetPanel/SenSlider")->GetComponent<engine::Slider>();
  auto* music = app::TryResolve(s.E(), "SetPanel/Music")->GetComponent<engine::Switch>();
  ASSERT_TRUE(sens && music);
  const float before = sens->Value();
  ASSERT_TRUE(FocusOn("SetPanel/SenSlider"));
  Tap(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  // One tap on the d-pad moves the slider by 0.1, so 0.3 would become 0.4.
  EXPECT_NEAR(sens->Value(), before + 0.1f, 1e-3f);
  EXPECT_NEAR(s.E().Prefs().GetFloat("Sensitivity", 0), sens->Value(), 1e-6f) << "stored as the mouse would";
  const bool on = music->IsOn();
  // FocusOn leaves a slider only by up or down, so walking away does not change the sensitivity
  // again.
  ASSERT_TRUE(FocusOn("SetPanel/Music"));
  Tap(SDL_CONTROLLER_BUTTON_A);
  EXPECT_NE(music->IsOn(), on);
  Tap(SDL_CONTROLLER_BUTTON_B);  // back to the cover

  ASSERT_TRUE(FocusOn("CoverPanel/PanelPlayClick"));
  Tap(SDL_CONTROLLER_BUTTON_A);
  ASSERT_TRUE(FocusOn("MainPanel/PanelPlayClick"));
  Tap(SDL_CONTROLLER_BUTTON_A);
  // The page's items are made anew for each page: read the first one each time.
  auto firstItem = [&] {
    engine::SceneObject* o = app::TryResolve(s.E(), "LevelItem-0/txtLevelName");
    return o && o->GetComponent<engine::TextLabel>() ? o->GetComponent<engine::TextLabel>()->text : std::string();
  };
  const std::string page1 = firstItem();
  // firstItem gives an empty string when the item or its label is absent, so without this check
  // the last comparison could match two empty names.
  ASSERT_FALSE(page1.empty());
  // In the level list the shoulder buttons turn the pages, while in play the right one acts as the
  // H key.
  Tap(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  EXPECT_NE(firstItem(), page1);
  Tap(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  EXPECT_EQ(firstItem(), page1);
}

TEST(PadDevices, APadPluggedInDuringPlayWorks) {
  TempDir dir;
  WindowSession s(dir.Path(), "", 11, "Map");
  std::string why;
  // OpenPads has to succeed although the test has not attached its pad yet.
  ASSERT_TRUE(s.input.OpenPads(dir.Path(), &why)) << why;
  s.Frames(90);
  VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  // Gives the session a frame to take in the new device before the stick moves.
  s.Frame();
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -1.f);
  s.Frames(5);
  // A full push has to arrive as exactly 1, so the dead zone must not shorten the far end of the
  // stick's travel.
  EXPECT_EQ(s.E().GetInput().MoveAxis(), glm::vec2(0.f, 1.f));
}

TEST(PadDevices, TheDataFoldersMappingsAreRead) {
  TempDir dir;
  const char* guid = "03000000aaaa0000bbbb000001000000";  // no pad SDL knows
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // OpenPads looks for it. SDL keeps only mappings for the platform it runs on, which ties this
  // entry to Linux.
  std::ofstream(dir.Path() + "/gamecontrollerdb.txt")
      << "# a pad of our own\n" << guid << ",Our pad,a:b0,b:b1,leftx:a0,lefty:a1,platform:Linux,\n";
  WindowSession s(dir.Path());
  std::string why;
  ASSERT_TRUE(s.input.OpenPads(dir.Path(), &why)) << why;
  EXPECT_TRUE(why.empty()) << why;
  // No such device is attached; the mapping is looked up by its GUID alone. SDL returns a string
  // the caller must free, or null, which has to be ruled out before a std::string is made from it.
  char* mapping = SDL_GameControllerMappingForGUID(SDL_JoystickGetGUIDFromString(guid));
  ASSERT_NE(mapping, nullptr);
  EXPECT_NE(std::string(mapping).find("Our pad"), std::string::npos);
  SDL_free(mapping);
}

TEST(PadDevices, ThePadRumblesWhenThePlayerIsHit) {
  VirtualPad pad;
  ASSERT_TRUE(pad.Ok()) << SDL_GetError();
  TempDir dir;
  WindowSession s(dir.Path(), "", 11, "Map");
  ASSERT_TRUE(s.input.OpenPads(dir.Path(), nullptr));
  s.Frames(60);
  const int before = pad.rumbles;
  kit::PlayerController* player = kit::FindPlayer(s.E());
  ASSERT_TRUE(player);
  player->TakeDamage(10);
  s.Frames(2);
  EXPECT_EQ(pad.rumbles, before + 1);
  s.Frames(30);
  EXPECT_EQ(pad.rumbles, before + 1) << "only for a hit";
  // The blow is what counts, not the hit points: fewer of them without one is no blow.
  player->hitPoints -= 10;
  s.Frames(2);
  EXPECT_EQ(pad.rumbles, before + 1);
}

TEST(PadFocus, TheNearestButtonInTheDirectionWins) {
  const std::vector<glm::vec2> centres{{100, 0}, {300, 0}, {100, 120}, {90, -100}, {-200, 10}};
  struct Case {
    glm::vec2 dir;
    int expected;
  };
  const Case cases[] = {
      {{1, 0}, 0},    // the near one, not the far one in line
      {{0, 1}, 2},    // straight up, though (100, 0) is closer on the diagonal
      {{0, -1}, 3},
      {{-1, 0}, 4},
  };
  for (const Case& c : cases) EXPECT_EQ(window::NearestInDirection({0, 0}, c.dir, centres), c.expected);
  // Far off the direction counts only when nothing is nearer to it; behind never.
  EXPECT_EQ(window::NearestInDirection({0, 0}, {1, 0}, {{10, 50}, {200, 100}}), 1);
  EXPECT_EQ(window::NearestInDirection({0, 0}, {1, 0}, {{10, 50}}), 0);
  EXPECT_EQ(window::NearestInDirection({0, 0}, {1, 0}, {{-10, 0}, {0, 40}}), -1);
}

}  // namespace
