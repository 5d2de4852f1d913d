// Driver commands of the level: the level manager's counters, and actions and read-outs over
// the shooter kit (kills, the player's death, shooting, aiming, zoom, weapon switch).
#include <cmath>
#include <map>
#include <string>

#include "app/commands.h"
#include "app/driver.h"
#include "game/data/catalogue.h"
#include "game/data/data_manager.h"
#include "game/data/level_rules.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_manager.h"
#include "game/level/mini_map.h"
#include "kit/control.h"
#include "kit/enemy.h"
#include "kit/kit_world.h"
#include "kit/spawner.h"

namespace app {
namespace {

Json Vec(glm::vec3 v) { return Json::array({v.x, v.y, v.z}); }

// level -> {"TotalEnemyNum", "DeadEnemyNum", "currHeadNum", "live", "markers"}
void LevelQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "level");
  Json j = LevelRecord(c.engine);
  if (j.is_null()) throw DriverError("no level is running");
  c.answer(j);
}

constexpr const char* kKitUsage =
    "kit kill N | kit kill-twice | kit lose | kit shoot | kit aim X Y Z | kit zoom on|off | "
    "kit weapon INDEX | kit move X Y | kit player | kit enemies | kit drops | kit crates";

void KitCommand(CommandContext& c) {
  if (c.args.empty()) throw DriverError(std::string("usage: ") + kKitUsage);
  const std::string& what = c.args[0];
  const size_t n = c.args.size() - 1;  // words after the sub-command
  auto expect = [&](size_t count, const char* usage) {
    if (n != count) throw DriverError(std::string("usage: ") + usage);
  };
  engine::Engine& e = c.engine;

  if (what == "kill") {
    expect(1, "kit kill N");
    const int count = ParseInt(c.args[1]);
    if (count < 1) throw DriverError("kit kill: N must be at least 1");
    const int alive = static_cast<int>(kit::LiveEnemies(e).size());
    if (alive < count)
      throw DriverError("kit kill: " + std::to_string(count) + " asked, " + std::to_string(alive) + " alive");
    kit::KillOldest(e, count);
  } else if (what == "kill-twice") {
    expect(0, "kit kill-twice");
    if (!kit::KillOldestBothPaths(e)) throw DriverError("kit kill-twice: no enemy alive");
  } else if (what == "lose") {
    expect(0, "kit lose");
    if (!kit::KillPlayer(e)) throw DriverError("kit lose: no living player");
  } else if (what == "shoot") {
    expect(0, "kit shoot");
    if (!kit::ShootAlongView(e)) throw DriverError("kit shoot: no weapon set");
  } else if (what == "aim") {
    expect(3, "kit aim X Y Z");
    const glm::vec3 p(ParseNumber(c.args[1]), ParseNumber(c.args[2]), ParseNumber(c.args[3]));
    if (!kit::AimAt(e, p)) throw DriverError("kit aim: no player");
  } else if (what == "zoom") {
    expect(1, "kit zoom on|off");
    if (c.args[1] != "on" && c.args[1] != "off") throw DriverError("usage: kit zoom on|off");
    if (!kit::SetZoom(e, c.args[1] == "on")) throw DriverError("kit zoom: no player");
  } else if (what == "weapon") {
    expect(1, "kit weapon INDEX");
    const int index = ParseInt(c.args[1]);
    if (!kit::FindWeaponSet(e)) throw DriverError("kit weapon: no weapon set");
    if (!kit::SwitchWeapon(e, index)) throw DriverError("kit weapon: no weapon " + c.args[1]);
  } else if (what == "move") {
    expect(2, "kit move X Y");
    const glm::vec2 axis(ParseNumber(c.args[1]), ParseNumber(c.args[2]));
    if (std::abs(axis.x) > 1 || std::abs(axis.y) > 1) throw DriverError("kit move: X and Y are -1 to 1 each");
    e.GetInput().SetMoveAxis(axis);
  } else if (what == "player") {
    expect(0, "kit player");
    auto s = kit::GetPlayerState(e);
    if (!s) throw DriverError("kit player: no player");
    c.answer(Json{{"position", Vec(s->position)},
                  {"yaw", s->yaw},
                  {"weapon", s->weapon.empty() ? Json(nullptr) : Json(s->weapon)},
                  {"carried", s->carried},
                  {"zoomed", s->zoomed},
                  {"hp", s->hitPoints},
                  {"maxHp", s->maxHitPoints},
                  {"ammo", s->ammo},
                  {"reserve", s->reserve},
                  {"grenades", s->grenades},
                  {"medkits", game::DataManager::Instance().YiLiaoXiang()}});
  } else if (what == "enemies") {
    expect(0, "kit enemies");
    Json list = Json::array();
    for (const kit::EnemyState& en : kit::ListEnemies(e))
      if (!en.dead)
        list.push_back(Json{{"name", en.name},
                            {"position", Vec(en.position)},
                            {"head", en.head ? Vec(*en.head) : Json(nullptr)},
                            {"hp", en.hitPoints}});
    c.answer(Json{{"enemies", list}});
  } else if (what == "drops") {
    expect(0, "kit drops");
    Json list = Json::array();
    for (const kit::PickupState& p : kit::ListPickups(e))
      list.push_back(Json{{"name", p.name}, {"position", Vec(p.position)}, {"weapon", p.weapon}, {"rounds", p.rounds}});
    c.answer(Json{{"drops", list}});
  } else if (what == "crates") {
    expect(0, "kit crates");
    Json list = Json::array();
    for (const kit::CrateState& cr : kit::ListCrates(e))
      list.push_back(Json{{"name", cr.name}, {"position", Vec(cr.position)}, {"ready", cr.ready}});
    c.answer(Json{{"crates", list}});
  } else {
    throw DriverError(std::string("usage: ") + kKitUsage);
  }
}

}  // namespace

