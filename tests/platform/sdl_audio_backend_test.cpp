/*
 * Runs the SDL audio back end on SDL's dummy driver and checks it by asking SDL_mixer itself what
 * each returned channel is playing, and how loud. Error messages arrive through a callback that
 * collects them in a vector, so the tests can count reports as well as results. The driver has to
 * be chosen before Open, and since one back end at a time can hold the mixer, each test must let
 * go of it before the next one opens. One fixture plays the game's own clips, the other writes
 * small files into a temporary folder.
 */
#include "window/sdl_audio_backend.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/sounds.h"

namespace {

using window::SdlAudioBackend;

// SDL reads this variable when audio starts, so setting it after Open has no effect. The final 1
// replaces a value already in the environment.
void UseDummyDriver() { setenv("SDL_AUDIODRIVER", "dummy", 1); }

// Channels the mixer reports as finished; a restart of a playing channel shows up here too.
std::mutex finishedMutex;
// SDL_mixer may call OnFinished from its audio thread, so reads and writes both take
// finishedMutex. Entries stay for the life of the process.
std::vector<int> finished;
void OnFinished(int channel) {
  std::lock_guard<std::mutex> lock(finishedMutex);
  finished.push_back(channel);
}
bool Finished(int channel) {
  std::lock_guard<std::mutex> lock(finishedMutex);
  for (int c : finished) {
    if (c == channel) return true;
  }
  return false;
}

class SdlAudioBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseDummyDriver();
    std::string why;
    ASSERT_TRUE(audio_.Open(&why)) << why;
  }

  // Declared before audio_ so that it is destroyed after it: the callback can still append here
  // while the back end shuts down.
  std::vector<std::string> errors_;
  SdlAudioBackend audio_{RM_ASSET_DIR "/audio",
                         [this](const std::string& e) { errors_.push_back(e); }};
};

// A refused Open explains itself through why and not through the log callback, so errors is still
// empty at the end.
TEST(SdlAudioBackendOpen, OneBackEndHoldsTheMixerAndCanReopen) {
  UseDummyDriver();
  std::vector<std::string> errors;
  auto log = [&errors](const std::string& e) { errors.push_back(e); };
  SdlAudioBackend first(RM_ASSET_DIR "/audio", log);
  SdlAudioBackend second(RM_ASSET_DIR "/audio", log);
  std::string why;
  ASSERT_TRUE(first.Open(&why)) << why;
  EXPECT_TRUE(first.Open(&why));  // already open: fine

  EXPECT_FALSE(second.Open(&why));
  EXPECT_NE(why.find("already held"), std::string::npos) << why;
  EXPECT_FALSE(second.IsOpen());
  second.Play(1, "MenuBG", true, 1, false);  // silent, no crash
  EXPECT_EQ(second.SourceChannel(1), -1);

  first.Play(1, "MenuBG", true, 1, false);
  // Closed while its clip still loops: that must free the mixer for the second back end.
  first.Close();
  EXPECT_FALSE(first.IsOpen());
  ASSERT_TRUE(second.Open(&why)) << why;
  second.Play(1, "MenuBG", true, 1, false);
  EXPECT_EQ(Mix_Playing(second.SourceChannel(1)), 1);
  EXPECT_TRUE(errors.empty());
}

