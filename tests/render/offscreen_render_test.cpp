// Drawing off screen: driver shots of the sandbox, and turned children on a letterboxed screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <png.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/ui.h"
#include "window/render_window.h"
#include "render/picture.h"
#include "scenes/widgets.h"
#include "support/driver_run.h"

namespace {

namespace fs = std::filesystem;
using testsupport::RunDriver;
using testsupport::TempDir;

using rendertest::Picture;

Picture ReadPng(const std::string& path) { return rendertest::ReadPicture(path); }

glm::ivec3 Bytes(float r, float g, float b) {
  return {static_cast<int>(r * 255 + 0.5f), static_cast<int>(g * 255 + 0.5f), static_cast<int>(b * 255 + 0.5f)};
}

::testing::AssertionResult Near(glm::ivec3 got, glm::ivec3 want) {
  const glm::ivec3 d = glm::abs(got - want);
  if (d.x <= 2 && d.y <= 2 && d.z <= 2) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << got.x << "," << got.y << "," << got.z << ") want (" << want.x
                                       << "," << want.y << "," << want.z << ")";
}

const std::vector<std::string> kRendered = {"--render", "offscreen", "--scene", "Sandbox"};

TEST(OffscreenRender, SandboxShotsShowThePanelAndOnlyTheClickedCounterChanges) {
  TempDir dir;
  auto r = RunDriver("shot " + dir.Path() + "/before.png\nclick OnCountClick\nshot " + dir.Path() +
                         "/after.png\nget txtCount\n",
                     dir.Path(), kRendered);
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto* shot = r.Find("shot");
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ((*shot)["width"], 1280);
  EXPECT_EQ((*shot)["height"], 720);
  ASSERT_EQ(r.Find("text") ? (*r.Find("text"))["text"] : nullptr, "1");

  const Picture before = ReadPng(dir.Path() + "/before.png");
  const Picture after = ReadPng(dir.Path() + "/after.png");
  ASSERT_EQ(before.w, 1280);
  ASSERT_EQ(before.h, 720);
  ASSERT_EQ(after.w, 1280);
  ASSERT_EQ(after.h, 720);

  // The 800x500 panel is centred; its centre line, clear of widgets, shows its own fill.
  const glm::ivec3 fill = Bytes(0.15f, 0.2f, 0.3f);
  EXPECT_TRUE(Near(before.At(640, 300), fill));
  EXPECT_TRUE(Near(before.At(590, 360), fill));
  EXPECT_TRUE(Near(after.At(640, 300), fill));
  EXPECT_FALSE(Near(before.At(40, 60), fill));  // outside the panel

  // The click changed the counter's text and nothing else on screen.
  int changed = 0, strays = 0;
  for (int y = 0; y < 720; ++y)
    for (int x = 0; x < 1280; ++x) {
      if (before.At(x, y) == after.At(x, y)) continue;
      ++changed;
      // txtCount: 300x60 at UI (0, 150), i.e. pixels 490..790 by 180..240.
      if (x < 490 || x >= 790 || y < 180 || y >= 240) ++strays;
    }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(strays, 0);
}

// The level is drawn from its main camera: sky above the horizon, ground below it.
TEST(OffscreenRender, LevelShotsShowTheWorldBehindTheHud) {
  TempDir dir;
  auto r = RunDriver("frames 30\nshot " + dir.Path() + "/level.png\n", dir.Path(),
                     {"--render", "offscreen", "--scene", "Map", "--seed", "3"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const Picture p = ReadPng(dir.Path() + "/level.png");
  ASSERT_EQ(p.w, 1280);
  ASSERT_EQ(p.h, 720);
  const glm::ivec3 sky = Bytes(0.33f, 0.42f, 0.52f);
  int skyAbove = 0, groundBelow = 0, samples = 0;
  for (int y = 0; y < 360; y += 8)
    for (int x = 0; x < 1280; x += 8) {
      ++samples;
      skyAbove += Near(p.At(x, y), sky);
      const glm::ivec3 g = p.At(x, y + 360);
      groundBelow += !Near(g, sky) && g.g > g.b;
    }
  EXPECT_GT(skyAbove, samples / 4);
  EXPECT_GT(groundBelow, samples / 4);
}

// The HUD's marks reach the screen: the crosshair while playing, the red edge when hurt.
TEST(OffscreenRender, CrosshairAndTheHurtEdgeAreDrawn) {
  TempDir dir;
  auto r = RunDriver("ads interstitial unready\nframes 30\nshot " + dir.Path() + "/play.png\nkit lose\nframes 1\nshot " +
                         dir.Path() + "/hurt.png\n",
                     dir.Path(), {"--render", "offscreen", "--scene", "Map", "--seed", "3"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const Picture play = ReadPng(dir.Path() + "/play.png");
  const Picture hurt = ReadPng(dir.Path() + "/hurt.png");
  ASSERT_EQ(play.w, 1280);
  ASSERT_EQ(hurt.w, 1280);
  // The crosshair's upper tick, 3x12 at 14 above the centre; gone once the player is dead.
  const glm::ivec3 tick = play.At(640, 346);
  EXPECT_GT(std::min({tick.r, tick.g, tick.b}), 200) << tick.r << "," << tick.g << "," << tick.b;
  EXPECT_NE(hurt.At(640, 346), tick);
  // The screen's left edge turns red, over whatever the view shows there (a dark wall too).
  auto redness = [](glm::ivec3 c) { return c.r - std::max(c.g, c.b); };
  EXPECT_LT(redness(play.At(10, 360)), 30);
  EXPECT_GT(redness(hurt.At(10, 360)) - redness(play.At(10, 360)), 30);
}

// The vitals' ammunition reads on one line with a big magazine and reserve in hand (the
// minigun's "200 / 800"), not broken over two and spilling out of its row.
TEST(OffscreenRender, TheAmmunitionCountStaysOnItsRow) {
  TempDir dir;
  auto r = RunDriver("ads interstitial unready\nframes 1\nkit weapon 5\nframes 60\nget AmmoText\nshot " + dir.Path() + "/ammo.png\n",
                     dir.Path(), {"--render", "offscreen", "--scene", "Map", "--seed", "3"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const nlohmann::json* count = r.Find("text");
  ASSERT_NE(count, nullptr);
  ASSERT_EQ((*count)["text"], "200 / 800");
  const Picture p = ReadPng(dir.Path() + "/ammo.png");
  ASSERT_EQ(p.w, 1280);
  // Gold ink between the "Ammo" caption and the "Grenades" one (x 350..525), from the health
  // bar's row down to the screen's foot: one 24-pixel line, centred on the row at y 688.
  auto gold = [](glm::ivec3 c) { return c.r > 180 && c.g > 140 && c.b < 110; };
  int top = p.h, bottom = -1;
  for (int y = 655; y < 720; ++y)
    for (int x = 350; x < 525; ++x)
      if (gold(p.At(x, y))) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
  ASSERT_GE(bottom, top) << "no count drawn";
  EXPECT_LE(bottom - top, 26) << "ink from row " << top << " to " << bottom;
  EXPECT_GE(top, 670);
}

TEST(OffscreenRender, ShotFailuresAreDriverErrors) {
  struct Case {
    const char* name;
    bool rendered;
    std::string file;
    const char* error;
  };
  TempDir dir;
  const Case cases[] = {
      {"headless, no renderer", false, dir.Path() + "/x.png", "shot needs --render offscreen"},
      {"missing folder", true, dir.Path() + "/none/x.png", "No such file or directory"},
      {"not a PNG name", true, dir.Path() + "/x.jpg", "FILE.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = RunDriver("shot " + c.file + "\nscene\n", dir.Path(),
                       c.rendered ? kRendered : std::vector<std::string>{"--scene", "Sandbox"});
    EXPECT_EQ(r.status, 2) << r.stderrText;
    ASSERT_NE(r.Find("error"), nullptr);
    EXPECT_NE((*r.Find("error"))["error"].get<std::string>().find(c.error), std::string::npos)
        << (*r.Find("error"))["error"];
    EXPECT_EQ((*r.Find("error"))["line"], 1);
    EXPECT_FALSE(fs::exists(c.file));
  }
  EXPECT_FALSE(fs::exists(dir.Path() + "/none"));
}

// Draws one scene on an off-screen screen of a given size, in this process.
class ScreenDraw : public ::testing::Test {
 protected:
  // focus: the name of an object to draw with a pad's focus.
  Picture Draw(const engine::SceneBuilder& build, int w, int h, window::GameScreen::WorldSource world = {},
               const std::string& focus = "") {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    e.RegisterScene("shot", build);
    e.StartScene("shot");
    window::GameScreen screen;
    window::ScreenOptions o;
    o.offscreen = true;
    o.width = w;
    o.height = h;
    std::string err;
    if (!screen.Open(o, &err)) {
      ADD_FAILURE() << err;
      return {};
    }
    screen.SetWorldSource(std::move(world));
    window::PointerLook look;
    if (!focus.empty()) look.focused = e.ActiveScene()->Find(focus);
    screen.Draw(e, look);
    window::Frame f;
    if (!screen.ReadFrame(f, &err)) ADD_FAILURE() << err;
    return {f.width, f.height, f.rgba};
  }


  static engine::SceneObject& Canvas(engine::Scene& s) {
    auto& c = s.CreateRoot("Canvas");
    c.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
    return c;
  }

  engine::Engine e{engine::Platform{}};
};

const glm::vec4 kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1), kGrey(0.2f, 0.2f, 0.2f, 1);

bool Reddish(glm::ivec3 c) { return c.r > 100 && c.r > 2 * c.g && c.r > 2 * c.b; }
bool Greenish(glm::ivec3 c) { return c.g > 100 && c.g > 2 * c.r && c.g > 2 * c.b; }

window::WorldBox Cube(glm::vec3 at, float size, glm::vec4 colour) {
  window::WorldBox b;
  b.transform = glm::scale(glm::translate(glm::mat4(1.f), at), glm::vec3(size));
  b.colour = colour;
  return b;
}

// The world view's conventions: the camera looks along its +z with +x to the right, nothing
// behind it shows, what is held in hand covers even a wall right in front, and the widgets
// lie over it all.
TEST_F(ScreenDraw, TheWorldIsSeenFromTheCameraUnderTheWidgets) {
  const glm::vec4 green(0, 1, 0, 1);
  const Picture p = Draw(
      [](engine::Scene& s) { scenes::Rect(Canvas(s), "Label", {-560, 300}, {100, 60}, kBlue); },
      1280, 720, [&](engine::Engine&, window::WorldFrame& f) {
        f.fogDensity = 0;
        f.boxes.push_back(Cube({0, 0, 5}, 1, kRed));        // straight ahead
        f.boxes.push_back(Cube({2, 0, 5}, 1, kRed));        // ahead and to the right
        f.boxes.push_back(Cube({0, 0, -5}, 40, green));     // behind: must not show
        f.boxes.push_back(Cube({0, 0.09f, 0.3f}, 0.1f, kRed));  // a wall right in front, above the centre
        f.held.push_back(Cube({0, 0.15f, 0.5f}, 0.1f, green));  // behind that wall, if it were in the world
        return true;
      });
  ASSERT_EQ(p.w, 1280);
  EXPECT_TRUE(Reddish(p.At(640, 360)));
  // x = 2 at depth 5 with a 60-degree view: 0.4 / (tan 30 * 16/9) of the half width.
  EXPECT_TRUE(Reddish(p.At(890, 360)));
  EXPECT_FALSE(Reddish(p.At(390, 360)));
  EXPECT_FALSE(Greenish(p.At(200, 100)));  // the sky, not the box behind
  EXPECT_TRUE(Greenish(p.At(640, 173)));   // the held box, over the closer wall
  EXPECT_TRUE(Near(p.At(80, 60), Bytes(0, 0, 1)));
}


// A 960x720 screen shows the layout at 0.75 with bars above and below; under a dial turned a
// quarter, a marker lands above the dial's centre, not to its right, and a needle stands upright.
TEST_F(ScreenDraw, TurnedChildrenLandTurnedOnALetterboxedScreen) {
  const Picture p = Draw(
      [](engine::Scene& s) {
        auto& dial = scenes::Rect(Canvas(s), "Dial", {300, 0}, {200, 200}, kGrey);
        dial.local.euler.z = 90;
        scenes::Rect(dial, "Needle", {0, 0}, {120, 12}, kBlue);
        scenes::Rect(dial, "Marker", {80, 0}, {20, 20}, kRed);
      },
      960, 720);
  ASSERT_EQ(p.w, 960);
  ASSERT_EQ(p.h, 720);
  // UI (300, 80) -> pixels (480 + 300 * 0.75, 360 - 80 * 0.75).
  EXPECT_TRUE(Near(p.At(705, 300), Bytes(1, 0, 0)));
  EXPECT_FALSE(Near(p.At(765, 360), Bytes(1, 0, 0)));  // where it would be unturned
  EXPECT_TRUE(Near(p.At(705, 394), Bytes(0, 0, 1)));   // UI (300, -45): the needle's lower half
  EXPECT_FALSE(Near(p.At(739, 360), Bytes(0, 0, 1)));  // UI (345, 0): where it would lie flat
  EXPECT_TRUE(Near(p.At(480, 40), {0, 0, 0}));         // the bar above the 540-high area
  EXPECT_FALSE(Near(p.At(480, 120), {0, 0, 0}));       // the area's backdrop
}

// A round clipping parent (a mini-map) shows its children inside the circle only, also when
// nested in a clipping rectangle.
TEST_F(ScreenDraw, RoundParentsClipChildrenToTheCircle) {
  const Picture p = Draw(
      [](engine::Scene& s) {
        auto& strip = scenes::Rect(Canvas(s), "Strip", {0, 0}, {400, 400}, glm::vec4(0.f));
        strip.GetComponent<engine::UIRect>()->clip = true;
        auto& map = scenes::Rect(strip, "Map", {0, 0}, {200, 200}, kGrey);
        map.GetComponent<engine::UIRect>()->round = true;
        map.GetComponent<engine::UIRect>()->clip = true;
        auto& ground = scenes::Rect(map, "Ground", {0, 0}, {600, 600}, kRed);
        ground.local.euler.z = 30;
        scenes::Rect(s.CreateRoot("After"), "Later", {300, 0}, {40, 40}, kBlue);  // drawn after the masks
      },
      1280, 720);
  EXPECT_TRUE(Near(p.At(640, 360), Bytes(1, 0, 0)));   // the centre
  EXPECT_TRUE(Near(p.At(640, 270), Bytes(1, 0, 0)));   // inside, near the top of the circle
  EXPECT_FALSE(Near(p.At(550, 270), Bytes(1, 0, 0)));  // the circle's bounding-box corner
  EXPECT_FALSE(Near(p.At(640, 250), Bytes(1, 0, 0)));  // just above the circle
  EXPECT_TRUE(Near(p.At(940, 360), Bytes(0, 0, 1)));   // masks end with their object
}

TEST_F(ScreenDraw, APadsFocusIsARingRoundItsWidget) {
  const Picture p = Draw(
      [](engine::Scene& s) {
        for (const char* name : {"Focused", "Other"}) {
          auto& b = scenes::Rect(Canvas(s), name, {name[0] == 'F' ? -300.f : 300.f, 0}, {200, 100}, kGrey);
          b.AddComponent<engine::Button>();
        }
      },
      1280, 720, {}, "Focused");
  auto gold = [](glm::ivec3 c) { return c.r > 200 && c.g > 150 && c.b < 120; };
  EXPECT_TRUE(gold(p.At(340 + 100 + 6, 360)));   // just outside the focused button
  EXPECT_FALSE(gold(p.At(940 + 100 + 6, 360)));  // and the other one
  EXPECT_TRUE(Near(p.At(340, 360), p.At(940, 360))) << "the widget itself looks the same";
}

}  // namespace

// A word wider than its label's box is drawn smaller, whole inside the box, not cut or spilled
// over its neighbours ("ASSAULTRIFLE2" on a spin segment); words that fit keep their size.
TEST_F(ScreenDraw, AWordTooWideForItsLabelShrinksToFitInside) {
  const Picture p = Draw(
      [](engine::Scene& s) {
        auto& c = Canvas(s);
        scenes::Label(c, "Long", {0, 100}, {80, 30}, "ASSAULTRIFLE2", 20.f);
        scenes::Label(c, "Short", {0, -100}, {80, 30}, "SMG9", 20.f);
      },
      1280, 720);
  ASSERT_EQ(p.w, 1280);
  // Ink: columns holding light pixels, in the rows of each label.
  auto inkColumns = [&](int y0, int y1) {
    int first = p.w, last = -1;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < p.w; ++x)
        if (p.At(x, y).r > 140) {
          first = std::min(first, x);
          last = std::max(last, x);
        }
    return std::pair{first, last};
  };
  // UI (0, 100) is pixel row 260; the box spans x 600..680.
  const auto [longFrom, longTo] = inkColumns(240, 280);
  ASSERT_GE(longTo, longFrom);
  EXPECT_GE(longFrom, 598);
  EXPECT_LE(longTo, 682);
  EXPECT_GT(longTo - longFrom, 60);  // still a readable word across the box
  const auto [shortFrom, shortTo] = inkColumns(440, 480);
  ASSERT_GE(shortTo, shortFrom);
  EXPECT_GT(shortTo - shortFrom, 40);  // 20-pixel letters, as asked
}
