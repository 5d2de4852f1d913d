// An overlay takes the input it receives: a click on the ad's SKIP, or on a panel over the
// level, never reaches the level under it (no shot, no turn, no walk).
#include <gtest/gtest.h>

#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "render/window_session.h"
#include "window/render_ad_overlay.h"
#include "window/render_input.h"
#include "window/render_layout.h"

namespace {

using window::AdOverlay;
using window::UiView;
using testsupport::TempDir;
using testsupport::WindowSession;

SDL_Event Finger(Uint32 type, SDL_FingerID id, glm::ivec2 px) {
  SDL_Event ev{};
  ev.type = type;
  ev.tfinger.touchId = 1;
  ev.tfinger.fingerId = id;
  ev.tfinger.x = static_cast<float>(px.x) / 1280.f;
  ev.tfinger.y = static_cast<float>(px.y) / 720.f;
  return ev;
}

SDL_Event MouseButton(Uint32 type) {
  SDL_Event ev{};
  ev.type = type;
  ev.button.button = SDL_BUTTON_LEFT;
  return ev;
}

glm::ivec2 SkipPixel(const WindowSession& s) {
  const glm::vec2 p = s.view.ToPixels(AdOverlay::SkipBox().center);
  return {static_cast<int>(p.x), static_cast<int>(p.y)};
}

// The level as the player comes to it: the loading screen's ad runs out by itself, and the
// player's tap meant for SKIP (where the level's Fire button lies) comes a moment late, once
// the level has begun under it. It is the overlay's, by mouse or finger: no trigger, no Fire
// button, and the pointer is not taken for look by it. Soon after, the level takes the
// pointer, and the next click fires.
TEST(OverlayInput, ATapMeantForSkipAsTheAdEndsFiresNothingInTheLevel) {
  for (bool byFinger : {false, true}) {
    SCOPED_TRACE(byFinger ? "finger" : "mouse");
    TempDir dir;
    WindowSession s(dir.Path() + "/data");
    s.Frames(2);
    s.Click("CheckInPanel/PanelReturnClick");
    s.Click("CoverPanel/PanelPlayClick");
    s.Click("MainPanel/PanelPlayClick");
    s.Click("LevelPanel/PanelPlayClick");
    for (int i = 0; i < 1200 && !s.adOverlay->Showing(); ++i) s.Frame();
    ASSERT_TRUE(s.adOverlay->Showing());
    while (s.adOverlay->Showing()) s.Frame();  // its countdown ends it
    for (int i = 0; i < 60 && s.E().ActiveScene()->Name() != "Map"; ++i) s.Frame();
    ASSERT_EQ(s.E().ActiveScene()->Name(), "Map");
    s.Frame();
    const kit::Weapon& gun = *kit::FindWeaponSet(s.E())->Current();
    const int ammo = gun.ammo;

    if (byFinger) {
      s.Send(Finger(SDL_FINGERDOWN, 1, SkipPixel(s)));
      s.Send(Finger(SDL_FINGERUP, 1, SkipPixel(s)));
    } else {
      s.ClickAt(SkipPixel(s));
    }
    bool triggered = false;
    for (int i = 0; i < 3; ++i) {
      s.Frame();
      const engine::Input& in = s.E().GetInput();
      triggered |= in.MouseDown(engine::MouseButton::Left) || in.MouseHeld(engine::MouseButton::Left);
      EXPECT_FALSE(s.input.LookTaken());
    }
    EXPECT_FALSE(triggered);
    s.Frames(60);
    EXPECT_EQ(gun.ammo, ammo);

    ASSERT_TRUE(s.input.LookTaken());
    s.Send(MouseButton(SDL_MOUSEBUTTONDOWN));
    s.Frame();
    s.Send(MouseButton(SDL_MOUSEBUTTONUP));
    s.Frames(30);
    EXPECT_EQ(gun.ammo, ammo - 1);
  }
}

// A finger walking on the move pad when an ad comes up lets go, so nothing walks on under the
// ad or after it; a finger on SKIP skips.
TEST(OverlayInput, AFingerOnThePadLetsGoWhenAnAdComesUp) {
  TempDir dir;
  WindowSession s(dir.Path() + "/data", "", 11, "Map");
  s.Frames(2);
  const kit::PlayerController& player = *kit::FindPlayer(s.E());
  const glm::ivec2 pad = s.PixelOf("MovePad");
  s.Send(Finger(SDL_FINGERDOWN, 1, pad));
  s.Frame();
  s.Send(Finger(SDL_FINGERMOTION, 1, pad + glm::ivec2(0, -60)));
  s.Frame();
  ASSERT_GT(player.padMove.y, 0.f);  // walking forward

  // An ad over play that leaves the touch layer up (the pause's hides it).
  s.rt->Ads().Show("video", [](engine::ShowResult) {});
  s.Frame();
  ASSERT_TRUE(s.adOverlay->Showing());
  EXPECT_EQ(player.padMove, glm::vec2(0.f));
  s.Send(Finger(SDL_FINGERMOTION, 1, pad + glm::ivec2(0, -100)));
  s.Frame();
  EXPECT_EQ(player.padMove, glm::vec2(0.f));

  s.Send(Finger(SDL_FINGERDOWN, 2, SkipPixel(s)));
  s.Send(Finger(SDL_FINGERUP, 2, SkipPixel(s)));
  s.Frame();
  EXPECT_FALSE(s.adOverlay->Showing());
  s.Send(Finger(SDL_FINGERMOTION, 1, pad + glm::ivec2(0, -100)));
  s.Send(Finger(SDL_FINGERUP, 1, pad));
  s.Frames(30);
  EXPECT_EQ(player.padMove, glm::vec2(0.f));
}

// Play under a panel that holds the pointer: a level's HUD button and its look area, with a
// pause panel in the middle; and a menu's full panel under a bar that also holds the pointer.
class PanelOverPlay : public ::testing::Test {
 protected:
  struct Counter : engine::Component, engine::PointerHandler {
    int downs = 0;
    void OnPointerDown(const engine::PointerEvent&) override { ++downs; }
    bool StandsForView() const override { return true; }
  };

