#pragma once
// The one gateway to the player's saved state. Nothing is cached: every read goes to the
// preferences store of the running engine and every write goes straight back to it. Each key,
// its default and its limits are declared once, in save_keys.h.
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/save_keys.h"
#include "game/data/singleton.h"

namespace game {

// DataManager::Instance() is the process-wide one.
class DataManager : public Singleton<DataManager> {
 public:

  // ---- any declared key (save_keys.h) ----
  // Get(save::kCash), Set(save::kWeaponLock, false, name): the key's rule decides the default,
  // what a write stores and how a damaged value reads. Parts of a key template follow the value.
  template <class R, class... P>
  typename R::Value Get(const save::Key<R, P...>& key, const typename P::Value&... parts) const {
    return Read(key.rule, key.Name(parts...));
  }
  template <class R, class... P>
  void Set(const save::Key<R, P...>& key, const typename R::Value& v, const typename P::Value&... parts) {
    Write(key.rule, key.Name(parts...), v);
  }
  // For code that walks save::kAll: `name` is the key's name with its parts filled in, and the
  // value is of the key's type (another type is refused with std::invalid_argument).
  save::Value GetByName(const save::Decl& key, const std::string& name) const;
  void SetByName(const save::Decl& key, const std::string& name, const save::Value& v);

  // ---- scalar keys ----
  // Cash, SpinStar, ZhaDan, YiLiaoXiang and CurrMaxHP store anything <= 0 as 0, and read a
  // negative stored value (only another program can put one there) as 0.
  int Cash() const { return Get(save::kCash); }
  void SetCash(int v) { Set(save::kCash, v); }
  int SpinStar() const { return Get(save::kSpinStar); }
  void SetSpinStar(int v) { Set(save::kSpinStar, v); }
  int ZhaDan() const { return Get(save::kZhaDan); }
  void SetZhaDan(int v) { Set(save::kZhaDan, v); }
  int YiLiaoXiang() const { return Get(save::kYiLiaoXiang); }
  void SetYiLiaoXiang(int v) { Set(save::kYiLiaoXiang, v); }
  int CurrMaxHP() const { return Get(save::kCurrMaxHP); }
  void SetCurrMaxHP(int v) { Set(save::kCurrMaxHP, v); }
  static constexpr int kLimitMaxHP = 150;
  int LimitMaxHP() const { return kLimitMaxHP; }  // a constant, never stored

  float Sensitivity() const { return Get(save::kSensitivity); }
  void SetSensitivity(float v) { Set(save::kSensitivity, v); }
  float SmoothSpeed() const { return Get(save::kSmoothSpeed); }
  void SetSmoothSpeed(float v) { Set(save::kSmoothSpeed, v); }

  bool AudioMute() const { return Get(save::kAudioMute); }
  void SetAudioMute(bool v) { Set(save::kAudioMute, v); }
  bool MusicMute() const { return Get(save::kMusicMute); }
  void SetMusicMute(bool v) { Set(save::kMusicMute, v); }
  bool FollowControl() const { return Get(save::kFollowControl); }
  void SetFollowControl(bool v) { Set(save::kFollowControl, v); }
  bool SwitchWhenEmpty() const { return Get(save::kSwitchWhenEmpty); }
  void SetSwitchWhenEmpty(bool v) { Set(save::kSwitchWhenEmpty, v); }
  bool ZoomToggles() const { return Get(save::kZoomToggles); }
  void SetZoomToggles(bool v) { Set(save::kZoomToggles, v); }
  bool FirstOpenGame() const { return Get(save::kFirstOpenGame); }
  void SetFirstOpenGame(bool v) { Set(save::kFirstOpenGame, v); }
  bool FirstInitWeapon() const { return Get(save::kFirstInitWeapon); }
  void SetFirstInitWeapon(bool v) { Set(save::kFirstInitWeapon, v); }
  int OpenTouchTipOnDay() const { return Get(save::kOpenTouchTipOnDay); }
  void SetOpenTouchTipOnDay(int v) { Set(save::kOpenTouchTipOnDay, v); }
  // The level's touch controls: shown while the last input was a touch (Auto), always or never.
  enum class TouchControlsMode { Auto = 0, On = 1, Off = 2 };
  TouchControlsMode TouchControls() const { return static_cast<TouchControlsMode>(Get(save::kTouchControls)); }
  void SetTouchControls(TouchControlsMode m) { Set(save::kTouchControls, static_cast<int>(m)); }
  bool RemoveAD() const { return Get(save::kRemoveAD); }
  void SetRemoveAD(bool v) { Set(save::kRemoveAD, v); }
  int ZuiDaLianSha() const { return Get(save::kZuiDaLianSha); }
  void SetZuiDaLianSha(int v) { Set(save::kZuiDaLianSha, v); }

