#pragma once
// The seven-day check-in.
#include <array>
#include <functional>
#include <vector>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/economy/reward.h"

namespace game {

// A check-in day's reward, granted `times` times over (the seventh day pays its cash twice).
struct CheckInDay {
  Reward reward;
  int times = 1;
};

class CheckInItem : public engine::Component {
 public:
  using ClickEvent = std::function<void(CheckInItem&)>;

  // Scene content.
  engine::Button* QianDaoButton = nullptr;
  engine::Image* Icon = nullptr;
  engine::TextLabel* Info = nullptr;
  engine::SceneObject* RewardOK = nullptr;  // the claimed mark

  // Set by the panel.
  ClickEvent OnClickEvent;

  void UpdateEvent(ClickEvent onClickEvent);
  void OnEventClick();
  void SetCanQianDao(bool canQianDao, bool isReward);

  void FirstFrame() override;
};

class CheckInPanel : public engine::Panel {
 public:
  // Scene content.
  std::vector<CheckInItem*> CheckInItemList;  // day 0 first
  engine::SceneObject* RewardTip = nullptr;   // rises and vanishes after a claim
  engine::Image* rewardSprite = nullptr;
  engine::TextLabel* rewardText = nullptr;

  // Set by code.
  engine::TweenHandle RewardTipAnim;

  static constexpr float kTipRiseExtra = 50.f;
  static constexpr float kTipSeconds = 1.f;
  using Day = CheckInDay;
  static constexpr std::array<Day, 7> kDays{{
      {{Reward::Kind::Cash, 250}},
      {{Reward::Kind::Cash, 300}},
      {{Reward::Kind::Bombs, 5}},
      {{Reward::Kind::Cash, 500}},
      {{Reward::Kind::Medkits, 6}},
      {{Reward::Kind::Cash, 1000}},
      {{Reward::Kind::Cash, 2000}, 2},
  }};

  void UpdateState();
  void OnCheckInClick(CheckInItem& item);

  void Enabled() override;
  void FirstFrame() override;
};

}  // namespace game
