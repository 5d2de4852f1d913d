// What the 3D view makes of a level as it plays, frame by frame as the window draws it: a
// walking monster swings its legs and stops swinging when it stands; a killed one falls flat;
// a shot flashes at the muzzle and streaks to where it lands; a grenade flies and blows up
// with a shake of the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/data/data_manager.h"
#include "game/data/settings.h"
#include "game/menu/menu_panel_manager.h"
#include "kit/control.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/weapons.h"
#include "scenes/scenes.h"
#include "support/test_platform.h"
#include "window/render_models.h"
#include "window/world_view.h"

namespace {

using window::ModelKey;

float AngleDegrees(glm::vec3 a, glm::vec3 b) {
  const float c = glm::dot(glm::normalize(a), glm::normalize(b));
  return glm::degrees(std::acos(std::clamp(c, -1.f, 1.f)));
}

bool IsPart(uint32_t model, const char* part) {
  for (const char* variant : {"0", "1", "2", "0_far", "1_far", "2_far"})
    if (model == ModelKey(std::string("monster_") + part + variant)) return true;
  return false;
}

class WorldViewPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    game::MenuPanelManager::ResetProcessState();
    scenes::RegisterScenes(p_.Engine());
    p_.Engine().StartScene("Map");
    // Until the first monsters are out and walking.
    for (int i = 0; i < 600 && kit::LiveEnemies(p_.Engine()).empty(); ++i) Step();
    ASSERT_FALSE(kit::LiveEnemies(p_.Engine()).empty());
    Step(30);
  }
  void TearDown() override { game::MenuPanelManager::ResetProcessState(); }

  // Runs frames, describing the view after each, as the window does.
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      p_.Frames(1);
      frame_ = window::WorldFrame{};
      view_.Describe(p_.Engine(), frame_);
    }
  }

  // The parts of the first monster the view drew, in drawing order.
  std::vector<glm::mat4> Parts(const char* part) const {
    std::vector<glm::mat4> out;
    for (const window::WorldBox& b : frame_.boxes)
      if (IsPart(b.model, part)) out.push_back(b.transform);
    return out;
  }

  // Where the view drew grenades in flight.
  std::vector<glm::vec3> Bombs() const {
    std::vector<glm::vec3> at;
    for (const window::WorldBox& b : frame_.boxes)
      if (b.model == ModelKey("item_bomb")) at.push_back(b.transform[3]);
    return at;
  }

  testsupport::TestPlatform p_;
  window::WorldView view_;
  window::WorldFrame frame_;
};

TEST_F(WorldViewPlay, AWalkingMonsterSwingsItsLegsAndAStandingOneDoesNot) {
  float widest = 0;
  for (int i = 0; i < 40; ++i) {
    Step();
    const auto legs = Parts("leg");
    ASSERT_GE(legs.size(), 2u);
    widest = std::max(widest, AngleDegrees(glm::vec3(legs[0][1]), glm::vec3(legs[1][1])));
  }
  EXPECT_GT(widest, 20.f);

  // Stopped for good: the swing settles and the legs hang side by side.
  for (kit::EnemyHealth* h : kit::LiveEnemies(p_.Engine()))
    if (auto* c = h->Object().GetComponent<kit::EnemyController>()) c->Stop();
  Step(60);
  const auto legs = Parts("leg");
  ASSERT_GE(legs.size(), 2u);
  EXPECT_LT(AngleDegrees(glm::vec3(legs[0][1]), glm::vec3(legs[1][1])), 3.f);
}

TEST_F(WorldViewPlay, AKilledMonsterFallsFlatOverHalfASecond) {
  kit::EnemyHealth* first = kit::LiveEnemies(p_.Engine()).front();
  first->Die();
  Step();
  const auto bodiesAtOnce = Parts("body");
  ASSERT_FALSE(bodiesAtOnce.empty());
  // Just killed: still nearly upright.
  EXPECT_LT(AngleDegrees(glm::vec3(bodiesAtOnce.front()[1]), {0, 1, 0}), 30.f);
  Step(30);
  const auto bodies = Parts("body");
  ASSERT_FALSE(bodies.empty());
  EXPECT_GT(AngleDegrees(glm::vec3(bodies.front()[1]), {0, 1, 0}), 80.f);
}

