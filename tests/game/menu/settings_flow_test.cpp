// The desktop settings played end to end through the headless driver: each one stored and
// applied (the view, the volumes, the screen's choice), the same panel over the level's pause
// screen playing at once, and the controls rebound by a key press, refused when the key is in
// use, reset, and kept for the next start.
#include <gtest/gtest.h>

#include <string>

#include "game/data/settings.h"
#include "support/driver_run.h"

namespace {

using nlohmann::json;
using testsupport::RunDriver;
using testsupport::TempDir;

constexpr const char* kToSettings = "frames 1\nclick CheckInPanel/PanelReturnClick\nclick CoverPanel/OnSetClick\nframes 1\n";
constexpr const char* kIntoLevel =
    "click CoverPanel/PanelPlayClick\nclick MainPanel/PanelPlayClick\nclick LevelPanel/PanelPlayClick\n"
    "until-scene Map 1200\nframes 1\n";

// The answers of `pref` by key, the last of each.
json Prefs(const testsupport::DriverResult& r) {
  json out = json::object();
  for (const json* p : r.All("key")) out[p->at("key").get<std::string>()] = p->contains("value") ? p->at("value") : json();
  return out;
}

TEST(SettingsFlow, EachChoiceIsStoredAndReachesWhatItSets) {
  TempDir dir;
  const auto r = RunDriver(std::string(kToSettings) + R"(
slide SetPanel/FovSlider 110.4
slide SetPanel/MusicVolume 40
slide SetPanel/EffectsVolume 25
switch SetPanel/InvertY on
get SetPanel/txtFov
get SetPanel/txtMusicVolume
sounds
click SetPanel/TabVideo
click SetPanel/WindowModeNext
click SetPanel/FrameCapNext
click SetPanel/FrameCapNext
switch SetPanel/Vsync off
switch SetPanel/ShowFrameRate on
get SetPanel/txtWindowMode
get SetPanel/txtFrameCap
pref FieldOfView
pref InvertY
pref MusicVolume
pref EffectsVolume
pref WindowMode
pref FrameCap
pref Vsync
pref ShowFrameRate
click SetPanel/PanelReturnClick
)" + kIntoLevel + R"(
seconds 1
kit player
kit shoot
frames 1
sounds
)",
                           dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.Find("error") ? r.Find("error")->dump() : "");
  const json prefs = Prefs(r);
  EXPECT_EQ(prefs["FieldOfView"], 110);
  EXPECT_EQ(prefs["InvertY"], 1);
  EXPECT_EQ(prefs["MusicVolume"], 40);
  EXPECT_EQ(prefs["EffectsVolume"], 25);
  EXPECT_EQ(prefs["WindowMode"], 1);  // windowed, then fullscreen
  EXPECT_EQ(prefs["FrameCap"], 60);   // from none: 30, then 60
  EXPECT_EQ(prefs["Vsync"], 0);
  EXPECT_EQ(prefs["ShowFrameRate"], 1);

  const auto texts = r.All("text");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0]->at("text"), "FIELD OF VIEW : 110");
  EXPECT_EQ(texts[1]->at("text"), "MUSIC : 40");
  EXPECT_EQ(texts[2]->at("text"), "FULLSCREEN");
  EXPECT_EQ(texts[3]->at("text"), "60");

  const auto sounds = r.All("music");
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_FLOAT_EQ(sounds[0]->at("music").at("volume").get<float>(), 0.4f) << "the menu's music, at once";
  // The clicks on the effects' player: the buttons' before, the switch's after (the sliders
  // make none).
  const json& clicks = sounds[0]->at("effects");
  ASSERT_GE(clicks.size(), 2u);
  EXPECT_FLOAT_EQ(clicks.front().at("volume").get<float>(), 1.f);
  EXPECT_FLOAT_EQ(clicks.back().at("volume").get<float>(), 0.25f);

  const json* player = r.Find("fov");
  ASSERT_TRUE(player);
  EXPECT_NEAR(player->at("fov").get<float>(), game::VerticalFieldOfView(110), 1e-4);
  EXPECT_GT(player->at("fov").get<float>(), 60.f) << "wider than the old fixed 60";
  EXPECT_EQ(player->at("invertLook"), true);
  bool shot = false;
  for (const auto& e : sounds[1]->at("effects"))
    if (e.at("clip") == "M1911_Shot") {
      shot = true;
      EXPECT_FLOAT_EQ(e.at("volume").get<float>(), 0.25f) << "the level's own sources too";
    }
  EXPECT_TRUE(shot) << sounds[1]->dump();
}

// The same drag up on the look area turns the view up, and with the look inverted down.
TEST(SettingsFlow, InvertedLookTurnsTheOtherWay) {
  float turned[2] = {0, 0};
  for (int inverted = 0; inverted < 2; ++inverted) {
    TempDir dir;
    const auto r = RunDriver(std::string(kToSettings) + "switch SetPanel/InvertY " + (inverted ? "on" : "off") +
                                 "\nclick SetPanel/PanelReturnClick\n" + kIntoLevel +
                                 "seconds 1\nkit player\ndrag TouchLookArea 200 -100 200 0 5\nseconds 1\nkit player\n",
                             dir.Path());
    ASSERT_EQ(r.status, 0) << r.stderrText << (r.Find("error") ? r.Find("error")->dump() : "");
    const auto players = r.All("pitch");
    ASSERT_EQ(players.size(), 2u);
    turned[inverted] = players[1]->at("pitch").get<float>() - players[0]->at("pitch").get<float>();
  }
  EXPECT_LT(turned[0], -1.f) << "a drag up looks up (pitch is positive looking down)";
  EXPECT_NEAR(turned[1], -turned[0], 1e-3f);
}

