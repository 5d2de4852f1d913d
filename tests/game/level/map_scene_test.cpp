// The level scene as built: what the level, the kit and the HUD are given.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/ui.h"
#include "game/data/data_manager.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_manager.h"
#include "game/level/monster_roster.h"
#include "game/level/mini_map.h"
#include "game/level/mission_state_panel.h"
#include "game/level/result_panels.h"
#include "game/level/scene_props.h"
#include "game/menu/level_panel.h"
#include "game/menu/menu_panel_manager.h"
#include "kit/control.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/navmesh.h"
#include "kit/player.h"
#include "kit/spawner.h"
#include "kit/weapons.h"
#include "scenes/map/map_props.h"
#include "scenes/map/map_waves.h"
#include "scenes/scenes.h"
#include "game/data/catalogue.h"
#include "support/test_platform.h"

namespace {

// Registers the scenes but loads none of them. The tests call StartMap themselves, after writing
// whatever the build is to read: the selected level, the weapon records or the readiness of ads. A
// setting written after StartMap would come too late for the level under test.
class MapSceneTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override { scenes::RegisterScenes(engine()); }
  void StartMap() {
    engine().StartScene("Map");
    platform_.Frames(1);
  }
};

TEST_F(MapSceneTest, LevelHoldsTheWavesSpawnPointsAndAMesh) {
  StartMap();
  game::LevelManager* level = game::LevelManager::Instance.get();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->TotalEnemyNum, 12);
  EXPECT_GE(level->PlayerPointList.size(), 3u);
  ASSERT_NE(kit::FindNavWorld(engine()), nullptr);
  EXPECT_NE(kit::FindNavWorld(engine())->Mesh(), nullptr);
  auto spawners = kit::FindSpawners(engine());
  EXPECT_GE(spawners.size(), 2u);
  for (auto* sp : spawners) {
    // Exact counts, so a listener hooked up twice, which would count one monster twice, fails just
    // as a missing one does.
    EXPECT_EQ(sp->onSpawned.Count(), 1u);
    EXPECT_EQ(sp->onMonsterKilled.Count(), 2u);  // the level's counters, and its achievements and records
  }
  EXPECT_TRUE(platform_.TakeLog(engine::LogLevel::Error).empty());
}

// A run that never goes near a level reads no mesh; the level list gets it going.
TEST_F(MapSceneTest, TheLevelsMeshGetsGoingWhenTheLevelListShows) {
  // The level once, so no making of its mesh is still under way; then it is forgotten.
  StartMap();
  // The baseline is read after the forgetting, and later counts are compared with it as
  // differences, so builds made by earlier tests in the process do not matter.
  kit::NavMesh::ForgetKept();
  const size_t kept = kit::NavMesh::KeptBuilds();
  // The process's first menu opens on the cover, later ones on the level list.
  const bool coverFirst = game::MenuPanelManager::FirstEnterPending();
  // Which screen opens was asked before this line, because starting the menu is itself an entry
  // and may change the answer.
  engine().StartScene("Menu");
  platform_.Frames(1);
  game::MenuPanelManager* menu = game::MenuPanelManager::Instance.get();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->LevelPanel.get(), nullptr);
  engine::SceneObject& list = menu->LevelPanel->Object();
  EXPECT_EQ(list.ActiveInHierarchy(), !coverFirst);
  // Both ways reach the next check with one new build. If the cover is up, the count must not have
  // moved yet and the list is shown by hand; otherwise the list was already showing when the menu
  // started, and that began the build.
  if (coverFirst) {
    EXPECT_EQ(kit::NavMesh::KeptBuilds(), kept) << "the cover alone started a mesh";
    list.SetActive(true);
  }
  EXPECT_EQ(kit::NavMesh::KeptBuilds(), kept + 1);
  list.SetActive(false);
  list.SetActive(true);
  EXPECT_EQ(kit::NavMesh::KeptBuilds(), kept + 1) << "showing the list again makes no second mesh";
  StartMap();
  ASSERT_NE(kit::FindNavWorld(engine()), nullptr);
  EXPECT_NE(kit::FindNavWorld(engine())->Mesh(), nullptr);
}