  void SetUp() override {
    e.RegisterScene("Map", [this](engine::Scene& s) {
      auto& touch = s.CreateRoot("TouchCanvas");
      touch.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      touch.AddComponent<engine::Panel>().holdsPointer = false;
      auto& look = touch.CreateChild("LookArea");
      look.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      area = &look.AddComponent<Counter>();
      Button(touch, "Fire", {500, -250}, &fires);
      auto& root = s.CreateRoot("Root");
      root.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      Button(root, "Pause", {-500, 300}, &pauses);
      pause = &root.CreateChild("PausePanel");
      pause->AddComponent<engine::UIRect>().sizeDelta = {500, 400};
      pause->GetComponent<engine::UIRect>()->color = {0, 0, 0, 0.9f};
      pause->AddComponent<engine::Panel>();
      Button(*pause, "Resume", {0, 0}, &resumes);
      pause->SetActive(false);
    });
    e.RegisterScene("Menu", [this](engine::Scene& s) {
      auto& hub = s.CreateRoot("MainPanel");
      hub.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      hub.AddComponent<engine::Panel>();
      Button(hub, "Play", {0, 0}, &plays);
      auto& bar = s.CreateRoot("TopPanel");
      bar.local.position = {0, 320, 0};
      bar.AddComponent<engine::UIRect>().sizeDelta = {1280, 80};
      bar.AddComponent<engine::Panel>();
      Button(bar, "FreeCoin", {500, 0}, &coins);
    });
  }
  void Button(engine::SceneObject& parent, const std::string& name, glm::vec2 at, int* count) {
    auto& b = parent.CreateChild(name);
    b.local.position = {at.x, at.y, 0};
    b.AddComponent<engine::UIRect>().sizeDelta = {120, 60};
    b.AddComponent<engine::Button>().onClick.Add([count] { ++*count; });
  }
  void ClickAt(glm::vec2 ui) {
    const glm::vec2 px = view.ToPixels(ui);
    for (Uint32 t : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event ev = MouseButton(t);
      ev.button.x = static_cast<int>(px.x);
      ev.button.y = static_cast<int>(px.y);
      input.Handle(e, ev, view, {1, 1});
    }
    e.Tick(1.f / 60);
  }

  engine::Engine e{engine::Platform{}};
  window::WindowInput input{"Map"};
  const UiView view = UiView::Fit(1280, 720);
  engine::SceneObject* pause = nullptr;
  Counter* area = nullptr;
  int fires = 0, pauses = 0, resumes = 0, plays = 0, coins = 0;
};

TEST_F(PanelOverPlay, APressBesideAPauseScreenReachesNoPartOfTheLevel) {
  e.StartScene("Map");
  ClickAt({500, -250});
  ClickAt({-500, 300});
  ClickAt({-400, 0});
  ASSERT_EQ(fires, 1);  // in play, everything answers
  ASSERT_EQ(pauses, 1);
  ASSERT_EQ(area->downs, 1);

  pause->SetActive(true);
  ASSERT_FALSE(input.WantLook(e));
  ClickAt({500, -250});  // the HUD's Fire, beside the pause screen
  ClickAt({-500, 300});  // the HUD's own pause button
  ClickAt({-400, 0});    // the view (the touch look area)
  ClickAt({200, 100});   // the pause screen's frame
  EXPECT_EQ(fires, 1);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(area->downs, 1);
  EXPECT_EQ(window::HitTest(e, {-400, 0}), nullptr);
  ClickAt({0, 0});
  EXPECT_EQ(resumes, 1);
}

TEST_F(PanelOverPlay, PanelsThatHoldThePointerStayWithinReachUnderEachOther) {
  e.StartScene("Menu");
  ClickAt({0, 0});
  ClickAt({500, 320});
  EXPECT_EQ(plays, 1);
  EXPECT_EQ(coins, 1);
}

}  // namespace
