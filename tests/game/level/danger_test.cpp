// Reading the danger in "Map": the arcs that point at each attacker, the red edge kept for
// heavy blows, the words by the crosshair, the switch from a weapon run dry, what a pickup
// gave, and the banner and count a level opens with, while the level's clock waits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui.h"
#include "game/data/catalogue.h"
#include "game/data/data_manager.h"
#include "game/level/game_panel_manager.h"
#include "game/level/hit_arcs.h"
#include "game/level/level_manager.h"
#include "game/level/mission_state_panel.h"
#include "game/level/wave_banner.h"
#include "kit/control.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/pickups.h"
#include "kit/player.h"
#include "kit/waves.h"
#include "kit/weapons.h"
#include "scenes/scenes.h"
#include "support/test_platform.h"

namespace {

class DangerTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override { scenes::RegisterScenes(engine()); }
  void StartMap() {
    engine().StartScene("Map");
    platform_.Frames(1);
  }
  void PastTheCount() { platform_.RunFor(game::LevelManager::kCountSeconds + 0.1); }
  game::DataManager& data() { return game::DataManager::Instance(); }
  kit::PlayerController& Player() { return *kit::FindPlayer(engine()); }
  kit::WeaponSet& Weapons() { return *kit::FindWeaponSet(engine()); }
  game::MissionStatePanel& State() { return *game::GamePanelManager::Instance->MissionStatePanel; }
  game::HitArcs& Arcs() { return *game::HitArcs::Instance; }
  game::WaveBanner& Banner() { return *game::WaveBanner::Instance; }
  static bool On(const engine::Ref<engine::SceneObject>& o) { return o && o->ActiveInHierarchy(); }
  // A blow from a point `metres` away at `bearing` degrees (the kit's yaw: 0 along +z).
  void BlowFrom(float bearing, float amount, uint64_t attacker, float metres = 1.5f) {
    const float r = bearing * 3.14159265f / 180.f;
    Player().TakeDamage(amount, Player().Position() + glm::vec3(std::sin(r), 0, std::cos(r)) * metres, attacker);
  }
  int Index(const std::string& weapon) {
    const auto& list = game::Catalogue::Current().weapons;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].name == weapon) return static_cast<int>(i);
    ADD_FAILURE() << weapon;
    return 0;
  }
};

// Each attacker's arc points where it struck from, as seen from the view: behind is 180, the
// right 90. A second blow of one attacker moves its arc; an arc turns with the view and goes
// after a second.
TEST_F(DangerTest, EachBlowShowsAnArcTowardsItsAttackerForAboutASecond) {
  StartMap();
  PastTheCount();
  Player().SetYawPitch(30, 0);
  BlowFrom(30 + 180, 5, 1);  // from behind
  BlowFrom(30 + 90, 5, 2);   // from the right
  platform_.Frames(1);
  auto arcs = Arcs().Active();
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_NEAR(std::abs(arcs[0].angle), 180, 0.5);
  EXPECT_NEAR(arcs[1].angle, 90, 0.5);
  // The widget of the right-hand arc lies at the right edge, turned to face the middle.
  engine::SceneObject& right = *Arcs().Arcs[1];
  EXPECT_TRUE(right.ActiveSelf());
  EXPECT_NEAR(right.local.position.x, Arcs().edge.x, 1);
  EXPECT_NEAR(right.local.position.y, 0, 1);
  EXPECT_NEAR(right.local.euler.z, -90, 0.5);
  EXPECT_FALSE(Arcs().Arcs[2]->ActiveSelf());

  platform_.RunFor(0.5);
  BlowFrom(30 - 90, 5, 1);  // the first attacker again, now from the left
  Player().SetYawPitch(30 - 90, 0);  // and the player turns to face it
  platform_.Frames(1);
  arcs = Arcs().Active();
  ASSERT_EQ(arcs.size(), 2u);
  EXPECT_NEAR(arcs[0].angle, 180, 0.5) << "the right-hand attacker is behind now";
  EXPECT_NEAR(arcs[1].angle, 0, 0.5);
  EXPECT_GT(arcs[1].seconds, 0.9f);

  platform_.RunFor(0.6);
  ASSERT_EQ(Arcs().Active().size(), 1u) << "the older arc has gone";
  platform_.RunFor(0.5);
  EXPECT_TRUE(Arcs().Active().empty());
  for (const auto& arc : Arcs().Arcs) EXPECT_FALSE(arc->ActiveSelf());
}