// Adds up the monsters of a plan over its waves and the kinds within them. Waves of {3, 1} and {5,
// 2}, say, give 11, the figure the level and its kill text must both show.
int64_t Total(const scenes::MapLevel& m) {
  int64_t n = 0;
  for (const auto& wave : m.waves)
    for (int32_t c : wave) n += c;
  return n;
}

TEST_F(MapSceneTest, TheSelectedLevelSetsTheWavesAndTheMonsters) {
  for (int level : {0, 4, 40}) {
    SCOPED_TRACE(level);
    // Must come before StartMap: the waves and monsters are chosen from this record as the scene
    // is built. The plan below is worked out from the same index, so the test compares the scene
    // with the plan and holds no numbers of its own.
    game::DataManager::Instance().SetLastSelectSceneLastSelectLevel(level);
    StartMap();
    const scenes::MapLevel plan = scenes::MapLevelFor(level);
    EXPECT_EQ(game::LevelManager::Instance->TotalEnemyNum, Total(plan));
    EXPECT_EQ(game::GamePanelManager::Instance->MissionStatePanel->KillText->text, "0 / " + std::to_string(Total(plan)));
    // Long enough to get past the opening count, so that monsters of the first wave are standing;
    // before that there would be nobody to compare.
    platform_.RunFor(4);
    const auto enemies = kit::LiveEnemies(engine());
    ASSERT_FALSE(enemies.empty());
    const kit::EnemySettings& walker = plan.monsters.front().settings;
    // The maximum is compared, not the current hit points, so damage could not upset it. This
    // relies on the first live enemy being of the plan's first kind.
    EXPECT_FLOAT_EQ(enemies[0]->maxHitPoints, walker.hitPoints);
    EXPECT_FLOAT_EQ(enemies[0]->Object().GetComponent<kit::EnemyController>()->moveSpeed, walker.moveSpeed);
    // The roster's own spawner is left out, as the plan's limit is not expected of it; the scene's
    // other spawners must carry it.
    for (auto* sp : kit::FindSpawners(engine()))
      if (sp != game::MonsterRoster::Instance->spawner.get()) {
        EXPECT_EQ(sp->limit, plan.spawnerLimit);
      }
  }
}

TEST_F(MapSceneTest, WeaponSetFollowsTheCatalogueAndTheRecords) {
  // Two weapons are unlocked and the second is selected, so that the carried weapons, the first
  // weapon and the one raised can be told apart below.
  game::DataManager::Instance().SetWeaponLockState("M1911", false);
  game::DataManager::Instance().SetWeaponLockState("Shotgun12", false);
  game::DataManager::Instance().SetWeaponItemSelect("Shotgun12");
  StartMap();
  kit::WeaponSet* set = kit::FindWeaponSet(engine());
  ASSERT_NE(set, nullptr);
  // The set holds the whole catalogue in its order, locked weapons included. Locks show in
  // CarriedNames, not in the count, so an index means the same weapon whatever the player owns.
  ASSERT_EQ(set->Count(), static_cast<int>(game::Catalogue::Game().weapons.size()));
  for (size_t i = 0; i < game::Catalogue::Game().weapons.size(); ++i) {
    EXPECT_EQ(set->WeaponObject(static_cast<int>(i))->name, game::Catalogue::Game().weapons[i].name);
    EXPECT_EQ(set->WeaponAt(static_cast<int>(i))->scoped, game::Catalogue::Game().weapons[i].settings.scoped);
  }
  EXPECT_EQ(set->firstWeapon, 0);
  EXPECT_EQ(set->CarriedNames(), (std::vector<std::string>{"M1911", "Shotgun12"}));
  platform_.RunFor(1);
  // Shotgun12's place in the whole set; among the two carried weapons it would be 1. The selected
  // weapon is in hand after a second, although firstWeapon is still 0.
  EXPECT_EQ(set->CurrentIndex(), 3);
}

