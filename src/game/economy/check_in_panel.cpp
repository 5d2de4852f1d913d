/*
 * Lets the player claim a reward from a day tile and shows which tiles are claimed, open or still
 * to come. On its first frame the panel hands each tile a callback, and the tile's button passes a
 * click through it back to the panel. A claim grants the reward, saves the new day count and time,
 * redraws the tiles from the save and replays a rising tip.
 */
#include "game/economy/check_in_panel.h"

#include <string>

#include "engine/engine.h"
#include "game/data/data_manager.h"
#include "game/data/saturating.h"
#include "game/menu/multy_panel_enum.h"
#include "game/progress/achievements.h"
#include "game/services/manager_sound.h"

namespace game {

namespace {
constexpr int kLastDay = static_cast<int>(CheckInPanel::kDays.size()) - 1;
}  // namespace

// ---- CheckInItem ----

void CheckInItem::UpdateEvent(ClickEvent onClickEvent) { OnClickEvent = std::move(onClickEvent); }

void CheckInItem::OnEventClick() {
  if (OnClickEvent) OnClickEvent(*this);
}

void CheckInItem::SetCanQianDao(bool canQianDao, bool isReward) {
  if (QianDaoButton) QianDaoButton->Object().SetActive(canQianDao);
  if (RewardOK) RewardOK->SetActive(isReward);
}

void CheckInItem::FirstFrame() {
  if (!QianDaoButton) return;
  engine::Ref<CheckInItem> self(this);
  QianDaoButton->onClick.Add([self] {
    if (self) self->OnEventClick();
  });
}

// ---- CheckInPanel ----

void CheckInPanel::FirstFrame() {
  engine::Ref<CheckInPanel> self(this);
  for (CheckInItem* item : CheckInItemList) {
    if (!item) continue;
    item->UpdateEvent([self](CheckInItem& clicked) {
      if (self) self->OnCheckInClick(clicked);
    });
  }
  if (!RewardTip) return;
  const auto* rect = RewardTip->GetComponent<engine::UIRect>();
  const float height = rect ? rect->Height() : 0.f;
  // Measured once from the resting position: at y 100 with height 40 the tip rises to 190.
  const float top = RewardTip->local.position.y + height + kTipRiseExtra;
  RewardTipAnim = GetEngine().GetTweens().MoveLocal(*RewardTip, engine::TweenProperty::LocalY, top, kTipSeconds);
  engine::Ref<engine::SceneObject> tip(RewardTip);
  RewardTipAnim->OnComplete([tip] {
    if (auto* o = tip.get()) o->SetActive(false);
  });
  // Kept after it completes, and paused until then, so that each claim can restart the same tween.
  RewardTipAnim->SetAutoKill(false);
  RewardTipAnim->Pause();
}

void CheckInPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::CheckIn);
  UpdateState();
}

void CheckInPanel::UpdateState() {
  auto& data = DataManager::Instance();
  const bool can = data.CanQianDaoAndReward();
  // Each claim adds one, so the count is also the index of the next day: at 2, tiles 0 and 1 show
  // the claimed mark, tile 2 its button if a claim is allowed now, and later tiles neither.
  const int n = data.LastQianDaoDay();
  for (size_t k = 0; k < CheckInItemList.size(); ++k) {
    CheckInItem* item = CheckInItemList[k];
    if (!item) continue;
    const int day = static_cast<int>(k);
    if (day == n)
      item->SetCanQianDao(can, false);
    else
      item->SetCanQianDao(false, day < n);
  }
}

void CheckInPanel::OnCheckInClick(CheckInItem& item) {
  if (rewardSprite) rewardSprite->overridePicture = item.Icon ? item.Icon->Shown() : std::string();
  if (rewardText) rewardText->text = "+ " + (item.Info ? item.Info->text : std::string());
  // The tile's place among its siblings picks the day; outside 0 to 6 nothing is granted or saved.
  const int day = item.Object().SiblingIndex();
  PlayClick();
  if (day < 0 || day > kLastDay) return;

  const Day& d = kDays[static_cast<size_t>(day)];
  for (int k = 0; k < d.times; ++k) Grant(d.reward);
  // The last day grants 2000 twice, so two such lines replace the tile's picture and text set
  // above.
  if (day == kLastDay) {
    // One line a grant, without a picture.
    const std::string line = "+ " + std::to_string(d.reward.amount) + " CASH";
    if (rewardSprite) rewardSprite->overridePicture.clear();
    if (rewardText) rewardText->text = line + " \n" + line;
  }
  auto& data = DataManager::Instance();
  // Saved before UpdateState, which reads the count back to mark this tile claimed.
  data.SetLastQianDaoDay(SaturatingAdd(data.LastQianDaoDay(), 1));
  data.SetLastQianDaoTime(GetEngine().Clock().NowLocalTicks());
  CheckAchievements(Tally::CheckIns);
  UpdateState();

  if (RewardTip) RewardTip->SetActive(true);
  if (RewardTipAnim) RewardTipAnim->Restart();
}

}  // namespace game
