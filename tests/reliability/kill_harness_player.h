/*
 * Plays one session against the running game: each step sends text commands, reads back a JSON
 * answer and picks the next click from it. StartUp brings the game from its first screen to the
 * main hub and has to run first, since Move expects to begin there. Move then plays one activity,
 * comes back to the hub and records a Witness. A panel list that differs from the expected one is
 * thrown as OffPath, which ends the move. Random choices draw on the caller's generator, and
 * successes are counted in the caller's figures.
 */
#pragma once
// One session of the kill harness: the player's seeded moves through the real game.
#include <optional>
#include <random>
#include <string>

#include "reliability/kill_harness.h"
#include "reliability/kill_harness_game.h"

namespace reliability::harness {

// ---- one session: the player's moves ----

class Player {
 public:
  Player(Game& game, JournalTail& tail, std::mt19937_64& rng, HarnessFigures& fig)
      : game_(game), tail_(tail), rng_(rng), fig_(fig) {}

  // The last `prefs` answer and how many journal lines there were when it was asked.
  std::optional<Json> witness;
  long witnessFrom = 0;
  int lastCheckInDay = 0;  // from the last answer, to know when the days are used up

  // Read is called once for the whole batch, so a batch may hold several commands but has to end
  // in one query, such as `panels` or `scene`, whose answer comes back.
  Json Q(const std::string& lines) {
    game_.Send(lines + "\n");
    return game_.Read();
  }

  // No `active` field counts as not active, but no `interactable` field counts as usable, so
  // objects that don't report it can still be clicked.
  bool Active(const std::string& path) {
    const Json a = Q("get " + path);
    return a.value("active", false) && a.value("interactable", true);
  }

  // The match is exact, order included: an extra panel left open over the hub fails just as a
  // missing one does.
  void ExpectPanels(const Json& answer, const Json& want, const char* where) {
    if (answer.value("panels", Json()) != want)
      throw OffPath{std::string(where) + ": panels " + answer.dump() + ", expected " + want.dump()};
  }

  void Witness() {
    tail_.Poll();
    // Counted before the question is asked, so every line counted was written before the answer.
    // Counting afterwards could take in writes that the answer doesn't show yet.
    const long from = tail_.Lines();
    Json a = Q("prefs");
    witness = std::move(a);
    witnessFrom = from;
    const auto& p = (*witness)["prefs"];
    // The stored number is the second element of the entry. The contains check must come first,
    // since p is const and operator[] may not be used on it for a missing key.
    if (p.contains("LastQianDaoDay")) lastCheckInDay = p["LastQianDaoDay"][1].get<int>();
    else lastCheckInDay = 0;
  }

  // Each draw moves the shared generator on, so adding, dropping or reordering one can change the
  // later moves of the same seed.
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // From the first frame to the main hub.
  void StartUp(long dayMoves) {
    std::string first = "log";
    // Brings the clock level with the day moves of earlier sessions, using the same step as
    // CheckIn: 3 day moves give 259203 seconds. The two steps have to change together.
    if (dayMoves > 0) first = "clock add " + std::to_string(dayMoves * 86401L) + "\nlog";
    const Json log = Q(first);
    for (const auto& l : log.value("log", Json::array()))
      if (const std::string text = l.value("text", "");
          text.find("not a valid preferences file") != std::string::npos ||
          text.find("break the table's checks") != std::string::npos) {
        // Counted before the throw, so the figure stands even though the start is given up.
        ++fig_.badFileErrors;
        throw OffPath{"bad-file error at start: " + l.dump()};
      }
    const Json p = Q("frames 1\npanels");
    const auto panels = p.value("panels", Json());
    // The check-in panel may or may not open at the start; both branches end with the cover alone.
    if (panels == Json{"CoverPanel", "CheckInPanel"}) {
      if (Chance(0.6)) CheckInHere();
      ExpectPanels(Q("click CheckInPanel/PanelReturnClick\npanels"), {"CoverPanel"}, "closing the check-in");
    } else {
      ExpectPanels(p, {"CoverPanel"}, "start");
    }
    ExpectPanels(Q("click CoverPanel/PanelPlayClick\npanels"), {"MainPanel", "TopPanel"}, "to the hub");
  }

  // The check-in panel is showing: claim the day if it can be claimed.
  void CheckInHere() {
    const Json d = Q("pref LastQianDaoDay");
    const int day = d.contains("value") ? d["value"].get<int>() : 0;
    if (day >= 7) return;
    // The stored day is also the index of the next button: with 2 stored, CheckInItem-2 is
    // clicked, and the claim counts only if the pref then reads 3.
    const std::string button = "CheckInItem-" + std::to_string(day) + "/QianDaoButton";
    if (!Active(button)) return;
    const Json after = Q("click " + button + "\npref LastQianDaoDay");
    if (after.value("value", -1) == day + 1) ++fig_.checkIns;
  }