TEST_F(MapSceneTest, HudIsWiredAndTheResultScreensWait) {
  StartMap();
  game::GamePanelManager* root = game::GamePanelManager::Instance.get();
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->ControllerPanel && root->LevelInfoPanel && root->MiniMapPanel && root->MissionLosePanel &&
              root->MissionStatePanel && root->MissionWinPanel && root->PausePanel);
  EXPECT_TRUE(root->MissionStatePanel->Object().ActiveInHierarchy());
  EXPECT_TRUE(root->MiniMapPanel->Object().ActiveInHierarchy());
  // The radar is at most 200 units across, its frame inside it.
  const glm::vec2 radar = root->MiniMapPanel->Object().GetComponent<engine::UIRect>()->sizeDelta;
  EXPECT_LE(std::max(radar.x, radar.y), 200);
  EXPECT_LE(root->MiniMapPanel->MiniMapFrame->sizeDelta.x, radar.x);
  EXPECT_LE(root->MiniMapPanel->MiniMapFrame->sizeDelta.y, radar.y);
  for (const char* hidden : {"MissionWinPanel", "MissionLosePanel", "MissionPassPanel", "PausePanel", "ZoomUIObj"}) {
    // Find has to reach inactive objects too. The null check comes first so that a missing panel
    // is not taken for a hidden one.
    engine::SceneObject* o = engine().ActiveScene()->Find(hidden);
    ASSERT_NE(o, nullptr) << hidden;
    EXPECT_FALSE(o->ActiveInHierarchy()) << hidden;
  }
  EXPECT_NE(engine().ActiveScene()->Find("MissionPassPanel")->GetComponent<game::MissionPassPanel>(), nullptr);
  EXPECT_EQ(game::LevelManager::Instance->TouchCanvas.get(), engine().ActiveScene()->Find("TouchCanvas"));
}

// The radar's scale: a monster two metres off is a dot well apart from the player's; one far
// off is a mark on the rim, inside the frame.
TEST_F(MapSceneTest, TheRadarTellsAMonsterTwoMetresOffFromThePlayerAndPutsFarOnesOnItsRim) {
  StartMap();
  platform_.Frames(1);
  game::MiniMapPanel& map = *game::GamePanelManager::Instance->MiniMapPanel;
  ASSERT_TRUE(map.ViewCamera);
  const glm::vec3 rig = map.ViewCamera->WorldPosition();
  // Makes a bare enemy at an offset from the radar's camera and registers it by hand. It has
  // health but no controller, so nothing walks it away before the dots are measured.
  auto enemy = [&](glm::vec3 offset) -> engine::SceneObject& {
    engine::SceneObject& o = engine().Instantiate(nullptr, "Enemy", [](engine::SceneObject& e) {
      e.AddComponent<kit::EnemyHealth>();
    });
    o.local.position = rig + offset;
    map.RegisterEnemy(o);
    return o;
  };
  // New markers go on the end of the list, so this size, read before the two are added, is the
  // index of the near one, and the far one follows it.
  const size_t first = map.EnemyMiniList.size();  // after the level's own monsters
  enemy({1.2f, 0, 1.6f});  // two metres
  enemy({-30, 0, -30});
  platform_.Frames(2);
  ASSERT_EQ(map.EnemyMiniList.size(), first + 2);
  const game::MiniMapItem& nearItem = *map.EnemyMiniList[first];
  const game::MiniMapItem& farItem = *map.EnemyMiniList[first + 1];
  const engine::ScreenRect near = engine::RectOnScreen(nearItem.Object());
  const engine::ScreenRect me = engine::RectOnScreen(*engine().ActiveScene()->Find("PlayerMark"));
  // The clear space between the dots' edges: the distance of their centres less half of each
  // width. Dots 10 and 12 wide with centres 20 apart would leave 20 - 11 = 9.
  const float gap = glm::length(near.center - me.center) - (near.size.x + me.size.x) / 2;
  EXPECT_GE(gap, 4) << "units between the two dots";
  EXPECT_FALSE(nearItem.onRim);

  ASSERT_TRUE(farItem.onRim);
  const engine::ScreenRect frame = engine::RectOnScreen(map.MiniMapFrame->Object());
  const float out = glm::length(engine::RectOnScreen(farItem.Object()).center - frame.center);
  const float radius = std::min(frame.size.x, frame.size.y) / 2;
  // The mark's length points outward, so its outer end lies half a length beyond its centre and
  // must stay inside the frame. The next check keeps it from sitting too far in: with a radius of
  // 90 and a mark 12 long, the centre may be 78 to 84 out.
  EXPECT_LE(out + map.rimMarkSize.y / 2, radius);
  EXPECT_GE(out, radius - map.rimMarkSize.y);
}

