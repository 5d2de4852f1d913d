// Fingers on a touch screen: several at once, each working the control it first touched.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "app/driver.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "kit/control.h"
#include "render/window_session.h"
#include "window/render_input.h"

namespace {

using window::UiView;
using window::WindowInput;

// Counts what reaches it: the look area's stand-in.
struct DragCounter : engine::Component, engine::PointerHandler {
  // Tallies rather than flags, so a press or release delivered twice fails a test as surely as one
  // that never came.
  int downs = 0, drags = 0, ups = 0;
  glm::vec2 moved{0.f};
  void OnPointerDown(const engine::PointerEvent&) override { ++downs; }
  void OnDrag(const engine::PointerEvent& e) override {
    ++drags;
    moved += e.delta;
  }
  void OnPointerUp(const engine::PointerEvent&) override { ++ups; }
};

// Takes a point in the pixels of a 1280 by 720 window and scales it to SDL's 0 to 1 finger range:
// pixel (840, 560) becomes about (0.656, 0.778). The device id defaults to an ordinary one;
// SDL_MOUSE_TOUCHID makes the event one that SDL derives from the mouse.
SDL_Event FingerEvent(Uint32 type, SDL_FingerID id, glm::vec2 px, SDL_TouchID touch = 1) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.touchId = touch;
  ev.tfinger.fingerId = id;
  ev.tfinger.x = px.x / 1280.f;
  ev.tfinger.y = px.y / 720.f;
  return ev;
}

// A scene of one canvas with a look area and three buttons lying on top of it. Tests feed raw SDL
// events through Send, then run Frame before they read the counters.
class TouchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    e.RegisterScene("Map", [this](engine::Scene& s) {
      auto& canvas = s.CreateRoot("Canvas");
      canvas.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      auto& area = canvas.CreateChild("LookArea");
      // Centred 320 right of the middle and 640 wide, the area covers pixels 640 to 1280 over the
      // full height, so every button lies within it.
      area.local.position = {320, 0, 0};
      area.AddComponent<engine::UIRect>().sizeDelta = {640, 720};
      look = &area.AddComponent<DragCounter>();
      // Buttons at pixels (840, 560), (1000, 560) and (1160, 560).
      for (int i = 0; i < 3; ++i) {
        auto& b = canvas.CreateChild("Button-" + std::to_string(i));
        // From the canvas centre at pixel (640, 360) with y up: 640 + 200 = 840 across and 360 +
        // 200 = 560 down for button 0.
        b.local.position = {200.f + 160.f * i, -200, 0};
        b.AddComponent<engine::UIRect>().sizeDelta = {120, 80};
        // The index is captured by value because the handler runs long after the loop variable is
        // gone.
        b.AddComponent<engine::Button>().onClick.Add([this, i] { ++clicks[i]; });
      }
    });
    e.StartScene("Map");
  }
  // Hands over the event without advancing the engine, so several fingers can act between two
  // frames.
  void Send(const SDL_Event& ev) { input.Handle(e, ev, UiView::Fit(1280, 720), {1, 1}); }
  void Frame() { e.Tick(1.f / 60); }

  engine::Engine e{engine::Platform{}};
  WindowInput input{"Map"};
  // Points into the scene, which owns the component; null until the scene's builder has run.
  DragCounter* look = nullptr;
  // A button that was never clicked reads as 0, since looking up a missing key inserts a zero.
  std::map<int, int> clicks;
};

