// The simulated ad on screen: it covers the whole frame with its countdown while it shows, its
// SKIP button ends it as skipped, and nothing under it takes the pointer or the keys.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "platform/ad_simulator.h"
#include "window/render_ad_overlay.h"
#include "window/render_input.h"
#include "render/picture.h"
#include "support/driver_run.h"

namespace {

using window::AdOverlay;
using window::UiView;
using rendertest::Bytes;
using rendertest::Near;
using rendertest::ReadPicture;
using testsupport::RunDriver;
using testsupport::TempDir;

TEST(AdOverlayShots, AShownAdCoversTheWholeScreenUntilItsCountdownEnds) {
  TempDir dir;
  const std::string during = dir.Path() + "/during.png", after = dir.Path() + "/after.png";
  auto r = RunDriver("frames 1\nclick CheckInPanel/PanelReturnClick\nclick CoverPanel/PanelPlayClick\n"
                     "ads duration 2\nget TopPanel/txtCash\nclick TopPanel/OnFreeCoinClick\nframes 1\nads\n"
                     "shot " + during + "\nseconds 2.1\nads\nshot " + after + "\nget TopPanel/txtCash\n",
                     dir.Path(), {"--render", "offscreen", "--seed", "4"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto ads = r.All("ads");
  ASSERT_EQ(ads.size(), 2u);
  EXPECT_EQ((*ads[0])["ads"]["showing"], "rewardedVideo");
  EXPECT_TRUE((*ads[1])["ads"]["showing"].is_null());
  // The countdown ran out: the video counts as watched and pays.
  const auto cash = r.All("text");
  ASSERT_EQ(cash.size(), 2u);
  EXPECT_GT(std::stoi((*cash[1])["text"].get<std::string>()), std::stoi((*cash[0])["text"].get<std::string>()));

  const glm::ivec3 backdrop = Bytes(glm::vec3(AdOverlay::kBackdrop));
  const auto a = ReadPicture(during), b = ReadPicture(after);
  ASSERT_EQ(a.w, 1280);
  ASSERT_EQ(b.w, 1280);
  for (auto [x, y] : {std::pair{640, 360}, {2, 2}, {1277, 717}, {300, 600}})
    EXPECT_TRUE(Near(a.At(x, y), backdrop)) << x << "," << y;
  EXPECT_FALSE(Near(b.At(640, 360), backdrop));
  EXPECT_FALSE(Near(b.At(2, 2), backdrop));
  // The SKIP button is drawn where it takes clicks.
  const glm::vec2 skip = UiView::Fit(1280, 720).ToPixels(AdOverlay::SkipBox().center + glm::vec2(-80, 0));
  EXPECT_FALSE(Near(a.At(static_cast<int>(skip.x), static_cast<int>(skip.y)), backdrop));
}

SDL_Event Mouse(Uint32 type, glm::vec2 at) {
  SDL_Event ev{};
  ev.type = type;
  ev.button.button = SDL_BUTTON_LEFT;
  ev.button.x = static_cast<int>(at.x);
  ev.button.y = static_cast<int>(at.y);
  return ev;
}

// The level with a HUD button at UI (100, 50), 100x50, and the window's input over an ad.
class AdOverlayInput : public ::testing::Test {
 protected:
  void SetUp() override {
    e.RegisterScene("Map", [this](engine::Scene& s) {
      auto& hud = s.CreateRoot("HudPanel");
      hud.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      hud.AddComponent<engine::Panel>().holdsPointer = false;
      auto& b = hud.CreateChild("Fire");
      b.local.position = {100, 50, 0};
      b.AddComponent<engine::UIRect>().sizeDelta = {100, 50};
      b.AddComponent<engine::Button>().onClick.Add([this] { ++clicks; });
    });
    e.StartScene("Map");
    ads.InitializeContent("test", true);
    input.SetAdOverlay(&overlay);
  }
  void Click(glm::vec2 down, glm::vec2 up) {
    input.Handle(e, Mouse(SDL_MOUSEBUTTONDOWN, down), view, {1, 1});
    input.Handle(e, Mouse(SDL_MOUSEBUTTONUP, up), view, {1, 1});
    Frame();
  }
  void Frame() {
    e.Tick(1.f / 60);
    ads.Update(1.0 / 60);
  }
  void ShowAd() {
    ads.Show("video", [this](engine::ShowResult r) { result = r; });
    ASSERT_TRUE(overlay.Showing());
  }

  engine::Engine e{engine::Platform{}};
  platform::AdSimulator ads;
  AdOverlay overlay{ads};
  window::WindowInput input{"Map"};
  const UiView view = UiView::Fit(1280, 720);
  const glm::vec2 skip = view.ToPixels(AdOverlay::SkipBox().center);
  const glm::vec2 fire = view.ToPixels({100, 50});
  std::optional<engine::ShowResult> result;
  int clicks = 0;
};

TEST_F(AdOverlayInput, ClickingSkipEndsTheAdAsSkipped) {
  ads.SetDuration(30);
  ShowAd();
  Click(skip, skip);
  Frame();
  EXPECT_FALSE(overlay.Showing());
  ASSERT_TRUE(result.has_value());
  EXPECT_EQ(*result, engine::ShowResult::Skipped);
}

TEST_F(AdOverlayInput, NothingUnderTheAdReactsAndOnlyAWholeClickOnSkipSkips) {
  ads.SetDuration(30);
  ShowAd();
  EXPECT_FALSE(input.WantLook(e));  // the player needs the pointer for SKIP, even in the level

  Click(fire, fire);  // the HUD button is under the ad
  EXPECT_EQ(clicks, 0);
  Click(skip, fire);  // pressed on SKIP, let go elsewhere: no skip
  Click(fire, skip);
  EXPECT_TRUE(overlay.Showing());
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  input.Handle(e, key, view, {1, 1});
  Frame();
  EXPECT_FALSE(e.GetInput().KeyDown(engine::Key::Escape));
  EXPECT_FALSE(result.has_value());

  // Once the ad is over, the game has the pointer and the keys again.
  ads.SetDuration(0);
  ads.Skip();
  Frame();
  EXPECT_FALSE(overlay.Showing());
  EXPECT_TRUE(input.WantLook(e));
  Click(fire, fire);
  EXPECT_EQ(clicks, 1);
}

}  // namespace