  // Each move starts and ends on the main hub.
  // forced: 0 a level, 1 the store, 2 the spin, 3 a check-in; -1 a random move.
  void Move(long& dayMoves, int forced = -1) {
    // Each entry is the first roll of its activity's band in the chain below, so moving a
    // threshold means changing this table too. A forced move takes no draw here.
    static const int kForced[] = {0, 34, 48, 84};
    const int r = forced >= 0 ? kForced[forced] : Pick(0, 99);
    if (forced == 3 && lastCheckInDay >= 7) Reset();  // so that a day can be claimed
    if (r < 34)
      Level();
    else if (r < 48)
      Store();
    else if (r < 60)
      Spin();
    else if (r < 72)
      Armoury();
    else if (r < 84)
      FreeCash();
    else if (r < 98 || lastCheckInDay < 7)
      CheckIn(dayMoves);
    else
      Reset();
    // Reached only when the move ran to its end; after an OffPath the earlier witness stays in
    // place.
    Witness();
  }

 private:
  void BackToHub(const std::string& click, const char* where) {
    ExpectPanels(Q("click " + click + "\npanels"), {"MainPanel", "TopPanel"}, where);
  }

  void Level() {
    ExpectPanels(Q("click MainPanel/PanelPlayClick\npanels"), {"LevelPanel", "TopPanel"}, "level list");
    if (Chance(0.3)) {
      // Another unlocked level than the last one played.
      const int k = Pick(0, 5);
      const std::string item = "LevelItem-" + std::to_string(k);
      // If the lock image gives no `active` field, the default of true reads as locked and the
      // item is left alone.
      if (Active(item) && !Q("get " + item + "/imgLock").value("active", true)) Q("click " + item + "\nscene");
    }
    Q("click LevelPanel/PanelPlayClick\nuntil-scene Map 1200\nframes 1\nscene");
    // One move plays up to four levels, as the next-level button is taken only while chain is 0, 1
    // or 2. Whether to lose is drawn afresh for each level.
    for (int chain = 0;; ++chain) {
      const bool lose = Chance(0.08);
      if (!PlayLevel(lose)) {
        // Lost: back to the menu from the lose screen.
        Q("click MissionLosePanel/OnMenuClick\nuntil-scene Menu 600\nframes 1\nscene");
        break;
      }
      if (chain < 3 && Chance(0.5) && Active("MissionWinPanel/OnNextLevelClick")) {
        Q("click MissionWinPanel/OnNextLevelClick\nframes 2\nscene");
        continue;
      }
      Q("click MissionWinPanel/OnMenuClick\nuntil-scene Menu 600\nframes 1\nscene");
      break;
    }
    ExpectPanels(Q("panels"), {"LevelPanel", "TopPanel"}, "back from the level");
    BackToHub("LevelPanel/PanelReturnClick", "hub after the level");
  }

  // Plays the running level to its win screen (true) or, when asked, loses it (false).
  bool PlayLevel(bool lose) {
    // Kills still to make before losing, or -1 to play for the win. With 2 drawn, two monsters die
    // and the next turn sends `kit lose`. If the level runs out of monsters first, it is won after
    // all and the result is true.
    int killsBeforeLosing = lose ? Pick(0, 6) : -1;
    // The limit stops a level that never finishes; the wait for the win screen below then ends in
    // OffPath.
    for (int round = 0; round < 200; ++round) {
      const Json l = Q("level");
      if (l.value("DeadEnemyNum", 0) >= l.value("TotalEnemyNum", 1)) break;
      const int live = l.value("live", 0);
      // Nothing is alive to kill yet, so let game time pass and ask again.
      if (live == 0) {
        Q("seconds 1.5\nscene");
        continue;
      }
      const int n = Pick(1, live);
      for (int k = 0; k < n; ++k) {
        if (killsBeforeLosing == 0) {
          const Json p = Q("kit lose\nseconds 3\npanels");
          for (const auto& name : p.value("panels", Json::array()))
            if (name == "MissionLosePanel") return false;
          throw OffPath{"no lose screen: " + p.dump()};
        }
        if (killsBeforeLosing > 0) --killsBeforeLosing;
        Q("kit kill 1\nscene");
        ++fig_.monsterKills;
      }
      // Half the rounds let 0.1 to 3.0 seconds pass, so kills come both in bursts and spread out.
      if (Chance(0.5)) Q("seconds " + std::to_string(Pick(1, 30) / 10.0) + "\nscene");
    }
    // Gives the win screen up to 20 waits of half a second, ten seconds of game time.
    for (int wait = 0; wait < 20; ++wait) {
      const Json p = Q("seconds 0.5\npanels");
      for (const auto& name : p.value("panels", Json::array()))
        if (name == "MissionWinPanel") {
          ++fig_.levelsWon;
          return true;
        }
    }
    throw OffPath{"no win screen after the last monster"};
  }

