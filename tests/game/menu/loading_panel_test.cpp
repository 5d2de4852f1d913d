// The loading screen: pacing of the bar against the loader, its label, the one interstitial
// and the events it logs.
#include "game/menu/loading_panel.h"

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "menu_fixture.h"

namespace {

using game::LoadingPanel;
using game::MenuPanelManager;

TEST(LoadingPacing, ALoaderHeldAtNinetyTakesTheBarThroughIn201Steps) {
  float s = 0;
  int steps = 0;
  while (s < 1 && steps < 1000) {
    const float next = LoadingPanel::NextSlider(s, 0.9f);
    ASSERT_GT(next, s) << "the bar stalled at " << s << " after " << steps << " steps";
    s = next;
    ++steps;
    if (steps == 180) {
      EXPECT_LT(s, 0.9f);  // just under the loader: the 181st step still comes
    }
  }
  EXPECT_EQ(steps, 201);
  EXPECT_NEAR(s, 1.005f, 1e-5f);
}

TEST(LoadingPacing, BelowNinetyTheBarWaitsForTheLoader) {
  float s = 0;
  for (int i = 0; i < 500; ++i) s = LoadingPanel::NextSlider(s, 0.5f);
  EXPECT_GE(s, 0.5f);
  EXPECT_LT(s, 0.5f + LoadingPanel::kStep);
  EXPECT_EQ(LoadingPanel::NextSlider(0, 0), 0.f);  // nothing loaded, nothing shown
}

TEST(LoadingPacing, LabelIsAWholePercentOfTheClampedBar) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{0.f, "0%"}, {0.25f, "25%"}, {0.904f, "90%"}, {0.994f, "99%"},
                        {1.005f, "100%"}, {1.6f, "100%"}, {-0.2f, "0%"}};
  for (const Case& c : cases) EXPECT_EQ(LoadingPanel::PercentText(c.value), c.text) << c.value;
}

// A menu on its own engine whose loader jumps to its held 0.9 at once, so the frames the
// screen needs are the bar's own.
class LoadingScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MenuPanelManager::ResetProcessState();
    engine::Platform p;
    p.prefs = &tp_.Prefs();
    p.clock = &tp_.Clock();
    p.analytics = &tp_.Analytics();
    p.ads = &tp_.Ads();
    p.opener = &tp_.Opener();
    p.audio = &tp_.Audio();
    p.dataPath = tp_.DataDir();
    engine::EngineOptions eo;
    eo.loadStep = 1.f;
    engine_ = std::make_unique<engine::Engine>(p, eo);
    engine_->RegisterScene("Menu", scenes::BuildMenu);
    engine_->RegisterScene("Map", [](engine::Scene& s) { s.CreateRoot("MapStandIn"); });
    engine_->StartScene("Menu");
    engine_->Tick(1.f / 60);
  }
  void TearDown() override {
    engine_.reset();
    MenuPanelManager::ResetProcessState();
  }
  void Frame() { engine_->Tick(1.f / 60); }
  static int Count(const std::vector<engine::AnalyticsEvent>& events, const std::string& name) {
    int n = 0;
    for (auto& e : events) n += e.name == name;
    return n;
  }

  testsupport::TestPlatform tp_;
  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(LoadingScreenTest, RunsExactly201FramesThenAsksForOneInterstitialAndLetsTheLevelIn) {
  game::DataManager::Instance().SetLastSelectSceneLastSelectLevel(4);
  tp_.Ads().SetDuration(0.25);
  engine_->Analytics().TakeRecent();
  MenuPanelManager::PanelEnum = game::MultyPanelEnum::Level;
  MenuPanelManager::Instance->PanelPlayClick();

  // On show: the panel, then the level it loads, with the index as an integer.
  auto shown = engine_->Analytics().TakeRecent();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].name, "OpenPanel");
  EXPECT_EQ(std::get<std::string>(shown[0].params.at(0).second), "Loading");
  EXPECT_EQ(shown[1].name, "LoadLevel");
  EXPECT_EQ(shown[1].params.at(0).first, "Index");
  ASSERT_TRUE(std::holds_alternative<int32_t>(shown[1].params.at(0).second));
  EXPECT_EQ(std::get<int32_t>(shown[1].params.at(0).second), 4);

  LoadingPanel& loading = *MenuPanelManager::Instance->LoadingPanel;
  Frame();  // the load starts here and reaches its held 0.9 at the end of the frame
  ASSERT_NE(loading.OperaSync(), nullptr);
  EXPECT_FALSE(loading.OperaSync()->allowActivation);
  EXPECT_EQ(loading.CurrSlider, 0.f);

  int frames = 0;
  while (loading.CurrSlider < 1 && frames < 1000) {
    Frame();
    ++frames;
    if (loading.CurrSlider < 1) {
      EXPECT_EQ(Count(engine_->Analytics().TakeRecent(), "TanChuGuangGao"), 0);
    }
  }
  EXPECT_EQ(frames, 201);
  EXPECT_EQ(loading.txtSlider->text, "100%");
  EXPECT_EQ(loading.LoadingSlider->Value(), 1.f);  // the bar spans 0..1
  EXPECT_EQ(Count(engine_->Analytics().TakeRecent(), "TanChuGuangGao"), 1);

  // The ad plays; the menu stays until it is over, and no second ad is asked for.
  const std::shared_ptr<engine::SceneLoad> load = loading.OperaSync();
  int waited = 0;
  while (engine_->ActiveScene()->Name() == "Menu" && waited < 600) {
    Frame();
    ++waited;
    EXPECT_EQ(Count(engine_->Analytics().TakeRecent(), "TanChuGuangGao"), 0);
  }
  EXPECT_GT(waited, 10);
  EXPECT_TRUE(load->allowActivation);
  EXPECT_EQ(engine_->ActiveScene()->Name(), "Map");
}

TEST_F(LoadingScreenTest, WithNoInterstitialReadyTheLevelComesInAtOnce) {
  tp_.Ads().SetReady("video", false);
  MenuPanelManager::PanelEnum = game::MultyPanelEnum::Level;
  MenuPanelManager::Instance->PanelPlayClick();
  LoadingPanel& loading = *MenuPanelManager::Instance->LoadingPanel;
  for (int i = 0; i < 202; ++i) Frame();
  ASSERT_GE(loading.CurrSlider, 1.f);
  EXPECT_TRUE(loading.OperaSync()->allowActivation);
  Frame();
  Frame();
  EXPECT_EQ(engine_->ActiveScene()->Name(), "Map");
}

}  // namespace
