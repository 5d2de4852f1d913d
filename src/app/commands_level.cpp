// Driver commands of the level: the level manager's counters, what the HUD shows of the
// danger (hit arcs, the edge, the words by the crosshair, the banner), the rules' plan of a
// level, the weapons, and actions and read-outs over the shooter kit (kills, spawns of the
// spawners' monsters or of a kind, the player's death, health and walking, shooting, aiming,
// zoom, weapon switch, rounds, the supply crates, the spitters' throws, the boss).
#include <algorithm>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include <glm/trigonometric.hpp>

#include "app/commands.h"
#include "app/driver.h"
#include "game/data/catalogue.h"
#include "game/data/data_manager.h"
#include "engine/ui.h"
#include "game/data/level_rules.h"
#include "game/level/game_panel_manager.h"
#include "game/level/hit_arcs.h"
#include "game/level/level_manager.h"
#include "game/level/mini_map.h"
#include "game/level/mission_state_panel.h"
#include "game/level/wave_banner.h"
#include "game/level/monster_roster.h"
#include "kit/control.h"
#include "kit/enemy.h"
#include "kit/enemy_kinds.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "kit/projectile.h"
#include "kit/spawner.h"

namespace app {
namespace {

Json Vec(glm::vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Answers written as text, for the read-outs a bot asks every few frames (`kit look`): a tree
// of Json values for them cost more than the frames between two asks. The text is what
// JsonLine would print for the same values, up to the spelling of numbers (the shortest that
// reads back to the same double, as there).
class JsonText {
 public:
  // A key of the object under way, or an item of the array under way.
  JsonText& Key(std::string_view k) {
    Comma();
    s_ += '"';
    s_ += k;
    s_ += "\":";
    return *this;
  }
  JsonText& Item() {
    Comma();
    return *this;
  }
  JsonText& Open(char c) {
    s_ += c;
    return *this;
  }
  JsonText& Close(char c) {
    s_ += c;
    return *this;
  }
  JsonText& Number(double v) {
    if (!std::isfinite(v)) return Null();
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    const std::string_view t(buf, r.ptr - buf);
    s_ += t;
    if (t.find_first_of(".e") == std::string_view::npos) s_ += ".0";  // a float stays one when read
    return *this;
  }
  JsonText& Int(int64_t v) {
    char buf[24];
    s_.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    return *this;
  }
  JsonText& Bool(bool b) {
    s_ += b ? "true" : "false";
    return *this;
  }
  JsonText& Null() {
    s_ += "null";
    return *this;
  }
  JsonText& String(const std::string& t) {
    // Names and kinds are plain: only a text with something to escape or replace goes the long way.
    if (std::all_of(t.begin(), t.end(), [](char ch) { return ch >= 0x20 && ch < 0x7f && ch != '"' && ch != '\\'; }))
      s_.append(1, '"').append(t).append(1, '"');
    else
      s_ += JsonLine(Json(t));
    return *this;
  }
  JsonText& Vec(glm::vec3 v) {
    Open('[').Number(v.x);
    s_ += ',';
    Number(v.y);
    s_ += ',';
    return Number(v.z).Close(']');
  }
  const std::string& Text() const { return s_; }

 private:
  void Comma() {
    if (!s_.empty() && s_.back() != '{' && s_.back() != '[') s_ += ',';
  }
  std::string s_;
};

// `kit player`; `kit look` gives the fields a bot steers by alone (`all` false).
void PlayerText(JsonText& j, const kit::PlayerState& s, bool all) {
  j.Open('{');
  j.Key("position").Vec(s.position);
  j.Key("yaw").Number(s.yaw);
  if (all) {
    j.Key("pitch").Number(s.pitch);
    j.Key("fov").Number(s.fieldOfView);
    j.Key("invertLook").Bool(s.invertLook);
    j.Key("weapon");
    if (s.weapon.empty())
      j.Null();
    else
      j.String(s.weapon);
    j.Key("carried").Open('[');
    for (const std::string& name : s.carried) j.Item().String(name);
    j.Close(']');
    j.Key("zoomed").Bool(s.zoomed);
  }
  j.Key("hp").Number(s.hitPoints);
  j.Key("maxHp").Number(s.maxHitPoints);
  j.Key("ammo").Int(s.ammo);
  j.Key("reserve").Int(s.reserve);
  j.Key("grenades").Int(s.grenades);
  if (all) j.Key("radius").Number(s.radius);
  j.Key("medkits").Int(game::DataManager::Instance().YiLiaoXiang());
  j.Close('}');
}

// The living enemies, oldest first; `kit look` leaves out the body's radius.
void EnemiesText(JsonText& j, const engine::Engine& e, bool radius) {
  j.Open('[');
  for (const kit::EnemyState& en : kit::ListEnemies(e)) {
    if (en.dead) continue;
    j.Item().Open('{');
    j.Key("name").String(en.name);
    j.Key("position").Vec(en.position);
    j.Key("head");
    if (en.head)
      j.Vec(*en.head);
    else
      j.Null();
    j.Key("hp").Number(en.hitPoints);
    if (radius) j.Key("radius").Number(en.radius);
    j.Key("kind").String(en.kind);
    j.Close('}');
  }
  j.Close(']');
}

// `kit look packed`: the numbers as the bits of their floats, little-endian, in hex: reading
// them back is one call for the lot and gives the very values, where text costs a bot more to
// read than anything else it does with an answer. A missing head is three NaNs.
void AppendBits(std::string& hex, float v) {
  static constexpr char kHex[] = "0123456789abcdef";
  const auto u = std::bit_cast<uint32_t>(v);
  for (int shift = 0; shift < 32; shift += 8) {
    hex += kHex[(u >> (shift + 4)) & 15];
    hex += kHex[(u >> shift) & 15];
  }
}

void PackedLookText(JsonText& j, const kit::PlayerState& s, const engine::Engine& e) {
  std::string floats;
  for (float v : {s.position.x, s.position.y, s.position.z, s.yaw, s.hitPoints, s.maxHitPoints}) AppendBits(floats, v);
  const std::vector<kit::EnemyState> enemies = kit::ListEnemies(e);
  j.Key("names").Open('[');
  for (const kit::EnemyState& en : enemies) {
    if (en.dead) continue;
    const glm::vec3 head = en.head.value_or(glm::vec3(std::nanf("")));
    for (float v : {en.position.x, en.position.y, en.position.z, head.x, head.y, head.z, en.hitPoints})
      AppendBits(floats, v);
    j.Item().String(en.name);
  }
  j.Close(']').Key("kinds").Open('[');
  for (const kit::EnemyState& en : enemies)
    if (!en.dead) j.Item().String(en.kind);
  j.Close(']');
  j.Key("floats").String(floats);
  j.Key("ammo").Int(s.ammo);
  j.Key("reserve").Int(s.reserve);
  j.Key("grenades").Int(s.grenades);
  j.Key("medkits").Int(game::DataManager::Instance().YiLiaoXiang());
}

// An array of objects, one an item, each written by `fields`.
template <class List, class Fields>
void ObjectsText(JsonText& j, const List& items, Fields&& fields) {
  j.Open('[');
  for (const auto& item : items) {
    j.Item().Open('{');
    fields(item);
    j.Close('}');
  }
  j.Close(']');
}

void DropsText(JsonText& j, const engine::Engine& e) {
  ObjectsText(j, kit::ListPickups(e), [&](const kit::PickupState& p) {
    j.Key("name").String(p.name);
    j.Key("position").Vec(p.position);
    j.Key("weapon").String(p.weapon);
    j.Key("rounds").Int(p.rounds);
  });
}

void CratesText(JsonText& j, const engine::Engine& e) {
  ObjectsText(j, kit::ListCrates(e), [&](const kit::CrateState& cr) {
    j.Key("name").String(cr.name);
    j.Key("position").Vec(cr.position);
    j.Key("ready").Bool(cr.ready);
  });
}

// One list of the kit's read-outs as an answer: {"KEY": [...]}.
template <class Fn>
void AnswerList(CommandContext& c, std::string_view key, Fn&& list) {
  JsonText j;
  j.Open('{').Key(key);
  list(j);
  AnswerText(c, j.Close('}').Text());
}

// level -> {"TotalEnemyNum", "DeadEnemyNum", "currHeadNum", "live", "markers"}
// level kills -> {"kills": {KIND: N}}
void LevelQuery(CommandContext& c) {
  ExpectArgs(c, 0, 1, "level [kills]");
  Json j = LevelRecord(c.engine);
  if (j.is_null()) throw DriverError("no level is running");
  if (c.args.empty()) return c.answer(j);
  if (c.args[0] != "kills") throw DriverError("usage: level [kills]");
  Json kills = Json::object();
  for (const auto& [kind, n] : game::LevelManager::Instance->KillsByKind()) kills[kind] = n;
  c.answer(Json{{"kills", kills}});
}

// A mark shown now: the object is active in the hierarchy.
bool Shown(const engine::SceneObject* o) { return o && !o->IsDestroyed() && o->ActiveInHierarchy(); }

Json ShownText(const engine::TextLabel* label) {
  return label && Shown(&label->Object()) ? Json(label->text) : Json(nullptr);
}

// hud -> what the level's HUD shows of the danger now
void HudQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "hud");
  if (LevelRecord(c.engine).is_null()) throw DriverError("no level is running");
  const game::GamePanelManager* root = game::GamePanelManager::Instance.get();
  const game::MissionStatePanel* state = root ? root->MissionStatePanel.get() : nullptr;
  Json arcs = Json::array();
  if (const game::HitArcs* a = game::HitArcs::Instance.get())
    for (const game::HitArcs::Shown& s : a->Active()) arcs.push_back(Json{{"angle", s.angle}, {"seconds", s.seconds}});
  Json banner = nullptr;
  if (const game::WaveBanner* b = game::WaveBanner::Instance.get()) {
    Json j{{"level", ShownText(b->BannerLevel)}, {"wave", ShownText(b->BannerWave)}, {"count", ShownText(b->BannerCount)}};
    if (!j["level"].is_null() || !j["wave"].is_null() || !j["count"].is_null()) banner = j;
  }
  c.answer(Json{{"arcs", arcs},
                {"edge", state && Shown(state->EdgeFlash.get())},
                {"crosshair", state && Shown(state->Crosshair.get())},
                {"noAmmo", state && Shown(state->NoAmmo.get())},
                {"reload", state && Shown(state->ReloadHint.get())},
                {"pickup", state ? ShownText(state->PickupNotice.get()) : Json(nullptr)},
                {"banner", banner}});
}

constexpr const char* kKitUsage =
    "kit kill N | kit kill-twice | kit lose | kit shoot | kit aim X Y Z | kit zoom on|off | "
    "kit weapon INDEX | kit ammo MAGAZINE RESERVE | kit hp N | kit spawn N | kit move X Y | kit player | kit enemies | "
    "kit drops | kit crates | kit look [items] [packed] | "
    "kit spawn KIND [DISTANCE [COUNT]] | "
    "kit projectiles | kit boss";

const char* MoveName(kit::BossMove::What w) {
  switch (w) {
    case kit::BossMove::What::kTell: return "tell";
    case kit::BossMove::What::kSlam: return "slam";
    case kit::BossMove::What::kChargeBegun: return "charge";
    case kit::BossMove::What::kCallIn: return "call";
  }
  return "?";
}

// kit spawn KIND [DISTANCE [COUNT]]: the kind's pack (or COUNT) DISTANCE metres ahead of the
// player (default 6), through the level's roster.
void SpawnKind(CommandContext& c, size_t n) {
  if (n < 1 || n > 3) throw DriverError("usage: kit spawn KIND [DISTANCE [COUNT]]");
  const std::string& kind = c.args[1];
  const float distance = n >= 2 ? static_cast<float>(ParseNumber(c.args[2])) : 6.0f;
  const int count = n >= 3 ? ParseInt(c.args[3]) : 0;
  if (distance < 0.0f || distance > 100.0f) throw DriverError("kit spawn: DISTANCE must be from 0 to 100");
  if (n >= 3 && (count < 1 || count > 50)) throw DriverError("kit spawn: COUNT must be from 1 to 50");
  if (!game::Catalogue::Current().FindMonster(kind)) {
    std::string known;
    for (const game::MonsterKind& k : game::Catalogue::Current().monsters) known += (known.empty() ? "" : ", ") + k.name;
    throw DriverError("kit spawn: no monster kind " + kind + " (kinds: " + known + ")");
  }
  game::MonsterRoster* roster = game::MonsterRoster::Instance.get();
  if (!roster || roster->Object().IsDestroyed() || roster->Object().GetScene() != c.engine.ActiveScene())
    throw DriverError("kit spawn: no level is running");
  const kit::PlayerController* p = kit::FindPlayer(c.engine);
  if (!p) throw DriverError("kit spawn: no player");
  const float yaw = glm::radians(p->Yaw());
  const glm::vec3 at = p->Position() + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * distance;
  Json names = Json::array();
  for (const engine::SceneObject* o : roster->Spawn(kind, at, count)) names.push_back(o->name);
  c.answer(Json{{"spawned", names}});
}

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
  } else if (what == "ammo") {
    expect(2, "kit ammo MAGAZINE RESERVE");
    const int magazine = ParseInt(c.args[1]), reserve = ParseInt(c.args[2]);
    if (magazine < 0 || reserve < 0) throw DriverError("kit ammo: rounds must be 0 or more");
    if (!kit::SetAmmo(e, magazine, reserve)) throw DriverError("kit ammo: no weapon in hand");
  } else if (what == "hp") {
    expect(1, "kit hp N");
    const double hp = ParseNumber(c.args[1]);
    if (!(hp > 0) || hp > 1e9) throw DriverError("kit hp: N must be more than 0 and at most 1e9");
    if (!kit::SetPlayerHitPoints(e, static_cast<float>(hp))) throw DriverError("kit hp: no living player");
  } else if (what == "spawn" && !(n == 1 && !c.args[1].empty() &&
                                   std::all_of(c.args[1].begin(), c.args[1].end(), [](unsigned char ch) { return std::isdigit(ch); }))) {
    SpawnKind(c, n);
  } else if (what == "spawn") {
    // kit spawn N: through the scene's spawners, whatever their rules say.
    const int count = ParseInt(c.args[1]);
    if (count < 1 || count > 1000) throw DriverError("kit spawn: N must be 1 to 1000");
    if (kit::FindSpawners(e).empty()) throw DriverError("kit spawn: no spawner");
    const int made = kit::SpawnNow(e, count);
    if (made < count)
      throw DriverError("kit spawn: " + std::to_string(count) + " asked, " + std::to_string(made) + " made");
  } else if (what == "move") {
    expect(2, "kit move X Y");
    const glm::vec2 axis(ParseNumber(c.args[1]), ParseNumber(c.args[2]));
    if (std::abs(axis.x) > 1 || std::abs(axis.y) > 1) throw DriverError("kit move: X and Y are -1 to 1 each");
    e.GetInput().SetMoveAxis(axis);
  } else if (what == "player") {
    expect(0, "kit player");
    auto s = kit::GetPlayerState(e);
    if (!s) throw DriverError("kit player: no player");
    JsonText j;
    PlayerText(j, *s, true);
    AnswerText(c, j.Text());
  } else if (what == "enemies") {
    expect(0, "kit enemies");
    AnswerList(c, "enemies", [&](JsonText& j) { EnemiesText(j, e, true); });
  } else if (what == "drops") {
    expect(0, "kit drops");
    AnswerList(c, "drops", [&](JsonText& j) { DropsText(j, e); });
  } else if (what == "look") {
    // What a bot reads each time it looks, in one answer: the player (the fields it steers
    // by), the living enemies (less their radius) and, with `items`, the drops and the crates.
    // `packed` gives the same numbers as bits (PackedLookText).
    bool items = false, packed = false;
    for (size_t i = 1; i <= n; ++i) {
      bool* word = c.args[i] == "items" ? &items : c.args[i] == "packed" ? &packed : nullptr;
      if (!word || *word) throw DriverError("usage: kit look [items] [packed]");
      *word = true;
    }
    auto s = kit::GetPlayerState(e);
    if (!s) throw DriverError("kit look: no player");
    JsonText j;
    j.Open('{');
    if (packed) {
      PackedLookText(j, *s, e);
    } else {
      j.Key("player");
      PlayerText(j, *s, false);
      j.Key("enemies");
      EnemiesText(j, e, false);
    }
    if (items) {
      j.Key("drops");
      DropsText(j, e);
      j.Key("crates");
      CratesText(j, e);
    }
    AnswerText(c, j.Close('}').Text());
  } else if (what == "projectiles") {
    expect(0, "kit projectiles");
    Json list = Json::array();
    for (const kit::Projectile* p : kit::FindProjectiles(e))
      if (!p->Spent()) list.push_back(Json{{"name", p->Object().name}, {"position", Vec(p->Position())},
                                            {"velocity", Vec(p->velocity)}, {"damage", p->damage}});
    c.answer(Json{{"projectiles", list}});
  } else if (what == "boss") {
    expect(0, "kit boss");
    const kit::BossBehaviour* b = kit::FindLivingBoss(e);
    if (!b) return c.answer(Json{{"boss", nullptr}});
    const kit::EnemyHealth* h = b->Object().GetComponent<kit::EnemyHealth>();
    Json moves = Json::array();
    for (const kit::BossMove& m : b->Moves())
      moves.push_back(Json{{"what", MoveName(m.what)}, {"time", m.time}, {"position", Vec(m.position)}});
    c.answer(Json{{"boss", Json{{"name", b->Object().name},
                                {"hp", h ? h->hitPoints : 0.0f},
                                {"maxHp", h ? h->maxHitPoints : 0.0f},
                                {"telling", b->Telling()},
                                {"charging", b->Charging()},
                                {"moves", moves}}}});
  } else if (what == "crates") {
    expect(0, "kit crates");
    AnswerList(c, "crates", [&](JsonText& j) { CratesText(j, e); });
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
              {"markers", markers},
              {"clock", level->LevelTime()}};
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
  Commands()["hud"] = HudQuery;
}

}  // namespace app
