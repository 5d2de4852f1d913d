// The armoury: first-run seeding, purchases, equip states and the turning model.
#include "game/menu/weapon_panel.h"

#include <optional>
#include <string>
#include <vector>

#include "game/economy/top_panel.h"
#include "game/menu/weapon_item_rotation.h"
#include "menu_fixture.h"
#include "scenes/menu/menu_panels.h"
#include "game/data/catalogue.h"

namespace {

using Names = std::vector<std::string>;

// Opens the armoury by the clicks a player makes and compares what it shows with what data()
// stores. The menu start seeds a first run unless the flag says it is done, so a test that wants
// other data stores it before OpenArmoury, or after it and then clicks an item to redraw.
class ArmouryTest : public menutest::MenuTest {
 protected:
  void OpenArmoury() {
    StartOnCover();
    Click("CoverPanel/PanelPlayClick");
    Click("MainPanel/OnWeaponClick");
    ASSERT_EQ(Panels(), (Names{"WeaponPanel", "TopPanel"}));
  }
  // Which of Buy, Equip and Unequip show.
  std::vector<bool> Buttons() {
    return {Shown("WeaponPanel/BuyButton"), Shown("WeaponPanel/EquipButton"), Shown("WeaponPanel/UnEquipButton")};
  }
  // In the order of Buttons(): locked, owned but not equipped, and owned and equipped. One button
  // shows at a time while a known weapon is selected.
  const std::vector<bool> kBuy{true, false, false}, kEquip{false, true, false}, kUnEquip{false, false, true};
};

TEST_F(ArmouryTest, FirstRunSeedsOwnershipFromTheCatalogueOnce) {
  ASSERT_TRUE(data().FirstInitWeapon());
  StartMenu();  // seeds while the armoury is still hidden
  EXPECT_FALSE(data().FirstInitWeapon());
  for (const auto& w : game::Catalogue::Game().weapons) {
    const std::string name(w.name);
    EXPECT_EQ(data().GetWeaponLockState(name), !w.defUnLocked) << name;
    // A locked weapon's equipped mark is not written at all.
    EXPECT_EQ(engine().Prefs().HasKey("Weapon-" + name + "-Equiped"), w.defUnLocked) << name;
    // Without a written mark the getter would answer its default, which says nothing about the
    // seeding.
    if (w.defUnLocked) {
      EXPECT_EQ(data().GetWeaponEquipedState(name), w.defEquiped) << name;
    }
  }
  EXPECT_EQ(data().WeaponItemSelect(), "M1911");
  EXPECT_FALSE(data().GetWeaponLockState("M1911"));
  EXPECT_TRUE(data().GetWeaponEquipedState("M1911"));

  // A second menu start writes nothing.
  data().SetWeaponEquipedState("M1911", false);
  // Both values differ from the seeded ones, so a second seeding would show by putting them back.
  data().SetWeaponItemSelect("JTL");
  StartMenu();
  EXPECT_FALSE(data().GetWeaponEquipedState("M1911"));
  EXPECT_EQ(data().WeaponItemSelect(), "JTL");
}

TEST_F(ArmouryTest, ErasingFromTheArmourySeedsAtOnceAndRedrawsIt) {
  OpenArmoury();
  // Ownership the catalogue does not give, written straight to the store; the click below makes
  // the panel read it. Without it the erase would have nothing to undo here.
  data().SetWeaponLockState("Minigun", false);
  data().SetWeaponEquipedState("Minigun", true);
  Click("WeaponItems/Minigun");
  ASSERT_EQ(Buttons(), kUnEquip);
  Key(engine::Key::C);
  Click("ResetPanel/OnSureResetClick");
  // The starting weapon is back before any restart, and the armoury shows the new game.
  EXPECT_FALSE(data().FirstInitWeapon());
  EXPECT_FALSE(data().GetWeaponLockState("M1911"));
  EXPECT_TRUE(data().GetWeaponEquipedState("M1911"));
  EXPECT_TRUE(data().GetWeaponLockState("Minigun"));
  EXPECT_TRUE(Shown("Minigun/Lock"));
  EXPECT_FALSE(Shown("Minigun/Equiped"));
  EXPECT_TRUE(Shown("M1911/Select"));
  EXPECT_EQ(Buttons(), kUnEquip) << "the seeded selection, M1911, owned and equipped";
  EXPECT_EQ(Text("TopPanel/txtCash"), "2000");

  // The next menu start finds the seeding done and writes nothing.
  data().SetWeaponEquipedState("M1911", false);
  StartMenu();
  EXPECT_FALSE(data().GetWeaponEquipedState("M1911"));
}

TEST_F(ArmouryTest, BuyingNeedsTheWholePrice) {
  const int price = 3000;  // AssaultRifle2
  struct Case {
    int cash;
    bool bought;
    int cashAfter;
  };
  const Case cases[] = {{price, true, 0}, {price - 1, false, price - 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("cash " + std::to_string(c.cash));
    // The second case needs a first run again, or it would find the rifle already owned from the
    // first. Both the stored keys and the state the menu keeps for the process have to go before
    // the scene starts.
    engine().Prefs().DeleteAll();
    game::MenuPanelManager::ResetProcessState();
    OpenArmoury();
    data().SetCash(c.cash);
    // The cash was set behind the panel's back, so its caption has to be refreshed by hand.
    manager().TopPanel->UpdateCash();
    Click("WeaponItems/AssaultRifle2");
    EXPECT_EQ(data().WeaponItemSelect(), "AssaultRifle2");
    EXPECT_EQ(Buttons(), kBuy);
    EXPECT_EQ(Text("WeaponPanel/txtUnLockPrice"), "$3000");
    EXPECT_TRUE(Shown("AssaultRifle2/Lock"));

    Click("WeaponPanel/BuyButton");
    EXPECT_EQ(data().Cash(), c.cashAfter);
    EXPECT_EQ(Text("TopPanel/txtCash"), std::to_string(c.cashAfter));
    EXPECT_EQ(data().GetWeaponLockState("AssaultRifle2"), !c.bought);
    // A purchase also equips the weapon, which is why Unequip, not Equip, shows next.
    EXPECT_EQ(data().GetWeaponEquipedState("AssaultRifle2"), c.bought);
    EXPECT_EQ(Buttons(), c.bought ? kUnEquip : kBuy);
    EXPECT_EQ(Shown("AssaultRifle2/Lock"), !c.bought);
    EXPECT_EQ(Shown("AssaultRifle2/Equiped"), c.bought);
    // Short of cash, Buy says so instead of doing nothing the player can see.
    EXPECT_EQ(Shown("WeaponPanel/ToPurchaseSubPanel"), !c.bought);
    if (!c.bought) {
      Click("OnToPurchaseSubPanelCloseClick");
      EXPECT_FALSE(Shown("WeaponPanel/ToPurchaseSubPanel"));
      EXPECT_EQ(data().Cash(), c.cashAfter);
    }
  }
}

TEST_F(ArmouryTest, EquipAndUnequipLeaveOwnershipAlone) {
  OpenArmoury();
  // M1911 is owned, equipped and selected from the first run.
  EXPECT_EQ(Buttons(), kUnEquip);
  EXPECT_TRUE(Shown("M1911/Select"));
  EXPECT_EQ(Get<engine::Image>("WeaponPanel/WeapinShow").picture, "weapon_m1911");
  EXPECT_EQ(Text("WeaponPanel/txtUnLockPrice"), "$0");

  Click("WeaponPanel/UnEquipButton");
  EXPECT_EQ(Buttons(), kEquip);
  EXPECT_FALSE(data().GetWeaponEquipedState("M1911"));
  // Unequipping touches the equipped mark alone; the weapon stays owned, so the button offered is
  // Equip and not Buy.
  EXPECT_FALSE(data().GetWeaponLockState("M1911"));
  EXPECT_FALSE(Shown("M1911/Equiped"));

  Click("WeaponPanel/EquipButton");
  EXPECT_EQ(Buttons(), kUnEquip);
  EXPECT_TRUE(data().GetWeaponEquipedState("M1911"));
  EXPECT_FALSE(data().GetWeaponLockState("M1911"));

  // Selection is separate from equipping: another weapon's details replace these.
  Click("WeaponItems/JTL");
  EXPECT_EQ(Buttons(), kBuy);
  EXPECT_TRUE(Shown("JTL/Select"));
  EXPECT_FALSE(Shown("M1911/Select"));
  EXPECT_TRUE(Shown("M1911/Equiped"));
  EXPECT_EQ(Get<engine::Image>("WeaponPanel/WeapinShow").picture, "weapon_jtl");
}

TEST_F(ArmouryTest, ASelectionNamingNoWeaponKeepsTheDetailsAndShowsNoHighlight) {
  // Marks the seeding as done; otherwise the start would seed and replace the made-up selection
  // with M1911.
  data().SetFirstInitWeapon(false);
  data().SetWeaponItemSelect("Crossbow");
  OpenArmoury();
  EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
  EXPECT_EQ(Text("WeaponPanel/txtUnLockPrice"), "");
  for (const auto& w : game::Catalogue::Game().weapons) EXPECT_FALSE(Shown(std::string(w.name) + "/Select"));
  // Nothing is on show, so the buttons have nothing to act on.
  EXPECT_EQ(manager().WeaponPanel->CurrSelWeaponItem(), nullptr);
  // Called directly because the button is hidden. With no current item it has to return without
  // taking money or using a null pointer; 2000 is the starting cash.
  manager().WeaponPanel->OnWeaponBuyClick();
  EXPECT_EQ(data().Cash(), 2000);
}

// Seeding rules on a hand-made armoury.
class SeedingTest : public testsupport::PlatformTest {
 protected:
  struct ItemFlags {
    const char* name;
    bool unlocked, equiped, first;
  };
  // The list is copied into the scene builder, so the builder does not depend on this call's
  // argument. StartScene runs the builder before it returns, which sets panel_; without that the
  // return would dereference null.
  game::WeaponPanel& Build(std::vector<ItemFlags> items) {
    engine().RegisterScene("Armoury", [this, items](engine::Scene& s) {
      auto& o = s.CreateRoot("WeaponPanel");
      panel_ = &o.AddComponent<game::WeaponPanel>();
      for (const ItemFlags& f : items) {
        auto& item = o.CreateChild(f.name).AddComponent<game::WeaponItem>();
        item.defUnLocked = f.unlocked;
        item.defEquiped = f.equiped;
        item.FirstSelectWeapon = f.first;
      }
      o.SetActive(false);  // hidden: seeding fills the list itself
    });
    engine().StartScene("Armoury");
    return *panel_;
  }
  game::DataManager& data() { return game::DataManager::Instance(); }
  game::WeaponPanel* panel_ = nullptr;
};

TEST_F(SeedingTest, EquippedWithoutOwnershipIsNotWrittenAndTheLastFirstChoiceWins) {
  // A asks to be equipped while locked, so its mark is left out; B is owned but not equipped, so
  // false is written for it. A and C both claim the first choice, and the later one, C, is what
  // remains.
  auto& panel = Build({{"A", false, true, true}, {"B", true, false, false}, {"C", true, true, true}});
  panel.InitFirstData();
  EXPECT_TRUE(data().GetWeaponLockState("A"));
  EXPECT_FALSE(engine().Prefs().HasKey("Weapon-A-Equiped"));
  EXPECT_FALSE(data().GetWeaponLockState("B"));
  EXPECT_TRUE(engine().Prefs().HasKey("Weapon-B-Equiped"));
  EXPECT_FALSE(data().GetWeaponEquipedState("B"));
  EXPECT_TRUE(data().GetWeaponEquipedState("C"));
  EXPECT_EQ(data().WeaponItemSelect(), "C");
  EXPECT_FALSE(data().FirstInitWeapon());
}

TEST_F(SeedingTest, NoFirstChoiceKeepsTheDefaultSelection) {
  auto& panel = Build({{"A", true, true, false}});
  panel.InitFirstData();
  // No key is written, so the M1911 read next is the getter's default and not a seeded choice.
  EXPECT_FALSE(engine().Prefs().HasKey("WeaponItemSelect"));
  EXPECT_EQ(data().WeaponItemSelect(), "M1911");
}

TEST_F(SeedingTest, AnArmouryWithoutItemsWritesNothingAndKeepsTheFlag) {
  auto& panel = Build({});
  panel.InitFirstData();
  EXPECT_TRUE(engine().Prefs().All().empty());
  EXPECT_TRUE(data().FirstInitWeapon());
}

// A first run that stops part-way through the seeding: killed, or the disk full. Writes after
// the first `writes` never land.
class CutShortStore : public engine::PrefsStore {
 public:
  CutShortStore(engine::PrefsStore& inner, int writes) : inner_(inner), left_(writes) {}
  int32_t GetInt(const std::string& key, int32_t def) override { return inner_.GetInt(key, def); }
  float GetFloat(const std::string& key, float def) override { return inner_.GetFloat(key, def); }
  std::string GetString(const std::string& key, const std::string& def) override {
    return inner_.GetString(key, def);
  }
  // A write past the limit is dropped without an error, so the seeding runs on as if it had
  // landed. Reads go to the inner store and show what really arrived.
  void SetInt(const std::string& key, int32_t v) override {
    if (Lands()) inner_.SetInt(key, v);
  }
  void SetFloat(const std::string& key, float v) override {
    if (Lands()) inner_.SetFloat(key, v);
  }
  void SetString(const std::string& key, const std::string& v) override {
    if (Lands()) inner_.SetString(key, v);
  }
  bool HasKey(const std::string& key) override { return inner_.HasKey(key); }
  void DeleteAll() override { inner_.DeleteAll(); }
  std::optional<Entry> Find(const std::string& key) override { return inner_.Find(key); }
  std::vector<Entry> All() override { return inner_.All(); }

 private:
  // Counts down per attempt: with 2 left, the tests are 2 > 0, 1 > 0, then 0 > 0, so two writes
  // land. Later attempts go on below zero and still fail.
  bool Lands() { return left_-- > 0; }
  engine::PrefsStore& inner_;
  int left_;
};

TEST(SeedingCutShort, AFirstRunStoppedAtAnyWriteLeavesTheNextStartArmed) {
  // One start of the game, cut down to the armoury: the scene is built with its real items and
  // seeded. It runs for both the interrupted start and the one after it.
  auto seed = [](engine::Engine& e) {
    e.RegisterScene("Armoury", [](engine::Scene& s) {
      auto& canvas = s.CreateRoot("Canvas");
      canvas.AddComponent<engine::UIRect>();
      scenes::menu::BuildWeaponPanel(canvas);
    });
    e.StartScene("Armoury");
    e.ActiveScene()->Find("WeaponPanel")->GetComponent<game::WeaponPanel>()->InitFirstData();
  };
  // Every lock, M1911's mark and the first choice, then the flag.
  const int writes = static_cast<int>(game::Catalogue::Game().weapons.size()) + 3;
  // From no write to the complete set. The flag is written last, so a cut at an earlier point
  // leaves it set and the next start seeds again. At writes - 1, for instance, everything but the
  // flag has landed.
  for (int landed = 0; landed <= writes; ++landed) {
    SCOPED_TRACE(std::to_string(landed) + " writes landed");
    testsupport::TestPlatform platform;
    {
      // The block ends the first run before the next begins. The order inside matters too: `cut`
      // is declared before the engine that uses it, so it is destroyed after it.
      CutShortStore cut(platform.Prefs(), landed);
      engine::Platform p;
      p.prefs = &cut;
      p.clock = &platform.Clock();
      engine::Engine first(p);
      seed(first);
    }
    seed(platform.Engine());  // the next start, on the same file
    game::DataManager& data = game::DataManager::Instance();
    EXPECT_FALSE(data.FirstInitWeapon());
    EXPECT_FALSE(data.GetWeaponLockState("M1911"));
    EXPECT_TRUE(data.GetWeaponEquipedState("M1911"));
    EXPECT_EQ(data.WeaponItemSelect(), "M1911");
    for (const auto& w : game::Catalogue::Game().weapons)
      EXPECT_TRUE(platform.Prefs().HasKey("Weapon-" + std::string(w.name) + "-Lock")) << w.name;
  }
}

class TurningModelTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    engine().RegisterScene("Show", [this](engine::Scene& s) {
      auto& o = s.CreateRoot("Display");
      target_ = &o.CreateChild("Model");
      rot_ = &o.AddComponent<game::WeaponItemRotation>();
      rot_->Target = target_;
      rot_->RotationAng = {0, 60, 0};
    });
    engine().StartScene("Show");
    platform_.Frames(1, 0.1f);  // first frame: a tenth of a second, 6 degrees of spin
  }
  float Yaw() const { return target_->local.euler.y; }
  // Brings a difference into (-180, 180], so a turn across the end of the circle compares as a
  // small one: from 6 to 348 is 342, which becomes -18.
  static float Wrapped(float deg) {
    while (deg > 180.f) deg -= 360.f;
    while (deg <= -180.f) deg += 360.f;
    return deg;
  }
  // Begin drag at (100, 100), one drag step to `to`; the yaw change of that step.
  float DragTurn(glm::vec2 to) {
    const float before = Yaw();
    // The handlers are called without running a frame in between, so the step is scaled by the
    // last frame's 0.1 s.
    rot_->OnBeginDrag({engine::PointerEventType::BeginDrag, {100, 100}});
    rot_->OnDrag({engine::PointerEventType::Drag, to});
    const float turned = Wrapped(Yaw() - before);
    rot_->OnEndDrag({engine::PointerEventType::EndDrag, to});
    return turned;
  }
  engine::SceneObject* target_ = nullptr;
  game::WeaponItemRotation* rot_ = nullptr;
};

