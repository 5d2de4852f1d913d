#pragma once
// The lucky spin: an eight-segment prize wheel and three daily star bonuses.
#include <array>
#include <vector>

#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "game/data/catalogue.h"
#include "game/economy/reward.h"

namespace game {

// One wheel segment: its picture and prize text.
class SpinItem : public engine::Component {
 public:
  engine::Image* Icon = nullptr;
  engine::TextLabel* Info = nullptr;
};

class SpinPanel : public engine::Panel {
 public:
  // Scene content.
  engine::SceneObject* Pan = nullptr;  // the wheel, turned about the axis facing the viewer
  std::vector<SpinItem*> SpinItemList;  // segment i at position i
  std::vector<engine::Image*> StarList;  // the three stars, in order
  engine::TextLabel* StarRewardInfo = nullptr;
  engine::SceneObject* PopRewardSubPanel = nullptr;
  engine::SceneObject* PopBuyGoldSubPanel = nullptr;
  engine::Image* rewardSprite = nullptr;
  engine::TextLabel* rewardText = nullptr;

  // Set by code.
  engine::TweenHandle PanAnim;
  int getRewardIndex = 0;

  static constexpr int kSpinCost = 200;
  static constexpr float kSpinSeconds = 2.0f;
  // Segment i's prize; segment i ends under the pointer after a turn of -(720 + 45 i) degrees.
  static constexpr std::array<Reward, 8> kPrizes{{
      {Reward::Kind::Cash, 500},
      {Reward::Kind::Bombs, 5},
      {Reward::Kind::Cash, 300},
      {Reward::Kind::Weapon, 1, kAssaultRifle2},
      {Reward::Kind::Cash, 500},
      {Reward::Kind::Medkits, 3},
      {Reward::Kind::Cash, 300},
      {Reward::Kind::Medkits, 3},
  }};
  // The cash of the day's first, second and third star.
  static constexpr std::array<int, 3> kStarBonuses{5000, 7000, 9000};

  void OnStartChouJiangClick();
  void OnRotationComplete();
  void OnRewardSubPanelClose();
  void OnBuySubPanelClose();
  // Pays the day's next star and says whether it did.
  bool RewardStar();
  // The COLLECT STAR button: past the day's third star the reward window says why nothing came.
  void OnRewardStarClick();
  void UpdateStar();

  // Cash of the k-th star of a day (k = 1..3), 0 otherwise.
  static int StarBonus(int k);

  void Enabled() override;
  void FirstFrame() override;

 private:
  void GrantPrize(int segment);
  // Starts the day's star count afresh once the calendar date has moved on.
  void StartNewStarDay();

  bool prizeUnseen_ = false;  // the wheel stopped while the panel was hidden
};

}  // namespace game