TEST_F(MapSceneTest, HitsShowTheHealthBarAndDeathLosesTheLevel) {
  platform_.Ads().SetDefaultReadiness(false);
  StartMap();
  platform_.RunFor(game::LevelManager::kCountSeconds + 2.5);  // the count, then the first monsters are out
  auto live = kit::LiveEnemies(engine());
  ASSERT_FALSE(live.empty());
  kit::PlayerController* player = kit::FindPlayer(engine());
  kit::WeaponSet* set = kit::FindWeaponSet(engine());
  // A weapon must be in hand before Fire can give kFired; the run above leaves time for it to be
  // raised.
  ASSERT_GE(set->CurrentIndex(), 0);
  engine::SceneObject* bar = engine().ActiveScene()->Find("npcHP");
  // Bring the monster into the open just north of the player's start, and aim at it.
  live.front()->Object().local.position = player->Position() + glm::vec3(0, 0, 5);
  // Aimed after the move, as Centre follows the monster's position. No frame runs between here and
  // the shot, so the monster cannot step out of the line.
  player->SetAim(live.front()->Centre());
  ASSERT_EQ(set->Fire().outcome, kit::ShotOutcome::kFired);
  // The outcome only says that a round left the gun; the bar showing is what tells that it hit.
  EXPECT_TRUE(bar->ActiveSelf());
  // A bar, not a slider, that says whose health it shows.
  EXPECT_FALSE(bar->GetComponent<engine::Slider>()->interactable);
  engine::SceneObject* whose = bar->FindDescendant("npcName");
  ASSERT_NE(whose, nullptr);
  EXPECT_TRUE(whose->ActiveInHierarchy());
  EXPECT_EQ(whose->GetComponent<engine::TextLabel>()->text, "Walker");

  // No frame runs before the checks, so the lose panel must come up, and the touch controls go,
  // within this call.
  kit::KillPlayer(engine());
  EXPECT_TRUE(engine().ActiveScene()->Find("MissionLosePanel")->ActiveInHierarchy());
  EXPECT_FALSE(engine().ActiveScene()->Find("TouchCanvas")->ActiveSelf());
}

TEST_F(MapSceneTest, WalkingThroughTheArmingBoxOpensTheEdgeClimb) {
  StartMap();
  auto* climbObj = engine().ActiveScene()->Find("EdgeClimbTrigger");
  auto* climb = climbObj->GetComponent<scenes::EdgeClimbTrigger>();
  kit::PlayerController* player = kit::FindPlayer(engine());
  // The middle of the climb's box. Its height is dropped below, so the player is put on the ground
  // at that spot.
  const glm::vec3 foot = (climb->min + climb->max) * 0.5f;
  player->SetPosition({foot.x, 0, foot.z});
  platform_.Frames(3);
  // This first visit matters: without it, a trigger that was armed from the start would pass the
  // rest of the test.
  EXPECT_EQ(climb->climbs, 0);  // not armed yet

  const glm::vec3 armAt = engine().ActiveScene()->Find("EdgeClimbArm")->WorldPosition();
  player->SetPosition({armAt.x, 0, armAt.z});
  platform_.Frames(3);
  EXPECT_TRUE(climb->IsEnabled());
  player->SetPosition({foot.x, 0, foot.z});
  platform_.Frames(3);
  // Three frames and still one climb: being carried up takes the player away from the foot, and
  // the count must not run on.
  EXPECT_EQ(climb->climbs, 1);
  // Compared exactly, so the player must be put right at climbTo and still be there after the
  // remaining frames, with no drift or fall.
  EXPECT_EQ(player->Position(), climb->climbTo);
}

}  // namespace
