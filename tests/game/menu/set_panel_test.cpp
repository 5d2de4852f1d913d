// Settings: captions, loading the widgets once, and changes that are stored and applied at once.
#include "game/menu/set_panel.h"

#include <string>
#include <vector>

#include "game/menu/text_format.h"
#include "game/services/manager_sound.h"
#include "menu_fixture.h"

namespace {

using Names = std::vector<std::string>;

TEST(MenuTexts, FixedDecimalsRoundHalvesAwayFromZero) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  };
  // The float cases are widened to double first, so 0.35f arrives as about 0.34999999 and must
  // still give 0.35, while 0.125 is exact and a true half. Adding 0.5 and flooring is not enough:
  // 0.49999999999999994 + 0.5 already rounds to 1.0 in double arithmetic. A negative that rounds
  // to nothing, such as -0.4, must lose its minus sign.
  const Case cases[] = {
      {0.29f, 2, "0.29"},   {0.35f, 2, "0.35"}, {0.125, 2, "0.13"},  {2.5, 0, "3"},     {99.5, 0, "100"},
      {0.994, 0, "1"},      {0.0, 2, "0.00"},   {1.7f, 2, "1.70"},   {-1.25, 1, "-1.3"}, {9.999, 2, "10.00"},
      {0.005f, 2, "0.00"},  // the float lies just below a half
      // Whole numbers: the largest double below a half, negatives that round to nothing or
      // away from zero, and a half at the top of the range.
      {0.49999999999999994, 0, "0"}, {-0.4, 0, "0"}, {-0.5, 0, "-1"}, {999999999999999.5, 0, "1000000000000000"},
      {1e15 + 2, 0, "1000000000000002"},
  };
  for (const Case& c : cases) EXPECT_EQ(game::FixedText(c.value, c.decimals), c.text) << c.value;
}

TEST(MenuTexts, CaptionsShowTheStoredValueAndTheSliderTop) {
  EXPECT_EQ(game::SetPanel::SensText(0.29f, 1.f), "SENSITIVITY : 0.29 / 1");
  // The value may lie above the top: it is printed as stored, with two decimals, and the top in
  // its shortest form, so 1.7 over 0.5 is not clamped.
  EXPECT_EQ(game::SetPanel::SensText(1.7f, 0.5f), "SENSITIVITY : 1.70 / 0.5");
  EXPECT_EQ(game::SetPanel::SmoothText(0.35f, 1.f), "SMOOTH : 0.35 / 1");
  EXPECT_EQ(game::SetPanel::SmoothText(0.f, 2.25f), "SMOOTH : 0.00 / 2.25");
  EXPECT_EQ(game::FloatText(0.3f), "0.3");
  EXPECT_EQ(game::FloatText(100.f), "100");
}

class SettingsTest : public menutest::MenuTest {
 protected:
  // An ASSERT in a helper returns from the helper alone, so a test goes on after a failure here.
  // StartOnCover has to come first, since the click needs the cover panel.
  void OpenFromCover() {
    Click("CoverPanel/OnSetClick");
    ASSERT_TRUE(Shown("SetPanel"));
  }
  game::SetPanel& panel() { return *manager().SetPanel; }
  engine::AudioSource& music() { return *game::ManagerSound::Instance->BeiJingBoFangQi; }
  engine::AudioSource& effects() { return *game::ManagerSound::Instance->YinXiaoBoFangQi; }
};

TEST_F(SettingsTest, WidgetsLoadFromTheStoreOnceAndSilently) {
  data().SetSensitivity(0.6f);
  data().SetMusicMute(true);
  data().SetFollowControl(false);
  StartOnCover();
  // Counted after the menu start, whose seeding writes keys of its own, so the later comparison
  // covers the opening of the panel alone.
  const auto storedBefore = engine().Prefs().All().size();
  // Reading either list empties it, so these two calls drop what the start recorded.
  Events();
  OneShots();
  OpenFromCover();
  OneShots();  // the settings button's own click
  EXPECT_EQ(panel().SenSlider->Value(), 0.6f);
  EXPECT_EQ(panel().SmoothSlider->Value(), 0.35f);
  EXPECT_EQ(Text("SetPanel/txtSens"), "SENSITIVITY : 0.60 / 1");
  EXPECT_EQ(Text("SetPanel/txtSmooth"), "SMOOTH : 0.35 / 1");
  // The switch shows sound on while the store keeps mute, so a stored true reads as off.
  EXPECT_FALSE(panel().Music->IsOn());
  EXPECT_TRUE(panel().Audio->IsOn());
  EXPECT_FALSE(panel().FollowControl->IsOn());
  EXPECT_EQ(engine().Prefs().All().size(), storedBefore);  // loading wrote nothing back
  EXPECT_TRUE(OneShots().empty());

  // Shown again: logged again, but the widgets keep what they loaded.
  data().SetSensitivity(0.1f);
  Click("SetPanel/PanelReturnClick");
  OpenFromCover();
  EXPECT_EQ(panel().SenSlider->Value(), 0.6f);
  // Events since the start: the first opening, the return to the cover and the second opening.
  EXPECT_EQ(OpenPanelNames(Events()), (Names{"Set", "Cover", "Set"}));
}

