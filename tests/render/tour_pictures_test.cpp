// The tour drawn off screen with a shot after every screen (scripts/tour-shots, as the
// screenshots script makes them), each checked for what must be on it: the cover's buttons in
// their colours where the scene lays them out, the win screen's figures, the level in 3D, the
// ad, and the two capture tools' pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/menu/menu_panel_manager.h"
#include "window/render_ad_overlay.h"
#include "window/render_layout.h"
#include "render/picture.h"
#include "scenes/scenes.h"
#include "support/driver_run.h"
#include "support/test_platform.h"

namespace {

namespace fs = std::filesystem;
using rendertest::Bytes;
using rendertest::Near;
using rendertest::Picture;
using rendertest::ReadPicture;

// A widget's box in shot pixels, read from the scene as the renderer lays it out.
struct PixelRect {
  glm::vec2 min, max;
  glm::vec2 Centre() const { return (min + max) / 2.f; }
};

PixelRect PixelsOf(const engine::SceneObject& o) {
  const engine::ScreenRect r = engine::RectOnScreen(o);
  const window::UiView view = window::UiView::Fit(1280, 720);
  const glm::vec2 a = view.ToPixels(r.center + glm::vec2(-r.size.x, r.size.y) / 2.f);
  const glm::vec2 b = view.ToPixels(r.center + glm::vec2(r.size.x, -r.size.y) / 2.f);
  return {a, b};
}

struct Fill {
  std::string name;
  PixelRect rect;
  glm::vec4 colour;
};
struct Text {
  std::string name;
  PixelRect rect;
  glm::vec4 colour;
};

// A picture widget: where it lies and what it shows.
struct Shown {
  std::string picture;
  PixelRect rect;
};

// What the scenes lay out: the cover's opaque buttons, the win screen's figures, and the
// pictures of the armoury's cards and of the store's goods.
struct Layout {
  std::vector<Fill> coverButtons;
  std::vector<Text> winFigures;
  std::vector<Text> bannerTexts;  // the level's opening: its number and the count
  std::vector<Shown> armouryPictures, storePictures;
};

void CollectPictures(engine::SceneObject* panel, const std::string& name, std::vector<Shown>& out) {
  if (!panel) return;
  panel->Walk([&](engine::SceneObject& o) {
    if (o.name != name) return;
    if (const auto* img = o.GetComponent<engine::Image>()) out.push_back({img->Shown(), PixelsOf(o)});
  });
}

Layout ReadLayout() {
  Layout out;
  game::MenuPanelManager::ResetProcessState();
  {
    testsupport::TestPlatform p;
    scenes::RegisterScenes(p.Engine());
    p.Engine().StartScene("Menu");
    p.Frames(1);
    engine::SceneObject* cover = p.Engine().ActiveScene()->Find("CoverPanel");
    if (cover)
      for (const auto& child : cover->Children()) {
        const auto* rect = child->GetComponent<engine::UIRect>();
        if (child->ActiveSelf() && rect && rect->color.a == 1.f && child->GetComponent<engine::Button>() &&
            !child->GetComponent<engine::Image>())
          out.coverButtons.push_back({child->name, PixelsOf(*child), rect->color});
      }
    CollectPictures(p.Engine().ActiveScene()->Find("WeaponPanel"), "Weapon", out.armouryPictures);
    CollectPictures(p.Engine().ActiveScene()->Find("StorePanel"), "Icon", out.storePictures);
    p.Engine().StartScene("Map");
    p.Frames(1);
    for (const char* name : {"BannerLevel", "BannerCount"})
      if (engine::SceneObject* o = p.Engine().ActiveScene()->Find(name))
        if (const auto* label = o->GetComponent<engine::TextLabel>(); label && o->ActiveInHierarchy())
          out.bannerTexts.push_back({name, PixelsOf(*o), label->color});
    engine::SceneObject* win = p.Engine().ActiveScene()->Find("MissionWinPanel");
    if (win)
      for (const char* name : {"txtLevel", "txtKilled", "txtHeadShots", "txtGetCoin"})
        if (engine::SceneObject* o = win->FindDescendant(name))
          if (const auto* label = o->GetComponent<engine::TextLabel>())
            out.winFigures.push_back({name, PixelsOf(*o), label->color});
  }
  game::MenuPanelManager::ResetProcessState();
  return out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> PngsIn(const std::string& dir, const std::string& prefix = "") {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".png" && entry.path().filename().string().rfind(prefix, 0) == 0)
      out.push_back(entry.path().string());
  return out;
}

class TourPictures : public ::testing::Test {
 protected:
  // One tour for every case: it is the slow part.
  static void SetUpTestSuite() {
    run_ = new Run;
    Run& r = *run_;
    fs::create_directories(r.shots);
    fs::create_directories(r.data);  // the level photo makes its own "pic" folder
    const std::string tour = r.tmp.Path() + "/tour.txt";
    const std::string cmd = std::string("bash ") + RM_SCRIPTS_DIR + "/tour-shots " + r.shots + " > " + tour;
    r.scriptStatus = std::system(cmd.c_str());
    r.result = testsupport::RunDriver(ReadFile(tour), r.data, {"--render", "offscreen", "--seed", "7"});
    for (const auto* shot : r.result.All("shot")) {
      const std::string path = (*shot)["shot"];
      r.pictures[fs::path(path).stem().string()] = ReadPicture(path);
    }
  }
  static void TearDownTestSuite() {
    delete run_;
    run_ = nullptr;
  }

