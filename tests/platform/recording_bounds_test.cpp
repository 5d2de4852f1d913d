// What the headless back ends remember for the driver and tests stays bounded in a long run
// nobody reads it in: the latest entries are kept, oldest first, and the file still gets all.
// And what the recording audio keeps of each one-shot.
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

TEST(RecordingBounds, RecordingAudioKeepsTheLatestCallsAndOneShots) {
  platform::RecordingAudio audio;
  static_assert(platform::RecordingAudio::kKeptCalls == platform::RecordingAudio::kKeptOneShots);
  const size_t total = platform::RecordingAudio::kKeptCalls + 3;
  for (size_t i = 0; i < total; ++i) audio.PlayOneShot(1, "c" + std::to_string(i), 1.0f, false, {"o", false});
  ASSERT_EQ(audio.Calls().size(), platform::RecordingAudio::kKeptCalls);
  EXPECT_EQ(audio.Calls().front().clip, "c3");
  EXPECT_EQ(audio.Calls().back().clip, "c" + std::to_string(total - 1));
  EXPECT_EQ(audio.HeldOneShots(), platform::RecordingAudio::kKeptOneShots);
  const auto shots = audio.TakeOneShots();
  ASSERT_EQ(shots.size(), platform::RecordingAudio::kKeptOneShots);
  EXPECT_EQ(shots.front().clip, "c3");
  EXPECT_EQ(shots.back().clip, "c" + std::to_string(total - 1));
  EXPECT_TRUE(audio.TakeOneShots().empty());
}

// The driver's sounds come from here: each one-shot keeps its source's name and the place the
// source was last given, and muted ones are kept though nothing plays.
TEST(RecordingAudio, OneShotsKeepWhereTheyCameFrom) {
  platform::RecordingAudio audio;
  audio.PlayOneShot(1, "centred", 1.0f, false, {"Player", false});
  audio.Place(2, {-0.5f, 0.25f});
  audio.PlayOneShot(2, "far", 1.0f, false, {"Monster_2", true});
  audio.PlayOneShot(1, "quiet", 1.0f, true, {"Player", false});
  audio.PlayOneShot(2, "again", 1.0f, false, {"Monster_2", true});
  const auto shots = audio.TakeOneShots();
  ASSERT_EQ(shots.size(), 4u);
  EXPECT_EQ(shots[0].from, "Player");
  EXPECT_FALSE(shots[0].placed);
  EXPECT_EQ(shots[0].placement, engine::AudioPlacement{});
  EXPECT_EQ(shots[1].from, "Monster_2");
  EXPECT_TRUE(shots[1].placed);
  EXPECT_EQ(shots[1].placement, (engine::AudioPlacement{-0.5f, 0.25f}));
  EXPECT_EQ(shots[2].clip, "quiet");
  EXPECT_TRUE(shots[2].muted);
  EXPECT_EQ(shots[3].placement, (engine::AudioPlacement{-0.5f, 0.25f}));  // the place lasts
  ASSERT_EQ(audio.Calls().size(), 3u);  // a muted one-shot plays nothing
}

}  // namespace