TEST_F(SettingsTest, AStoredValueOutsideTheRangeIsShownButNotStoredBack) {
  data().SetSensitivity(1.7f);
  StartOnCover();
  OpenFromCover();
  // The slider limits 1.7 to its top of 1. If that set off the change handler while loading, 1
  // would be stored over 1.7, which the last check rules out.
  EXPECT_EQ(panel().SenSlider->Value(), 1.f);
  EXPECT_EQ(Text("SetPanel/txtSens"), "SENSITIVITY : 1.70 / 1");
  EXPECT_EQ(data().Sensitivity(), 1.7f);
}

TEST_F(SettingsTest, DraggingASliderStoresEveryValueSilently) {
  StartOnCover();
  OpenFromCover();
  OneShots();
  for (float v : {0.2f, 0.45f, 0.8f}) {
    panel().SenSlider->SetValue(v);
    EXPECT_EQ(data().Sensitivity(), v);
    panel().SmoothSlider->SetValue(v / 2);
    EXPECT_EQ(data().SmoothSpeed(), v / 2);
  }
  EXPECT_EQ(Text("SetPanel/txtSens"), "SENSITIVITY : 0.80 / 1");
  EXPECT_EQ(Text("SetPanel/txtSmooth"), "SMOOTH : 0.40 / 1");
  EXPECT_TRUE(OneShots().empty());
}

TEST_F(SettingsTest, SoundSwitchesAreStoredAndAppliedAtOnce) {
  StartOnCover();
  platform_.RunFor(3.5);  // the menu music is playing
  ASSERT_TRUE(music().IsPlaying());
  OpenFromCover();
  OneShots();

  panel().Music->SetOn(false);
  EXPECT_TRUE(data().MusicMute());
  EXPECT_TRUE(music().Mute());
  EXPECT_EQ(OneShots(), Names{"NormalClick"});
  panel().Music->SetOn(true);
  EXPECT_FALSE(data().MusicMute());
  EXPECT_FALSE(music().Mute());

  panel().Audio->SetOn(false);
  EXPECT_TRUE(data().AudioMute());
  EXPECT_TRUE(effects().Mute());
  // Drops the clicks of the switches so far, so the list at the end holds two: Audio going on and
  // FollowControl going off.
  OneShots();
  panel().Audio->SetOn(true);
  EXPECT_FALSE(effects().Mute());

  panel().FollowControl->SetOn(false);
  EXPECT_FALSE(data().FollowControl());
  // Tells a written false from a default answered for a missing key.
  EXPECT_TRUE(engine().Prefs().HasKey("FollowControl"));
  EXPECT_EQ(OneShots(), (Names{"NormalClick", "NormalClick"}));
}

// The volumes reach the audio back end at once; the switches beside them still mute.
TEST_F(SettingsTest, VolumesReachTheAudioBackEndAndTheSwitchesStillMute) {
  StartOnCover();
  platform_.RunFor(3.5);  // the menu music is playing
  OpenFromCover();
  // The store takes whole percents: 40.4 becomes 40, and the back end gets 40 / 100 = 0.4.
  panel().MusicVolume->SetValue(40.4f);
  EXPECT_EQ(data().Get(game::save::kMusicVolume), 40);
  EXPECT_FLOAT_EQ(platform_.Audio().State(music().Id()).volume, 0.4f);
  panel().EffectsVolume->SetValue(0);
  EXPECT_FLOAT_EQ(platform_.Audio().State(effects().Id()).volume, 0.f);
  panel().Music->SetOn(false);
  EXPECT_TRUE(platform_.Audio().State(music().Id()).mute);
  EXPECT_FLOAT_EQ(platform_.Audio().State(music().Id()).volume, 0.4f) << "muting keeps the volume";
  EXPECT_EQ(Text("SetPanel/txtMusicVolume"), "MUSIC : 40");
}

}  // namespace