TEST_F(TouchTest, EachFingerWorksTheControlItFirstTouched) {
  // The view point is inside the look area and well above the buttons, whose top edge is at y 520.
  const glm::vec2 b0{840, 560}, b1{1000, 560}, b2{1160, 560}, view{800, 200};
  Send(FingerEvent(SDL_FINGERDOWN, 1, view));  // looking
  Send(FingerEvent(SDL_FINGERDOWN, 2, b0));
  Send(FingerEvent(SDL_FINGERDOWN, 3, b1));
  Frame();
  // The looking finger drags across the buttons: still the look area's, never a button's.
  for (int i = 1; i <= 5; ++i) Send(FingerEvent(SDL_FINGERMOTION, 1, view + glm::vec2(40.f * i, 70.f * i)));
  Send(FingerEvent(SDL_FINGERUP, 2, b0));  // a tap on button 0 while the others hold
  Frame();
  EXPECT_EQ(clicks[0], 1);
  EXPECT_EQ(clicks[1], 0);
  // Finger 3 slides off its button onto button 2: no click for either.
  Send(FingerEvent(SDL_FINGERMOTION, 3, b2));
  Send(FingerEvent(SDL_FINGERUP, 3, b2));
  // Lifted where its last motion ended, (1000, 550), which is over button 1; that button must
  // still count no click.
  Send(FingerEvent(SDL_FINGERUP, 1, view + glm::vec2(200, 350)));
  Frame();
  EXPECT_EQ(clicks[1], 0);
  EXPECT_EQ(clicks[2], 0);
  EXPECT_EQ(look->downs, 1);
  EXPECT_EQ(look->ups, 1);
  // All five motions were sent between two frames, and each must arrive as a drag of its own, not
  // merged into one.
  EXPECT_EQ(look->drags, 5);
  EXPECT_FLOAT_EQ(look->moved.x, 200.f);
  EXPECT_FLOAT_EQ(look->moved.y, -350.f);  // UI y is up
}

// SDL can report one tap twice, as a finger and as a mouse, and one mouse click likewise. Each
// copy carries a marker id, and acting on both would click twice.
TEST_F(TouchTest, TheMouseMadeFromTouchesAndTouchesMadeFromTheMouseAreIgnored) {
  const glm::vec2 b0{840, 560};
  SDL_Event down{}, up{};
  down.type = SDL_MOUSEBUTTONDOWN;
  up.type = SDL_MOUSEBUTTONUP;
  for (SDL_Event* ev : {&down, &up}) {
    ev->button.which = SDL_TOUCH_MOUSEID;
    ev->button.button = SDL_BUTTON_LEFT;
    ev->button.x = static_cast<int>(b0.x);
    ev->button.y = static_cast<int>(b0.y);
  }
  // The mouse copy arrives while the real finger is still down, then a whole mouse-made tap
  // follows; only finger 7 may count.
  Send(FingerEvent(SDL_FINGERDOWN, 7, b0));
  Send(down);
  Send(up);
  Send(FingerEvent(SDL_FINGERUP, 7, b0));
  Send(FingerEvent(SDL_FINGERDOWN, 8, b0, SDL_MOUSE_TOUCHID));
  Send(FingerEvent(SDL_FINGERUP, 8, b0, SDL_MOUSE_TOUCHID));
  Frame();
  EXPECT_EQ(clicks[0], 1) << "one tap, one click";
}

TEST_F(TouchTest, FingersLetGoWhenTheWindowLosesFocus) {
  Send(FingerEvent(SDL_FINGERDOWN, 1, {800, 200}));
  Send(FingerEvent(SDL_FINGERDOWN, 2, {840, 560}));
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  Send(lost);
  Send(FingerEvent(SDL_FINGERUP, 2, {840, 560}));  // its release comes to nothing now
  Frame();
  // Finger 1 never sends a release, so this one up can only come from the loss of focus.
  EXPECT_EQ(look->ups, 1);
  EXPECT_EQ(clicks[0], 0);
}

