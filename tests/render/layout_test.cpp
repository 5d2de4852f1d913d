// The driver's `layout` on every screen of the tour at five window sizes: no two visible
// widgets overlap unless one holds the other, and every text fits its box.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "render/picture.h"
#include "scenes/widgets.h"
#include "support/driver_run.h"
#include "support/layout_check.h"

namespace {

using testsupport::LayoutProblems;
using testsupport::TempDir;

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}, {2560, 1080}, {800, 480}};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The level's pause buttons the screen shows: the HUD's, and the touch layer's own.
int PauseButtons(const nlohmann::json& answer) {
  int n = 0;
  for (const auto& w : answer["layout"]["widgets"]) {
    const std::string path = w["path"];
    for (const std::string end : {"/OnClickPause", "/OnPauseClick"})
      n += path.size() > end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0;
  }
  return n;
}

bool Shows(const nlohmann::json& answer, const std::string& start) {
  for (const auto& w : answer["layout"]["widgets"])
    if (w["path"].get<std::string>().rfind(start, 0) == 0) return true;
  return false;
}

// The tour with a `layout` at each size where scripts/tour-shots puts a shot; the screens'
// names, in order.
std::string TourWithLayouts(const std::string& dir, std::vector<std::string>& screens) {
  const std::string shots = dir + "/shots", withShots = dir + "/tour-shots.txt";
  const std::string cmd = std::string("bash ") + RM_SCRIPTS_DIR + "/tour-shots " + shots + " > " + withShots;
  if (std::system(cmd.c_str()) != 0) return "";
  std::istringstream in(ReadFile(withShots));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("shot ", 0) != 0) {
      out += line + "\n";
      continue;
    }
    const std::string file = line.substr(line.rfind('/') + 1);
    screens.push_back(file.substr(0, file.size() - 4));
    for (const Size& s : kSizes) out += "layout " + std::to_string(s.w) + " " + std::to_string(s.h) + "\n";
  }
  return out;
}

