/*
 * Backs the player's saved values with the preferences store of the running engine. Getters go
 * through typed readers that check the stored kind and fall back to a default when an entry is
 * absent or unusable; setters write the value as given, except for clamped counts and time stamps
 * outside the calendar. Bools are stored as ints and time stamps as text, and reader and writer
 * have to agree on that. Level progress uses keys built from the selected scene, so
 * SetLastSelectScene must run before the calls meant for that scene.
 */
#include "game/data/data_manager.h"

#include <optional>
#include <stdexcept>
#include <variant>

#include "engine/datetime.h"
#include "engine/engine.h"

namespace game {
namespace {

using Kind = engine::PrefsStore::Kind;

// Store, log and clock are all reached through here, so a call made while no engine is current
// ends in an exception and not in a null dereference.
engine::Engine& CurrentEngine() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) throw std::logic_error("player data used with no engine running");
  return *e;
}

engine::PrefsStore& Store() { return CurrentEngine().Prefs(); }

// One line per key and problem: the same damaged value read again stays quiet.
void WarnUnreadable(const std::string& key, const std::string& why, const char* fallback = "its default") {
  // The key and the reason together identify the warning. Since the reason often includes the
  // value, Cash read twice as -5 warns once, and a later -6 warns again.
  CurrentEngine().GetLog().WarningOnce(key + '\n' + why,
                                       "player data: \"" + key + "\" " + why + "; using " + fallback);
}

// The stored value when present with the expected kind. A value of another kind is
// treated as absent, with a warning, so a damaged save never stops the game.
std::optional<engine::PrefsStore::Value> Stored(const std::string& key, Kind kind) {
  auto entry = Store().Find(key);
  // An absent key is normal in a new save, so it gives no warning.
  if (!entry) return std::nullopt;
  if (entry->kind != kind) {
    WarnUnreadable(key, std::string("holds ") + engine::KindName(entry->kind) + ", not " + engine::KindName(kind));
    return std::nullopt;
  }
  return entry->value;
}

int32_t ReadInt(const std::string& key, int32_t def) {
  auto v = Stored(key, Kind::Int);
  // std::get throws when the variant holds another type. The kind check in Stored guards against
  // that, so the kind passed there and the type named here have to change together.
  return v ? std::get<int32_t>(*v) : def;
}

float ReadFloat(const std::string& key, float def) {
  auto v = Stored(key, Kind::Float);
  return v ? std::get<float>(*v) : def;
}

std::string ReadText(const std::string& key, const std::string& def) {
  auto v = Stored(key, Kind::Text);
  return v ? std::get<std::string>(*v) : def;
}

// Counts the game only ever stores as 0 or more; a negative one came from outside.
int32_t ReadCount(const std::string& key, int32_t def) {
  // The default goes through the same test, so it must be 0 or more itself. A stored negative
  // reads as 0 and not as the default: Cash at -5 gives 0, while an absent Cash gives 2000. The
  // stored value is left as it is.
  const int32_t v = ReadInt(key, def);
  if (v >= 0) return v;
  WarnUnreadable(key, "holds " + std::to_string(v) + ", a negative count", "0");
  return 0;
}

bool ReadBool(const std::string& key, bool def) {
  auto v = Stored(key, Kind::Int);
  // Any nonzero int counts as true, though WriteBool stores only 0 or 1.
  return v ? std::get<int32_t>(*v) != 0 : def;
}

void WriteInt(const std::string& key, int32_t v) { Store().SetInt(key, v); }
void WriteClamped(const std::string& key, int32_t v) { Store().SetInt(key, v <= 0 ? 0 : v); }
void WriteFloat(const std::string& key, float v) { Store().SetFloat(key, v); }
void WriteText(const std::string& key, const std::string& v) { Store().SetString(key, v); }
void WriteBool(const std::string& key, bool v) { Store().SetInt(key, v ? 1 : 0); }

// Local time, so changing the time zone or the device clock moves it against stamps already
// stored.
int64_t NowTicks() { return CurrentEngine().Clock().NowLocalTicks(); }

