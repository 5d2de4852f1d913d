#include "game/data/level_rules.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string_view>

#include "game/data/catalogue.h"

namespace game {
namespace {

// Kinds are matched without regard to case: "Boss" in the table is the catalogue's "boss".
const MonsterKind* FindKind(const Catalogue& c, std::string_view name) {
  if (name.empty()) return nullptr;
  for (const MonsterKind& m : c.monsters)
    if (std::equal(m.name.begin(), m.name.end(), name.begin(), name.end(),
                   [](char a, char b) { return std::tolower(uint8_t(a)) == std::tolower(uint8_t(b)); }))
      return &m;
  return nullptr;
}

// A line through three stretches, each with its own slope: to `knee1`, to `knee2`, beyond.
double Bent(int level, double slope1, int knee1, double slope2, int knee2, double slope3) {
  const double l = std::max(level, 0);
  if (l <= knee1) return slope1 * l;
  const double at1 = slope1 * knee1;
  if (l <= knee2) return at1 + slope2 * (l - knee1);
  return at1 + slope2 * (knee2 - knee1) + slope3 * (l - knee2);
}

// Splits `total` into parts as the weights are, the rounding's leftovers to the largest remainders.
std::vector<int64_t> Split(int64_t total, const std::vector<double>& weights) {
  double sum = 0;
  for (double w : weights) sum += w;
  std::vector<int64_t> parts(weights.size(), 0);
  if (weights.empty() || !(sum > 0)) return parts;
  std::vector<std::pair<double, size_t>> rest;
  int64_t given = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    const double exact = double(total) * weights[i] / sum;
    parts[i] = int64_t(std::floor(exact));
    given += parts[i];
    rest.emplace_back(exact - double(parts[i]), i);
  }
  std::stable_sort(rest.begin(), rest.end(), [](auto& a, auto& b) { return a.first > b.first; });
  for (size_t k = 0; given < total && k < rest.size(); ++k, ++given) ++parts[rest[k].second];
  return parts;
}

// Monsters that arrive together from one spawner.
struct Unit {
  std::string kind;
  int count = 1;
  double key = 0;  // its place in the wave, 0 to 1
};

constexpr float kDropGrowth = 0.04f;  // a drop's share more at each of the first ten levels

int Clamp32(double v) { return int(std::clamp(v, 0.0, double(std::numeric_limits<int32_t>::max() / 4))); }

}  // namespace

double LevelRules::Monsters(int level) const { return 12.0 + Bent(level, 3.0, 9, 1.0, 99, 0.3); }

int LevelRules::Waves(int level) const {
  const int l = std::max(level, 0);
  if (l < 40) return 3 + l / 4;
  if (l < 100) return 12 + (l - 39) / 10;
  return Clamp32(18.0 + double(l - 99) / 25.0);
}

double LevelRules::HitPointSteps(int level) const { return Bent(level, 0.8, 10, 0.25, 99, 0.1); }
double LevelRules::SpeedSteps(int level) const { return Bent(level, 0.6, 10, 0.06, 99, 0.015); }
int LevelRules::AliveAtOnce(int level) const { return Clamp32(4.0 + double(std::max(level, 0) / 16)); }
float LevelRules::Breather(int level) const { return 3.0f + 0.1f * float(std::clamp(level, 0, 10)); }
int LevelRules::BossCrowd(int level) const { return 1 + std::max(level, 0) / 10; }

const LevelRules& GameLevelRules() {
  static const LevelRules r = [] {
    LevelRules t;
    t.walker = kWalker;
    t.kinds = {
        {"Runner", 1, 0.20f, 0.004f, 0.30f, 3},
        {"Brute", 4, 0.06f, 0.002f, 0.15f, 1},
        {"Spitter", 7, 0.06f, 0.002f, 0.15f, 1},
    };
    t.boss = "Boss";
    t.bossEvery = 10;
    t.hints = {
        {0, "Aim for the head: a headshot does double damage"},
        {1, "Reload with {Reload} between fights, not in one"},
        {2, "A group coming? Throw a grenade with {Grenade}"},
    };
    return t;
  }();
  return r;
}

// Its drop grows with its hit points, so a kill still pays for the rounds it took.
kit::EnemySettings KindAtLevel(const MonsterKind& kind, int levelIndex, const LevelRules& rules) {
  const int level = std::clamp(levelIndex, 0, kLevelsPlanned - 1);
  kit::EnemySettings s = kind.settings;
  const double hp = rules.HitPointSteps(level), speed = rules.SpeedSteps(level);
  s.hitPoints += float(kind.hitPointsPerLevel * hp);
  s.moveSpeed += float(kind.speedPerLevel * speed);
  s.attackDamage += float(kind.damagePerLevel * speed);
  if (kind.settings.hitPoints > 0) s.dropMagazines *= s.hitPoints / kind.settings.hitPoints;
  // And a little more over the levels that teach, where the pistol's misses add up (the first
  // level's drops as they always were).
  s.dropMagazines *= 1.0f + kDropGrowth * float(std::min(level, 10));
  return s;
}

int64_t LevelPlan::Total() const {
  int64_t total = 0;
  for (auto& wave : waves)
    for (int32_t n : wave) total += n;
  return total;
}

