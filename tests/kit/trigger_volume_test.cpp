// Trigger volumes tell their object's components about each entry of the player or an enemy.
#include "kit/trigger_volume.h"

#include "kit_scene.h"

namespace kittest {
namespace {

class EntryLog : public engine::Component {
 public:
  std::vector<std::string> entered;
  void TriggerEntered(engine::SceneObject& other) override { entered.push_back(other.name); }
};

// A volume with an entry log, at the active scene's root.
EntryLog& AddVolume(engine::Engine& e, const char* name, glm::vec3 at, glm::vec3 halfExtents) {
  engine::SceneObject& box = e.ActiveScene()->CreateRoot(name);
  box.local.position = at;
  box.AddComponent<kit::TriggerVolume>().halfExtents = halfExtents;
  return box.AddComponent<EntryLog>();
}

TEST_F(KitTest, TriggerVolumeReportsEachEntryOfThePlayerOnce) {
  StartArena();
  QuietSpawners();
  auto& log = AddVolume(e, "Ledge", {0, 0, -5}, {2, 2, 1});
  Tick(3);
  EXPECT_TRUE(log.entered.empty());

  k.player->SetPosition({0, 0, -5});  // inside
  Tick(10);
  ASSERT_EQ(log.entered.size(), 1u);
  EXPECT_EQ(log.entered[0], "Player");

  k.player->SetPosition({0, 0, -10});  // out, then in again
  Tick(3);
  k.player->SetPosition({1, 0, -5.5f});
  Tick(3);
  EXPECT_EQ(log.entered.size(), 2u);
}

TEST_F(KitTest, TriggerVolumeSeesSpawnedEnemies) {
  StartArena();
  QuietSpawners();
  auto& log = AddVolume(e, "Gate", kSpawnA, {3, 3, 3});
  Tick(2);
  k.spawnerA->Spawn();
  Tick(3);
  ASSERT_EQ(log.entered.size(), 1u);
  EXPECT_NE(log.entered[0], "Player");
}

// The volume must not take a new enemy for the one destroyed inside it, even where the new one
// is made at the freed one's address (as the allocator likes to do outside the sanitizers).
TEST_F(KitTest, TriggerVolumeReportsAnEnemyMadeAfterOneDestroyedInside) {
  StartArena();
  QuietSpawners();
  auto& log = AddVolume(e, "Gate", kSpawnA, {3, 3, 3});
  Tick(2);
  for (int round = 1; round <= 3; ++round) {
    k.spawnerA->Spawn();
    Tick(3);
    ASSERT_EQ(log.entered.size(), static_cast<size_t>(round)) << "round " << round;
    for (auto& c : k.spawnerA->liveEnemies)
      if (auto* enemy = c.get()) e.Destroy(enemy->Object());
    Tick(1);
  }
}

}  // namespace
}  // namespace kittest
