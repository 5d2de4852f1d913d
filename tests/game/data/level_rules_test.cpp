// The rules table that makes every level: the first as it always was, smooth growth with no
// top, a boss every tenth level, kinds joining at their levels and skipped where the catalogue
// lacks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <set>
#include <string>

#include "game/data/catalogue.h"
#include "game/data/level_rules.h"
#include "kit/player.h"

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y)); });
}

// The game's catalogue with every kind the rules name (one it lacks added as a walker, the
// boss's name in lower case, which the rules match all the same).
game::Catalogue WithEveryKind() {
  game::Catalogue c = game::Catalogue::Game();
  const game::MonsterKind walker = *c.FindMonster(game::kWalker);
  for (const char* name : {"Runner", "Brute", "Spitter", "boss"}) {
    if (std::any_of(c.monsters.begin(), c.monsters.end(), [&](auto& m) { return SameName(m.name, name); })) continue;
    game::MonsterKind k = walker;
    k.name = name;
    c.monsters.push_back(k);
  }
  return c;
}

std::multiset<std::string> Many(size_t n, const std::string& kind) {
  std::multiset<std::string> out;
  for (size_t i = 0; i < n; ++i) out.insert(kind);
  return out;
}

// The kinds a plan sends, over all its waves.
std::multiset<std::string> KindsOf(const game::LevelPlan& p) {
  std::multiset<std::string> out;
  for (auto& wave : p.kinds)
    for (auto& list : wave) out.insert(list.begin(), list.end());
  return out;
}

const game::LevelPlan::Monster& Walker(const game::LevelPlan& p) {
  EXPECT_FALSE(p.monsters.empty());
  return p.monsters.front();
}

TEST(LevelRules, TheFirstLevelIsTodaysWhateverKindsTheCatalogueHas) {
  for (const game::Catalogue& c : {game::Catalogue::Game(), WithEveryKind()}) {
    const game::LevelPlan first = game::PlanLevel(0, 2, c);
    EXPECT_EQ(first.waves, (std::vector<std::vector<int32_t>>{{2, 1}, {2, 2}, {3, 2}}));
    EXPECT_EQ(first.Total(), 12);
    ASSERT_EQ(first.monsters.size(), 1u) << "only walkers";
    EXPECT_EQ(Walker(first).kind, game::kWalker);
    const kit::EnemySettings& base = c.FindMonster(game::kWalker)->settings;
    EXPECT_FLOAT_EQ(Walker(first).settings.hitPoints, base.hitPoints);
    EXPECT_FLOAT_EQ(Walker(first).settings.moveSpeed, base.moveSpeed);
    EXPECT_FLOAT_EQ(Walker(first).settings.attackDamage, base.attackDamage);
    EXPECT_FLOAT_EQ(Walker(first).settings.dropMagazines, base.dropMagazines);
    EXPECT_EQ(first.spawnerLimit, 4);
    EXPECT_FLOAT_EQ(first.breather, 3.0f);
    EXPECT_FALSE(first.boss);
    EXPECT_EQ(KindsOf(first), Many(12, game::kWalker));
    // A bad stored index plays as the first level.
    EXPECT_EQ(game::PlanLevel(-3, 2, c).waves, first.waves);
  }
}

TEST(LevelRules, GrowSmoothlyWithNoTopAndGentlyPastLevelOneHundred) {
  const game::Catalogue c = WithEveryKind();
  const float playerSpeed = kit::PlayerController{}.walkSpeed;
  game::LevelPlan before = game::PlanLevel(0, 2, c);
  int64_t stepTo100 = 0, stepPast100 = 0;
  for (int l = 1; l <= 300; ++l) {
    SCOPED_TRACE(l);
    const game::LevelPlan m = game::PlanLevel(l, 2, c);
    const int64_t step = m.Total() - before.Total();
    EXPECT_GE(step, 0);
    EXPECT_LE(step, 4) << "no jumps";
    if (l == 100) stepTo100 = before.Total() - game::PlanLevel(90, 2, c).Total();
    if (l == 110) stepPast100 = m.Total() - game::PlanLevel(100, 2, c).Total();
    EXPECT_GE(m.waves.size(), before.waves.size());
    EXPECT_LE(m.waves.size(), before.waves.size() + 1);
    EXPECT_GT(Walker(m).settings.hitPoints, Walker(before).settings.hitPoints);
    EXPECT_GT(Walker(m).settings.moveSpeed, Walker(before).settings.moveSpeed);
    EXPECT_LT(Walker(m).settings.hitPoints, Walker(before).settings.hitPoints * 1.1f);
    EXPECT_GE(m.spawnerLimit, before.spawnerLimit);
    EXPECT_GE(m.breather, before.breather);
    if (l <= 100) {
      EXPECT_LT(Walker(m).settings.moveSpeed, playerSpeed) << "a walker can be outrun";
    }
    for (size_t w = 0; w < m.waves.size(); ++w) {
      ASSERT_EQ(m.waves[w].size(), 2u);
      for (size_t s = 0; s < 2; ++s) EXPECT_EQ(int(m.kinds[w][s].size()), m.waves[w][s]);
    }
    before = m;
  }
  EXPECT_GT(stepPast100, 0);
  EXPECT_LT(stepPast100, stepTo100);
  // No top: far levels still grow.
  EXPECT_GT(game::PlanLevel(1000, 2, c).Total(), before.Total());
  EXPECT_GT(Walker(game::PlanLevel(1000, 2, c)).settings.hitPoints, Walker(before).settings.hitPoints);
  // A damaged save's index plays a level of sane size.
  const game::LevelPlan far = game::PlanLevel(std::numeric_limits<int>::max(), 2, c);
  EXPECT_EQ(far.Total(), game::PlanLevel(game::kLevelsPlanned - 1, 2, c).Total());
  EXPECT_LT(far.Total(), 100000);
}