// The red edge is kept for heavy blows: a big share of the health, a blow that leaves little,
// or one from nowhere (no side to point to). Light blows show only their arcs.
TEST_F(DangerTest, TheRedEdgeFlashesOnlyForHeavyBlows) {
  StartMap();
  PastTheCount();
  const float most = Player().maxHitPoints;
  struct Case {
    const char* name;
    float amount;
    bool fromSomewhere;
    float hpBefore;
    bool edge;
  };
  const Case cases[] = {
      {"light", most * 0.05f, true, most, false},
      {"heavy", most * 0.15f, true, most, true},
      {"leaves little", most * 0.05f, true, most * 0.28f, true},
      {"from nowhere", 1, false, most, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player().hitPoints = c.hpBefore;
    if (c.fromSomewhere)
      BlowFrom(0, c.amount, 7);
    else
      Player().TakeDamage(c.amount);
    EXPECT_EQ(On(State().EdgeFlash), c.edge);
    platform_.RunFor(1.2);
    EXPECT_FALSE(On(State().EdgeFlash));
  }
}

// "NO AMMO" by the crosshair while the gun in hand has no round left; "RELOAD" while its
// magazine is low with rounds in reserve, not while it reloads; the crosshair stays throughout.
TEST_F(DangerTest, TheWordsByTheCrosshairSayWhenToReloadAndWhenNothingIsLeft) {
  StartMap();
  PastTheCount();
  kit::Weapon& gun = *Weapons().Current();
  struct Case {
    int ammo, reserve;
    bool noAmmo, reload;
  };
  const int mag = gun.magazineSize;
  for (const Case& c : {Case{mag, 10, false, false}, Case{mag / 4, 10, false, true}, Case{1, 0, false, false},
                        Case{0, 0, true, false}, Case{0, 5, false, true}}) {
    SCOPED_TRACE(std::to_string(c.ammo) + " / " + std::to_string(c.reserve));
    gun.ammo = c.ammo;
    gun.reserve = c.reserve;
    platform_.Frames(1);
    EXPECT_EQ(On(State().NoAmmo), c.noAmmo);
    EXPECT_EQ(On(State().ReloadHint), c.reload);
    EXPECT_TRUE(On(State().Crosshair));
  }
  ASSERT_TRUE(Weapons().Reload());
  platform_.Frames(1);
  EXPECT_FALSE(On(State().ReloadHint));
}

// A rifle at 0 / 0 clicks and gives way to the pistol, which still has rounds; with the
// setting off it stays in hand, dry, and says so.
TEST_F(DangerTest, AWeaponRunDryGivesWayToTheNextOneWithRoundsUnlessTheSettingIsOff) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "switch on" : "switch off");
    data().SetSwitchWhenEmpty(on);
    data().SetWeaponLockState(game::kM1911, false);
    data().SetWeaponLockState(game::kAssaultRifle2, false);
    data().SetWeaponItemSelect(game::kAssaultRifle2);
    StartMap();
    platform_.RunFor(1);
    ASSERT_EQ(Weapons().CurrentIndex(), Index(game::kAssaultRifle2));
    Weapons().Current()->ammo = Weapons().Current()->reserve = 0;
    EXPECT_EQ(Weapons().Fire().outcome, kit::ShotOutcome::kEmpty);
    platform_.RunFor(1);
    EXPECT_EQ(Weapons().CurrentIndex(), on ? Index(game::kM1911) : Index(game::kAssaultRifle2));
    EXPECT_EQ(On(State().NoAmmo), !on);
  }
}