  // ---- scene and level progress; "current scene" is LastSelectScene, read at every call ----
  int LastSelectScene() const { return Get(save::kLastSelectScene); }
  void SetLastSelectScene(int scene) { Set(save::kLastSelectScene, scene); }
  int LastSelectSceneLastSelectLevel() const { return Get(save::kSceneLastSelectLevel, LastSelectScene()); }
  void SetLastSelectSceneLastSelectLevel(int level) { Set(save::kSceneLastSelectLevel, level, LastSelectScene()); }
  int GetSelectScenePlayMaxLevel(int sceneIdx) const { return Get(save::kScenePlayMaxLevel, sceneIdx); }
  void SetSelectScenePlayMaxLevel(int sceneIdx, int num) { Set(save::kScenePlayMaxLevel, num, sceneIdx); }
  int LastSelectScenePlayMaxLevel() const { return GetSelectScenePlayMaxLevel(LastSelectScene()); }
  void SetLastSelectScenePlayMaxLevel(int num) { SetSelectScenePlayMaxLevel(LastSelectScene(), num); }
  int GetLastSelectSceneLevelStarCount(int levelIdx) const {
    return Get(save::kLevelStarCount, LastSelectScene(), levelIdx);
  }
  void SetLastSelectSceneLevelStarCount(int levelIdx, int count) {
    Set(save::kLevelStarCount, count, LastSelectScene(), levelIdx);
  }
  bool GetLastSelectSceneLevelLockState(int levelIdx) const {  // true = locked
    return Get(save::kLevelLock, LastSelectScene(), levelIdx);
  }
  void SetLastSelectSceneLevelLockState(int levelIdx, bool locked) {
    Set(save::kLevelLock, locked, LastSelectScene(), levelIdx);
  }
  // Derived from the selected level; 64-bit so that no stored index can overflow them.
  int64_t LastSelectSceneLastSelectLevelTime() const;
  int64_t LastSelectSceneLastSelectLevelRewardCash() const;
  int64_t LastSelectSceneLastSelectLevelEnemyCount() const;

  // ---- weapon records, keyed by the weapon object's name ----
  // true = locked
  bool GetWeaponLockState(const std::string& weaName) const { return Get(save::kWeaponLock, weaName); }
  void SetWeaponLockState(const std::string& weaName, bool locked) { Set(save::kWeaponLock, locked, weaName); }
  bool GetWeaponEquipedState(const std::string& weaName) const { return Get(save::kWeaponEquiped, weaName); }
  void SetWeaponEquipedState(const std::string& weaName, bool equiped) { Set(save::kWeaponEquiped, equiped, weaName); }
  int GetWeaponEquipType(const std::string& weaName) const { return Get(save::kWeaponEquipType, weaName); }
  void SetWeaponEquipType(const std::string& weaName, int t) { Set(save::kWeaponEquipType, t, weaName); }
  float GetWeaponCurrHurt(const std::string& name) const { return Get(save::kWeaponCurrHurt, name); }
  void SetWeaponCurrHurt(const std::string& name, float newHurt) { Set(save::kWeaponCurrHurt, newHurt, name); }
  float GetWeaponCurrRate(const std::string& name) const { return Get(save::kWeaponCurrRate, name); }
  void SetWeaponCurrRate(const std::string& name, float newRate) { Set(save::kWeaponCurrRate, newRate, name); }
  float GetWeaponCurrReload(const std::string& name) const { return Get(save::kWeaponCurrReload, name); }
  void SetWeaponCurrReload(const std::string& name, float newReload) { Set(save::kWeaponCurrReload, newReload, name); }
  int GetWeaponCurrCapacity(const std::string& name) const { return Get(save::kWeaponCurrCapacity, name); }
  void SetWeaponCurrCapacity(const std::string& name, int newCapacity) {
    Set(save::kWeaponCurrCapacity, newCapacity, name);
  }
  int GetWeaponCurrBeiDan(const std::string& name) const { return Get(save::kWeaponCurrBeiDan, name); }
  void SetWeaponCurrBeiDan(const std::string& name, int newBeiDan) { Set(save::kWeaponCurrBeiDan, newBeiDan, name); }

