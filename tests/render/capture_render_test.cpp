// The capture tools drawn for real: Space in the level and in the menu writes PNG files of the
// tools' sizes into the data folder, the cut-out on its blue clear colour, the level photo's
// folder made when missing, and a folder that cannot be made is a logged failure that the next
// press, once the way is clear, gets past.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/runtime.h"
#include "window/world_view.h"
#include "engine/engine.h"
#include "window/render_capture.h"
#include "window/render_window.h"
#include "render/picture.h"
#include "support/driver_run.h"

namespace {

namespace fs = std::filesystem;
using rendertest::Picture;
using rendertest::ReadPicture;
using testsupport::RunDriver;
using testsupport::TempDir;

// The PNG files directly in a folder whose names start with prefix.
std::vector<std::string> PngsIn(const std::string& dir, const std::string& prefix = "") {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".png" && name.rfind(prefix, 0) == 0) out.push_back(entry.path().string());
  }
  return out;
}

std::vector<std::string> ErrorLines(const testsupport::DriverResult& r) {
  std::vector<std::string> out;
  for (const auto* answer : r.All("log"))
    for (const auto& line : (*answer)["log"])
      if (line["level"] == "error") out.push_back(line["text"]);
  return out;
}

// The data folder sits inside the temp folder, so anything landing beside it would be seen.
struct Folders {
  TempDir tmp;
  std::string data = tmp.Path() + "/data";
  Folders() { fs::create_directories(data); }
};

TEST(CaptureRender, TheArmouryCutOutIs512SquareOnClearBlueWithTheWeaponOnIt) {
  Folders f;
  auto r = RunDriver("frames 2\nkey Space\nlog\n", f.data, {"--render", "offscreen", "--seed", "2"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_TRUE(ErrorLines(r).empty()) << r.answers.back();
  EXPECT_TRUE(PngsIn(f.tmp.Path()).empty()) << "nothing beside the data folder";
  const auto files = PngsIn(f.data);
  ASSERT_EQ(files.size(), 1u);
  const Picture p = ReadPicture(files[0]);
  ASSERT_EQ(p.w, 512);
  ASSERT_EQ(p.h, 512);
  for (auto [x, y] : {std::pair{0, 0}, {511, 0}, {0, 511}, {511, 511}})
    EXPECT_EQ(p.Rgba(x, y), glm::ivec4(0, 0, 255, 0)) << x << "," << y;
  int solid = 0;
  for (int y = 0; y < 512; y += 4)
    for (int x = 0; x < 512; x += 4) solid += p.Rgba(x, y).a == 255;
  EXPECT_GT(solid, 100);  // the weapon, drawn opaque over the cut-out colour
}

TEST(CaptureRender, TheLevelPhotoIs800By480InThePicFolderMadeWhenMissing) {
  struct Case {
    const char* name;
    bool picFolder;
  };
  for (const Case c : {Case{"no pic folder", false}, Case{"pic folder", true}}) {
    SCOPED_TRACE(c.name);
    Folders f;
    if (c.picFolder) fs::create_directories(f.data + "/pic");
    auto r = RunDriver("frames 30\nkey Space\nlog\n", f.data, {"--render", "offscreen", "--scene", "Map", "--seed", "2"});
    ASSERT_EQ(r.status, 0) << r.stderrText;
    const auto errors = ErrorLines(r);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(PngsIn(f.data).empty());
    const auto files = PngsIn(f.data + "/pic");
    ASSERT_EQ(files.size(), 1u);
    const Picture p = ReadPicture(files[0]);
    EXPECT_EQ(p.w, 800);
    EXPECT_EQ(p.h, 480);
    // What the player sees: sky over ground, not one flat colour.
    const glm::ivec3 sky = rendertest::Bytes({0.33f, 0.42f, 0.52f});
    EXPECT_TRUE(rendertest::Near(p.At(400, 20), sky));
    EXPECT_FALSE(rendertest::Near(p.At(100, 470), sky));
  }
}

TEST(CaptureRender, HeadlessPressesLogThatACaptureNeedsARenderer) {
  Folders f;
  fs::create_directories(f.data + "/pic");
  auto r = RunDriver("frames 2\nkey Space\nkey Space\nlog\n", f.data, {"--scene", "Map"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  const auto errors = ErrorLines(r);
  ASSERT_EQ(errors.size(), 2u);
  for (const auto& e : errors) EXPECT_EQ(e, "PhotoToPng: capture needs a renderer");
  EXPECT_TRUE(PngsIn(f.data + "/pic").empty());
}

// In one process, so the way can be cleared between two presses.
TEST(CaptureRender, APressAfterTheWayIsClearedSaves) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Folders f;
  window::GameScreen screen;
  window::ScreenOptions o;
  o.offscreen = true;
  std::string err;
  ASSERT_TRUE(screen.Open(o, &err)) << err;
  window::ScreenViews views;
  views.Connect(screen);
  window::ScreenCapture capture(screen);
  app::RuntimeOptions ro;
  ro.dataDir = f.data;
  ro.seed = 2;
  ro.firstScene = "Map";
  ro.capture = &capture;
  app::Runtime rt(ro);
  rt.Start();
  engine::Engine& e = rt.Engine();
  auto press = [&] {
    e.GetInput().PressKey(engine::Key::Space);
    e.Tick(app::Runtime::kHeadlessDelta);
  };
  auto errors = [&] {
    int n = 0;
    for (const auto& line : e.GetLog().Take()) n += line.level == engine::LogLevel::Error;
    return n;
  };
  for (int i = 0; i < 5; ++i) e.Tick(app::Runtime::kHeadlessDelta);
  errors();

  std::ofstream(f.data + "/pic") << "a file where the folder goes";
  press();
  EXPECT_EQ(errors(), 1);
  fs::remove(f.data + "/pic");
  press();
  EXPECT_EQ(errors(), 0);
  const auto files = PngsIn(f.data + "/pic");
  ASSERT_EQ(files.size(), 1u);
  const Picture p = ReadPicture(files[0]);
  EXPECT_EQ(p.w, 800);
  EXPECT_EQ(p.h, 480);
}

}  // namespace
