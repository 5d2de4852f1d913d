// The player: walking that keeps to the walkable area, the view rig, aiming, zoom and death.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "kit_scene.h"

namespace kittest {
namespace {

// One walk: the heading in degrees and the keys held down together for all of it. Yaw 0 faces +z
// and yaw 90 faces +x, so W at 90 heads for the east rim.
struct WalkCase {
  const char* name;
  float yaw;
  std::vector<engine::Key> keys;
};
// GoogleTest prints a parameter through an operator<< found in the type's own namespace, so a
// failing case shows its name and not its raw bytes.
std::ostream& operator<<(std::ostream& os, const WalkCase& c) { return os << c.name; }

class PlayerWalk : public KitTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(PlayerWalk, StaysOnTheWalkableArea) {
  StartArena();
  QuietSpawners();
  Tick();
  k.player->SetYawPitch(GetParam().yaw, 0);
  const glm::vec3 start = k.player->Position();
  for (engine::Key key : GetParam().keys) e.GetInput().SetHeld(key, true);
  const kit::NavMesh& mesh = *k.world->Mesh();
  // 480 frames, 8 s at 60 frames a second. The checks run after each frame, so a brief slip
  // through a wall is caught even when the walk ends in a good place.
  for (int f = 0; f < 60 * 8; ++f) {
    Tick();
    const glm::vec3 p = k.player->Position();
    ASSERT_FALSE(k.world->arena.InsideSolid(p + glm::vec3(0, 0.5f, 0))) << f;
    // The search reaches only 0.1 from the player, so a position further off the mesh than that
    // gives an empty result.
    auto on = mesh.FindNearest(p, 0.1f, kit::kMaskAll);
    ASSERT_TRUE(on.has_value()) << "off the mesh at frame " << f;
  }
  const glm::vec3 end = k.player->Position();
  // Without this, a player who stood still would pass every check in the loop.
  EXPECT_GT(glm::length(end - start), 5.0f) << "walked up to something";
  // It ends against the obstacle, not in it: inside the rim and south of the middle wall.
  EXPECT_LT(std::abs(end.x), 19.5f);
  EXPECT_LT(end.z, kWallMin.z);
  EXPECT_GT(end.z, -19.5f);
}

// The last argument turns each row's name into part of the test's name. GoogleTest wants those
// names unique and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, PlayerWalk,
                         ::testing::Values(WalkCase{"IntoTheMiddleWall", 0, {engine::Key::W}},
                                           WalkCase{"IntoTheEastRim", 90, {engine::Key::W}},
                                           WalkCase{"BackIntoTheSouthRim", 0, {engine::Key::S}},
                                           WalkCase{"StrafeIntoTheSouthWestCorner", 0, {engine::Key::A, engine::Key::S}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(KitTest, TheCamerasParentIsTheViewRigCarryingTheHeading) {
  StartArena();
  QuietSpawners();
  Tick();
  e.GetInput().AddLook({30, 10});  // right and up
  Tick();
  EXPECT_FLOAT_EQ(k.player->Yaw(), 30.0f);
  // Looking up lowers the pitch: from 0, a look of 10 up gives -10, while the view direction gains
  // a positive y.
  EXPECT_FLOAT_EQ(k.player->Pitch(), -10.0f);
  engine::SceneObject* cam = e.FindWithTag("MainCamera");
  ASSERT_NE(cam, nullptr);
  ASSERT_EQ(cam->Parent(), &k.player->Object());
  EXPECT_FLOAT_EQ(cam->Parent()->local.euler.y, 30.0f);
  EXPECT_GT(k.player->ViewDirection().y, 0.0f);

  e.GetInput().AddLook({0, 500});
  Tick();
  // From -10, another 500 up would come to -510; the pitch stops at -maxPitch instead.
  EXPECT_FLOAT_EQ(k.player->Pitch(), -k.player->maxPitch);
}

TEST_F(KitTest, AimTurnsTheViewTowardsAPoint) {
  StartArena();
  QuietSpawners();
  Tick();
  const std::vector<glm::vec3> points = {{10, 0, -10}, {-3, 5, -20}, {0, 0.2f, 0}, {-15, 1, -9}};
  for (glm::vec3 target : points) {
    ASSERT_TRUE(kit::AimAt(e, target));
    const glm::vec3 want = glm::normalize(target - k.player->EyePosition());
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.9999
    // allows an error of about 0.8 degrees.
    EXPECT_GT(glm::dot(k.player->ViewDirection(), want), 0.9999f) << target.x << " " << target.y << " " << target.z;
  }
}

TEST_F(KitTest, ZoomFollowsTheKeyAndTheCall) {
  StartArena();
  QuietSpawners();
  Tick();
  EXPECT_FALSE(k.player->zoomed);
  e.GetInput().PressKey(engine::Key::Q);
  Tick();
  EXPECT_TRUE(k.player->zoomed);
  // The call takes effect at once, with no frame between it and the check, while the key press
  // above is followed by a frame that reads it.
  ASSERT_TRUE(kit::SetZoom(e, false));
  EXPECT_FALSE(kit::GetPlayerState(e)->zoomed);
}

// The right button zooms while held, or by presses when the zoom toggles; Q toggles either
// way; only the button's edges count, so a zoom set by a call stays until the button moves.
TEST_F(KitTest, TheRightButtonZoomsWhileHeldOrTogglesByPresses) {
  StartArena();
  QuietSpawners();
  Tick();
  engine::Input& in = e.GetInput();
  // Sets the button and runs one frame, so that each call gives the player one button state to
  // react to.
  auto press = [&](bool held) {
    in.SetMouseHeld(engine::MouseButton::Right, held);
    Tick();
  };
  // Held.
  press(true);
  EXPECT_TRUE(k.player->zoomed);
  Tick(10);
  EXPECT_TRUE(k.player->zoomed);
  press(false);
  EXPECT_FALSE(k.player->zoomed);
  k.player->SetZoom(true);  // the touch button or the driver
  Tick(5);
  EXPECT_TRUE(k.player->zoomed) << "nothing moved the button";
  // The zoom is already on from the call: the press leaves it on and the release ends it.
  press(true);
  press(false);
  EXPECT_FALSE(k.player->zoomed);
  // A press and let-go within one frame zooms for that frame only.
  in.SetMouseHeld(engine::MouseButton::Right, true);
  in.SetMouseHeld(engine::MouseButton::Right, false);
  Tick();
  EXPECT_TRUE(k.player->zoomed);
  Tick();
  EXPECT_FALSE(k.player->zoomed);

  // Toggled.
  k.player->zoomToggles = true;
  // With the toggle on, a press flips the zoom and the release leaves it alone: on after the first
  // press, off after the second, then on again by Q.
  press(true);
  press(false);
  EXPECT_TRUE(k.player->zoomed);
  Tick(5);
  EXPECT_TRUE(k.player->zoomed);
  press(true);
  press(false);
  EXPECT_FALSE(k.player->zoomed);
  in.PressKey(engine::Key::Q);
  Tick();
  EXPECT_TRUE(k.player->zoomed);
}

TEST_F(KitTest, DeathRaisesTheSignalOnceAndEndsControl) {
  StartArena();
  QuietSpawners();
  Tick();
  int deaths = 0;
  k.player->onDeath.Add([&] { ++deaths; });
  k.player->TakeDamage(60);
  // The player starts with 100 hit points, so the first 60 leaves 40; the second would go to -20
  // but stops at 0 and kills.
  EXPECT_EQ(deaths, 0);
  k.player->TakeDamage(60);
  EXPECT_EQ(deaths, 1);
  EXPECT_FLOAT_EQ(k.player->hitPoints, 0.0f);
  k.player->TakeDamage(60);
  k.player->Kill();
  // KillPlayer returns false for a player who is already dead, and neither it, more damage nor
  // Kill raises the signal again.
  EXPECT_FALSE(kit::KillPlayer(e));
  EXPECT_EQ(deaths, 1);

  const glm::vec3 at = k.player->Position();
  e.GetInput().SetHeld(engine::Key::W, true);
  Seconds(0.5);
  EXPECT_EQ(k.player->Position(), at);
  EXPECT_EQ(k.weapons->Fire().outcome, kit::ShotOutcome::kPlayerDead);
}

TEST_F(KitTest, HealRaisesHitPointsUpToTheMaximumAndNotForTheDead) {
  StartArena();
  QuietSpawners();
  Tick();
  std::vector<float> hurts;
  k.player->onHurt.Add([&](const kit::PlayerHurt& hurt) { hurts.push_back(hurt.amount); });
  k.player->TakeDamage(70);
  EXPECT_TRUE(k.player->Heal(50));
  // 100 - 70 + 50 = 80. The next 50 would make 130 and is cut to 100, yet still returns true
  // because it healed something.
  EXPECT_FLOAT_EQ(k.player->hitPoints, 80);
  EXPECT_TRUE(k.player->Heal(50));
  EXPECT_FLOAT_EQ(k.player->hitPoints, 100);
  EXPECT_FALSE(k.player->Heal(50));  // already full
  EXPECT_FALSE(k.player->Heal(-5));
  k.player->TakeDamage(0);
  k.player->Kill();
  EXPECT_FALSE(k.player->Heal(50));
  EXPECT_FLOAT_EQ(k.player->hitPoints, 0);
  // Damage of 0 sends no event, and Kill reports the whole 100 that was left as one blow.
  EXPECT_EQ(hurts, (std::vector<float>{70, 100}));
}

TEST_F(KitTest, ThePadWalksLikeTheKeysAndStopsWhenLetGo) {
  StartArena();
  QuietSpawners();
  Tick();
  k.player->SetYawPitch(0, 0);
  const glm::vec3 start = k.player->Position();
  e.GetInput().SetHeld(engine::Key::W, true);
  Seconds(0.5);
  e.GetInput().SetHeld(engine::Key::W, false);
  const glm::vec3 byKeys = k.player->Position() - start;
  // Back to the same start, so that the pad's half second covers the same ground as the key's and
  // the two displacements can be compared as vectors.
  k.player->SetPosition(start);
  k.player->padMove = {0, 1};
  Seconds(0.5);
  EXPECT_NEAR(glm::length(k.player->Position() - start - byKeys), 0, 1e-3);
  k.player->padMove = {0.5f, 0};  // half speed to the right (+x at yaw 0)
  const glm::vec3 at = k.player->Position();
  Seconds(0.5);
  // Half a stick for half a second: walkSpeed * 0.5 * 0.5 = walkSpeed * 0.25.
  EXPECT_NEAR(k.player->Position().x - at.x, k.player->walkSpeed * 0.25f, 0.05f);
  k.player->padMove = {0, 0};
  const glm::vec3 stopped = k.player->Position();
  Seconds(0.5);
  // padMove keeps its value from frame to frame until it is written again, so the walk ends only
  // because it was set to zero.
  EXPECT_EQ(k.player->Position(), stopped);
}

TEST_F(KitTest, KillPlayerFromTheDriverRaisesTheSignal) {
  StartArena();
  QuietSpawners();
  Tick();
  int deaths = 0;
  k.player->onDeath.Add([&] { ++deaths; });
  EXPECT_TRUE(kit::KillPlayer(e));
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(kit::GetPlayerState(e)->dead);
}

}  // namespace
}  // namespace kittest
