// The window's keyboard and mouse as engine input, and when the pointer is taken for mouse look.
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "kit/actions.h"
#include "window/render_input.h"

namespace {

using engine::Key;
using window::UiView;
using window::WindowInput;

SDL_Event KeyEvent(Uint32 type, SDL_Scancode sc, bool repeat = false) {
  SDL_Event ev{};
  ev.type = type;
  ev.key.keysym.scancode = sc;
  ev.key.repeat = repeat ? 1 : 0;
  return ev;
}

SDL_Event Button(Uint32 type, int x, int y) {
  SDL_Event ev{};
  ev.type = type;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.x = x;
  ev.button.y = y;
  return ev;
}

SDL_Event Motion(int x, int y, int dx, int dy) {
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = x;
  ev.motion.y = y;
  ev.motion.xrel = dx;
  ev.motion.yrel = dy;
  return ev;
}

SDL_Event Focus(Uint8 what) {
  SDL_Event ev{};
  ev.type = SDL_WINDOWEVENT;
  ev.window.event = what;
  return ev;
}

class WindowInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both scenes: a button at UI (100, 50), 100x50; the level also has a HUD and a hidden pause panel.
    auto build = [this](engine::Scene& s) {
      auto& canvas = s.CreateRoot("Canvas");
      canvas.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      auto& hud = canvas.CreateChild("HudPanel");
      hud.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      hud.AddComponent<engine::Panel>().holdsPointer = false;
      auto& b = hud.CreateChild("Fire");
      b.local.position = {100, 50, 0};
      b.AddComponent<engine::UIRect>().sizeDelta = {100, 50};
      b.AddComponent<engine::Button>().onClick.Add([this] { ++clicks; });
      auto& pause = canvas.CreateChild("PausePanel");
      pause.AddComponent<engine::UIRect>().sizeDelta = {600, 400};
      pause.AddComponent<engine::Panel>();
      pause.SetActive(false);
    };
    e.RegisterScene("Map", build);
    e.RegisterScene("Menu", build);
    e.StartScene("Map");
  }

  void Send(const SDL_Event& ev, UiView view = UiView::Fit(1280, 720), glm::vec2 toPixels = {1, 1}) {
    input.Handle(e, ev, view, toPixels);
  }
  void Frame() { e.Tick(1.f / 60); }

  engine::Engine e{engine::Platform{}};
  WindowInput input{"Map"};
  int clicks = 0;
};

TEST_F(WindowInputTest, KeysGoDownOnceAndStayHeldUntilReleasedOrFocusIsLost) {
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W));
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_KP_3));  // a key of its own, which picks a weapon too
  Frame();
  auto& in = e.GetInput();
  EXPECT_TRUE(in.KeyDown(Key::W));
  EXPECT_TRUE(in.KeyDown(Key::Keypad3));
  EXPECT_FALSE(in.KeyDown(Key::Num3));
  EXPECT_TRUE(kit::Controls().Down(in, kit::Action::Weapon3));
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_W, true));  // auto-repeat is not a new press
  Frame();
  EXPECT_FALSE(in.KeyDown(Key::W));
  EXPECT_TRUE(in.KeyHeld(Key::W));
  Send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_W));
  Frame();
  EXPECT_FALSE(in.KeyHeld(Key::W));
  EXPECT_TRUE(in.KeyHeld(Key::Keypad3));
  Send(Focus(SDL_WINDOWEVENT_FOCUS_LOST));  // its key-up goes to another window
  Frame();
  EXPECT_FALSE(in.KeyHeld(Key::Keypad3));
}

TEST(WindowKeys, EveryKeyOfTheBoardIsItsOwnKey) {
  // The ends of each run SDL numbers in a row, and some of the rest.
  const std::pair<SDL_Scancode, Key> cases[] = {
      {SDL_SCANCODE_A, Key::A},           {SDL_SCANCODE_Z, Key::Z},           {SDL_SCANCODE_1, Key::Num1},
      {SDL_SCANCODE_9, Key::Num9},        {SDL_SCANCODE_0, Key::Num0},        {SDL_SCANCODE_F1, Key::F1},
      {SDL_SCANCODE_F12, Key::F12},       {SDL_SCANCODE_F13, Key::F13},       {SDL_SCANCODE_F24, Key::F24},
      {SDL_SCANCODE_KP_1, Key::Keypad1},  {SDL_SCANCODE_KP_9, Key::Keypad9},  {SDL_SCANCODE_KP_0, Key::Keypad0},
      {SDL_SCANCODE_RETURN, Key::Enter},  {SDL_SCANCODE_KP_ENTER, Key::KeypadEnter},
      {SDL_SCANCODE_LSHIFT, Key::LeftShift}, {SDL_SCANCODE_RGUI, Key::RightSuper}, {SDL_SCANCODE_UP, Key::Up},
      {SDL_SCANCODE_GRAVE, Key::Grave},   {SDL_SCANCODE_SLASH, Key::Slash},   {SDL_SCANCODE_ESCAPE, Key::Escape},
  };
  for (const auto& [sc, key] : cases) EXPECT_EQ(window::KeyForScancode(sc), key) << engine::KeyName(key);
  EXPECT_FALSE(window::KeyForScancode(SDL_SCANCODE_UNKNOWN).has_value());
  EXPECT_FALSE(window::KeyForScancode(SDL_SCANCODE_AUDIONEXT).has_value()) << "a media key is no key of the board";
}

