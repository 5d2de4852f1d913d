// The capture tools over a stand-in renderer: what they ask it to draw, where the file goes (its
// folder made when missing), the time in its name, and that every failure is logged once a press
// and leaves the tool ready.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "game/menu/crop_picture.h"
#include "game/menu/photo_to_png.h"
#include "support/driver_run.h"

namespace {

// Time stands still unless a test changes millis, which makes the file names predictable to the
// last digit.
class FixedClock : public engine::WallClock {
 public:
  int64_t NowLocalTicks() override { return 0; }
  double NowUnixMillisUtc() override { return millis; }
  double millis = 1766476800123.45;
};

class FakeCapture : public engine::CameraCapture {
 public:
  struct Call {
    const engine::SceneObject* camera;
    int w, h;
    std::optional<glm::vec4> clear;
  };
  bool Render(const engine::SceneObject* camera, int w, int h, const std::optional<glm::vec4>& clear,
              std::vector<uint8_t>& rgba, std::string* error) override {
    // The request is recorded before the failure check, so a draw that fails still counts as asked
    // for.
    renders.push_back({camera, w, h, clear});
    if (!renderOk) {
      *error = "no context";
      return false;
    }
    // Four bytes per pixel, so 800 x 480 gives 1,536,000 bytes; SavePng checks that the same size
    // arrives.
    rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 7);
    return true;
  }
  bool SavePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba, std::string* error) override {
    // A failed save leaves no trace in the saved list, so its length counts successful writes
    // alone.
    if (!saveOk) {
      *error = "cannot write " + path + ": No such file or directory";
      return false;
    }
    saved.push_back(path);
    savedBytes = rgba.size();
    EXPECT_EQ(rgba.size(), static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    return true;
  }
  std::vector<Call> renders;
  std::vector<std::string> saved;
  size_t savedBytes = 0;
  bool renderOk = true, saveOk = true;
};

class CaptureToolTest : public ::testing::Test {
 protected:
  // Builds the engine with the fake clock, the temporary data folder and, if asked, the fake
  // renderer. Call it first in a test: the other helpers use the engine it creates.
  engine::Engine& MakeEngine(bool withRenderer) {
    engine::Platform p;
    p.clock = &clock;
    p.capture = withRenderer ? &capture : nullptr;
    p.dataPath = dir.Path();
    e = std::make_unique<engine::Engine>(p);
    e->RegisterScene("S", [this](engine::Scene& s) {
      camera = &s.CreateRoot("Camera");
      // The photo tool is created before the cropping tool, and the tests rely on that order when
      // they index draws, saved files and errors.
      auto& photoObj = s.CreateRoot("PhotoToPng");
      photo = &photoObj.AddComponent<game::PhotoToPng>();
      photo->cropCamera = camera;
      crop = &s.CreateRoot("CropPicture").AddComponent<game::CropPicture>();
    });
    e->StartScene("S");
    e->Tick(1.f / 60);
    return *e;
  }
  // The key is handled in the tick that follows, so draws, files and log lines are all in place
  // when this returns.
  void PressSpace() {
    e->GetInput().PressKey(engine::Key::Space);
    e->Tick(1.f / 60);
  }
  // Taking the log empties it, so each call reports the errors since the previous one. Lines of
  // other levels are dropped along the way.
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& l : e->GetLog().Take())
      if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    return out;
  }

  testsupport::TempDir dir;
  FixedClock clock;
  FakeCapture capture;
  // Declared after the folder, clock and renderer because members are destroyed in reverse order:
  // the engine holds pointers to the clock and renderer and has to go before them.
  std::unique_ptr<engine::Engine> e;
  engine::SceneObject* camera = nullptr;
  game::PhotoToPng* photo = nullptr;
  game::CropPicture* crop = nullptr;
};

