// The catalogue is the only place a weapon is stated: one more entry (and goods selling it)
// reaches the armoury, the store, the weapon records and the level's weapon set, with no other
// edit. And the game's own catalogue keeps the names and prices the saves and the store know.
#include "game/data/catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "menu_fixture.h"
#include "game/data/sounds.h"
#include "kit/kit_world.h"
#include "kit/weapons.h"
#include "scenes/scenes.h"

namespace {

using Names = std::vector<std::string>;

constexpr const char* kCarbine = "Carbine";

// The game's catalogue with a seventh weapon, sold in the armoury and as fifth goods of the store.
game::Catalogue WithCarbine() {
  game::Catalogue c = game::Catalogue::Game();
  kit::WeaponSettings s;
  s.damage = 41;
  s.fireInterval = 0.2f;
  s.magazineSize = 15;
  s.reserve = 45;
  s.reloadTime = 1.4f;
  s.shotClip = game::clips::SMG9_Shot;
  s.reloadClip = game::clips::SMG9_Reload;
  s.emptyClip = game::clips::EmptyClick;
  c.weapons.push_back({kCarbine, 1500, "weapon_smg9", s});
  c.store.push_back({"CARBINE", "A light rifle.", "weapon_smg9", 1200, {{game::Reward::Kind::Weapon, 1, kCarbine}}});
  return c;
}

class CatalogueTest : public menutest::MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    engine().RegisterScene("Map", scenes::BuildMap);
  }
  void StartMap() {
    engine().StartScene("Map");
    platform_.Frames(1);
  }
};

TEST_F(CatalogueTest, AWeaponAddedToTheCatalogueIsListedSeededBoughtAndCarried) {
  game::ScopedCatalogue use(WithCarbine());
  StartOnCover();
  // The first run's seeding wrote its record: locked, as it is not owned from the start.
  EXPECT_TRUE(engine().Prefs().HasKey("Weapon-Carbine-Lock"));
  EXPECT_TRUE(data().GetWeaponLockState(kCarbine));

  // The armoury lists it at its price and sells it.
  Click("CoverPanel/PanelPlayClick");
  Click("MainPanel/OnWeaponClick");
  data().SetCash(2000);
  Click("WeaponItems/Carbine");
  EXPECT_EQ(Text("WeaponPanel/txtUnLockPrice"), "$1500");
  EXPECT_EQ(Text("WeaponItems/Carbine/WeaponName"), kCarbine);
  Click("WeaponPanel/BuyButton");
  EXPECT_EQ(data().Cash(), 500);
  EXPECT_FALSE(data().GetWeaponLockState(kCarbine));
  EXPECT_TRUE(data().GetWeaponEquipedState(kCarbine));
  EXPECT_EQ(data().WeaponItemSelect(), kCarbine);

  // The level makes it with its settings, carries it as owned and starts with it as chosen.
  StartMap();
  kit::WeaponSet* set = kit::FindWeaponSet(engine());
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(set->Count(), 7);
  EXPECT_EQ(set->WeaponObject(6)->name, kCarbine);
  const kit::Weapon* w = set->WeaponAt(6);
  EXPECT_EQ(w->damage, 41);
  EXPECT_EQ(w->magazineSize, 15);
  EXPECT_EQ(w->reserve, 45);
  EXPECT_EQ(w->shotClip, "SMG9_Shot");
  EXPECT_EQ(set->CarriedNames(), (Names{"M1911", kCarbine}));
  platform_.Frames(1);
  EXPECT_EQ(set->CurrentIndex(), 6);
}

// Each card: the weapon's class, and its numbers as bars (a bar takes no pointer) against the
// best of the catalogue, a weapon added to it included.
TEST_F(CatalogueTest, TheArmourysCardsShowEachWeaponsClassAndNumbersAsBars) {
  game::ScopedCatalogue use(WithCarbine());
  StartOnCover();
  Click("CoverPanel/PanelPlayClick");
  Click("MainPanel/OnWeaponClick");
  EXPECT_EQ(Text("WeaponItems/JTL/WeaponClass"), "Sniper rifle");
  EXPECT_EQ(Text("WeaponItems/M1911/WeaponClass"), "Pistol");
  struct Bar {
    const char* path;
    float share;
  };
  const Bar bars[] = {
      {"WeaponItems/JTL/Damage", 1.f},                   // the hardest hit
      {"WeaponItems/M1911/Damage", 34.f / 120.f},
      {"WeaponItems/Minigun/FireRate", 1.f},             // 25 shots a second
      {"WeaponItems/M1911/Magazine", 8.f / 200.f},
      {"WeaponItems/Minigun/ReloadTime", 1.f},           // the longest reload
      {"WeaponItems/SMG9/ReloadTime", 1.5f / 4.f},
  };
  for (const Bar& b : bars) {
    SCOPED_TRACE(b.path);
    const auto& bar = Get<engine::Slider>(b.path);
    EXPECT_FALSE(bar.interactable);
    EXPECT_NEAR(bar.Value(), b.share, 1e-5f);
  }
  const game::WeaponStats carbine = game::StatsOf(*game::Catalogue::Current().FindWeapon(kCarbine));
  EXPECT_NEAR(Get<engine::Slider>("WeaponItems/Carbine/Damage").Value(), carbine.damage / 120.f, 1e-5f);
  // No weapons: the tops are still above 0, so no share is a division by nothing.
  const game::WeaponStatTops none = game::StatTops({});
  EXPECT_GT(none.damage, 0.f);
  EXPECT_GT(none.reloadTime, 0.f);
}