const LevelPlan::Monster* LevelPlan::Find(const std::string& kind) const {
  for (const Monster& m : monsters)
    if (m.kind == kind) return &m;
  return nullptr;
}

LevelPlan PlanLevel(int levelIndex, int spawners, const Catalogue& catalogue, const LevelRules& rules) {
  const int l = std::clamp(levelIndex, 0, kLevelsPlanned - 1);
  const size_t nSpawners = size_t(std::max(spawners, 1));
  LevelPlan plan;
  plan.spawnerLimit = rules.AliveAtOnce(l);
  plan.breather = rules.Breather(l);
  for (const LevelHint& h : rules.hints)
    if (h.level == l) plan.hint = h.text;

  // The kinds in play at this level, as the catalogue names them.
  auto addKind = [&](const MonsterKind& k) {
    if (!plan.Find(k.name)) plan.monsters.push_back({k.name, KindAtLevel(k, l, rules)});
  };
  const MonsterKind* walker = FindKind(catalogue, rules.walker);
  const std::string walkerName = walker ? walker->name : rules.walker;
  if (walker)
    addKind(*walker);
  else
    plan.monsters.push_back({walkerName, kit::EnemySettings{}});
  struct InPlay {
    const MonsterKind* kind;
    const KindRule* rule;
    double share;
    bool sent = false;  // the level has some already
  };
  std::vector<InPlay> others;
  for (const KindRule& r : rules.kinds) {
    const MonsterKind* k = FindKind(catalogue, r.kind);
    if (!k || l < r.fromLevel || k == walker) continue;
    others.push_back({k, &r, std::min<double>(r.share + r.sharePerLevel * (l - r.fromLevel), std::max(r.mostShare, r.share)), false});
  }
  const MonsterKind* boss = rules.bossEvery > 0 && (l + 1) % rules.bossEvery == 0 ? FindKind(catalogue, rules.boss) : nullptr;

  const int waveCount = std::max(rules.Waves(l), 1);
  std::vector<double> weights;
  for (int w = 0; w < waveCount; ++w) weights.push_back(w + 3.0);  // each wave a little larger
  std::vector<int64_t> perWave = Split(int64_t(std::llround(rules.Monsters(l))), weights);
  // One boss to level 100: two, each calling in its crowd, leave no room to move in a narrow
  // street. Each takes a walker's place, and its wave is smaller by `bossPlaces - 1` walkers
  // more, who come in the waves before it: its calls bring the rest of its crowd.
  const int64_t bosses = boss ? std::min<int64_t>(perWave.back(), 1 + l / 100) : 0;
  if (waveCount > 1) {
    const int64_t moved = std::min(perWave.back() - bosses, bosses * (std::max(rules.bossPlaces, 1) - 1));
    perWave.back() -= moved;
    for (int64_t i = 0; i < moved; ++i) ++perWave[size_t(waveCount - 2 - i % (waveCount - 1))];
  }

  for (int w = 0; w < waveCount; ++w) {
    const int64_t n = perWave[size_t(w)];
    std::vector<Unit> units;
    int64_t walkers = n;
    const int64_t bossesHere = w == waveCount - 1 ? bosses : 0;
    walkers -= bossesHere;
    for (InPlay& o : others) {
      // Whole packs; a kind in play shows at least once, in the last wave if not before. The
      // boss's wave is the boss and walkers: with brutes, spitters and packs beside it, its
      // crowd hits all at once and not in turn.
      const int pack = std::max(o.rule->pack, 1);
      int64_t count = bossesHere > 0 ? 0 : pack * std::llround(double(n) * o.share / pack);
      if (count == 0 && !o.sent && w == waveCount - 1) count = pack;
      count = std::min<int64_t>(count, walkers - walkers % pack);
      if (count <= 0) continue;
      addKind(*o.kind);
      o.sent = true;
      walkers -= count;
      const int64_t packs = count / pack;
      for (int64_t p = 0; p < packs; ++p) units.push_back({o.kind->name, pack, (double(p) + 0.5) / double(packs)});
    }
    for (int64_t i = 0; i < walkers; ++i) units.push_back({walkerName, 1, (double(i) + 0.5) / double(walkers)});
    // Spread over the wave: the others among the walkers, not all at its end.
    std::stable_sort(units.begin(), units.end(), [](const Unit& a, const Unit& b) { return a.key < b.key; });
    if (bossesHere > 0) {
      addKind(*boss);
      plan.boss = true;
      units.push_back({boss->name, int(bossesHere), 1.0});
    }
    // Each unit to the spawner with the fewest so far: the first one on a tie.
    std::vector<std::vector<std::string>> bySpawner(nSpawners);
    for (const Unit& u : units) {
      auto it = std::min_element(bySpawner.begin(), bySpawner.end(),
                                 [](auto& a, auto& b) { return a.size() < b.size(); });
      it->insert(it->end(), size_t(u.count), u.kind);
    }
    std::vector<int32_t> counts;
    for (auto& list : bySpawner) counts.push_back(int32_t(list.size()));
    plan.waves.push_back(std::move(counts));
    plan.kinds.push_back(std::move(bySpawner));
  }
  return plan;
}

}  // namespace game
