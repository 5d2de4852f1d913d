#include "game/economy/top_panel.h"

#include <string>

#include "engine/engine.h"
#include "game/data/cash.h"
#include "game/data/data_manager.h"
#include "game/services/manager_ads.h"
#include "game/services/manager_sound.h"

namespace game {

void TopPanel::UpdateCash() {
  if (txtCash) txtCash->text = std::to_string(DataManager::Instance().Cash());
}

void TopPanel::OnFreeCoinClick() {
  PlayClick();
  auto grant = [] { AddCash(kFreeCoinCash); };
  if (auto* ads = ManagerAds::Instance.get())
    ads->ShowRewardedAd(grant);
  else
    grant();  // no ad service at all counts as no video ready
}

void TopPanel::Created() {
  cashListening_ = ListenToCash([this](int) { UpdateCash(); });
}

void TopPanel::Enabled() {
  UpdateCash();
  // A routine of the bar: hiding the bar stops it, so every showing starts it again.
  Repeat(0.0, kLockPollSeconds, [this] { PollLock(); });
}

void TopPanel::PollLock() {
  if (!LockImg) return;
  auto* ads = ManagerAds::Instance.get();
  LockImg->Object().SetActive(!(ads && ads->RewardedAdLoaded()));
}

}  // namespace game