// The stored time stamp; none when absent or not a valid count of ticks.
std::optional<int64_t> ReadStoredTicks(const std::string& key) {
  // Stamps use the text kind because ticks need 64 bits and the store's integers are int32_t.
  auto v = Stored(key, Kind::Text);
  if (!v) return std::nullopt;
  const std::string& text = std::get<std::string>(*v);
  if (auto ticks = engine::ParseTickText(text)) return ticks;
  WarnUnreadable(key, "holds \"" + text + "\", not a time stamp");
  return std::nullopt;
}

// The caller works out def before the store is asked, so a default based on the clock reads the
// clock even when a stamp exists.
int64_t ReadTicks(const std::string& key, int64_t def) { return ReadStoredTicks(key).value_or(def); }

void WriteTicks(const std::string& key, int64_t ticks) {
  // Such a value could not be read back; keep the old one rather than store it.
  if (ticks < 0 || ticks > engine::kMaxTicks) {
    CurrentEngine().GetLog().Warning("player data: time stamp " + std::to_string(ticks) + " for \"" + key +
                                     "\" is outside the calendar; not stored");
    return;
  }
  WriteText(key, engine::TickText(ticks));
}

// ---- keys ----

std::string SceneKey(int scene, const char* what) {
  // Scene 2 with "PlayMaxLevel" gives "SelectScene-2-PlayMaxLevel". These strings are the save
  // format: changing one makes existing progress read as absent.
  return "SelectScene-" + std::to_string(scene) + "-" + what;
}
std::string SceneLevelKey(int scene, const char* what, int level) {
  // The level goes last, so scene 2, "StarCount" and level 5 give "SelectScene-2-StarCount-5".
  return SceneKey(scene, what) + "-" + std::to_string(level);
}
std::string WeaponKey(const std::string& name, const char* what) { return "Weapon-" + name + "-" + what; }

}  // namespace

// ---- scalar keys ----

int DataManager::Cash() const { return ReadCount("Cash", 2000); }
// Stores the balance without telling anyone. AddCash and TrySpendCash send the notice after
// calling this; a direct caller has to call CashChanged itself if views should follow.
void DataManager::SetCash(int v) { WriteClamped("Cash", v); }
int DataManager::SpinStar() const { return ReadCount("SpinStar", 0); }
void DataManager::SetSpinStar(int v) { WriteClamped("SpinStar", v); }
int DataManager::ZhaDan() const { return ReadCount("ZhaDan", 5); }
void DataManager::SetZhaDan(int v) { WriteClamped("ZhaDan", v); }
int DataManager::YiLiaoXiang() const { return ReadCount("YiLiaoXiang", 3); }
void DataManager::SetYiLiaoXiang(int v) { WriteClamped("YiLiaoXiang", v); }
int DataManager::CurrMaxHP() const { return ReadCount("CurrMaxHP", 100); }
void DataManager::SetCurrMaxHP(int v) { WriteClamped("CurrMaxHP", v); }

float DataManager::Sensitivity() const { return ReadFloat("Sensitivity", 0.29f); }
void DataManager::SetSensitivity(float v) { WriteFloat("Sensitivity", v); }
float DataManager::SmoothSpeed() const { return ReadFloat("SmoothSpeed", 0.35f); }
void DataManager::SetSmoothSpeed(float v) { WriteFloat("SmoothSpeed", v); }