  void SetUp() override {
    ASSERT_EQ(run_->scriptStatus, 0) << "scripts/tour-shots failed";
    ASSERT_EQ(run_->result.status, 0) << run_->result.stderrText;
  }

  static const Picture& Shot(const std::string& name) {
    static const Picture none;
    auto it = run_->pictures.find(name);
    if (it == run_->pictures.end()) {
      ADD_FAILURE() << "no shot " << name;
      return none;
    }
    return it->second;
  }

  struct Run {
    testsupport::TempDir tmp;
    std::string shots = tmp.Path() + "/shots";
    std::string data = tmp.Path() + "/data";
    int scriptStatus = -1;
    testsupport::DriverResult result;
    std::map<std::string, Picture> pictures;
  };
  static inline Run* run_ = nullptr;
};

TEST_F(TourPictures, EveryScreenIsShotAt1280By720) {
  const std::vector<std::string> screens = {
      "01-cover-checkin", "02-cover", "03-settings", "04-hub",         "05-store",   "06-store-confirm",
      "07-free-cash-ad",  "08-armoury", "09-spin",   "10-spin-reward", "11-level-list", "12-loading",
      "13-count",         "13-level", "14-win",      "15-pause",       "16-lose",       "17-exit",
      "22-achievements"};
  EXPECT_EQ(run_->pictures.size(), screens.size());
  for (const auto& name : screens) {
    const Picture& p = Shot(name);
    EXPECT_EQ(p.w, 1280) << name;
    EXPECT_EQ(p.h, 720) << name;
  }
}

TEST_F(TourPictures, TheCoverShowsItsButtonsInTheirColoursWhereTheSceneLaysThemOut) {
  const Layout layout = ReadLayout();
  ASSERT_GE(layout.coverButtons.size(), 3u);
  const Picture& cover = Shot("02-cover");
  ASSERT_EQ(cover.w, 1280);
  for (const Fill& f : layout.coverButtons) {
    SCOPED_TRACE(f.name);
    const glm::ivec3 want = Bytes(glm::vec3(f.colour));
    // Inside each end, clear of the centred caption and of the rounded corners.
    const float y = f.rect.Centre().y;
    for (float x : {f.rect.min.x + 8, f.rect.max.x - 9}) {
      const glm::ivec3 got = cover.At(static_cast<int>(x), static_cast<int>(y));
      EXPECT_TRUE(Near(got, want, 3)) << "at " << x << "," << y << ": (" << got.r << "," << got.g << "," << got.b
                                      << ") want (" << want.r << "," << want.g << "," << want.b << ")";
    }
    // Just outside, the button's colour stops.
    EXPECT_FALSE(Near(cover.At(static_cast<int>(f.rect.min.x - 4), static_cast<int>(y)), want, 3));
  }
}

// The loading bar is a bar: along its middle nothing is the knob's white.
TEST_F(TourPictures, TheLoadingBarHasNoKnob) {
  game::MenuPanelManager::ResetProcessState();
  PixelRect bar{};
  {
    testsupport::TestPlatform p;
    scenes::RegisterScenes(p.Engine());
    p.Engine().StartScene("Menu");
    p.Frames(1);
    engine::SceneObject* o = p.Engine().ActiveScene()->Find("LoadingSlider");
    ASSERT_NE(o, nullptr);
    bar = PixelsOf(*o);
  }
  game::MenuPanelManager::ResetProcessState();
  const Picture& loading = Shot("12-loading");
  ASSERT_EQ(loading.w, 1280);
  const int y = static_cast<int>(bar.Centre().y);
  for (int x = static_cast<int>(bar.min.x) - 16; x < static_cast<int>(bar.max.x) + 16; ++x)
    EXPECT_FALSE(Near(loading.At(x, y), Bytes(glm::vec3(0.96f, 0.97f, 1.f)), 40)) << "knob-white at " << x << "," << y;
}

// Text in its colour inside its label's box: strokes, not an empty box or a block of colour.
void ExpectInked(const Picture& shot, const Text& t) {
  SCOPED_TRACE(t.name);
  const glm::ivec3 ink = Bytes(glm::vec3(t.colour));
  int inked = 0, all = 0;
  for (int y = static_cast<int>(t.rect.min.y); y < static_cast<int>(t.rect.max.y); ++y)
    for (int x = static_cast<int>(t.rect.min.x); x < static_cast<int>(t.rect.max.x); ++x) {
      ++all;
      inked += Near(shot.At(x, y), ink, 16);
    }
  EXPECT_GE(inked, 15);
  EXPECT_LT(inked, all / 3);
}

TEST_F(TourPictures, TheWinScreenShowsItsFiguresInTheirLabels) {
  const Layout layout = ReadLayout();
  ASSERT_EQ(layout.winFigures.size(), 4u);
  const Picture& win = Shot("14-win");
  ASSERT_EQ(win.w, 1280);
  for (const Text& t : layout.winFigures) ExpectInked(win, t);
}

// The level opens with its number and the count drawn over the view.
TEST_F(TourPictures, TheLevelOpensWithItsNumberAndTheCountOverTheView) {
  const Layout layout = ReadLayout();
  ASSERT_EQ(layout.bannerTexts.size(), 2u);
  const Picture& count = Shot("13-count");
  ASSERT_EQ(count.w, 1280);
  for (const Text& t : layout.bannerTexts) ExpectInked(count, t);
}

TEST_F(TourPictures, TheLevelInPlayShowsTheWorldBehindTheHud) {
  const Picture& level = Shot("13-level");
  ASSERT_EQ(level.w, 1280);
  const glm::ivec3 backdrop = Bytes({0.055f, 0.06f, 0.075f});  // the frame's clear colour
  const glm::ivec3 sky = Bytes({0.33f, 0.42f, 0.52f});
  int cleared = 0, skyAbove = 0, groundBelow = 0, samples = 0;
  for (int y = 0; y < 360; y += 6)
    for (int x = 0; x < 1280; x += 6) {
      ++samples;
      cleared += Near(level.At(x, y), backdrop) + Near(level.At(x, y + 360), backdrop);
      skyAbove += Near(level.At(x, y), sky);
      const glm::ivec3 g = level.At(x, y + 360);
      groundBelow += !Near(g, sky) && g.g > g.b;
    }
  EXPECT_LT(cleared, samples / 20);
  EXPECT_GT(skyAbove, samples / 4);
  EXPECT_GT(groundBelow, samples / 4);
}

// Distinct colours (at 5 bits a channel) inside a rectangle of the picture.
std::map<int, int> ColoursIn(const Picture& p, const PixelRect& r) {
  std::map<int, int> counts;
  for (int y = static_cast<int>(r.min.y) + 1; y < static_cast<int>(r.max.y) - 1; ++y)
    for (int x = static_cast<int>(r.min.x) + 1; x < static_cast<int>(r.max.x) - 1; ++x) {
      const glm::ivec3 c = p.At(x, y) >> 3;
      ++counts[(c.r << 10) | (c.g << 5) | c.b];
    }
  return counts;
}

// A picture drawn from its model shows many shades (the plainest, the SMG, some 37 at 5 bits a
// channel), where a filled square with its name printed on it has its fill and the text's few.
TEST_F(TourPictures, ArmouryCardsAndStoreGoodsShowTheirModels) {
  const Layout layout = ReadLayout();
  ASSERT_EQ(layout.armouryPictures.size(), 6u);
  ASSERT_EQ(layout.storePictures.size(), 4u);
  auto check = [](const Picture& shot, const std::vector<Shown>& shown) {
    for (const Shown& s : shown) {
      SCOPED_TRACE(s.picture);
      const auto colours = ColoursIn(shot, s.rect);
      EXPECT_GE(colours.size(), 30u);
    }
  };
  check(Shot("08-armoury"), layout.armouryPictures);
  check(Shot("05-store"), layout.storePictures);

  // The assault rifle's card: its tan furniture and its black metal, both lit.
  const Picture& armoury = Shot("08-armoury");
  const auto rifle = std::find_if(layout.armouryPictures.begin(), layout.armouryPictures.end(),
                                  [](const Shown& s) { return s.picture == "weapon_assault_rifle2"; });
  ASSERT_NE(rifle, layout.armouryPictures.end());
  int tan = 0, black = 0;
  for (int y = static_cast<int>(rifle->rect.min.y); y < static_cast<int>(rifle->rect.max.y); ++y)
    for (int x = static_cast<int>(rifle->rect.min.x); x < static_cast<int>(rifle->rect.max.x); ++x) {
      const glm::ivec3 c = armoury.At(x, y);
      tan += c.r > 90 && c.r > c.g + 10 && c.g > c.b + 15;
      black += c.r < 30 && c.g < 30 && c.b < 30;
    }
  EXPECT_GT(tan, 80);
  EXPECT_GT(black, 80);
}

TEST_F(TourPictures, TheFreeCashVideoCoversTheHub) {
  const Picture& ad = Shot("07-free-cash-ad");
  ASSERT_EQ(ad.w, 1280);
  EXPECT_TRUE(Near(ad.At(640, 360), Bytes(glm::vec3(window::AdOverlay::kBackdrop))));
  EXPECT_FALSE(Near(Shot("04-hub").At(640, 360), Bytes(glm::vec3(window::AdOverlay::kBackdrop))));
}

TEST_F(TourPictures, TheCapturesHaveTheirSizesAndTheCutOutItsBlue) {
  const auto photos = PngsIn(run_->data + "/pic");
  ASSERT_EQ(photos.size(), 1u);
  const Picture photo = ReadPicture(photos[0]);
  EXPECT_EQ(photo.w, 800);
  EXPECT_EQ(photo.h, 480);

  EXPECT_TRUE(PngsIn(run_->tmp.Path()).empty()) << "nothing beside the data folder";
  const auto cutOuts = PngsIn(run_->data);
  ASSERT_EQ(cutOuts.size(), 1u);
  const Picture cut = ReadPicture(cutOuts[0]);
  ASSERT_EQ(cut.w, 512);
  ASSERT_EQ(cut.h, 512);
  EXPECT_EQ(cut.Rgba(0, 0), glm::ivec4(0, 0, 255, 0));
  EXPECT_EQ(cut.Rgba(511, 511), glm::ivec4(0, 0, 255, 0));
}

}  // namespace
