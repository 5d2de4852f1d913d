#pragma once
// The one gateway to the player's saved state. Nothing is cached: every read goes to the
// preferences store of the running engine and every write goes straight back to it.
#include <cstdint>
#include <optional>
#include <string>

#include "game/data/singleton.h"

namespace game {

// DataManager::Instance() is the process-wide one.
class DataManager : public Singleton<DataManager> {
 public:

  // ---- scalar keys ----
  // Cash, SpinStar, ZhaDan, YiLiaoXiang and CurrMaxHP store anything <= 0 as 0, and read a
  // negative stored value (only another program can put one there) as 0.
  int Cash() const;
  void SetCash(int v);
  int SpinStar() const;
  void SetSpinStar(int v);
  int ZhaDan() const;
  void SetZhaDan(int v);
  int YiLiaoXiang() const;
  void SetYiLiaoXiang(int v);
  int CurrMaxHP() const;
  void SetCurrMaxHP(int v);
  static constexpr int kLimitMaxHP = 150;
  int LimitMaxHP() const { return kLimitMaxHP; }  // a constant, never stored

  float Sensitivity() const;
  void SetSensitivity(float v);
  float SmoothSpeed() const;
  void SetSmoothSpeed(float v);

  bool AudioMute() const;
  void SetAudioMute(bool v);
  bool MusicMute() const;
  void SetMusicMute(bool v);
  bool FollowControl() const;
  void SetFollowControl(bool v);
  bool FirstOpenGame() const;
  void SetFirstOpenGame(bool v);
  bool FirstInitWeapon() const;
  void SetFirstInitWeapon(bool v);
  int OpenTouchTipOnDay() const;
  void SetOpenTouchTipOnDay(int v);
  bool RemoveAD() const;
  void SetRemoveAD(bool v);
  int ZuiDaLianSha() const;
  void SetZuiDaLianSha(int v);

  // ---- scene and level progress; "current scene" is LastSelectScene, read at every call ----
  int LastSelectScene() const;
  void SetLastSelectScene(int scene);
  int LastSelectSceneLastSelectLevel() const;
  void SetLastSelectSceneLastSelectLevel(int level);
  int GetSelectScenePlayMaxLevel(int sceneIdx) const;
  void SetSelectScenePlayMaxLevel(int sceneIdx, int num);
  int LastSelectScenePlayMaxLevel() const;
  void SetLastSelectScenePlayMaxLevel(int num);
  int GetLastSelectSceneLevelStarCount(int levelIdx) const;
  void SetLastSelectSceneLevelStarCount(int levelIdx, int count);
  bool GetLastSelectSceneLevelLockState(int levelIdx) const;  // true = locked
  void SetLastSelectSceneLevelLockState(int levelIdx, bool locked);
  // Derived from the selected level; 64-bit so that no stored index can overflow them.
  int64_t LastSelectSceneLastSelectLevelTime() const;
  int64_t LastSelectSceneLastSelectLevelRewardCash() const;
  int64_t LastSelectSceneLastSelectLevelEnemyCount() const;

  // ---- weapon records, keyed by the weapon object's name ----
  bool GetWeaponLockState(const std::string& weaName) const;  // true = locked
  void SetWeaponLockState(const std::string& weaName, bool locked);
  bool GetWeaponEquipedState(const std::string& weaName) const;
  void SetWeaponEquipedState(const std::string& weaName, bool equiped);
  int GetWeaponEquipType(const std::string& weaName) const;
  void SetWeaponEquipType(const std::string& weaName, int t);
  float GetWeaponCurrHurt(const std::string& name) const;
  void SetWeaponCurrHurt(const std::string& name, float newHurt);
  float GetWeaponCurrRate(const std::string& name) const;
  void SetWeaponCurrRate(const std::string& name, float newRate);
  float GetWeaponCurrReload(const std::string& name) const;
  void SetWeaponCurrReload(const std::string& name, float newReload);
  int GetWeaponCurrCapacity(const std::string& name) const;
  void SetWeaponCurrCapacity(const std::string& name, int newCapacity);
  int GetWeaponCurrBeiDan(const std::string& name) const;
  void SetWeaponCurrBeiDan(const std::string& name, int newBeiDan);

  std::string WeaponItemSelect() const;
  void SetWeaponItemSelect(const std::string& name);
  int WeaponIndex() const;
  void SetWeaponIndex(int v);
  float TotalWeaponMinRate() const;
  void SetTotalWeaponMinRate(float v);
  float TotalWeaponMaxRate() const;
  void SetTotalWeaponMaxRate(float v);
  float TotalWeaponMinReload() const;
  void SetTotalWeaponMinReload(float v);
  float TotalWeaponMaxReload() const;
  void SetTotalWeaponMaxReload(float v);
  int TotalWeaponMaxCapacity() const;
  void SetTotalWeaponMaxCapacity(int v);
  int TotalWeaponMaxHurt() const;
  void SetTotalWeaponMaxHurt(int v);

  // ---- reward clocks ----
  // Time stamps are local date-times as ticks (see engine/datetime.h), stored as tick text.
  // Absent or unreadable text reads as the default, computed from the clock at each read.
  int64_t SpinStarMakeTime() const;  // default: now
  // The stamp as stored: none when absent or unreadable, where the getter above reads "now".
  std::optional<int64_t> StoredSpinStarMakeTime() const;
  void SetSpinStarMakeTime(int64_t ticks);
  int64_t LastQianDaoTime() const;  // default: now - 2 days
  void SetLastQianDaoTime(int64_t ticks);
  int LastQianDaoDay() const;  // check-in rewards claimed so far, 0..7
  void SetLastQianDaoDay(int v);
  // More than 24 hours since the last claim and fewer than 7 claims.
  bool CanQianDaoAndReward() const;

 private:
  friend class Singleton<DataManager>;
  DataManager() = default;
};

}  // namespace game
