// The level scene "Map": the selected scene's arena, the player with the weapons of the catalogue, friends,
// the monster spawners and their waves, the level manager and the UI.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/engine.h"
#include "game/data/catalogue.h"
#include "game/data/data_manager.h"
#include "game/data/saturating.h"
#include "game/data/sounds.h"
#include "game/level/controller_panel.h"
#include "game/level/game_panel_manager.h"
#include "game/level/kit_hooks.h"
#include "game/level/level_manager.h"
#include "game/level/monster_roster.h"
#include "game/level/scene_props.h"
#include "game/level/wave_banner.h"
#include "game/menu/photo_to_png.h"
#include "game/progress/level_progress.h"
#include "game/services/manager_sound.h"
#include "kit/enemy.h"
#include "kit/trigger_volume.h"
#include "kit/kit_world.h"
#include "kit/pickups.h"
#include "kit/player.h"
#include "kit/sound.h"
#include "kit/spawner.h"
#include "kit/waves.h"
#include "kit/weapons.h"
#include "scenes/map/arena_layout.h"
#include "scenes/map/boss_bar.h"
#include "scenes/map/map_hint.h"
#include "scenes/map/map_hud.h"
#include "scenes/map/map_props.h"
#include "scenes/map/map_waves.h"
#include "scenes/scenes.h"
#include "scenes/services_objects.h"

