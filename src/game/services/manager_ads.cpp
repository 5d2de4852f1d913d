/*
 * Passes ad requests to the ad network and returns control to the caller through a callback.
 * ManagerAds logs each full-screen request, then hands it to the ManagerKestraAds adapter if an ad
 * is loaded, or else runs the callback at once. The adapter stores the newest callback of each
 * kind, numbers full-screen requests so that a late result still finds its own callback, and
 * suspends game time while a video is up. InitClientAD must run before ShowBanner, because it
 * fills in the banner callbacks.
 */
#include "game/services/manager_ads.h"

#include <algorithm>
#include <utility>

#include "engine/engine.h"
#include "game/services/all_ads_id.h"
#include "game/services/manager_analytics.h"

namespace game {

// ---- adapter ----

engine::AdNetwork& ManagerKestraAds::Network() const { return GetEngine().Ads(); }

void ManagerKestraAds::InitClientAD() {
  engine::Ref<ManagerKestraAds> self(this);
  // These lead to whichever callback the latest ShowBanner or HideBanner call stored, so they need
  // setting only once.
  BannerOptionsCallBack = BannerOptions{
      [self] {
        if (self) self->OnShowCallback();
      },
      [self] {
        if (self) self->OnHideCallback();
      }};
  const std::string& gameId = AllAdsId::KestraAdsGameID;
  engine::AdNetwork& net = Network();
  net.InitializeContent(gameId, AllAdsId::AdsTestMode);
  net.InitializeBanner(gameId, AllAdsId::AdsTestMode);
  net.SetBannerPosition(AllAdsId::BannerPositionKestraAds);
}

bool ManagerKestraAds::InterstitialLoaded() const { return Network().IsReady(videoId); }
bool ManagerKestraAds::RewardedAdLoaded() const { return Network().IsReady(rewardedVideoId); }
bool ManagerKestraAds::BannerLoaded() const { return Network().IsReady(bannerId); }

void ManagerKestraAds::ShowInterstitial(Action callBackAction) {
  ShowInterstitialCallBack = nullptr;
  // Counts up even if no ad turns out to be ready. If request 1 is still on show when request 2
  // arrives, the counter reads 2, and the result of 1 runs the callback captured with it instead
  // of the stored one.
  const uint64_t request = ++interstitialRequest_;
  engine::AdNetwork& net = Network();
  // Returns without running the callback; ManagerAds checks InterstitialLoaded first and runs it
  // itself in that case.
  if (!net.IsReady(videoId)) return;
  ShowInterstitialCallBack = callBackAction;
  if (net.HasShowableContent(videoId)) {
    engine::Ref<ManagerKestraAds> self(this);
    // Raised before Show, so a result delivered from inside that call brings the count back to 0.
    // Raising it afterwards would leave the game suspended, as the count cannot go below 0.
    CoverGame(+1);
    net.Show(videoId, [self, request, own = std::move(callBackAction)](engine::ShowResult r) {
      if (!self) return;
      self->CoverGame(-1);  // game time is back before the caller's flow goes on
      if (request == self->interstitialRequest_)
        self->OnShowInterstitialFinish(r);
      else if (own)
        own();  // an interstitial always lets its caller's flow go on
    });
    return;
  }
  // Ready but with nothing to show: the caller goes on at once and game time is never suspended.
  if (callBackAction) callBackAction();
}

void ManagerKestraAds::ShowRewardedAd(Action callBackAction) {
  ShowRewardedAdCallBack = nullptr;
  // Counted apart from interstitials, so a request of one kind does not make the other's result
  // outdated.
  const uint64_t request = ++rewardedRequest_;
  engine::AdNetwork& net = Network();
  if (!net.IsReady(rewardedVideoId)) return;
  ShowRewardedAdCallBack = callBackAction;
  if (net.HasShowableContent(rewardedVideoId)) {
    engine::Ref<ManagerKestraAds> self(this);
    CoverGame(+1);
    net.Show(rewardedVideoId, [self, request, own = std::move(callBackAction)](engine::ShowResult r) {
      if (!self) return;
      self->CoverGame(-1);
      if (request == self->rewardedRequest_)
        self->OnShowRewardedAdFinish(r);
      else if (r == engine::ShowResult::Finished && own)
        own();  // that video was watched; its reward is still owed
    });
    return;
  }
  if (callBackAction) callBackAction();
}

void ManagerKestraAds::CoverGame(int change) {
  // A count and not a flag, because videos can overlap: with two up, the first to end leaves 1 and
  // the game stays suspended until the second brings it to 0.
  covering_ = std::max(covering_ + change, 0);
  GetEngine().Time().suspended = covering_ > 0;
}

void ManagerKestraAds::Destroyed() {
  // Results that arrive later find the adapter gone and return before lowering the count, so game
  // time has to be released here.
  if (covering_ > 0) CoverGame(-covering_);
}

void ManagerKestraAds::OnShowInterstitialFinish(engine::ShowResult /*finishstate*/) {
  if (ShowInterstitialCallBack) ShowInterstitialCallBack();
}

void ManagerKestraAds::OnShowRewardedAdFinish(engine::ShowResult finishstate) {
  // Any result other than Finished ends the request without running the callback.
  if (finishstate == engine::ShowResult::Finished && ShowRewardedAdCallBack) ShowRewardedAdCallBack();
}

void ManagerKestraAds::ShowBanner(Action callBackAction) {
  ShowBannerCallBack = nullptr;
  if (!BannerLoaded()) return;
  // Stored before the network call, so it is in place if the banner reports back during that call.
  ShowBannerCallBack = std::move(callBackAction);
  Network().ShowBanner(bannerId, BannerOptionsCallBack.showCallback, BannerOptionsCallBack.hideCallback);
}

void ManagerKestraAds::HideBanner(Action callBackAction) {
  HideBannerCallBack = nullptr;
  if (!BannerLoaded()) return;
  HideBannerCallBack = std::move(callBackAction);
  Network().HideBanner();
}

void ManagerKestraAds::OnShowCallback() {
  if (ShowBannerCallBack) ShowBannerCallBack();
}

void ManagerKestraAds::OnHideCallback() {
  if (HideBannerCallBack) HideBannerCallBack();
}

// ---- facade ----

namespace {
void LogAdRequest(const char* kind) {
  ManagerAnalytics::Instance().LogEvent("TanChuGuangGao",
                                        engine::EventParams{{"Name", std::string(kind)},
                                                            {"Time", ManagerAnalytics::EventTime()}});
}
}  // namespace

void ManagerAds::Created() {
  // A further manager, such as one from a scene loaded again, removes its own object and leaves
  // Instance on the first.
  if (Instance.alive()) {
    GetEngine().Destroy(Object());
    return;
  }
  Instance = engine::Ref<ManagerAds>(this);
  GetEngine().KeepAcrossLoads(Object());
}

void ManagerAds::ShowInterstitial(Action callBackAction) {
  // Logged before the check for a loaded ad, so the events count requests and not ads shown.
  LogAdRequest("ChaYeShi");
  if (auto* adapter = ManagerKestraAds.get(); adapter && adapter->InterstitialLoaded()) {
    adapter->ShowInterstitial(std::move(callBackAction));
    return;
  }
  if (callBackAction) callBackAction();
}

void ManagerAds::ShowRewardedAd(Action callBackAction) {
  LogAdRequest("JiangLi");
  if (auto* adapter = ManagerKestraAds.get(); adapter && adapter->RewardedAdLoaded()) {
    adapter->ShowRewardedAd(std::move(callBackAction));
    return;
  }
  if (callBackAction) callBackAction();
}

bool ManagerAds::InterstitialLoaded() const {
  auto* adapter = ManagerKestraAds.get();
  return adapter && adapter->InterstitialLoaded();
}
bool ManagerAds::RewardedAdLoaded() const {
  auto* adapter = ManagerKestraAds.get();
  return adapter && adapter->RewardedAdLoaded();
}
bool ManagerAds::BannerLoaded() const {
  auto* adapter = ManagerKestraAds.get();
  return adapter && adapter->BannerLoaded();
}

}  // namespace game