// Walking over a drop plays the pickup sound and says what it gave, for a moment.
TEST_F(DangerTest, APickupSaysWhatItGave) {
  StartMap();
  PastTheCount();
  kit::AmmoPickup* drop = kit::DropAmmo(engine(), Player().Position() + glm::vec3(3, 0, 0), 2.0f);
  ASSERT_NE(drop, nullptr);
  const int rounds = drop->rounds;
  const std::string weapon = Weapons().WeaponObject(Weapons().CurrentIndex())->name;
  platform_.Frames(2);
  EXPECT_FALSE(On(engine::Ref<engine::SceneObject>(&State().PickupNotice->Object())));
  Player().SetPosition(Player().Position() + glm::vec3(3, 0, 0));
  platform_.Frames(2);
  EXPECT_TRUE(State().PickupNotice->Object().ActiveInHierarchy());
  EXPECT_EQ(State().PickupNotice->text, "+" + std::to_string(rounds) + " " + weapon + " rounds");
  platform_.RunFor(game::MissionStatePanel::kPickupSeconds + 0.1);
  EXPECT_FALSE(State().PickupNotice->Object().ActiveInHierarchy());
}

// The level opens with its number, the first wave and a 3 s count; nothing spawns and the
// level's clock stands still until it ends. Each later wave has its banner.
TEST_F(DangerTest, ALevelOpensWithItsNumberTheFirstWaveAndACountThenEachWaveHasItsBanner) {
  data().SetLastSelectSceneLastSelectLevel(4);
  StartMap();
  auto shown = [](const engine::TextLabel* l) { return l->Object().ActiveInHierarchy() ? l->text : std::string("-"); };
  game::WaveBanner& b = Banner();
  game::LevelManager& level = *game::LevelManager::Instance;
  kit::WaveManager& waves = *kit::FindWaveManagers(engine()).front();
  const std::string first = "WAVE 1 / " + std::to_string(waves.waves.size());
  EXPECT_EQ(shown(b.BannerLevel), "LEVEL 5");
  EXPECT_EQ(shown(b.BannerWave), first);
  EXPECT_EQ(shown(b.BannerCount), "3");
  for (const char* count : {"2", "1"}) {
    platform_.RunFor(1.0);
    EXPECT_EQ(shown(b.BannerCount), count);
    EXPECT_TRUE(kit::LiveEnemies(engine()).empty());
    EXPECT_EQ(level.LevelTime(), 0.0);
  }
  platform_.RunFor(1.0);
  EXPECT_EQ(shown(b.BannerCount), "GO");
  EXPECT_LT(level.LevelTime(), 0.1);  // it has only just begun
  platform_.RunFor(1.5);
  EXPECT_EQ(shown(b.BannerLevel), "-");
  EXPECT_EQ(shown(b.BannerWave), "-");
  EXPECT_FALSE(kit::LiveEnemies(engine()).empty());
  EXPECT_NEAR(level.LevelTime(), 1.5, 0.05);

  // The first wave cleared: after the break the second wave's banner, without the count.
  for (int i = 0; i < 60 * 20 && waves.currentWave < 1; ++i) {
    kit::KillOldest(engine(), 1000);
    platform_.Frames(1);
  }
  ASSERT_EQ(waves.currentWave, 1);
  EXPECT_EQ(shown(b.BannerWave), "WAVE 2 / " + std::to_string(waves.waves.size()));
  EXPECT_EQ(shown(b.BannerLevel), "-");
  EXPECT_EQ(shown(b.BannerCount), "-");
  platform_.RunFor(game::WaveBanner::kWaveSeconds + 0.1);
  EXPECT_EQ(shown(b.BannerWave), "-");
}

// A level lost during the count takes the banner away with the rest of play.
TEST_F(DangerTest, TheBannerGoesWhenTheLevelIsLost) {
  StartMap();
  platform_.RunFor(1);
  ASSERT_TRUE(Banner().BannerCount->Object().ActiveInHierarchy());
  kit::KillPlayer(engine());
  platform_.Frames(2);
  for (const engine::TextLabel* l : {Banner().BannerLevel, Banner().BannerWave, Banner().BannerCount})
    EXPECT_FALSE(l->Object().ActiveInHierarchy()) << l->Object().name;
}

}  // namespace