  void Store() {
    Q("click MainPanel/OnStoreClick\nframes 1\nscene");
    const int item = Pick(0, 9) < 8 ? Pick(0, 2) : 3;  // the weapon now and then
    const std::string buy = "StoreItem-" + std::to_string(item) + "/BuyButton";
    if (Active(buy)) Q("click " + buy + "\nscene");  // an owned weapon is not for sale
    if (Active("PopMenu/OnSureBuyClick")) {
      // A purchase counts only when Cash has fallen, not because the button was clicked.
      const int before = Q("pref Cash").value("value", 0);
      const int after = Q("click PopMenu/OnSureBuyClick\npref Cash").value("value", 0);
      if (after < before) ++fig_.purchases;
      if (Active("PopMenu/OnPopMenuClose")) Q("click PopMenu/OnPopMenuClose\nscene");
    }
    if (Active("PopPurchase/OnPopPurchaseClose")) {
      Q("click PopPurchase/OnPopPurchaseClose\nscene");
    }
    BackToHub("StorePanel/PanelReturnClick", "hub after the store");
  }

  void Spin() {
    Q("click MainPanel/OnSpinClick\nframes 1\nscene");
    const int spins = Pick(1, 3);
    for (int k = 0; k < spins; ++k) {
      Q("click SpinPanel/OnStartChouJiangClick\nseconds 3\nscene");
      // A reward popup marks a spin that went through. The gold offer ends the spinning; with
      // neither popup, the loop tries again without counting.
      if (Active("PopRewardSubPanel/OnRewardSubPanelClose")) {
        ++fig_.spins;
        Q("click PopRewardSubPanel/OnRewardSubPanelClose\nscene");
      } else if (Active("PopBuyGoldSubPanel/OnBuySubPanelClose")) {
        Q("click PopBuyGoldSubPanel/OnBuySubPanelClose\nscene");
        break;
      }
    }
    if (Chance(0.5) && Active("SpinPanel/RewardStar")) Q("click SpinPanel/RewardStar\nscene");
    BackToHub("SpinPanel/PanelReturnClick", "hub after the spin");
  }

  void Armoury() {
    static const char* const kWeapons[] = {"M1911", "AssaultRifle2", "JTL", "Shotgun12", "SMG9", "Minigun"};
    Q("click MainPanel/OnWeaponClick\nframes 1\nscene");
    const std::string name = kWeapons[Pick(0, 5)];
    Q("click WeaponItems/" + name + "\nscene");
    if (Active("WeaponPanel/BuyButton")) {
      const Json after = Q("click WeaponPanel/BuyButton\npref Weapon-" + name + "-Lock");
      // A lock value of 0 means the weapon was bought; a missing pref falls back to 1 and isn't
      // counted.
      if (after.value("value", 1) == 0) ++fig_.armouryBuys;
    } else if (Chance(0.5) && Active("WeaponPanel/EquipButton")) {
      Q("click WeaponPanel/EquipButton\nscene");
    } else if (Chance(0.3) && Active("WeaponPanel/UnEquipButton")) {
      Q("click WeaponPanel/UnEquipButton\nscene");
    }
    BackToHub("WeaponPanel/PanelReturnClick", "hub after the armoury");
  }

  void FreeCash() {
    // An inactive button makes this an empty move, though Move still takes its Witness.
    if (!Active("TopPanel/OnFreeCoinClick")) return;
    const int before = Q("pref Cash").value("value", 0);
    const int after = Q("click TopPanel/OnFreeCoinClick\nseconds 1\npref Cash").value("value", 0);
    if (after > before) ++fig_.freeCash;
  }

  void CheckIn(long& dayMoves) {
    ExpectPanels(Q("click MainPanel/PanelReturnClick\npanels"), {"CoverPanel"}, "to the cover");
    ++dayMoves;  // counted when sent: a later start may be a day ahead, never behind
    // The check-in opens from the cover, so the clock is moved on there, before the panel is
    // opened.
    Q("clock add 86401\nclick CoverPanel/OnQianDaoClick\nframes 1\nscene");
    CheckInHere();
    ExpectPanels(Q("click CheckInPanel/PanelReturnClick\npanels"), {"CoverPanel"}, "check-in closed");
    ExpectPanels(Q("click CoverPanel/PanelPlayClick\npanels"), {"MainPanel", "TopPanel"}, "hub after the check-in");
  }

  // The developer's reset, once the check-in days are used up, so they can come round again.
  void Reset() {
    // Counted once the pref is gone from the store; the next Witness that finds no such key sets
    // lastCheckInDay back to 0.
    if (Q("key C\nclick ResetPanel/OnSureResetClick\npref LastQianDaoDay").value("absent", false)) ++fig_.resets;
  }

  // These are references to the caller's objects, which have to outlive the Player.
  Game& game_;
  JournalTail& tail_;
  std::mt19937_64& rng_;
  HarnessFigures& fig_;
};

}  // namespace reliability::harness
