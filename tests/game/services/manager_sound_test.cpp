/*
 * Plays music and effects through ManagerSound and reads back what reached the simulated audio
 * output. The manager has two sources: BeiJingBoFangQi for looping music that starts after a
 * delay, and YinXiaoBoFangQi for effects fired as one-shots. The mute settings live in DataManager
 * and are applied to the sources at start, or later by SetMenuAudioState and SetMenuMusicState.
 */
#include "game/services/manager_sound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/data/data_manager.h"
#include "scenes/services_objects.h"
#include "support/test_platform.h"

namespace {

using game::DataManager;
using game::ManagerSound;

class ManagerSoundTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    engine().RegisterScene("S", [](engine::Scene& s) { scenes::AddServiceObjects(s); });
  }
  // Kept apart from SetUp so that a test can store mute settings before the manager comes up and
  // reads them.
  void Start() {
    engine().StartScene("S");
    platform_.Frames(1);
    ASSERT_TRUE(ManagerSound::Instance.alive());
    platform_.Audio().TakeOneShots();
  }
  ManagerSound& sound() { return *ManagerSound::Instance; }
  engine::AudioSource& music() { return *sound().BeiJingBoFangQi; }
  engine::AudioSource& effects() { return *sound().YinXiaoBoFangQi; }
  std::vector<std::string> OneShotClips() {
    std::vector<std::string> out;
    for (auto& r : platform_.Audio().TakeOneShots()) out.push_back(r.clip);
    return out;
  }
  // Counts over the whole call log, so a test compares two readings instead of expecting a fixed
  // number.
  size_t PlayCalls(int source) {
    size_t n = 0;
    for (auto& c : platform_.Audio().Calls())
      if (c.what == "play" && c.source == source) ++n;
    return n;
  }
};

TEST_F(ManagerSoundTest, StreakSoundIsChosenByIndex) {
  Start();
  struct Case {
    int index;
    std::vector<std::string> played;
  };
  // The index counts from 1. Zero and below play nothing, and an index past the end plays the last
  // clip: with five clips, 9 gives LianSha5.
  const Case cases[] = {{-3, {}},          {0, {}},           {1, {"LianSha1"}},
                        {5, {"LianSha5"}}, {6, {"LianSha5"}}, {9, {"LianSha5"}}};
  for (const Case& c : cases) {
    sound().PlayLianSha(c.index);
    EXPECT_EQ(OneShotClips(), c.played) << "index " << c.index;
  }
  // The upper limit follows the list and is not fixed at five: with four clips, 9 gives k3.
  sound().LianShaList = {"k0", "k1", "k2", "k3"};
  sound().PlayLianSha(9);
  EXPECT_EQ(OneShotClips(), (std::vector<std::string>{"k3"}));
  sound().LianShaList.clear();
  sound().PlayLianSha(2);  // a scene without streak clips stays silent
  EXPECT_TRUE(OneShotClips().empty());
}

TEST_F(ManagerSoundTest, ClicksAndHeadshotAreOneShotsThatLeaveTheClip) {
  Start();
  // A marker value: an effect played by replacing the source's clip would overwrite it.
  effects().clip = "kept";
  sound().PlayNormalClick();
  sound().PlayStartClick();
  sound().PlayBaoTou();
  EXPECT_EQ(OneShotClips(), (std::vector<std::string>{"NormalClick", "StartClick", "BaoTou"}));
  EXPECT_EQ(effects().clip, "kept");
}

TEST_F(ManagerSoundTest, MusicStartsAfterItsDelayAndLoops) {
  Start();
  sound().PlayGameBlackGroup(5);
  EXPECT_EQ(music().clip, "GameBG");
  platform_.RunFor(4.9);
  EXPECT_FALSE(music().IsPlaying()) << "five seconds of silence first";
  platform_.RunFor(0.2);
  EXPECT_TRUE(music().IsPlaying());
  EXPECT_TRUE(music().loop);
  EXPECT_FLOAT_EQ(music().spatialBlend, 0.f);
  EXPECT_FLOAT_EQ(music().Volume(), 1.f);

  sound().PlayMenuBlackGroup(3);
  EXPECT_FALSE(music().IsPlaying()) << "the old music stops at once";
  EXPECT_EQ(music().clip, "MenuBG");
  platform_.RunFor(3.1);
  EXPECT_TRUE(music().IsPlaying());
  EXPECT_EQ(platform_.Audio().State(music().Id()).clip, "MenuBG");
  EXPECT_TRUE(platform_.Audio().State(music().Id()).loop);
}

TEST_F(ManagerSoundTest, MutedEffectsStaySilentWhileMusicPlays) {
  DataManager::Instance().SetAudioMute(true);
  Start();
  EXPECT_FALSE(effects().loop);
  EXPECT_FLOAT_EQ(effects().spatialBlend, 0.f);
  sound().PlayMenuBlackGroup(0);
  sound().PlayNormalClick();
  sound().PlayBaoTou();
  sound().PlayLianSha(2);
  auto shots = platform_.Audio().TakeOneShots();
  // Muted effects are still sent, each marked as muted, so three shots are expected and not none.
  ASSERT_EQ(shots.size(), 3u);
  for (auto& s : shots) EXPECT_TRUE(s.muted) << s.clip;
  EXPECT_TRUE(music().IsPlaying());
  EXPECT_FALSE(music().Mute());

  DataManager::Instance().SetAudioMute(false);
  sound().SetMenuAudioState();
  sound().PlayNormalClick();
  shots = platform_.Audio().TakeOneShots();
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_FALSE(shots[0].muted);
}

TEST_F(ManagerSoundTest, UnmutingMusicDoesNotRestartIt) {
  DataManager::Instance().SetMusicMute(true);
  Start();
  EXPECT_TRUE(music().Mute());
  sound().PlayMenuBlackGroup(3);
  platform_.RunFor(3.1);
  ASSERT_TRUE(music().IsPlaying());
  EXPECT_TRUE(platform_.Audio().State(music().Id()).mute);
  // Muted music keeps playing silently. Unmuting has only to clear the flag, so the number of play
  // calls must stay the same; a higher one would mean the track began again.
  const size_t plays = PlayCalls(music().Id());

  DataManager::Instance().SetMusicMute(false);
  sound().SetMenuMusicState();
  EXPECT_FALSE(music().Mute());
  EXPECT_FALSE(platform_.Audio().State(music().Id()).mute);
  EXPECT_TRUE(music().IsPlaying());
  EXPECT_EQ(PlayCalls(music().Id()), plays);
}

TEST_F(ManagerSoundTest, ASecondSoundManagerRemovesItselfAndTheMusicCarriesOn) {
  Start();
  ManagerSound* first = ManagerSound::Instance.get();
  sound().PlayMenuBlackGroup(0);
  // The reload builds a second manager. The first outlives the old scene together with its music
  // source, so the track is not cut off.
  engine().LoadScene("S");
  platform_.Frames(2);
  EXPECT_TRUE(ManagerSound::Instance.Is(first));
  EXPECT_EQ(engine().ActiveScene()->Find("ManagerSound"), nullptr);
  EXPECT_TRUE(music().IsPlaying());
  EXPECT_EQ(music().clip, "MenuBG");
}

}  // namespace