// A closed back end takes calls quietly: starting and looking up a channel give -1, Preload gives
// false, and nothing is logged.
TEST(SdlAudioBackendOpen, DoesNothingUntilOpened) {
  std::vector<std::string> errors;
  SdlAudioBackend audio(RM_ASSET_DIR "/audio", [&errors](const std::string& e) { errors.push_back(e); });
  audio.Play(1, "MenuBG", true, 1, false);
  audio.SetMute(1, true);
  audio.SetVolume(1, 0.5f);
  audio.Stop(1);
  EXPECT_EQ(audio.StartOneShot(1, "BaoTou", 1, false), -1);
  EXPECT_FALSE(audio.Preload("BaoTou"));
  EXPECT_EQ(audio.SourceChannel(1), -1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(SdlAudioBackendTest, EveryGameClipLoadsAndPlaysOnItsSourcesOwnChannel) {
  std::set<int> channels;
  int source = 1;
  // Every clip of the manifest.
  for (std::string_view name : game::clips::kAll) {
    const std::string clip(name);
    SCOPED_TRACE(clip);
    EXPECT_TRUE(audio_.Preload(clip));
    // Looping keeps the earlier clips playing, so their channels stay taken while later sources
    // get theirs.
    audio_.Play(source, clip, true, 1, false);
    int ch = audio_.SourceChannel(source);
    ASSERT_GE(ch, 0);
    EXPECT_EQ(Mix_Playing(ch), 1);
    channels.insert(ch);
    ++source;
  }
  // The set drops duplicates, so the sizes match only if no two sources shared a channel.
  EXPECT_EQ(channels.size(), std::size(game::clips::kAll));
  EXPECT_TRUE(errors_.empty()) << errors_.front();
}

TEST_F(SdlAudioBackendTest, MissingClipIsReportedOnceAndSilencesTheSource) {
  audio_.Play(1, "MenuBG", true, 1, false);
  int ch = audio_.SourceChannel(1);
  ASSERT_EQ(Mix_Playing(ch), 1);

  // The source is still playing MenuBG here; a clip that fails to load must stop it instead of
  // leaving the old sound on.
  audio_.Play(1, "NoSuchClip", true, 1, false);
  EXPECT_EQ(Mix_Playing(ch), 0);
  audio_.Play(1, "NoSuchClip", false, 1, false);
  EXPECT_EQ(audio_.StartOneShot(2, "NoSuchClip", 1, false), -1);
  // Three requests for the same missing name, from two sources and through both Play and
  // StartOneShot, add up to one message.
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("NoSuchClip"), std::string::npos) << errors_[0];

  // Names that would reach outside the clip folder are refused, even where the file exists.
  for (const char* bad : {"", "../audio/MenuBG", "sub/MenuBG", "..\\MenuBG", ".hidden"}) {
    SCOPED_TRACE(bad);
    // Cleared for each name, so the count below shows that the refused one-shot and the refused
    // preload share a single report.
    errors_.clear();
    EXPECT_EQ(audio_.StartOneShot(3, bad, 1, false), -1);
    EXPECT_FALSE(audio_.Preload(bad));
    EXPECT_EQ(errors_.size(), 1u);
  }
}

TEST_F(SdlAudioBackendTest, MuteKeepsTheSoundRunningAndUnmuteRestoresItsVolume) {
  Mix_ChannelFinished(OnFinished);
  struct Case {
    const char* name;
    bool startMuted;
  };
  int source = 1;
  for (Case c : {Case{"playing then muted", false}, Case{"started muted", true}}) {
    SCOPED_TRACE(c.name);
    audio_.Play(source, "MenuBG", true, 0.5f, c.startMuted);
    int ch = audio_.SourceChannel(source);
    ASSERT_GE(ch, 0);
    // A volume of -1 only queries the channel. MIX_MAX_VOLUME is 128, so 0.5 reads back as 64.
    EXPECT_EQ(Mix_Volume(ch, -1), c.startMuted ? 0 : MIX_MAX_VOLUME / 2);

    audio_.SetMute(source, true);
    EXPECT_EQ(Mix_Playing(ch), 1);
    EXPECT_EQ(Mix_Volume(ch, -1), 0);
    audio_.SetVolume(source, 1.0f);  // remembered, but stays silent while muted
    EXPECT_EQ(Mix_Volume(ch, -1), 0);

    audio_.SetMute(source, false);
    EXPECT_EQ(Mix_Playing(ch), 1);
    // Full volume, not the 0.5 given to Play: the SetVolume made during the mute is what comes
    // back.
    EXPECT_EQ(Mix_Volume(ch, -1), MIX_MAX_VOLUME);
    EXPECT_FALSE(Finished(ch)) << "muting or unmuting restarted the clip";
    ++source;
  }
  // The callback is global to the mixer, so it is removed before later halts can be recorded.
  Mix_ChannelFinished(nullptr);
}

TEST_F(SdlAudioBackendTest, OneShotsOverlapAndFollowTheirOwnSource) {
  audio_.Play(1, "MenuBG", true, 1, false);
  int music = audio_.SourceChannel(1);
  int a = audio_.StartOneShot(2, "BaoTou", 1, false);
  int b = audio_.StartOneShot(2, "LianSha1", 1, false);
  int other = audio_.StartOneShot(3, "BaoTou", 0.5f, false);
  ASSERT_GE(a, 0);
  ASSERT_GE(b, 0);
  ASSERT_GE(other, 0);
  // Four distinct values prove that the music and the three shots each have a channel, even the
  // two that share source 2.
  EXPECT_EQ((std::set<int>{music, a, b, other}).size(), 4u);
  for (int ch : {music, a, b, other}) EXPECT_EQ(Mix_Playing(ch), 1) << ch;

  EXPECT_EQ(audio_.StartOneShot(2, "BaoTou", 1, true), -1);  // muted shots are not played

  audio_.SetMute(2, true);
  EXPECT_EQ(Mix_Volume(a, -1), 0);
  EXPECT_EQ(Mix_Volume(b, -1), 0);
  EXPECT_EQ(Mix_Volume(other, -1), MIX_MAX_VOLUME / 2);

  audio_.Stop(2);
  EXPECT_EQ(Mix_Playing(a), 0);
  EXPECT_EQ(Mix_Playing(b), 0);
  EXPECT_EQ(Mix_Playing(other), 1);
  EXPECT_EQ(Mix_Playing(music), 1);
}

TEST_F(SdlAudioBackendTest, AFarSourceIsFadedAndKeepsItsFadeThroughMuteAndVolume) {
  const int near = audio_.StartOneShot(1, "MonsterHit", 1, false);
  // The 0.5 is the fade, which multiplies the volume of sounds started from now on.
  audio_.Place(1, {0.8f, 0.5f});
  const int far = audio_.StartOneShot(1, "MonsterHit", 1, false);
  ASSERT_GE(near, 0);
  ASSERT_GE(far, 0);
  EXPECT_EQ(Mix_Volume(near, -1), MIX_MAX_VOLUME);  // started before it moved
  EXPECT_EQ(Mix_Volume(far, -1), MIX_MAX_VOLUME / 2);
  audio_.SetMute(1, true);
  audio_.SetMute(1, false);
  audio_.SetVolume(1, 0.5f);
  EXPECT_EQ(Mix_Volume(near, -1), MIX_MAX_VOLUME / 2);
  // Volume and fade multiply: 128 * 0.5 * 0.5 = 32, while the shot started before the move has no
  // fade and gives 64.
  EXPECT_EQ(Mix_Volume(far, -1), MIX_MAX_VOLUME / 4);
  // A source's own channel takes the fade as well.
  audio_.Play(1, "GameBG", true, 1, false);
  EXPECT_EQ(Mix_Volume(audio_.SourceChannel(1), -1), MIX_MAX_VOLUME / 2);
}

TEST_F(SdlAudioBackendTest, AFloodOfOneShotsNeverTakesASourcesChannel) {
  audio_.Play(1, "MenuBG", true, 1, false);
  int music = audio_.SourceChannel(1);
  // Kept because a playing channel alone proves little: a one-shot that had replaced the music
  // would be playing too.
  Mix_Chunk* menu = Mix_GetChunk(music);
  // Twice the one-shot limit, so the loop runs well past it and each call must still return a
  // channel.
  for (int i = 0; i < 2 * SdlAudioBackend::kMaxOneShotChannels; ++i) {
    int ch = audio_.StartOneShot(2, "BaoTou", 1, false);
    ASSERT_GE(ch, 0);
    EXPECT_NE(ch, music);
  }
  EXPECT_EQ(Mix_Playing(music), 1);
  EXPECT_EQ(Mix_GetChunk(music), menu);
  EXPECT_TRUE(errors_.empty());
}

// A folder of hand-made clips: a WAV only, and an OGG that is not one.
class SdlAudioBackendFilesTest : public ::testing::Test {
 protected:
  // The process id in the folder name keeps test runs in parallel from sharing files.
  void SetUp() override {
    UseDummyDriver();
    dir_ = std::filesystem::temp_directory_path() /
           ("rm_audio_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    WriteBeep(dir_ / "Beep.wav");
    std::ofstream(dir_ / "Broken.ogg") << "not a sound";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  // Writes a 44-byte header and 2205 mono 16-bit samples, a tenth of a second at 22050 Hz.
  // Integers go out in the machine's own byte order, which must be little-endian for a valid WAV.
  static void WriteBeep(const std::filesystem::path& path) {
    const uint32_t rate = 22050, samples = 2205;
    std::ofstream f(path, std::ios::binary);
    auto u32 = [&f](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&f](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: 36 for the rest of the header plus 4410 of
    // samples gives 4446.
    u32(36 + samples * 2);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(samples * 2);
    // A square wave that flips every 25 samples, so 22050 / 50 = 441 Hz. As signed 16-bit values
    // the two levels are 8192 and -8192.
    for (uint32_t i = 0; i < samples; ++i) u16((i / 25) % 2 ? 0x2000 : 0xE000);
  }

  std::filesystem::path dir_;
};

TEST_F(SdlAudioBackendFilesTest, FindsWavClipsAndReportsUnreadableOnes) {
  std::vector<std::string> errors;
  SdlAudioBackend audio(dir_.string(), [&errors](const std::string& e) { errors.push_back(e); });
  std::string why;
  ASSERT_TRUE(audio.Open(&why)) << why;

  EXPECT_TRUE(audio.Preload("Beep"));
  EXPECT_GE(audio.StartOneShot(1, "Beep", 1, false), 0);
  EXPECT_TRUE(errors.empty());

  EXPECT_FALSE(audio.Preload("Broken"));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Broken.ogg"), std::string::npos) << errors[0];
  // The failed load is remembered from Preload, so playing the clip stays silent and adds no
  // second message.
  audio.Play(2, "Broken", true, 1, false);
  EXPECT_EQ(Mix_Playing(audio.SourceChannel(2)), 0);
  EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
