// What the headless back ends remember for the driver and tests stays bounded in a long run
// nobody reads it in: the latest entries are kept, oldest first, and the file still gets all.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/analytics_sink.h"
#include "platform/recording_audio.h"

namespace {

namespace fs = std::filesystem;

TEST(RecordingBounds, AnalyticsKeepsTheLatestEventsInMemoryAndEveryEventInTheFile) {
  const fs::path dir = fs::path(::testing::TempDir()) / ("ravelmoor_bounds_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const size_t total = platform::AnalyticsSink::kKeptEvents + 7;
  {
    platform::AnalyticsSink sink((dir / "a.ndjson").string(), nullptr);
    for (size_t i = 0; i < total; ++i) sink.SendEvent("e" + std::to_string(i), {});
    const auto recent = sink.TakeRecent();
    ASSERT_EQ(recent.size(), platform::AnalyticsSink::kKeptEvents);
    EXPECT_EQ(recent.front().name, "e7");
    EXPECT_EQ(recent.back().name, "e" + std::to_string(total - 1));
    EXPECT_TRUE(sink.TakeRecent().empty());
  }
  std::ifstream in(dir / "a.ndjson");
  size_t lines = 0;
  for (std::string line; std::getline(in, line);) ++lines;
  EXPECT_EQ(lines, total);
  fs::remove_all(dir);
}

TEST(RecordingBounds, RecordingAudioKeepsTheLatestCalls) {
  platform::RecordingAudio audio;
  const size_t total = platform::RecordingAudio::kKeptCalls + 3;
  for (size_t i = 0; i < total; ++i) audio.PlayOneShot(1, "c" + std::to_string(i), 1.0f, false);
  ASSERT_EQ(audio.Calls().size(), platform::RecordingAudio::kKeptCalls);
  EXPECT_EQ(audio.Calls().front().clip, "c3");
  EXPECT_EQ(audio.Calls().back().clip, "c" + std::to_string(total - 1));
}

}  // namespace