TEST_F(WorldViewPlay, AShotFlashesAtTheMuzzleAndStreaksThenFades) {
  kit::WeaponSet* weapons = kit::FindWeaponSet(p_.Engine());
  ASSERT_NE(weapons, nullptr);
  Step(30);  // the first weapon is up
  EXPECT_TRUE(frame_.heldSpots.empty());
  ASSERT_EQ(weapons->Fire().outcome, kit::ShotOutcome::kFired);
  Step();
  EXPECT_FALSE(frame_.heldSpots.empty());  // the flash
  EXPECT_GT(frame_.lightRadius, 0.f);      // which lights the world
  EXPECT_FALSE(frame_.spots.empty());      // the streak and the spark
  Step(20);
  EXPECT_TRUE(frame_.heldSpots.empty());
  EXPECT_EQ(frame_.lightRadius, 0.f);
}

TEST_F(WorldViewPlay, AGrenadeFliesThenBlowsUpAndShakesTheView) {
  kit::WeaponSet* weapons = kit::FindWeaponSet(p_.Engine());
  kit::PlayerController* player = kit::FindPlayer(p_.Engine());
  ASSERT_TRUE(weapons && player);
  ASSERT_TRUE(weapons->ThrowGrenade());
  Step();
  EXPECT_EQ(Bombs().size(), 1u);
  std::vector<float> heights;
  const int fuseFrames = static_cast<int>(std::ceil(weapons->grenadeFuse * 60.f));
  for (int i = 0; i < fuseFrames - 2; ++i) {
    Step();
    for (const glm::vec3& at : Bombs()) heights.push_back(at.y);
  }
  ASSERT_FALSE(heights.empty());
  // Up in an arc and down again.
  EXPECT_GT(*std::max_element(heights.begin(), heights.end()), heights.front() + 0.5f);
  Step(6);
  EXPECT_TRUE(Bombs().empty());
  EXPECT_GT(frame_.lightRadius, 0.f);  // the blast's light
  const glm::mat4 eye = player->camera->WorldMatrix();
  EXPECT_GT(glm::length(glm::vec3(frame_.camera[3]) - glm::vec3(eye[3])) +
                AngleDegrees(glm::vec3(frame_.camera[0]), glm::vec3(eye[0])),
            1e-3f);  // shaken
  Step(90);
  EXPECT_EQ(frame_.lightRadius, 0.f);
  EXPECT_LT(glm::length(glm::vec3(frame_.camera[3]) - glm::vec3(player->camera->WorldMatrix()[3])), 1e-4f);
}

// The view takes what happened from the kit's events, not from numbers that changed: a shot
// told by hand shows although no round left the magazine, and rounds taken without a shot show
// nothing.
TEST_F(WorldViewPlay, AShotIsDrawnFromWhatTheKitToldNotFromTheAmmunition) {
  kit::WeaponSet* weapons = kit::FindWeaponSet(p_.Engine());
  kit::PlayerController* player = kit::FindPlayer(p_.Engine());
  ASSERT_TRUE(weapons && player);
  Step(30);
  kit::Weapon* w = weapons->Current();
  ASSERT_NE(w, nullptr);
  w->ammo -= 1;
  Step();
  EXPECT_TRUE(frame_.heldSpots.empty()) << "a round gone is no shot";

  const glm::vec3 eye = player->EyePosition();
  const glm::vec3 to = eye + player->ViewDirection() * 5.f;
  const int ammo = w->ammo;
  weapons->onShot.Invoke(kit::ShotFired{weapons->CurrentIndex(), eye, to, kit::ShotTarget::kBox});
  Step();
  EXPECT_EQ(w->ammo, ammo);
  EXPECT_FALSE(frame_.heldSpots.empty());
  const bool sparkThere = std::any_of(frame_.spots.begin(), frame_.spots.end(), [&](const window::WorldSpot& s) {
    return glm::length(glm::vec3(s.transform[3]) - to) < 0.2f;
  });
  EXPECT_TRUE(sparkThere) << "the spark where the kit said the shot stopped";
}