TEST(Layout, EveryTourScreenAtFiveSizesHasNoOverlapsAndNoTextOutOfItsBox) {
  TempDir dir;
  std::vector<std::string> screens;
  const std::string tour = TourWithLayouts(dir.Path(), screens);
  ASSERT_FALSE(tour.empty()) << "scripts/tour-shots failed";
  ASSERT_EQ(screens.size(), 19u);
  const auto r = testsupport::RunDriver(tour, dir.Path(), {"--render", "offscreen", "--seed", "7"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto layouts = r.All("layout");
  ASSERT_EQ(layouts.size(), screens.size() * std::size(kSizes));
  for (size_t i = 0; i < layouts.size(); ++i) {
    const std::string& screen = screens[i / std::size(kSizes)];
    const auto& answer = *layouts[i];
    const std::string where = screen + " at " + std::to_string(answer["layout"]["width"].get<int>()) + "x" +
                              std::to_string(answer["layout"]["height"].get<int>());
    EXPECT_FALSE(answer["layout"]["widgets"].empty()) << where;
    for (const std::string& problem : LayoutProblems(answer)) ADD_FAILURE() << where << ": " << problem;
    // One pause button while the level plays, none on its result screens.
    const std::map<std::string, int> pauses = {{"13-level", 1}, {"14-win", 0}, {"16-lose", 0}};
    if (auto p = pauses.find(screen); p != pauses.end()) {
      EXPECT_EQ(PauseButtons(answer), p->second) << where;
    }
  }
}

// The level with each weapon in hand, by touch (the layer up, with its tips, which the day's
// first level shows) and then by the keyboard, at the five sizes: nothing overlaps, the weapon
// in hand included, and the radar is at most 200 pixels across at 1280x720.
TEST(Layout, TheLevelWithEveryWeaponByTouchAndByKeyboardAtFiveSizes) {
  TempDir dir;
  const int weapons = 6;
  std::string script = "frames 1\nseconds 1.5\n";
  auto layouts = [&] {
    for (const Size& s : kSizes) script += "layout " + std::to_string(s.w) + " " + std::to_string(s.h) + "\n";
  };
  for (int i = 0; i < weapons; ++i) {
    script += "kit weapon " + std::to_string(i) + "\nseconds 1\nfinger click OnReloadClick\nframes 1\n";
    layouts();
    script += "key F12\n";
    layouts();
  }
  const auto r = testsupport::RunDriver(script, dir.Path(), {"--render", "offscreen", "--scene", "Map", "--seed", "7"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto answers = r.All("layout");
  ASSERT_EQ(answers.size(), static_cast<size_t>(weapons) * 2 * std::size(kSizes));
  for (size_t i = 0; i < answers.size(); ++i) {
    const auto& answer = *answers[i];
    const bool touch = (i / std::size(kSizes)) % 2 == 0;
    const std::string where = "weapon " + std::to_string(i / (2 * std::size(kSizes))) + (touch ? " by touch" : " by keys") +
                              " at " + std::to_string(answer["layout"]["width"].get<int>()) + "x" +
                              std::to_string(answer["layout"]["height"].get<int>());
    for (const std::string& problem : LayoutProblems(answer)) ADD_FAILURE() << where << ": " << problem;
    EXPECT_TRUE(Shows(answer, "WeaponInHand")) << where;
    EXPECT_EQ(Shows(answer, "TouchCanvas/"), touch) << where;
    EXPECT_EQ(Shows(answer, "TouchCanvas/ControllerPanel/TipCount-"), touch) << where;
    EXPECT_EQ(PauseButtons(answer), 1) << where;
    if (answer["layout"]["width"] != 1280) continue;
    for (const auto& w : answer["layout"]["widgets"])
      if (w["path"] == "GamePanelManager/MiniMapPanel") {
        EXPECT_LE(w["rect"][2].get<double>(), 200) << where;
        EXPECT_LE(w["rect"][3].get<double>(), 200) << where;
      }
  }
}

// Every page of the settings, in the menu (from the hub, under the cash bar) and over the
// level's pause screen, and the armoury with its bars, at the five sizes.
TEST(Layout, EverySettingsPageAndTheArmouryFitAtFiveSizes) {
  std::string script = "frames 1\nclick CheckInPanel/PanelReturnClick\nclick CoverPanel/PanelPlayClick\n";
  std::vector<std::string> screens;
  auto layouts = [&](const std::string& screen) {
    screens.push_back(screen);
    for (const Size& s : kSizes) script += "layout " + std::to_string(s.w) + " " + std::to_string(s.h) + "\n";
  };
  auto pages = [&](const std::string& where) {
    for (const char* tab : {"TabGame", "TabVideo", "TabControls"}) {
      script += std::string("click SetPanel/") + tab + "\nframes 1\n";
      layouts(where + " " + tab);
    }
    // A wait for a key, and a refused key's message.
    script += "click SetPanel/Binding-NextWeapon\nframes 1\n";
    layouts(where + " waiting");
    script += "key R\nframes 1\n";
    layouts(where + " refused");
  };
  script += "click MainPanel/OnSetClick\nframes 1\n";
  pages("menu");
  script += "click SetPanel/PanelReturnClick\nclick CoverPanel/PanelPlayClick\nclick MainPanel/OnWeaponClick\nframes 2\n";
  layouts("armoury");
  script += "click WeaponPanel/PanelReturnClick\nclick MainPanel/PanelPlayClick\nclick LevelPanel/PanelPlayClick\n"
            "until-scene Map 1200\nframes 1\nclick OnClickPause\nseconds 1\nclick PausePanel/OnSetClick\n"
            "frames 1\n";
  pages("level");
  TempDir dir;
  const auto r = testsupport::RunDriver(script, dir.Path(), {"--render", "offscreen", "--seed", "7"});
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.Find("error") ? r.Find("error")->dump() : "");
  const auto answers = r.All("layout");
  ASSERT_EQ(answers.size(), screens.size() * std::size(kSizes));
  for (size_t i = 0; i < answers.size(); ++i) {
    const auto& answer = *answers[i];
    const std::string where = screens[i / std::size(kSizes)] + " at " +
                              std::to_string(answer["layout"]["width"].get<int>()) + "x" +
                              std::to_string(answer["layout"]["height"].get<int>());
    EXPECT_FALSE(answer["layout"]["widgets"].empty()) << where;
    for (const std::string& problem : LayoutProblems(answer)) ADD_FAILURE() << where << ": " << problem;
  }
}

// The check-in, the settings and the erase question over the cover: inside each one's backing,
// away from its own widgets, the backing's own colour and nothing of the cover's bright buttons
// behind it.
TEST(Layout, OverlaysHideTheScreenBehindThem) {
  struct Overlay {
    const char* opens;    // driver lines that show it over the cover
    const char* backing;  // the end of the backing's path
    glm::vec4 fill;
  };
  const Overlay overlays[] = {
      {"", "MenuCanvas/CheckInPanel", scenes::kPanelFill},
      {"click CheckInPanel/PanelReturnClick\nclick CoverPanel/OnSetClick\nframes 1\n", "MenuCanvas/SetPanel",
       scenes::kPanelFill},
      {"click CheckInPanel/PanelReturnClick\nkey C\n", "ResetPanel/Window", scenes::kWindowFill},
  };
  for (const Overlay& o : overlays) {
    SCOPED_TRACE(o.backing);
    TempDir dir;
    const std::string shot = dir.Path() + "/shot.png";
    const auto r = testsupport::RunDriver(std::string("frames 1\n") + o.opens + "layout\nshot " + shot + "\n",
                                          dir.Path(), {"--render", "offscreen"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto layout = r.All("layout");
    ASSERT_EQ(layout.size(), 1u);
    const auto& widgets = (*layout[0])["layout"]["widgets"];
    size_t backing = widgets.size();
    for (size_t i = 0; i < widgets.size() && backing == widgets.size(); ++i) {
      const std::string path = widgets[i]["path"];
      if (path.size() >= std::string(o.backing).size() && path.compare(path.size() - std::string(o.backing).size(), std::string::npos, o.backing) == 0)
        backing = i;
    }
    ASSERT_LT(backing, widgets.size());
    auto rectOf = [&](size_t i) {
      const auto& q = widgets[i]["rect"];
      return glm::vec4(q[0].get<float>(), q[1].get<float>(), q[0].get<float>() + q[2].get<float>(),
                       q[1].get<float>() + q[3].get<float>());
    };
    const glm::vec4 back = rectOf(backing);
    const auto picture = rendertest::ReadPicture(shot);
    int checked = 0;
    for (float y = back.y + 12; y < back.w - 12; y += 6)
      for (float x = back.x + 12; x < back.z - 12; x += 6) {
        bool onWidget = false;
        for (size_t i = backing + 1; i < widgets.size() && !onWidget; ++i) {
          const glm::vec4 w = rectOf(i);
          onWidget = x >= w.x - 3 && x <= w.z + 3 && y >= w.y - 3 && y <= w.w + 3;
        }
        if (onWidget) continue;
        ++checked;
        const glm::ivec3 got = picture.At(static_cast<int>(x), static_cast<int>(y));
        ASSERT_TRUE(rendertest::Near(got, rendertest::Bytes(glm::vec3(o.fill)), 2))
            << "at " << x << "," << y << ": " << got.r << "," << got.g << "," << got.b;
      }
    EXPECT_GT(checked, 100);
  }
}

// The checker itself, on a made-up answer: a label in its card and a button on its panel are
// held; two cards that cross, and a text that runs out, are reported; two radar dots on each
// other are not, a dot under a tip is.
TEST(Layout, TheCheckerTellsHeldWidgetsFromOverlapsAndTextThatRunsOut) {
  const auto answer = nlohmann::json::parse(R"({"layout": {"widgets": [
    {"path": "Canvas/Panel", "kind": "fill", "rect": [0, 0, 1280, 720]},
    {"path": "Canvas/Panel/CardA", "kind": "fill", "rect": [100, 100, 200, 200]},
    {"path": "Canvas/Panel/CardA/Name", "kind": "label", "rect": [110, 280, 180, 40], "text": "M1911",
     "fits": true, "textScale": 1.0},
    {"path": "Canvas/Panel/CardB", "kind": "fill", "rect": [290, 100, 200, 200]},
    {"path": "Canvas/Panel/CardC", "kind": "fill", "rect": [490, 100, 200, 200]},
    {"path": "Canvas/Bar", "kind": "fill", "rect": [0, 0, 1280, 80]},
    {"path": "Canvas/Bar/Cash", "kind": "label", "rect": [10, 10, 60, 40], "text": "12345678",
     "fits": false, "textScale": 1.0},
    {"path": "Canvas/Map/Dot-0", "kind": "fill", "rect": [1000, 500, 10, 10], "mark": true},
    {"path": "Canvas/Map/Dot-1", "kind": "fill", "rect": [1004, 504, 10, 10], "mark": true},
    {"path": "Canvas/Tip", "kind": "label", "rect": [1008, 490, 40, 30], "text": "Hi", "fits": true,
     "textScale": 1.0}]}})");
  const auto problems = LayoutProblems(answer);
  ASSERT_EQ(problems.size(), 4u);
  EXPECT_NE(problems[0].find("Canvas/Bar/Cash"), std::string::npos) << problems[0];
  EXPECT_NE(problems[1].find("Canvas/Panel/CardA ["), std::string::npos) << problems[1];
  EXPECT_NE(problems[1].find("Canvas/Panel/CardB ["), std::string::npos) << problems[1];
  for (const char* dot : {"Dot-0", "Dot-1"}) {
    const bool reported = problems[2].find(dot) != std::string::npos || problems[3].find(dot) != std::string::npos;
    EXPECT_TRUE(reported) << dot << " under the tip";
  }
  for (size_t i = 2; i < 4; ++i) EXPECT_NE(problems[i].find("Canvas/Tip"), std::string::npos) << problems[i];
}

}  // namespace