TEST_F(CatalogueTest, GoodsAddedToTheCatalogueGrantTheirWeaponOnceInTheStore) {
  game::ScopedCatalogue use(WithCarbine());
  StartOnCover();
  Click("CoverPanel/PanelPlayClick");
  Click("MainPanel/OnStoreClick");
  data().SetCash(1300);
  EXPECT_EQ(Text("StorePanel/StoreItem-4/TitleText"), "CARBINE");
  EXPECT_EQ(Text("StorePanel/StoreItem-4/Amount"), "WEAPON");
  EXPECT_EQ(Text("StorePanel/StoreItem-4/PriceShow"), "1200");
  Click("StorePanel/StoreItem-4/BuyButton");
  Click("StorePanel/PopMenu/OnSureBuyClick");
  EXPECT_EQ(data().Cash(), 100);
  EXPECT_FALSE(data().GetWeaponLockState(kCarbine));
  // Owned now: shown so, and not sold again.
  EXPECT_TRUE(Shown("StorePanel/StoreItem-4/BuyButton/OwnedMark"));
  EXPECT_FALSE(Get<engine::Button>("StorePanel/StoreItem-4/BuyButton").interactable);
  // The game's own weapon goods are untouched by it.
  EXPECT_FALSE(Shown("StorePanel/StoreItem-3/BuyButton/OwnedMark"));
}

TEST(GameCatalogue, KeepsTheNamesPricesAndFirstRunOwnershipTheSavesAndTheStoreKnow) {
  const game::Catalogue& c = game::Catalogue::Game();
  struct Row {
    const char* name;
    int price;
    const char* model;
  };
  const Row rows[] = {{"M1911", 0, "weapon_m1911"},        {"AssaultRifle2", 3000, "weapon_assault_rifle2"},
                      {"JTL", 6000, "weapon_jtl"},         {"Shotgun12", 4500, "weapon_shotgun12"},
                      {"SMG9", 2500, "weapon_smg9"},       {"Minigun", 12000, "weapon_minigun"}};
  ASSERT_EQ(c.weapons.size(), std::size(rows));
  for (size_t i = 0; i < c.weapons.size(); ++i) {
    SCOPED_TRACE(rows[i].name);
    EXPECT_EQ(c.weapons[i].name, rows[i].name);
    EXPECT_EQ(c.weapons[i].price, rows[i].price);
    EXPECT_EQ(c.weapons[i].model, rows[i].model);
    // Only the pistol is owned, equipped and chosen on the first run.
    EXPECT_EQ(c.weapons[i].defUnLocked, i == 0);
    EXPECT_EQ(c.weapons[i].defEquiped, i == 0);
    EXPECT_EQ(c.weapons[i].FirstSelectWeapon, i == 0);
  }
  EXPECT_EQ(c.firstWeapon, 0);
  // The store's weapon goods sell the JTL at its armoury price, with its picture.
  ASSERT_EQ(c.store.size(), 4u);
  const game::StoreGoods& jtl = c.store[3];
  ASSERT_EQ(jtl.rewards.size(), 1u);
  EXPECT_EQ(jtl.rewards[0].kind, game::Reward::Kind::Weapon);
  EXPECT_STREQ(jtl.rewards[0].weapon, "JTL");
  EXPECT_EQ(jtl.price, 6000);
  EXPECT_EQ(jtl.icon, "weapon_jtl");
  // Every weapon named by another rule is one of the catalogue.
  for (const char* name : {game::kM1911, game::kAssaultRifle2, game::kJTL, game::kShotgun12, game::kSMG9, game::kMinigun})
    EXPECT_NE(c.FindWeapon(name), nullptr) << name;
  EXPECT_EQ(c.FindWeapon("Crossbow"), nullptr);
}

TEST(GameCatalogue, AMonsterKindGrowsByLevelFromItsFirstLevel) {
  const game::MonsterKind* walker = game::Catalogue::Game().FindMonster(game::kWalker);
  ASSERT_NE(walker, nullptr);
  const kit::EnemySettings first = walker->AtLevel(0), tenth = walker->AtLevel(10);
  EXPECT_EQ(first.hitPoints, walker->settings.hitPoints);
  EXPECT_FLOAT_EQ(tenth.hitPoints, first.hitPoints + 10 * walker->hitPointsPerLevel);
  EXPECT_FLOAT_EQ(tenth.moveSpeed, first.moveSpeed + 10 * walker->speedPerLevel);
  EXPECT_FLOAT_EQ(tenth.attackDamage, first.attackDamage + 10 * walker->damagePerLevel);
  EXPECT_EQ(tenth.attackRange, first.attackRange);
  EXPECT_EQ(tenth.hitClip, "MonsterHit");
  EXPECT_EQ(game::Catalogue::Game().FindMonster("Crawler"), nullptr);
}

TEST(GameCatalogue, AScopedCatalogueIsCurrentWhileItLivesAndNestsBack) {
  const game::Catalogue& game = game::Catalogue::Game();
  EXPECT_EQ(&game::Catalogue::Current(), &game);
  {
    game::ScopedCatalogue outer(WithCarbine());
    EXPECT_NE(game::Catalogue::Current().FindWeapon(kCarbine), nullptr);
    {
      game::ScopedCatalogue inner(game::Catalogue{});
      EXPECT_TRUE(game::Catalogue::Current().weapons.empty());
    }
    EXPECT_NE(game::Catalogue::Current().FindWeapon(kCarbine), nullptr);
  }
  EXPECT_EQ(&game::Catalogue::Current(), &game);
  EXPECT_EQ(game.FindWeapon(kCarbine), nullptr);
}

}  // namespace