TEST_F(WorldViewPlay, AKillingShotsStreakEndsOnItsVictim) {
  kit::WeaponSet* weapons = kit::FindWeaponSet(p_.Engine());
  kit::PlayerController* player = kit::FindPlayer(p_.Engine());
  ASSERT_TRUE(weapons && player);
  Step(30);
  kit::EnemyHealth* victim = kit::LiveEnemies(p_.Engine()).front();
  if (auto* c = victim->Object().GetComponent<kit::EnemyController>()) c->Stop();
  glm::vec3 ahead = player->ViewDirection();
  ahead.y = 0;
  victim->Object().SetWorldPosition(player->Position() + glm::normalize(ahead) * 3.f);
  victim->hitPoints = 1;
  player->SetAim(victim->Centre());
  const kit::ShotResult r = weapons->Fire();
  ASSERT_EQ(r.outcome, kit::ShotOutcome::kFired);
  ASSERT_EQ(r.ray.enemy, victim);
  ASSERT_TRUE(r.killed);
  Step();
  const glm::vec3 at = victim->Object().WorldPosition();
  const bool onVictim = std::any_of(frame_.spots.begin(), frame_.spots.end(), [&](const window::WorldSpot& s) {
    const glm::vec3 p(s.transform[3]);
    return glm::length(glm::vec2(p.x - at.x, p.z - at.z)) < victim->radius + 0.3f && p.y > at.y + 0.5f;
  });
  EXPECT_TRUE(onVictim) << "the spark is on the monster the shot killed, not behind it";
}

TEST_F(WorldViewPlay, AGrenadeFliesWhereTheKitSaidAndBlowsUpWhenItSaysSo) {
  kit::WeaponSet* weapons = kit::FindWeaponSet(p_.Engine());
  kit::PlayerController* player = kit::FindPlayer(p_.Engine());
  ASSERT_TRUE(weapons && player);
  const int held = weapons->Grenades();
  const glm::vec3 eye = player->EyePosition();
  const glm::vec3 landing = player->Position() + glm::vec3(2, 0, 2);
  weapons->onGrenadeThrown.Invoke(kit::GrenadeThrown{eye, landing, 0.5f, held});
  Step();
  EXPECT_EQ(weapons->Grenades(), held);
  EXPECT_EQ(Bombs().size(), 1u);
  Step(36);  // past its fuse: it lies where it landed until the kit says it went off
  ASSERT_EQ(Bombs().size(), 1u);
  EXPECT_LT(glm::length(Bombs()[0] - landing), 0.05f);
  EXPECT_EQ(frame_.lightRadius, 0.f);
  weapons->onGrenadeExploded.Invoke(kit::GrenadeExploded{landing, 0});
  Step();
  EXPECT_TRUE(Bombs().empty());
  EXPECT_GT(frame_.lightRadius, 0.f);
}

}  // namespace

namespace {

// The stored field of view is the camera's, and a zoom magnifies it rather than set its own.
TEST_F(WorldViewPlay, TheCameraTakesTheFieldOfViewOfTheSettingsAndZoomsFromIt) {
  kit::PlayerController* player = kit::FindPlayer(p_.Engine());
  ASSERT_TRUE(player);
  EXPECT_NEAR(frame_.fovDegrees, game::VerticalFieldOfView(90), 1e-4) << "the default";
  game::DataManager::Instance().Set(game::save::kFieldOfView, 110);
  game::SettingsChanged();
  Step();
  EXPECT_NEAR(frame_.fovDegrees, game::VerticalFieldOfView(110), 1e-4) << "at once";
  player->SetZoom(true);
  Step();
  EXPECT_NEAR(frame_.fovDegrees, game::VerticalFieldOfView(110) * 2 / 3, 1e-4);
}

}  // namespace