TEST_F(WindowInputTest, ClicksLandOnTheWidgetAtAnyWindowShape) {
  struct Case {
    const char* name;
    int w, h;           // frame pixels
    glm::vec2 density;  // frame pixels per window unit
    int x, y;           // the button's centre, in window units
  };
  const Case cases[] = {
      {"reference size", 1280, 720, {1, 1}, 740, 310},
      {"high density", 1280, 720, {2, 2}, 370, 155},
      {"wide, bars left and right", 1600, 720, {1, 1}, 900, 310},
      {"tall and half size, bars above and below", 640, 720, {1, 1}, 370, 335},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    const UiView view = UiView::Fit(c.w, c.h);
    Send(Button(SDL_MOUSEBUTTONDOWN, c.x, c.y), view, c.density);
    Send(Button(SDL_MOUSEBUTTONUP, c.x, c.y), view, c.density);
    Frame();
    EXPECT_EQ(clicks, 1);
  }
}

TEST_F(WindowInputTest, WhileLookingTheMouseTurnsFiresAndZooms) {
  ASSERT_TRUE(input.WantLook(e));  // only the HUD is up
  input.SetLookTaken(e, true);
  Send(Motion(0, 0, 10, -5));
  Send(Button(SDL_MOUSEBUTTONDOWN, 740, 310));  // over the Fire widget, but no widget clicks now
  SDL_Event right = Button(SDL_MOUSEBUTTONDOWN, 0, 0);
  right.button.button = SDL_BUTTON_RIGHT;
  Send(right);
  Frame();
  auto& in = e.GetInput();
  EXPECT_FLOAT_EQ(in.Look().x, 10 * WindowInput::kLookDegreesPerPixel);
  EXPECT_FLOAT_EQ(in.Look().y, 5 * WindowInput::kLookDegreesPerPixel);  // mouse up looks up
  EXPECT_TRUE(in.MouseDown(engine::MouseButton::Left));
  EXPECT_TRUE(in.MouseDown(engine::MouseButton::Right));
  Send(Button(SDL_MOUSEBUTTONUP, 740, 310));
  Frame();
  EXPECT_FALSE(in.MouseHeld(engine::MouseButton::Left));
  EXPECT_TRUE(in.MouseHeld(engine::MouseButton::Right));
  EXPECT_EQ(clicks, 0);
  // Giving the pointer back lets go of a held button: it must not stay pressed.
  input.SetLookTaken(e, false);
  Frame();
  EXPECT_FALSE(in.MouseHeld(engine::MouseButton::Right));
}

TEST_F(WindowInputTest, LookIsGivenBackForPanelsEscapeAndLostFocus) {
  ASSERT_TRUE(input.WantLook(e));
  input.SetLookTaken(e, true);
  auto* pause = e.ActiveScene()->Find("PausePanel");
  pause->SetActive(true);
  EXPECT_FALSE(input.WantLook(e));
  pause->SetActive(false);
  EXPECT_TRUE(input.WantLook(e));

  // Escape frees the pointer (and still reaches the game); a click on a widget stays a click...
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  EXPECT_FALSE(input.WantLook(e));
  input.SetLookTaken(e, false);
  Send(Button(SDL_MOUSEBUTTONDOWN, 740, 310));
  Send(Button(SDL_MOUSEBUTTONUP, 740, 310));
  Frame();
  EXPECT_TRUE(e.GetInput().KeyDown(Key::Escape));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(input.WantLook(e));
  // ...and a click on the view takes the pointer again.
  Send(Button(SDL_MOUSEBUTTONDOWN, 200, 600));
  Send(Button(SDL_MOUSEBUTTONUP, 200, 600));
  EXPECT_TRUE(input.WantLook(e));

  // Freed, then a panel opens and closes: the level takes the pointer again.
  input.SetLookTaken(e, true);
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  input.SetLookTaken(e, false);
  pause->SetActive(true);
  EXPECT_FALSE(input.WantLook(e));
  pause->SetActive(false);
  EXPECT_TRUE(input.WantLook(e));

  // Another window had the focus: back here, a click on the view takes the pointer.
  input.SetLookTaken(e, true);
  Send(Focus(SDL_WINDOWEVENT_FOCUS_LOST));
  EXPECT_FALSE(input.WantLook(e));
  input.SetLookTaken(e, false);
  Send(Focus(SDL_WINDOWEVENT_FOCUS_GAINED));
  EXPECT_FALSE(input.WantLook(e));
  Send(Button(SDL_MOUSEBUTTONDOWN, 200, 600));
  Send(Button(SDL_MOUSEBUTTONUP, 200, 600));
  EXPECT_TRUE(input.WantLook(e));

  e.LoadScene("Menu");
  Frame();
  EXPECT_FALSE(input.WantLook(e));  // menus keep the pointer
}