// From the pause screen: the settings over it, a change that plays at once, Escape back to the
// pause screen (still paused), Escape again to the level.
TEST(SettingsFlow, TheSettingsOverThePauseScreenPlayAtOnce) {
  TempDir dir;
  const auto r = RunDriver(std::string("frames 1\nclick CheckInPanel/PanelReturnClick\n") + kIntoLevel + R"(
seconds 1
click OnClickPause
seconds 1
click PausePanel/OnSetClick
frames 1
panels
slide SetPanel/FovSlider 60
kit player
events
key Escape
panels
time
key Escape
panels
time
)",
                           dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.Find("error") ? r.Find("error")->dump() : "");
  const auto panels = r.All("panels");
  ASSERT_EQ(panels.size(), 3u);
  auto has = [](const json* p, const char* name) {
    for (const auto& n : p->at("panels"))
      if (n == name) return true;
    return false;
  };
  EXPECT_TRUE(has(panels[0], "SetPanel") && has(panels[0], "PausePanel"));
  EXPECT_FALSE(has(panels[1], "SetPanel"));
  EXPECT_TRUE(has(panels[1], "PausePanel")) << "Escape closes the settings first";
  EXPECT_FALSE(has(panels[2], "PausePanel"));
  const auto times = r.All("timeScale");
  ASSERT_EQ(times.size(), 2u);
  EXPECT_EQ(times[0]->at("timeScale"), 0);
  EXPECT_EQ(times[1]->at("timeScale"), 1);
  EXPECT_NEAR(r.Find("fov")->at("fov").get<float>(), game::VerticalFieldOfView(60), 1e-4);
  // Logged as the settings, without moving the menu's own record of its panels.
  bool logged = false;
  for (const auto& e : r.Find("events")->at("events"))
    logged = logged || (e.at("name") == "OpenPanel" && e.at("params").at("Name") == "Set");
  EXPECT_TRUE(logged);
}

TEST(SettingsFlow, ARebindIsRefusedForAKeyInUseAndResetGivesTheDefaultsBack) {
  TempDir dir;
  const auto r = RunDriver(std::string(kToSettings) + R"(
click SetPanel/TabControls
click SetPanel/Binding-Fire
get SetPanel/Binding-Fire
key R
get SetPanel/txtControlsNote
get SetPanel/Binding-Fire
pref Controls-Fire
panels
click SetPanel/Binding-Fire
key C
get SetPanel/txtControlsNote
get SetPanel/Binding-Fire
pref Controls-Fire
panels
click SetPanel/Binding-Reload
key Space
get SetPanel/txtControlsNote
click SetPanel/ResetControls
get SetPanel/Binding-Fire
pref Controls-Fire
)",
                           dir.Path());
  ASSERT_EQ(r.status, 0) << r.stderrText << (r.Find("error") ? r.Find("error")->dump() : "");
  const auto texts = r.All("text");
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0]->at("text"), "PRESS A KEY...");
  EXPECT_EQ(texts[1]->at("text"), "R is already used by RELOAD: FIRE keeps its keys.");
  EXPECT_EQ(texts[2]->at("text"), "MOUSE LEFT");
  EXPECT_EQ(texts[3]->at("text"), "FIRE is now C.");
  EXPECT_EQ(texts[4]->at("text"), "C, MOUSE LEFT");
  EXPECT_EQ(texts[5]->at("text"), "SPACE takes the level's photo: RELOAD keeps its keys.");
  EXPECT_EQ(texts[6]->at("text"), "MOUSE LEFT");
  const auto prefs = r.All("key");
  ASSERT_EQ(prefs.size(), 3u);
  EXPECT_TRUE(prefs[0]->value("absent", false)) << "a refused key stores nothing";
  EXPECT_EQ(prefs[1]->at("value"), "key C, mouse left, pad RightTrigger");
  EXPECT_EQ(prefs[2]->at("value"), "") << "the defaults store as empty";
  // C, the menu's reset key, went to the binding and opened no question; R, Reload's, is
  // refused and the panel stays.
  for (const json* p : r.All("panels")) {
    for (const auto& n : p->at("panels")) EXPECT_NE(n, "ResetPanel");
  }
}

// What the panel binds is what the next start plays: Fire on F shoots on F.
TEST(SettingsFlow, FireRebindToFFiresOnFAfterARestart) {
  TempDir dir;
  auto first = RunDriver(std::string(kToSettings) + "click SetPanel/TabControls\nclick SetPanel/Binding-Fire\nkey F\n",
                         dir.Path());
  ASSERT_EQ(first.status, 0) << first.stderrText;
  const auto second = RunDriver(std::string("frames 1\nclick CheckInPanel/PanelReturnClick\n") + kIntoLevel +
                                    "seconds 1\nkit player\nkey F\nframes 1\nkit player\nsounds\nkey R\nframes 1\n"
                                    "pref Controls-Fire\n",
                                dir.Path());
  ASSERT_EQ(second.status, 0) << second.stderrText << (second.Find("error") ? second.Find("error")->dump() : "");
  const auto players = second.All("ammo");
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[1]->at("ammo").get<int>(), players[0]->at("ammo").get<int>() - 1) << "F fired one round";
  EXPECT_EQ(second.Find("key")->at("value"), "key F, mouse left, pad RightTrigger");
}

}  // namespace
