/*
 * Builds a playable level in code, so a test can call the level manager directly and read results
 * off objects it already holds. A test fills RigOptions, StartLevel registers a builder that runs
 * BuildRig, and BuildRig leaves a pointer to the objects it made in Rig. Those pointers are plain
 * and the scene owns the objects, so they are good only while that scene is loaded. The clip and
 * event helpers drain the test platform's recordings, so a second call returns just what came
 * after the first.
 */
#pragma once
// A small level scene for the level tests: the service objects, a player rig (a root with a
// "MainCamera" child), optional navigation mesh, spawn points and friends, a switched-off wave
// manager holding the wave data, the level manager, the touch layer with its controller panel
// and the HUD root with every panel wired. Nothing runs until the test starts the scene.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/data/data_manager.h"
#include "game/level/controller_panel.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_info_panel.h"
#include "game/level/level_manager.h"
#include "game/level/mini_map.h"
#include "game/level/mission_state_panel.h"
#include "game/level/result_panels.h"
#include "kit/kit_world.h"
#include "kit/waves.h"
#include "scenes/services_objects.h"
#include "support/test_platform.h"

namespace leveltest {

// kNone adds no NavWorld at all, while kFar adds one whose floor is far from the spawn point.
// PlacementTest expects the same result from both: the player exactly on the point.
enum class Mesh { kNone, kNear, kFar };

// The defaults give one wave of one enemy, so a single reported death completes the level. A test
// that needs several kills must set larger waves.
struct RigOptions {
  // One inner list per wave, each number a count of enemies: {{3, 2}, {4}} makes 9 in all.
  std::vector<std::vector<int32_t>> waves = {{1}};
  std::vector<glm::vec3> points = {{0, 0, 0}};
  glm::vec3 pointEuler{0, 0, 0};
  Mesh mesh = Mesh::kNone;
  int friends = 0;
  glm::vec3 friendEuler{0, 0, 0};
  glm::vec2 frame{300, 300};
  bool services = true;
  // Runs last, for a test's own objects.
  std::function<void(engine::Scene&, struct Rig&)> extra;
};

// The fields are null until BuildRig has run. The friends list is appended to rather than
// replaced, so a Rig that is used again needs clearing first.
struct Rig {
  game::LevelManager* level = nullptr;
  game::GamePanelManager* root = nullptr;
  game::MissionStatePanel* state = nullptr;
  game::LevelInfoPanel* info = nullptr;
  game::MiniMapPanel* map = nullptr;
  game::ControllerPanel* controller = nullptr;
  game::MissionWinPanel* win = nullptr;
  game::MissionLosePanel* lose = nullptr;
  game::MissionPassPanel* pass = nullptr;
  game::PausePanel* pause = nullptr;
  engine::SceneObject* touch = nullptr;
  engine::SceneObject* player = nullptr;
  engine::SceneObject* camera = nullptr;
  std::vector<engine::SceneObject*> friends;
};

inline engine::SceneObject& UiChild(engine::SceneObject& parent, const std::string& name, glm::vec2 size = {100, 40}) {
  engine::SceneObject& o = parent.CreateChild(name);
  o.AddComponent<engine::UIRect>().sizeDelta = size;
  return o;
}

inline engine::TextLabel& LabelChild(engine::SceneObject& parent, const std::string& name) {
  return UiChild(parent, name).AddComponent<engine::TextLabel>();
}

// Fits any panel type that has these four text fields. The panel is hidden last, so a test that
// finds it shown knows the level opened it.
template <class T>
T& ResultPanel(engine::SceneObject& root, const std::string& name) {
  engine::SceneObject& o = UiChild(root, name, {640, 470});
  T& p = o.AddComponent<T>();
  p.txtGetCoin = &LabelChild(o, "txtGetCoin");
  p.txtHeadShots = &LabelChild(o, "txtHeadShots");
  p.txtKilled = &LabelChild(o, "txtKilled");
  p.txtLevel = &LabelChild(o, "txtLevel");
  o.SetActive(false);
  return p;
}

// Objects are made before whatever points at them, so each pointer handed over is already valid.
// The level manager gets its points, friends and mesh after AddComponent, which works because it
// does not act on them until the builder is done.
inline void BuildRig(engine::Scene& s, Rig& r, const RigOptions& opt) {
  if (opt.services) scenes::AddServiceObjects(s);

  kit::NavWorld* world = nullptr;
  if (opt.mesh != Mesh::kNone) {
    world = &s.CreateRoot("World").AddComponent<kit::NavWorld>();
    // Near: a 40 x 40 floor round the origin. Far: the only floor lies 10000 units away.
    const glm::vec3 at = opt.mesh == Mesh::kNear ? glm::vec3(0) : glm::vec3(10000, 0, 0);
    // The slab is half a unit thick with its top at y = 0, so a player placed on the mesh stands
    // near height 0 whatever the height of the spawn point.
    world->arena.AddFloor(at + glm::vec3(-20, -0.5f, -20), at + glm::vec3(20, 0, 20));
    std::string err;
    // EXPECT rather than ASSERT: an ASSERT would return from here and leave the rest of the rig
    // null, and the test would then crash instead of reporting the build error.
    EXPECT_TRUE(world->Build({}, &err)) << err;
  }

  r.player = &s.CreateRoot("Player");
  r.camera = &r.player->CreateChild("MainCamera");
  r.camera->tag = "MainCamera";
  r.camera->local.position = {0, 1.6f, 0};

  auto& waves = s.CreateRoot("Waves").AddComponent<kit::WaveManager>();
  // Even switched off, this component is the source of the enemy counts that the level manager
  // adds up.
  waves.waves = opt.waves;
  waves.SetEnabled(false);  // the tests report deaths themselves

  auto& levelObj = s.CreateRoot("LevelManager");
  r.level = &levelObj.AddComponent<game::LevelManager>();
  for (size_t i = 0; i < opt.points.size(); ++i) {
    engine::SceneObject& p = s.CreateRoot("PlayerPoint-" + std::to_string(i));
    p.local.position = opt.points[i];
    p.local.euler = opt.pointEuler;
    r.level->PlayerPointList.emplace_back(&p);
  }
  // Two lists of the same objects: the handles are moved into the level manager, the plain
  // pointers stay in the rig for the test to inspect.
  std::vector<engine::Ref<engine::SceneObject>> friends;
  for (int i = 0; i < opt.friends; ++i) {
    engine::SceneObject& f = s.CreateRoot("FriendBot-" + std::to_string(i));
    // Far from the spawn points the tests use, so a friend found beside the player must have been
    // moved there.
    f.local.position = {50, 7, 50};
    f.local.euler = opt.friendEuler;
    r.friends.push_back(&f);
    friends.emplace_back(&f);
  }
  r.level->SetWaveManager(&waves);
  r.level->SetPlayerObj(r.player);
  r.level->SetFriendObjList(std::move(friends));
  if (world) r.level->SetNavWorld(world);

  r.touch = &s.CreateRoot("TouchCanvas");
  r.touch->AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
  engine::SceneObject& ctrlObj = UiChild(*r.touch, "ControllerPanel", {1280, 720});
  r.controller = &ctrlObj.AddComponent<game::ControllerPanel>();
  // These widgets start hidden, so one seen active was turned on by the code under test.
  for (int i = 0; i < 3; ++i) {
    auto& tip = LabelChild(ctrlObj, "TipCount-" + std::to_string(i));
    tip.Object().SetActive(false);
    r.controller->TipCount.emplace_back(&tip);
  }
  engine::SceneObject& jjbg = UiChild(ctrlObj, "JJBG");
  r.controller->JJBG = &jjbg.AddComponent<engine::Image>();
  jjbg.SetActive(false);
  engine::SceneObject& jjhdt = UiChild(ctrlObj, "JJHDT");
  r.controller->JJHDT = &jjhdt.AddComponent<engine::Slider>();
  jjhdt.SetActive(false);
  // The controller panel is a child of this canvas, so hiding the canvas at the end of a level
  // takes the controls with it.
  r.level->TouchCanvas = r.touch;

  engine::SceneObject& rootObj = s.CreateRoot("GamePanelManager");
  rootObj.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
  r.root = &rootObj.AddComponent<game::GamePanelManager>();
  r.root->ControllerPanel = r.controller;

  engine::SceneObject& stateObj = UiChild(rootObj, "MissionStatePanel", {1280, 720});
  r.state = &stateObj.AddComponent<game::MissionStatePanel>();
  r.state->CoinsText = &LabelChild(stateObj, "CoinsText");
  r.state->HeadShotsText = &LabelChild(stateObj, "HeadShotsText");
  r.state->KillText = &LabelChild(stateObj, "KillText");
  engine::SceneObject& hp = UiChild(stateObj, "npcHP");
  hp.local.position.y = 300;
  r.state->npcHP = &hp.AddComponent<engine::Slider>();
  hp.SetActive(false);
  // This panel and the mini map start inactive, while the info panel stays active. They appear
  // only if something opens them.
  stateObj.SetActive(false);
  r.root->MissionStatePanel = r.state;

  engine::SceneObject& infoObj = UiChild(rootObj, "LevelInfoPanel", {1280, 720});
  r.info = &infoObj.AddComponent<game::LevelInfoPanel>();
  engine::SceneObject& tip = UiChild(infoObj, "txtAddCoin", {170, 34});
  tip.local.position.y = 190;
  r.info->txtAddCoin = &tip.AddComponent<engine::TextLabel>();
  tip.SetActive(false);
  r.root->LevelInfoPanel = r.info;

  engine::SceneObject& mapObj = UiChild(rootObj, "MiniMapPanel", {320, 320});
  r.map = &mapObj.AddComponent<game::MiniMapPanel>();
  engine::SceneObject& frame = UiChild(mapObj, "MiniMapFrame", opt.frame);
  r.map->MiniMapFrame = frame.GetComponent<engine::UIRect>();
  engine::SceneObject& point = frame.CreateChild("PointTemplate");
  // The builder captures nothing and works on the object it is given. The direct call below gives
  // the template its own components, which the GetComponent call after it needs.
  point.templateBuild = [](engine::SceneObject& o) {
    o.AddComponent<engine::UIRect>().sizeDelta = {10, 10};
    o.AddComponent<game::MiniMapItem>();
  };
  point.templateBuild(point);
  point.SetActive(false);
  r.map->PointTemplate = point.GetComponent<game::MiniMapItem>();
  mapObj.SetActive(false);
  r.root->MiniMapPanel = r.map;

  r.win = &ResultPanel<game::MissionWinPanel>(rootObj, "MissionWinPanel");
  r.lose = &ResultPanel<game::MissionLosePanel>(rootObj, "MissionLosePanel");
  r.pass = &ResultPanel<game::MissionPassPanel>(rootObj, "MissionPassPanel");
  engine::SceneObject& pauseObj = UiChild(rootObj, "PausePanel", {520, 420});
  r.pause = &pauseObj.AddComponent<game::PausePanel>();
  pauseObj.SetActive(false);
  r.root->MissionWinPanel = r.win;
  r.root->MissionLosePanel = r.lose;
  r.root->PausePanel = r.pause;

  // Calling an empty std::function throws, so the hook is tested first.
  if (opt.extra) opt.extra(s, r);
}

// Fixture: StartLevel() builds and starts the rig scene and runs its first frame.
class LevelTest : public testsupport::PlatformTest {
 protected:
  // The options are captured by value because the builder is kept and runs again on a reload, long
  // after this call has returned. With frames = 0 the scene is started but no frame is run.
  void StartLevel(RigOptions opt = {}, int frames = 1) {
    engine().RegisterScene("Level", [this, opt](engine::Scene& s) {
      // Without this a reload would append to the old friends: two friends would become four
      // entries, the first two pointing at destroyed objects.
      rig = Rig{};
      BuildRig(s, rig, opt);
    });
    engine().StartScene("Level");
    platform_.Frames(frames);
  }
  game::DataManager& data() { return game::DataManager::Instance(); }
  // One-shot clips played since the previous call.
  std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (auto& s : platform_.Audio().TakeOneShots()) out.push_back(s.clip);
    return out;
  }
  // Shares one queue with OpenedPanels, so calling either takes events away from the other. Tests
  // also call it just to throw away what start-up recorded.
  std::vector<std::string> EventNames() {
    std::vector<std::string> out;
    for (auto& e : platform_.Analytics().TakeRecent()) out.push_back(e.name);
    return out;
  }
  // "OpenPanel" events' "Name" values since the previous call (other events are dropped).
  std::vector<std::string> OpenedPanels() {
    std::vector<std::string> out;
    for (auto& e : platform_.Analytics().TakeRecent())
      if (e.name == "OpenPanel")
        for (auto& [k, v] : e.params)
          if (k == "Name") out.push_back(std::get<std::string>(v));
    return out;
  }
  // Looks at the whole parent chain: a panel that is itself active under a hidden parent counts as
  // not shown. A null component gives false.
  bool Shown(const engine::Component* c) const { return c && c->Object().ActiveInHierarchy(); }

  Rig rig;
};

}  // namespace leveltest