TEST(TouchPlay, WalkWithOneFingerLookWithASecondAndFireWithAThird) {
  testsupport::TempDir dir;
  const std::string recording = dir.Path() + "/touch-session.txt";
  {
    // The session lives in this block so that it has ended, and its recording is finished, before
    // the file is read below.
    testsupport::WindowSession s(dir.Path() + "/data", recording, 3, "Map");
    s.Frames(90);
    // A copy, not a pointer, so that it keeps the starting position and yaw while the game moves
    // on.
    const auto start = *kit::GetPlayerState(s.E());
    auto finger = [&](Uint32 type, SDL_FingerID id, glm::ivec2 px) { s.Send(FingerEvent(type, id, glm::vec2(px))); };
    const glm::ivec2 pad = s.PixelOf("MovePad"), fire = s.PixelOf("OnFireClick");
    const glm::ivec2 view = s.PixelOf("TouchLookArea") + glm::ivec2(-150, -100);  // clear of the buttons
    ASSERT_GE(pad.x, 0);
    finger(SDL_FINGERDOWN, 10, pad);
    s.Frame();
    // Finger 10 now stays 90 pixels above where it landed and sends nothing more until it lifts,
    // so the walk must go on from a held finger alone.
    finger(SDL_FINGERMOTION, 10, pad + glm::ivec2(0, -90));  // up: forward
    finger(SDL_FINGERDOWN, 11, view);
    s.Frame();
    // Twenty steps of 10 pixels, one a frame, take the look finger 200 pixels right, which is
    // where it is lifted later.
    for (int i = 1; i <= 20; ++i) {
      finger(SDL_FINGERMOTION, 11, view + glm::ivec2(10 * i, 0));
      s.Frame();
    }
    // Read just before the shot, with the other two fingers still down, so the drop in ammo
    // belongs to the third.
    const int ammo = kit::GetPlayerState(s.E())->ammo;
    finger(SDL_FINGERDOWN, 12, fire);
    s.Frame();
    finger(SDL_FINGERUP, 12, fire);
    s.Frames(10);
    const auto now = *kit::GetPlayerState(s.E());
    EXPECT_GT(glm::length(now.position - start.position), 0.5f) << "walked";
    EXPECT_GT(now.yaw, start.yaw) << "looked right";
    EXPECT_LT(now.ammo, ammo) << "fired";
    finger(SDL_FINGERUP, 11, view + glm::ivec2(200, 0));
    finger(SDL_FINGERUP, 10, pad);
    // Ten frames let the walk come to rest; over the next ten the position must stay exactly
    // equal.
    s.Frames(10);
    const glm::vec3 still = kit::GetPlayerState(s.E())->position;
    s.Frames(10);
    EXPECT_EQ(kit::GetPlayerState(s.E())->position, still) << "the lifted finger stops the walk";
  }
  // The look area turns the view inside the frame, from the recorded pointer drags: a look line
  // as well would turn it twice in the replay.
  std::ifstream in(recording);
  for (std::string line; std::getline(in, line);) EXPECT_NE(line.rfind("look ", 0), 0u) << line;
  const auto r = testsupport::RunGame({"--headless", "--replay", recording, "--check"}, dir.Path() + "/err.txt");
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.answers.empty() ? "" : r.answers[0].dump());
  EXPECT_EQ(r.answers[0]["replay"], "equal");
}

// In a window the touch layer is away until a finger touches the screen, and goes again at the
// mouse, a key or a pad's button; a touch the mouse makes of itself says nothing.
TEST(TouchPlay, TheTouchLayerComesWithAFingerAndGoesWithTheMouseOrAKey) {
  testsupport::TempDir dir;
  testsupport::WindowSession s(dir.Path() + "/data", "", 3, "Map");
  s.Frames(30);
  engine::SceneObject* fire = app::TryResolve(s.E(), "OnFireClick");
  ASSERT_TRUE(fire);
  auto shown = [&] { return engine::ShownOnScreen(*fire); };
  EXPECT_FALSE(shown()) << "played from the desk";
  SDL_Event fromMouse = FingerEvent(SDL_FINGERDOWN, 5, {640, 200}, SDL_MOUSE_TOUCHID);
  s.Send(fromMouse);
  EXPECT_FALSE(shown());
  s.Send(FingerEvent(SDL_FINGERDOWN, 1, {640, 200}));
  EXPECT_TRUE(shown()) << "at the touch, before a frame";
  s.Send(FingerEvent(SDL_FINGERUP, 1, {640, 200}));
  s.Frame();

  SDL_Event moved{};
  moved.type = SDL_MOUSEMOTION;
  moved.motion.x = 300;
  moved.motion.y = 300;
  s.Send(moved);
  EXPECT_FALSE(shown()) << "the mouse";
  s.Send(FingerEvent(SDL_FINGERDOWN, 2, {640, 200}));
  s.Send(FingerEvent(SDL_FINGERUP, 2, {640, 200}));
  // The finger is already up: lifting it does not hide the layer, only another kind of input does.
  EXPECT_TRUE(shown());
  s.Key(SDL_SCANCODE_F12);
  EXPECT_FALSE(shown()) << "a key";
  SDL_Event pad{};
  pad.type = SDL_CONTROLLERBUTTONDOWN;
  pad.cbutton.button = SDL_CONTROLLER_BUTTON_A;
  // The key has just hidden the layer, so a new tap brings it back first; otherwise the pad's
  // button would have nothing to hide.
  s.Send(FingerEvent(SDL_FINGERDOWN, 3, {640, 200}));
  s.Send(FingerEvent(SDL_FINGERUP, 3, {640, 200}));
  s.Send(pad);
  EXPECT_FALSE(shown()) << "a pad's button";
}

}  // namespace