bool DataManager::AudioMute() const { return ReadBool("AudioMute", false); }
void DataManager::SetAudioMute(bool v) { WriteBool("AudioMute", v); }
bool DataManager::MusicMute() const { return ReadBool("MusicMute", false); }
void DataManager::SetMusicMute(bool v) { WriteBool("MusicMute", v); }
bool DataManager::FollowControl() const { return ReadBool("FollowControl", true); }
void DataManager::SetFollowControl(bool v) { WriteBool("FollowControl", v); }
// Absent reads as true, so a new save counts as a first opening until false is stored.
bool DataManager::FirstOpenGame() const { return ReadBool("FirstOpenGame", true); }
void DataManager::SetFirstOpenGame(bool v) { WriteBool("FirstOpenGame", v); }
bool DataManager::FirstInitWeapon() const { return ReadBool("FirstInitWeapon", true); }
void DataManager::SetFirstInitWeapon(bool v) { WriteBool("FirstInitWeapon", v); }
int DataManager::OpenTouchTipOnDay() const { return ReadInt("OpenTouchTipOnDay", 0); }
void DataManager::SetOpenTouchTipOnDay(int v) { WriteInt("OpenTouchTipOnDay", v); }
bool DataManager::RemoveAD() const { return ReadBool("RemoveAD", false); }
void DataManager::SetRemoveAD(bool v) { WriteBool("RemoveAD", v); }
int DataManager::ZuiDaLianSha() const { return ReadInt("ZuiDaLianSha", 0); }
void DataManager::SetZuiDaLianSha(int v) { WriteInt("ZuiDaLianSha", v); }

// ---- scene and level progress ----

int DataManager::LastSelectScene() const { return ReadInt("LastSelectScene", 0); }
// Besides storing the index, this redirects the members below that work on the selected scene to
// another set of keys. The index is not checked here.
void DataManager::SetLastSelectScene(int scene) { WriteInt("LastSelectScene", scene); }

int DataManager::LastSelectSceneLastSelectLevel() const {
  // Two reads: the selected scene, then the level kept under that scene's key. Each scene
  // therefore remembers its own level, and returning to a scene brings back the one last chosen
  // there.
  return ReadInt(SceneKey(LastSelectScene(), "LastSelectLevel"), 0);
}
void DataManager::SetLastSelectSceneLastSelectLevel(int level) {
  WriteInt(SceneKey(LastSelectScene(), "LastSelectLevel"), level);
}

int DataManager::GetSelectScenePlayMaxLevel(int sceneIdx) const {
  return ReadInt(SceneKey(sceneIdx, "PlayMaxLevel"), 0);
}
void DataManager::SetSelectScenePlayMaxLevel(int sceneIdx, int num) {
  WriteInt(SceneKey(sceneIdx, "PlayMaxLevel"), num);
}
int DataManager::LastSelectScenePlayMaxLevel() const { return GetSelectScenePlayMaxLevel(LastSelectScene()); }
void DataManager::SetLastSelectScenePlayMaxLevel(int num) { SetSelectScenePlayMaxLevel(LastSelectScene(), num); }

int DataManager::GetLastSelectSceneLevelStarCount(int levelIdx) const {
  return ReadInt(SceneLevelKey(LastSelectScene(), "StarCount", levelIdx), 0);
}
void DataManager::SetLastSelectSceneLevelStarCount(int levelIdx, int count) {
  WriteInt(SceneLevelKey(LastSelectScene(), "StarCount", levelIdx), count);
}
bool DataManager::GetLastSelectSceneLevelLockState(int levelIdx) const {
  // Absent reads as locked, so a level opens only once false has been stored for it, the first
  // level included.
  return ReadBool(SceneLevelKey(LastSelectScene(), "LevelLock", levelIdx), true);
}
void DataManager::SetLastSelectSceneLevelLockState(int levelIdx, bool locked) {
  WriteBool(SceneLevelKey(LastSelectScene(), "LevelLock", levelIdx), locked);
}

int64_t DataManager::LastSelectSceneLastSelectLevelTime() const {
  const int64_t level = LastSelectSceneLastSelectLevel();
  // The level is widened to int64_t before the multiplication. Level 0 gives 40 and level 3 gives
  // 3 * 40 + 40 = 160.
  return level * 40 + 40;
}
int64_t DataManager::LastSelectSceneLastSelectLevelRewardCash() const {
  const int64_t level = LastSelectSceneLastSelectLevel();
  const int64_t scene = LastSelectScene();
  // The level's share repeats every four levels while the scene's share keeps growing. In scene 2,
  // level 3 gives (3 + 2) * 100 + 100 = 600, and level 4 drops back to (0 + 2) * 100 + 100 = 300.
  return (level % 4 + scene) * 100 + 100;  // % truncates toward zero, so it follows level's sign
}
int64_t DataManager::LastSelectSceneLastSelectLevelEnemyCount() const {
  const int64_t level = LastSelectSceneLastSelectLevel();
  // Levels 0 to 3 give 1 to 4, and level 4 starts again at 1.
  return level % 4 + 1;
}