Json LevelRecord(engine::Engine& e) {
  const game::LevelManager* level = game::LevelManager::Instance.get();
  if (!level || level->Object().IsDestroyed() || level->Object().GetScene() != e.ActiveScene()) return nullptr;
  int live = 0;
  for (const kit::EnemySpawner* sp : kit::FindSpawners(e))
    for (const auto& en : sp->liveEnemies) live += en.alive() ? 1 : 0;
  int markers = 0;
  if (const game::GamePanelManager* root = game::GamePanelManager::Instance.get())
    if (const game::MiniMapPanel* map = root->MiniMapPanel.get())
      for (const auto& m : map->EnemyMiniList) markers += m.alive() ? 1 : 0;
  return Json{{"TotalEnemyNum", level->TotalEnemyNum},
              {"DeadEnemyNum", level->DeadEnemyNum},
              {"currHeadNum", level->currHeadNum},
              {"live", live},
              {"markers", markers}};
}

// What the rules make of a level index, in any scene: `plan LEVEL [SPAWNERS]`.
void PlanQuery(CommandContext& c) {
  if (c.args.empty() || c.args.size() > 2) throw DriverError("usage: plan LEVEL [SPAWNERS]");
  const int level = ParseInt(c.args[0]);
  const int spawners = c.args.size() > 1 ? ParseInt(c.args[1]) : 2;
  if (spawners < 1 || spawners > 64) throw DriverError("plan: SPAWNERS is 1 to 64");
  const game::LevelPlan p = game::PlanLevel(level, spawners, game::Catalogue::Current());
  std::map<std::string, int64_t> counts;
  for (const auto& wave : p.kinds)
    for (const auto& list : wave)
      for (const std::string& k : list) ++counts[k];
  Json kinds = Json::object();
  for (const auto& m : p.monsters)
    kinds[m.kind] = Json{{"count", counts[m.kind]}, {"hp", m.settings.hitPoints}, {"speed", m.settings.moveSpeed},
                         {"damage", m.settings.attackDamage}};
  c.answer(Json{{"plan", Json{{"level", level},
                              {"total", p.Total()},
                              {"waves", p.waves},
                              {"kinds", kinds},
                              {"boss", p.boss},
                              {"breather", p.breather},
                              {"alive", p.spawnerLimit},
                              {"hint", p.hint}}}});
}

// The catalogue's weapons, in the weapon set's order, with the armoury's prices.
void WeaponsQuery(CommandContext& c) {
  if (!c.args.empty()) throw DriverError("usage: weapons");
  Json list = Json::array();
  for (const game::WeaponData& w : game::Catalogue::Current().weapons)
    list.push_back(Json{{"name", w.name},
                        {"price", w.price},
                        {"damage", w.settings.damage},
                        {"interval", w.settings.fireInterval},
                        {"magazine", w.settings.magazineSize}});
  c.answer(Json{{"weapons", list}});
}

void RegisterLevelCommands() {
  Commands()["level"] = LevelQuery;
  Commands()["plan"] = PlanQuery;
  Commands()["weapons"] = WeaponsQuery;
  Commands()["kit"] = KitCommand;
}

}  // namespace app