TEST_F(CaptureToolTest, SpaceDrawsEachToolsCameraAtItsSizeAndSavesWhereItsPathSays) {
  MakeEngine(true);
  // A tick without a key press proves that the tools draw on demand and not on every frame.
  e->Tick(1.f / 60);
  EXPECT_TRUE(capture.renders.empty());  // nothing without the key

  PressSpace();
  ASSERT_EQ(capture.renders.size(), 2u);
  // The photo: the scene's camera as it is; the cut-out: its own object, cleared to blue, no alpha.
  EXPECT_EQ(capture.renders[0].camera, camera);
  EXPECT_EQ(capture.renders[0].w, 800);
  EXPECT_EQ(capture.renders[0].h, 480);
  EXPECT_FALSE(capture.renders[0].clear.has_value());
  EXPECT_EQ(capture.renders[1].camera, &crop->Object());
  EXPECT_EQ(capture.renders[1].w, 512);
  EXPECT_EQ(capture.renders[1].h, 512);
  ASSERT_TRUE(capture.renders[1].clear.has_value());
  EXPECT_EQ(*capture.renders[1].clear, glm::vec4(0, 0, 1, 0));

  // Both inside the data folder; the photo's own folder is made for it.
  ASSERT_EQ(capture.saved.size(), 2u);
  // The two tools put the same time into the name, so only the folder keeps their files apart.
  EXPECT_EQ(capture.saved[0], dir.Path() + "/pic/1766476800123.45.png");
  EXPECT_EQ(capture.saved[1], dir.Path() + "/1766476800123.45.png");
  EXPECT_TRUE(std::filesystem::is_directory(dir.Path() + "/pic"));
  EXPECT_EQ(photo->LastSaved(), capture.saved[0]);
  EXPECT_EQ(photo->texture2D.width, 800);
  EXPECT_EQ(crop->renderTexture.depthBits, 32);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(CaptureToolTest, APicFolderThatCannotBeMadeIsALoggedFailureAndTheNextPressWorks) {
  MakeEngine(true);
  // With the cropping tool off, the count of errors belongs to the photo tool alone.
  crop->SetEnabled(false);
  // A plain file with the folder's name makes creating the folder fail. The temporary stream
  // closes at the end of the statement, so the file exists before the key is pressed.
  std::ofstream(dir.Path() + "/pic") << "a file where the folder goes";
  PressSpace();
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("PhotoToPng: not saved: cannot make the folder"), std::string::npos) << errors[0];
  EXPECT_TRUE(capture.saved.empty());

  // With the obstacle gone, the tool has to make the folder and save without being set up again.
  std::filesystem::remove(dir.Path() + "/pic");
  PressSpace();
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(capture.saved, std::vector<std::string>{dir.Path() + "/pic/1766476800123.45.png"});
}

// A present-day time has 13 digits before the point, which leaves two after it: .456 becomes .46.
// Shorter values are not padded, so 999.25 stays as it is.
TEST(CaptureToolTime, MillisecondsAreWrittenWithFifteenSignificantDigits) {
  struct Case {
    double millis;
    const char* text;
  };
  const Case cases[] = {
      {1766476800123.45, "1766476800123.45"},
      {1766476800123.0, "1766476800123"},        // no point without a fraction
      {1766476800123.456, "1766476800123.46"},   // rounded at the 15th digit
      {1766476800123.5, "1766476800123.5"},
      {999.25, "999.25"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::CaptureTool::TimeText(c.millis), c.text) << c.millis;
}

TEST_F(CaptureToolTest, WithoutARendererEachPressLogsOneErrorPerTool) {
  MakeEngine(false);
  PressSpace();
  PressSpace();
  const auto errors = Errors();
  // Two presses times two tools. Each press reports again, photo tool first.
  ASSERT_EQ(errors.size(), 4u);
  for (const auto& line : errors) EXPECT_NE(line.find("capture needs a renderer"), std::string::npos) << line;
  EXPECT_NE(errors[0].find("PhotoToPng"), std::string::npos);
  EXPECT_NE(errors[1].find("CropPicture"), std::string::npos);
}

TEST_F(CaptureToolTest, AFailedStepIsLoggedAndTheNextPressWorks) {
  MakeEngine(true);
  crop->SetEnabled(false);

  // The draw still works here, so the error has to come from the save step.
  capture.saveOk = false;
  PressSpace();
  auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("No such file or directory"), std::string::npos) << errors[0];
  // The last saved path is set by a successful save and stays empty after a failed one.
  EXPECT_TRUE(photo->LastSaved().empty());

  capture.saveOk = true;
  capture.renderOk = false;
  PressSpace();
  // Exactly one new error: the failed draw is reported, and no second message about saving follows
  // it.
  errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no context"), std::string::npos) << errors[0];
  EXPECT_TRUE(capture.saved.empty());  // nothing is written after a failed draw

  capture.renderOk = true;
  // 123.45 + 16.5 = 139.95, so the name below shows that the clock is read anew at the press.
  clock.millis += 16.5;
  PressSpace();
  EXPECT_TRUE(Errors().empty());
  ASSERT_EQ(capture.saved.size(), 1u);
  EXPECT_EQ(capture.saved[0], dir.Path() + "/pic/1766476800139.95.png");

  // A camera gone with its scene object is a logged failure, not a crash.
  e->Destroy(*camera);
  // Lets the destruction finish before the key is pressed.
  e->Tick(1.f / 60);
  PressSpace();
  errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no camera"), std::string::npos) << errors[0];
}

}  // namespace