// ---- weapon records ----

bool DataManager::GetWeaponLockState(const std::string& weaName) const {
  // As with levels, a weapon with no record is locked until false is stored.
  return ReadBool(WeaponKey(weaName, "Lock"), true);
}
void DataManager::SetWeaponLockState(const std::string& weaName, bool locked) {
  WriteBool(WeaponKey(weaName, "Lock"), locked);
}
bool DataManager::GetWeaponEquipedState(const std::string& weaName) const {
  return ReadBool(WeaponKey(weaName, "Equiped"), false);
}
void DataManager::SetWeaponEquipedState(const std::string& weaName, bool equiped) {
  // Touches this weapon's flag alone. Equipping one weapon does not clear the flag of another, so
  // a caller making a swap writes both.
  WriteBool(WeaponKey(weaName, "Equiped"), equiped);
}
int DataManager::GetWeaponEquipType(const std::string& weaName) const {
  // -1 means no type is stored, which keeps that case apart from a stored 0.
  return ReadInt(WeaponKey(weaName, "Type"), -1);
}
void DataManager::SetWeaponEquipType(const std::string& weaName, int t) { WriteInt(WeaponKey(weaName, "Type"), t); }

// The per-weapon figures from here on put the name behind a prefix of their own, as in
// "WeaponCurrHurt-M1911", and not in the "Weapon-M1911-..." form of WeaponKey. Moving them to that
// form would make saved figures read as their defaults.
float DataManager::GetWeaponCurrHurt(const std::string& name) const { return ReadFloat("WeaponCurrHurt-" + name, 50.f); }
void DataManager::SetWeaponCurrHurt(const std::string& name, float newHurt) {
  WriteFloat("WeaponCurrHurt-" + name, newHurt);
}
float DataManager::GetWeaponCurrRate(const std::string& name) const { return ReadFloat("WeaponCurrRate-" + name, 0.2f); }
void DataManager::SetWeaponCurrRate(const std::string& name, float newRate) {
  WriteFloat("WeaponCurrRate-" + name, newRate);
}
float DataManager::GetWeaponCurrReload(const std::string& name) const {
  return ReadFloat("WeaponCurrReload-" + name, 0.2f);
}
void DataManager::SetWeaponCurrReload(const std::string& name, float newReload) {
  WriteFloat("WeaponCurrReload-" + name, newReload);
}
int DataManager::GetWeaponCurrCapacity(const std::string& name) const {
  // Read with ReadInt and not ReadCount, so a negative stored value comes back unchanged.
  return ReadInt("WeaponCurrCapacity-" + name, 30);
}
void DataManager::SetWeaponCurrCapacity(const std::string& name, int newCapacity) {
  WriteInt("WeaponCurrCapacity-" + name, newCapacity);
}
int DataManager::GetWeaponCurrBeiDan(const std::string& name) const { return ReadInt("WeaponCurrBeiDan-" + name, 100); }
void DataManager::SetWeaponCurrBeiDan(const std::string& name, int newBeiDan) {
  WriteInt("WeaponCurrBeiDan-" + name, newBeiDan);
}