TEST(LevelRules, ABossEveryTenthLevelAndOnlyWithTheKind) {
  const game::Catalogue every = WithEveryKind();
  game::Catalogue none = every;
  std::erase_if(none.monsters, [](auto& m) { return SameName(m.name, "boss"); });
  for (int l = 0; l < 120; ++l) {
    SCOPED_TRACE(l);
    const game::LevelPlan p = game::PlanLevel(l, 2, every);
    const bool tenth = (l + 1) % 10 == 0;
    EXPECT_EQ(p.boss, tenth);
    size_t bosses = 0;
    for (size_t w = 0; w < p.kinds.size(); ++w)
      for (auto& list : p.kinds[w])
        for (auto& k : list)
          if (SameName(k, "boss")) {
            ++bosses;
            EXPECT_EQ(w + 1, p.kinds.size()) << "the boss comes in the last wave";
          }
    EXPECT_EQ(bosses > 0, tenth);
    if (tenth) {
      EXPECT_NE(p.Find(game::kBoss), nullptr);
      // Its wave is the boss and walkers, and smaller than it would be without it (its calls
      // bring the rest); the level as large.
      const game::LevelPlan without = game::PlanLevel(l, 2, none);
      EXPECT_EQ(p.Total(), without.Total());
      std::multiset<std::string> last;
      for (auto& list : p.kinds.back()) last.insert(list.begin(), list.end());
      for (auto& k : last) EXPECT_TRUE(SameName(k, "boss") || k == game::kWalker) << k;
      int64_t lastWithout = 0;
      for (int32_t n : without.waves.back()) lastWithout += n;
      EXPECT_EQ(int64_t(last.size()), lastWithout - int64_t(bosses) * (game::GameLevelRules().bossPlaces - 1));
    }
  }
  // The game's catalogue without a boss kind: the tenth level plays without one, same size.
  const game::LevelPlan p = game::PlanLevel(9, 2, none);
  EXPECT_FALSE(p.boss);
  EXPECT_EQ(KindsOf(p).count(game::kBoss), 0u);
}

TEST(LevelRules, KindsJoinAtTheirLevelsInPacksAndUnknownOnesGoToTheWalkers) {
  const game::Catalogue every = WithEveryKind();
  auto has = [&](int level, const char* kind) { return KindsOf(game::PlanLevel(level, 2, every)).count(kind) > 0; };
  const struct {
    const char* kind;
    int from;
  } cases[] = {{"Runner", 1}, {"Brute", 4}, {"Spitter", 7}};
  for (auto& k : cases) {
    SCOPED_TRACE(k.kind);
    EXPECT_FALSE(has(k.from - 1, k.kind));
    EXPECT_TRUE(has(k.from, k.kind));
    EXPECT_TRUE(has(60, k.kind));
  }
  // Runners come in threes, one after another from one spawner.
  const game::LevelPlan p = game::PlanLevel(30, 2, every);
  for (auto& wave : p.kinds)
    for (auto& list : wave)
      for (size_t i = 0; i < list.size();) {
        size_t j = i;
        while (j < list.size() && list[j] == list[i]) ++j;
        if (list[i] == "Runner") {
          EXPECT_EQ((j - i) % 3, 0u) << "a pack split";
        }
        i = j;
      }
  // The game's catalogue as it may be, with the walker only: the same counts, all walkers.
  game::Catalogue walkers = every;
  std::erase_if(walkers.monsters, [](auto& m) { return m.name != game::kWalker; });
  for (int l : {1, 7, 9, 55}) {
    SCOPED_TRACE(l);
    const game::LevelPlan only = game::PlanLevel(l, 2, walkers);
    const game::LevelPlan full = game::PlanLevel(l, 2, every);
    EXPECT_EQ(only.Total(), full.Total()) << "the boss takes a walker's place";
    EXPECT_EQ(KindsOf(only), Many(size_t(only.Total()), game::kWalker));
    EXPECT_EQ(only.monsters.size(), 1u);
  }
}

TEST(LevelRules, AnArenaOfThreeSpawnersSharesEachWave) {
  const game::LevelPlan two = game::PlanLevel(20, 2, WithEveryKind());
  const game::LevelPlan three = game::PlanLevel(20, 3, WithEveryKind());
  EXPECT_EQ(two.Total(), three.Total());
  for (auto& wave : three.waves) {
    ASSERT_EQ(wave.size(), 3u);
    const auto [lo, hi] = std::minmax_element(wave.begin(), wave.end());
    EXPECT_LE(*hi - *lo, 3) << "packs aside, even shares";
  }
}

TEST(LevelRules, TheFirstThreeLevelsTeachAControl) {
  const game::Catalogue& c = game::Catalogue::Game();
  EXPECT_NE(game::PlanLevel(0, 2, c).hint.find("head"), std::string::npos);
  EXPECT_NE(game::PlanLevel(1, 2, c).hint.find("{Reload}"), std::string::npos);
  EXPECT_NE(game::PlanLevel(2, 2, c).hint.find("{Grenade}"), std::string::npos);
  EXPECT_TRUE(game::PlanLevel(3, 2, c).hint.empty());
}

}  // namespace
