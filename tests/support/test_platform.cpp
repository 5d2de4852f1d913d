/*
 * Builds a real engine on test back ends and steps it by hand. The constructor makes a temporary
 * folder, opens the back ends, then hands the engine raw pointers to them, so they must outlive
 * it. Frames and RunFor drive the engine's Tick, and the destructor deletes the folder last.
 */
#include "support/test_platform.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/datetime.h"

namespace testsupport {
namespace {

std::string MakeTempDir() {
  std::filesystem::path base = std::filesystem::temp_directory_path() / "ravelmoor-test-XXXXXX";
  std::string pattern = base.string();
  // mkdtemp replaces the trailing Xs in place, so pattern then holds the real folder name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder under " + base.string());
  return pattern;
}

}  // namespace

int64_t LocalTicks(int year, int month, int day, int hour, int minute, int second, int64_t fraction) {
  auto t = engine::TicksFromCivil({year, month, day, hour, minute, second, fraction});
  // A failed EXPECT does not stop the test; the caller carries on with 0 ticks.
  EXPECT_TRUE(t.has_value()) << "no such date: " << year << "-" << month << "-" << day;
  return t.value_or(0);
}

TestPlatform::TestPlatform(TestPlatformOptions options)
    : dir_(MakeTempDir()),
      errors_(std::make_shared<std::vector<std::string>>()),
      clock_(options.startTicks ? options.startTicks : LocalTicks(2024, 1, 1, 12)),
      ads_(options.adsReadyAfterInit) {
  auto errors = errors_;
  auto logError = [this, errors](const std::string& text) {
    errors->push_back(text);
    // engine_ is null until the constructor's last statement, so earlier errors reach only the
    // shared list.
    if (engine_) engine_->GetLog().Error(text);
  };
  prefs_ = std::make_unique<platform::SqlitePrefsStore>(dir_ + "/prefs.sqlite3", logError);
  analytics_ = std::make_unique<platform::AnalyticsSink>("", logError);

  engine::Platform p;
  p.prefs = prefs_.get();
  p.clock = &clock_;
  p.analytics = analytics_.get();
  p.ads = &ads_;
  p.opener = &opener_;
  p.audio = &audio_;
  p.dataPath = dir_;
  engine::EngineOptions eo;
  eo.seed = options.seed;
  engine_ = std::make_unique<engine::Engine>(p, eo);
}

TestPlatform::~TestPlatform() {
  engine_.reset();  // scenes go before the back ends they use
  analytics_.reset();
  prefs_.reset();
  std::error_code ec;
  // The error_code overload reports failure without throwing from the destructor.
  std::filesystem::remove_all(dir_, ec);
}

void TestPlatform::Frames(int n, float dt) {
  for (int i = 0; i < n; ++i) engine_->Tick(dt);
}

void TestPlatform::RunFor(double seconds, float dt) {
  // Rounds up to whole frames: 0.6 s at dt 0.25 gives 2.4, so 3 frames run.
  const int n = static_cast<int>(std::ceil(seconds / dt - 1e-9));
  Frames(n, dt);
}

std::vector<std::string> TestPlatform::TakeLog(engine::LogLevel level) {
  std::vector<std::string> out;
  // Lines of other levels are dropped here, so a second call for another level won't find them.
  for (auto& line : engine_->GetLog().Take())
    if (line.level == level) out.push_back(line.text);
  return out;
}

}  // namespace testsupport
