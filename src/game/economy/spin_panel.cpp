#include "game/economy/spin_panel.h"

#include <optional>
#include <string>

#include "engine/datetime.h"
#include "engine/engine.h"
#include "game/data/cash.h"
#include "game/data/data_manager.h"
#include "game/menu/multy_panel_enum.h"
#include "game/progress/achievements.h"
#include "game/services/manager_sound.h"

namespace game {

namespace {
constexpr int kSegments = 8;
constexpr float kSegmentDegrees = 45.f;
constexpr float kTurnsDegrees = 720.f;  // two full turns before the segment
constexpr const char* kStarsIssued = "The reward has been issued!";

void Show(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}
}  // namespace

int SpinPanel::StarBonus(int k) {
  return k >= 1 && k <= static_cast<int>(kStarBonuses.size()) ? kStarBonuses[static_cast<size_t>(k - 1)] : 0;
}

void SpinPanel::FirstFrame() {
  if (!Pan) return;
  PanAnim = GetEngine().GetTweens().RotateLocal(*Pan, Pan->local.euler, kSpinSeconds, true);
  engine::Ref<SpinPanel> self(this);
  PanAnim->SetEase(engine::Ease::InOutQuad)
      .OnComplete([self] {
        if (self) self->OnRotationComplete();
      })
      .SetAutoKill(false);
  PanAnim->Pause();
}

void SpinPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::Spin);
  OnBuySubPanelClose();
  // A prize that came while the player was away waits on screen, with the wheel where it stopped.
  if (prizeUnseen_)
    prizeUnseen_ = false;
  else
    OnRewardSubPanelClose();
  UpdateStar();
}

void SpinPanel::OnStartChouJiangClick() {
  if (PanAnim && PanAnim->IsPlaying()) return;  // one paid turn at a time
  if (!TrySpendCash(kSpinCost)) {
    Show(PopBuyGoldSubPanel, true);
    return;
  }
  const int i = GetEngine().Rng().Range(0, kSegments);
  getRewardIndex = i;
  if (PanAnim) {
    PanAnim->ChangeEndValue(glm::vec3(0.f, 0.f, -kTurnsDegrees - kSegmentDegrees * static_cast<float>(i)));
    PanAnim->Restart();
  } else {
    OnRotationComplete();  // no wheel to turn: the paid spin still pays out
  }
}

void SpinPanel::OnRotationComplete() {
  const int i = getRewardIndex;
  if (i >= 0 && i < static_cast<int>(SpinItemList.size()) && SpinItemList[i]) {
    const SpinItem& seg = *SpinItemList[i];
    if (rewardSprite && seg.Icon) rewardSprite->overridePicture = seg.Icon->Shown();
    if (rewardText && seg.Info) rewardText->text = seg.Info->text;
  }
  GrantPrize(i);
  AddToTally(Tally::Spins);
  Show(PopRewardSubPanel, true);
  if (!Object().ActiveInHierarchy()) prizeUnseen_ = true;
}

void SpinPanel::GrantPrize(int segment) {
  if (segment >= 0 && segment < static_cast<int>(kPrizes.size())) Grant(kPrizes[static_cast<size_t>(segment)]);
}

void SpinPanel::OnRewardSubPanelClose() {
  if (Pan) Pan->local.euler = glm::vec3(0.f);
  Show(PopRewardSubPanel, false);
}

void SpinPanel::OnBuySubPanelClose() { Show(PopBuyGoldSubPanel, false); }

void SpinPanel::StartNewStarDay() {
  auto& data = DataManager::Instance();
  const int64_t now = GetEngine().Clock().NowLocalTicks();
  const std::optional<int64_t> made = data.StoredSpinStarMakeTime();
  if (!made) {
    // No day to compare with: the stars taken so far count for today, and tomorrow is new.
    data.SetSpinStarMakeTime(now);
    return;
  }
  // Ticks count local time from year 1, so whole days of ticks are calendar dates.
  if (*made / engine::kTicksPerDay != now / engine::kTicksPerDay) {
    data.SetSpinStarMakeTime(now);
    data.SetSpinStar(0);
  }
}

void SpinPanel::UpdateStar() {
  StartNewStarDay();
  auto& data = DataManager::Instance();
  const int stars = data.SpinStar();
  if (stars < 0 || stars > 3) return;
  auto star = [this](int k, bool on) {
    if (k < static_cast<int>(StarList.size()) && StarList[k]) StarList[k]->Object().SetActive(on);
  };
  if (stars == 0) {
    for (int k = 0; k < 3; ++k) star(k, false);
  } else {
    for (int k = 0; k < stars; ++k) star(k, true);
  }
  if (StarRewardInfo) StarRewardInfo->text = std::to_string(StarBonus(stars));
}

bool SpinPanel::RewardStar() {
  UpdateStar();  // a panel left open over midnight pays, and shows, the new day's stars
  auto& data = DataManager::Instance();
  if (data.SpinStar() >= static_cast<int>(kStarBonuses.size())) {
    if (rewardText) rewardText->text = kStarsIssued;
    if (rewardSprite) rewardSprite->overridePicture.clear();
    return false;
  }
  const int stars = data.SpinStar() + 1;
  data.SetSpinStar(stars);
  AddCash(StarBonus(stars));
  UpdateStar();
  return true;
}

void SpinPanel::OnRewardStarClick() {
  if (!RewardStar()) Show(PopRewardSubPanel, true);
}

}  // namespace game