std::string DataManager::WeaponItemSelect() const { return ReadText("WeaponItemSelect", "M1911"); }
void DataManager::SetWeaponItemSelect(const std::string& name) { WriteText("WeaponItemSelect", name); }
int DataManager::WeaponIndex() const { return ReadInt("WeaponIndex", 0); }
void DataManager::SetWeaponIndex(int v) { WriteInt("WeaponIndex", v); }
// The lower and upper bounds are separate keys with no check between them, so a caller that
// changes both keeps them in order.
float DataManager::TotalWeaponMinRate() const { return ReadFloat("TotalWeaponMinRate", 0.f); }
void DataManager::SetTotalWeaponMinRate(float v) { WriteFloat("TotalWeaponMinRate", v); }
float DataManager::TotalWeaponMaxRate() const { return ReadFloat("TotalWeaponMaxRate", 3.f); }
void DataManager::SetTotalWeaponMaxRate(float v) { WriteFloat("TotalWeaponMaxRate", v); }
float DataManager::TotalWeaponMinReload() const { return ReadFloat("TotalWeaponMinReload", 0.f); }
void DataManager::SetTotalWeaponMinReload(float v) { WriteFloat("TotalWeaponMinReload", v); }
float DataManager::TotalWeaponMaxReload() const { return ReadFloat("TotalWeaponMaxReload", 3.f); }
void DataManager::SetTotalWeaponMaxReload(float v) { WriteFloat("TotalWeaponMaxReload", v); }
int DataManager::TotalWeaponMaxCapacity() const { return ReadInt("TotalWeaponMaxCapacity", 1000); }
void DataManager::SetTotalWeaponMaxCapacity(int v) { WriteInt("TotalWeaponMaxCapacity", v); }
int DataManager::TotalWeaponMaxHurt() const { return ReadInt("TotalWeaponMaxHurt", 100); }
void DataManager::SetTotalWeaponMaxHurt(int v) { WriteInt("TotalWeaponMaxHurt", v); }

// ---- reward clocks ----

int64_t DataManager::SpinStarMakeTime() const { return ReadTicks("SpinStarMakeTime", NowTicks()); }
// The getter above falls back to the current time, which moves with every read, so time elapsed
// since it stays near zero. A caller that has to know whether the clock was ever started asks
// here.
std::optional<int64_t> DataManager::StoredSpinStarMakeTime() const { return ReadStoredTicks("SpinStarMakeTime"); }
void DataManager::SetSpinStarMakeTime(int64_t ticks) { WriteTicks("SpinStarMakeTime", ticks); }
int64_t DataManager::LastQianDaoTime() const {
  // Two days back is further than the one-day wait in CanQianDaoAndReward, so a player without a
  // stamp is not made to wait.
  return ReadTicks("LastQianDaoTime", NowTicks() - 2 * engine::kTicksPerDay);
}
void DataManager::SetLastQianDaoTime(int64_t ticks) { WriteTicks("LastQianDaoTime", ticks); }
int DataManager::LastQianDaoDay() const {
  // Seven claims in all; a count outside that came from outside and is held to the range.
  const int32_t v = ReadInt("LastQianDaoDay", 0);
  // 7 is a valid count, meaning that all claims are used. Outside the range, 9 reads as 7 and -2
  // as 0, and the stored number stays unchanged.
  if (v >= 0 && v <= 7) return v;
  const int32_t held = v < 0 ? 0 : 7;
  // The temporary string behind c_str() lives until the end of this statement, long enough because
  // WarnUnreadable builds its message during the call.
  WarnUnreadable("LastQianDaoDay", "holds " + std::to_string(v) + ", outside 0..7", std::to_string(held).c_str());
  return held;
}
// Stored as given; the range is applied on reading.
void DataManager::SetLastQianDaoDay(int v) { WriteInt("LastQianDaoDay", v); }

bool DataManager::CanQianDaoAndReward() const {
  // The clock is read once, so the default stamp and the comparison use the same instant.
  const int64_t now = NowTicks();
  const int64_t last = ReadTicks("LastQianDaoTime", now - 2 * engine::kTicksPerDay);
  // The wait is measured from the last claim and not by calendar day: after a claim at 10:00, the
  // next opens just after 10:00 the following day, and exactly 24 hours is not enough. A clock set
  // back before the last claim closes it until time catches up. A count of 6 still allows a claim;
  // 7 ends them.
  return now > last + engine::kTicksPerDay && LastQianDaoDay() < 7;
}

}  // namespace game
