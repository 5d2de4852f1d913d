#pragma once
// A real engine over test back ends, in a fresh temporary data folder per instance:
// a SQLite preferences store, a simulated wall clock, an in-memory analytics sink, the ad
// simulator, a recording address opener and a recording audio back end.
//
//   testsupport::TestPlatform p;               // clock at 2024-01-01 12:00:00 local
//   p.Clock().Set(testsupport::LocalTicks(2020, 1, 1));
//   p.Engine().RegisterScene("S", build); p.Engine().StartScene("S"); p.Frames(3);
//
// Errors the back ends report go to BackEndErrors() (and to the engine log once it exists).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "platform/ad_simulator.h"
#include "platform/address_openers.h"
#include "platform/analytics_sink.h"
#include "platform/clocks.h"
#include "platform/recording_audio.h"
#include "platform/sqlite_prefs_store.h"

namespace testsupport {

// Ticks of a local date and time; fails the test on an impossible date.
int64_t LocalTicks(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                   int64_t fraction = 0);

struct TestPlatformOptions {
  int64_t startTicks = 0;     // 0: 2024-01-01 12:00:00 local
  bool adsReadyAfterInit = true;
  uint64_t seed = 5489u;
};

class TestPlatform {
 public:
  explicit TestPlatform(TestPlatformOptions options = {});
  ~TestPlatform();
  TestPlatform(const TestPlatform&) = delete;
  TestPlatform& operator=(const TestPlatform&) = delete;

  engine::Engine& Engine() { return *engine_; }
  platform::SqlitePrefsStore& Prefs() { return *prefs_; }
  platform::SimulatedClock& Clock() { return clock_; }
  platform::AnalyticsSink& Analytics() { return *analytics_; }
  platform::AdSimulator& Ads() { return ads_; }
  platform::RecordingOpener& Opener() { return opener_; }
  platform::RecordingAudio& Audio() { return audio_; }
  const std::string& DataDir() const { return dir_; }
  const std::vector<std::string>& BackEndErrors() const { return *errors_; }

  // Runs frames of dt real seconds (game time scaled by the engine's time scale).
  void Frames(int n, float dt = 1.f / 60.f);
  // Runs frames until `seconds` of real time have passed.
  void RunFor(double seconds, float dt = 1.f / 60.f);

  // Takes the engine log's lines written since its previous Take; returns those of one level.
  std::vector<std::string> TakeLog(engine::LogLevel level);

 private:
  std::string dir_;
  std::shared_ptr<std::vector<std::string>> errors_;
  std::unique_ptr<platform::SqlitePrefsStore> prefs_;
  platform::SimulatedClock clock_;
  std::unique_ptr<platform::AnalyticsSink> analytics_;
  platform::AdSimulator ads_;
  platform::RecordingOpener opener_;
  platform::RecordingAudio audio_;
  std::unique_ptr<engine::Engine> engine_;
};

// Fixture owning a TestPlatform.
class PlatformTest : public ::testing::Test {
 protected:
  TestPlatform platform_;
  engine::Engine& engine() { return platform_.Engine(); }
};

}  // namespace testsupport