  std::string WeaponItemSelect() const { return Get(save::kWeaponItemSelect); }
  void SetWeaponItemSelect(const std::string& name) { Set(save::kWeaponItemSelect, name); }
  int WeaponIndex() const { return Get(save::kWeaponIndex); }
  void SetWeaponIndex(int v) { Set(save::kWeaponIndex, v); }
  float TotalWeaponMinRate() const { return Get(save::kTotalWeaponMinRate); }
  void SetTotalWeaponMinRate(float v) { Set(save::kTotalWeaponMinRate, v); }
  float TotalWeaponMaxRate() const { return Get(save::kTotalWeaponMaxRate); }
  void SetTotalWeaponMaxRate(float v) { Set(save::kTotalWeaponMaxRate, v); }
  float TotalWeaponMinReload() const { return Get(save::kTotalWeaponMinReload); }
  void SetTotalWeaponMinReload(float v) { Set(save::kTotalWeaponMinReload, v); }
  float TotalWeaponMaxReload() const { return Get(save::kTotalWeaponMaxReload); }
  void SetTotalWeaponMaxReload(float v) { Set(save::kTotalWeaponMaxReload, v); }
  int TotalWeaponMaxCapacity() const { return Get(save::kTotalWeaponMaxCapacity); }
  void SetTotalWeaponMaxCapacity(int v) { Set(save::kTotalWeaponMaxCapacity, v); }
  int TotalWeaponMaxHurt() const { return Get(save::kTotalWeaponMaxHurt); }
  void SetTotalWeaponMaxHurt(int v) { Set(save::kTotalWeaponMaxHurt, v); }

  // ---- reward clocks ----
  // Time stamps are local date-times as ticks (see engine/datetime.h), stored as tick text.
  // Absent or unreadable text reads as the default, computed from the clock at each read.
  int64_t SpinStarMakeTime() const { return Get(save::kSpinStarMakeTime); }  // default: now
  // The stamp as stored: none when absent or unreadable, where the getter above reads "now".
  std::optional<int64_t> StoredSpinStarMakeTime() const;
  void SetSpinStarMakeTime(int64_t ticks) { Set(save::kSpinStarMakeTime, ticks); }
  int64_t LastQianDaoTime() const { return Get(save::kLastQianDaoTime); }  // default: now - 2 days
  void SetLastQianDaoTime(int64_t ticks) { Set(save::kLastQianDaoTime, ticks); }
  // Check-in rewards claimed so far, 0..7; a stored count outside that reads as its nearest end.
  int LastQianDaoDay() const { return Get(save::kLastQianDaoDay); }
  void SetLastQianDaoDay(int v) { Set(save::kLastQianDaoDay, v); }
  // More than 24 hours since the last claim and fewer than 7 claims.
  bool CanQianDaoAndReward() const;

 private:
  friend class Singleton<DataManager>;
  DataManager() = default;

  // One per kind of rule; `name` is the key with its parts filled in.
  static int32_t Read(const save::Int& rule, const std::string& name);
  static float Read(const save::Float& rule, const std::string& name);
  static bool Read(const save::Bool& rule, const std::string& name);
  static std::string Read(const save::Text& rule, const std::string& name);
  static int64_t Read(const save::Ticks& rule, const std::string& name);
  static void Write(const save::Int& rule, const std::string& name, int32_t v);
  static void Write(const save::Float& rule, const std::string& name, float v);
  static void Write(const save::Bool& rule, const std::string& name, bool v);
  static void Write(const save::Text& rule, const std::string& name, const std::string& v);
  static void Write(const save::Ticks& rule, const std::string& name, int64_t v);
};

}  // namespace game