namespace scenes {
namespace {

// ---------------------------------------------------------------------------------------------
// Scene data
// ---------------------------------------------------------------------------------------------

// The waves and the monsters come from the selected level (scenes/map/map_waves.h).

// A supply crate gives this many magazines of the weapon in hand and is back this long after.
constexpr float kCrateMagazines = 2.0f;
constexpr float kCrateComesBack = 25.0f;

constexpr int kFriends = 2;  // companions that start where the player starts

// The player's sound clips (the weapons' and the monsters' come with their catalogue entries).
constexpr std::string_view kFootsteps[] = {game::clips::Footstep0, game::clips::Footstep1, game::clips::Footstep2,
                                           game::clips::Footstep3};

// ---------------------------------------------------------------------------------------------

engine::SceneObject& Marker(engine::Scene& s, const std::string& name, glm::vec3 at, float yaw = 0) {
  engine::SceneObject& o = s.CreateRoot(name);
  o.local.position = at;
  o.local.euler = {0, yaw, 0};
  return o;
}

// The arena of the selected scene (scenes/map/arena_layout.h).
const ArenaLayout& SelectedLayout() { return ArenaLayoutOfScene(game::DataManager::Instance().LastSelectScene()); }

}  // namespace

void PrepareMap() {
  const ArenaLayout& layout = SelectedLayout();
  // Same settings as the scene's NavWorld, so the build there finds this one.
  kit::NavMesh::Prepare(MakeArena(layout).ToNavGeometry(ReachablePoints(layout)), ArenaNavSettings());
}

void BuildMap(engine::Scene& s) {
  AddServiceObjects(s);

  // ---- arena and navigation mesh ----
  const ArenaLayout& layout = SelectedLayout();
  engine::SceneObject& worldObj = s.CreateRoot("World");
  auto& world = worldObj.AddComponent<kit::NavWorld>();
  world.settings = ArenaNavSettings();
  world.arena = MakeArena(layout);
  world.Build(ReachablePoints(layout));
  worldObj.AddComponent<ArenaInPlay>().layout = &layout;

  // ---- player ----
  engine::SceneObject& playerObj = s.CreateRoot("Player");
  playerObj.local.position = layout.starts.front().position;
  kit::PlayerRig rig = kit::BuildPlayerRig(playerObj, &world);
  kit::PlayerController& player = *rig.player;
  kit::WeaponSet& weapons = *rig.weapons;
  const game::Catalogue& catalogue = game::Catalogue::Current();
  for (const game::WeaponData& w : catalogue.weapons) kit::AddWeapon(weapons, w.name, w.settings);
  weapons.firstWeapon = catalogue.firstWeapon;
  weapons.throwClip = game::clips::GrenadeThrow;
  weapons.blastClip = game::clips::GrenadeBlast;
  player.hurtClip = game::clips::PlayerHurt;
  player.pickupClip = game::clips::Pickup;
  player.footstepClips.assign(std::begin(kFootsteps), std::end(kFootsteps));
  game::ManagerSound::MuteLikeEffects(kit::SoundSource(playerObj, kit::kSoundAtPlayer));
  game::ManagerSound::MuteLikeEffects(kit::SoundSource(weapons.Object(), kit::kSoundAtPlayer));
  game::AttachWeaponSetHook(weapons);

  auto& anims = playerObj.AddComponent<game::CamAndWeapAnims>();
  engine::Ref<game::CamAndWeapAnims> animsRef(&anims);
  player.viewOffsets = [animsRef] {
    const game::CamAndWeapAnims* a = animsRef.get();
    return a ? a->Offsets() : kit::ViewOffsets{};
  };
  // A torch on the rig that follows the view's pitch.
  engine::SceneObject& torch = playerObj.CreateChild("Torch");
  torch.local.position = {0.3f, 1.4f, 0.2f};
  torch.AddComponent<game::RotationHelp>().target = player.camera;

  // ---- spawn points and friends ----
  auto& levelObj = s.CreateRoot("LevelManager");
  auto& level = levelObj.AddComponent<game::LevelManager>();
  s.CreateRoot("LevelProgress").AddComponent<game::LevelProgress>();  // achievements and records
  for (size_t i = 0; i < layout.starts.size(); ++i)
    level.PlayerPointList.emplace_back(
        &Marker(s, "PlayerPoint-" + std::to_string(i), layout.starts[i].position, layout.starts[i].yaw));
  std::vector<engine::Ref<engine::SceneObject>> friends;
  for (int i = 0; i < kFriends; ++i) {
    engine::SceneObject& f = Marker(s, "FriendBot-" + std::to_string(i), layout.starts.front().position);
    f.tag = "Friend";
    friends.emplace_back(&f);
  }

  // ---- monsters, spawners, waves ----
  const int levelIndex = game::DataManager::Instance().LastSelectSceneLastSelectLevel();
  const MapLevel plan = MapLevelFor(levelIndex, int(layout.spawners.size()));
  // Every kind's monsters come from the roster, in the waves and outside them.
  game::MonsterRoster& roster = game::MakeMonsterRoster(s.CreateRoot("MonsterRoster"), levelIndex, &world, &player);
  roster.dress = [](engine::SceneObject& o, const kit::MonsterModel& m) {
    auto& skin = o.AddComponent<game::ChangeSkin>();
    for (auto* h : m.heads) skin.Heads.emplace_back(h);
    for (auto* b : m.bodies) skin.Bodys.emplace_back(b);
    for (auto* l : m.legs) skin.Legs.emplace_back(l);
    game::ManagerSound::MuteLikeEffects(kit::SoundSource(o, kit::kSoundInWorld));
  };
  engine::SceneObject& wavesObj = s.CreateRoot("WaveManager");
  auto& waves = wavesObj.AddComponent<kit::WaveManager>();
  engine::SceneObject& monster =
      AddPlanToWaves(plan, waves, [&roster](const std::string& kind) { return roster.Template(kind); });
  waves.firstWaveDelay = game::LevelManager::kCountSeconds;  // the count a level opens with
  for (const ArenaSpawner& sd : layout.spawners) {
    engine::SceneObject& o = Marker(s, sd.name, sd.position, 180);
    auto& sp = o.AddComponent<kit::EnemySpawner>();
    sp.enemyTemplate = &monster;
    sp.world = &world;
    sp.target = &player;
    sp.limit = plan.spawnerLimit;
    sp.spawnDelay = sd.spawnDelay;
    sp.paused = true;  // until the waves give it a quota
    sp.waveManager = &waves;
    game::AttachSpawnerHooks(sp);
    waves.spawners.emplace_back(&sp);
  }
  for (size_t i = 0; i < layout.crates.size(); ++i)
    kit::MakeSupplyCrate(Marker(s, "SupplyCrate-" + std::to_string(i), layout.crates[i]), kCrateMagazines, kCrateComesBack)
        .player = &player;

  // ---- an edge climb onto a ledge (the yard's deck), armed by walking through another box ----
  if (const std::optional<ArenaClimb>& c = layout.climb) {
    engine::SceneObject& climbObj = s.CreateRoot("EdgeClimbTrigger");
    auto& climb = climbObj.AddComponent<EdgeClimbTrigger>();
    climb.min = c->footMin;
    climb.max = c->footMax;
    climb.climbTo = c->to;
    climb.player = &player;
    climb.SetEnabled(false);
    engine::SceneObject& armObj = s.CreateRoot("EdgeClimbArm");
    armObj.local.position = (c->armMin + c->armMax) * 0.5f;
    armObj.AddComponent<kit::TriggerVolume>().halfExtents = (c->armMax - c->armMin) * 0.5f;
    armObj.AddComponent<game::EdgeClimbTriggerActivate>().triggerToActivate = engine::Ref<engine::Component>(&climb);
  }

  // ---- UI ----
  BuildWaveHint(s, waves, plan.hint);
  MapHud hud = BuildMapHud(s, player, weapons);
  hud.banner->level = game::SaturatingAdd(levelIndex, 1);
  hud.banner->Follow(waves);
  if (hud.root) BuildBossBar(hud.root->Object());
  auto& sniper = s.CreateRoot("SniperZoomLink").AddComponent<SniperZoomLink>();
  sniper.player = &player;
  sniper.weapons = &weapons;
  sniper.controller = hud.controller;

  // Space saves what the player sees as an 800x480 picture into the data folder's "pic" folder.
  s.CreateRoot("PhotoToPng").AddComponent<game::PhotoToPng>().cropCamera = player.camera;

  level.TouchCanvas = hud.touchCanvas;
  level.SetWaveManager(&waves);
  level.SetPlayerObj(&playerObj);
  level.SetFriendObjList(std::move(friends));
  level.SetNavWorld(&world);
}

}  // namespace scenes