// The click that takes the pointer back only takes it: neither its press nor its release,
// however many frames later, is a shot; the next click is.
TEST_F(WindowInputTest, TheClickThatTakesThePointerBackDoesNotFire) {
  struct Case {
    const char* name;
    bool byFocus;       // handed back by another window's focus, else by Escape
    bool releaseLater;  // a player's click: let go frames after the pointer was taken
  };
  const Case cases[] = {
      {"after Escape, quick", false, false},
      {"after Escape, held", false, true},
      {"after focus, quick", true, false},
      {"after focus, held", true, true},
  };
  auto& in = e.GetInput();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowInput win{"Map"};
    // As the window's loop does after each frame.
    auto frame = [&] {
      Frame();
      if (win.WantLook(e) != win.LookTaken()) win.SetLookTaken(e, win.WantLook(e));
    };
    auto send = [&](const SDL_Event& ev) { win.Handle(e, ev, UiView::Fit(1280, 720), {1, 1}); };
    bool fired = false;
    auto watch = [&] { fired |= in.MouseDown(engine::MouseButton::Left) || in.MouseHeld(engine::MouseButton::Left); };
    frame();
    ASSERT_TRUE(win.LookTaken());
    if (c.byFocus) {
      send(Focus(SDL_WINDOWEVENT_FOCUS_LOST));
      frame();
      send(Focus(SDL_WINDOWEVENT_FOCUS_GAINED));
    } else {
      send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
      send(KeyEvent(SDL_KEYUP, SDL_SCANCODE_ESCAPE));
    }
    frame();
    ASSERT_FALSE(win.LookTaken());

    send(Button(SDL_MOUSEBUTTONDOWN, 200, 600));
    if (!c.releaseLater) send(Button(SDL_MOUSEBUTTONUP, 200, 600));
    frame();
    watch();
    EXPECT_TRUE(win.LookTaken());
    frame();
    watch();
    if (c.releaseLater) {
      send(Button(SDL_MOUSEBUTTONUP, 200, 600));
      frame();
      watch();
    }
    EXPECT_FALSE(fired);
    EXPECT_EQ(clicks, 0);

    send(Button(SDL_MOUSEBUTTONDOWN, 200, 600));
    frame();
    EXPECT_TRUE(in.MouseDown(engine::MouseButton::Left));
    send(Button(SDL_MOUSEBUTTONUP, 200, 600));
    frame();
  }
}

// A touch area that stands for the view (look area), and one that does not (a pad).
struct TouchArea : engine::Component, engine::PointerHandler {
  bool view = true;
  int downs = 0;
  void OnPointerDown(const engine::PointerEvent&) override { ++downs; }
  bool StandsForView() const override { return view; }
};

TEST_F(WindowInputTest, AClickOnAnAreaThatStandsForTheViewTakesThePointerAgain) {
  TouchArea* look = nullptr;
  TouchArea* pad = nullptr;
  e.Instantiate(e.ActiveScene()->Find("HudPanel"), "LookArea", [&](engine::SceneObject& o) {
    o.local.position = {-320, 0, 0};
    o.AddComponent<engine::UIRect>().sizeDelta = {640, 720};
    look = &o.AddComponent<TouchArea>();
    auto& p = o.CreateChild("Pad");
    p.local.position = {-160, -200, 0};
    p.AddComponent<engine::UIRect>().sizeDelta = {200, 200};
    pad = &p.AddComponent<TouchArea>();
    pad->view = false;
  });
  input.SetLookTaken(e, true);
  Send(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE));
  input.SetLookTaken(e, false);
  // On the pad: a press for the pad, the pointer stays free.
  Send(Button(SDL_MOUSEBUTTONDOWN, 160, 560));
  Send(Button(SDL_MOUSEBUTTONUP, 160, 560));
  Frame();
  EXPECT_EQ(pad->downs, 1);
  EXPECT_FALSE(input.WantLook(e));
  // Beside it, on the area: the view, so the look comes back and the area gets nothing.
  Send(Button(SDL_MOUSEBUTTONDOWN, 400, 200));
  Send(Button(SDL_MOUSEBUTTONUP, 400, 200));
  Frame();
  EXPECT_EQ(look->downs, 0);
  EXPECT_TRUE(input.WantLook(e));
}

}  // namespace