TEST_F(TurningModelTest, SpinsByItselfStopsWhenHeldAndDragsByHorizontalWayOnly) {
  EXPECT_NEAR(Yaw(), 6.f, 1e-3f);
  rot_->OnPointerDown({engine::PointerEventType::Down, {100, 100}});
  platform_.Frames(1, 0.1f);
  EXPECT_NEAR(Yaw(), 6.f, 1e-3f);  // held still: no spin
  rot_->OnPointerUp({engine::PointerEventType::Up, {100, 100}});

  // One drag step turns 60 * 0.1 * 3 = 18 degrees, whatever the distance.
  EXPECT_NEAR(DragTurn({40, 100}), 18.f, 1e-3f);    // left: with the spin
  EXPECT_NEAR(DragTurn({300, 100}), -18.f, 1e-3f);  // right: against it
  EXPECT_NEAR(DragTurn({100, 180}), -18.f, 1e-3f);  // straight up: like right
  EXPECT_NEAR(DragTurn({100, 20}), -18.f, 1e-3f);   // straight down: like right

  const float before = Yaw();
  platform_.Frames(1, 0.1f);  // the drag ended: its own spin again, no coasting
  EXPECT_NEAR(Wrapped(Yaw() - before), 6.f, 1e-3f);
}

}  // namespace
