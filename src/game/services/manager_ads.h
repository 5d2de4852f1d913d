#pragma once
// Interstitial and rewarded ads. Callers go through the facade ManagerAds; the adapter
// ManagerKestraAds talks to the engine's ad network.
//
// Every request takes an optional completion action. Interstitial: the action runs when the
// ad closes, whatever the outcome. Rewarded: the action runs only when the video was watched
// to the end. When no ad is ready, either kind runs the action before the call returns.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/backends.h"
#include "engine/object.h"
#include "engine/ref.h"

namespace game {

// Carries the banner's shown and hidden callbacks to the ad network.
struct BannerOptions {
  std::function<void()> showCallback;
  std::function<void()> hideCallback;
};

class ManagerKestraAds : public engine::Component {
 public:
  using Action = std::function<void()>;

  std::string rewardedVideoId = "rewardedVideo";
  std::string videoId = "video";
  std::string bannerId = "banner";

  Action HideBannerCallBack;
  Action ShowBannerCallBack;
  // Pending completion actions, one per kind; the next request of a kind replaces it.
  Action ShowInterstitialCallBack;
  Action ShowRewardedAdCallBack;
  BannerOptions BannerOptionsCallBack;

  void InitClientAD();
  bool InterstitialLoaded() const;
  bool RewardedAdLoaded() const;
  bool BannerLoaded() const;

  void ShowInterstitial(Action callBackAction);
  void ShowRewardedAd(Action callBackAction);
  void ShowBanner(Action callBackAction);
  void HideBanner(Action callBackAction);

  // Ad network callbacks.
  void OnShowInterstitialFinish(engine::ShowResult finishstate);
  void OnShowRewardedAdFinish(engine::ShowResult finishstate);
  void OnShowCallback();
  void OnHideCallback();

  void FirstFrame() override { InitClientAD(); }
  void Destroyed() override;

 private:
  engine::AdNetwork& Network() const;
  void CoverGame(int change);
  // How many full-screen shows cover the game; game time stands still while any does, as a
  // real full-screen ad suspends the app.
  int covering_ = 0;
  // Which request each pending action belongs to. A finish reported for an older show
  // (one replaced while still on screen) settles that show's own action and leaves the
  // newer pending action alone.
  uint64_t interstitialRequest_ = 0;
  uint64_t rewardedRequest_ = 0;
};

class ManagerAds : public engine::Component {
 public:
  using Action = std::function<void()>;

  // The one live facade, kept across scene loads.
  static inline engine::Ref<ManagerAds> Instance;

  // The adapter, set by the scene.
  engine::Ref<game::ManagerKestraAds> ManagerKestraAds;

  // Logs the request ("TanChuGuangGao"), then shows the ad or runs the action at once.
  void ShowInterstitial(Action callBackAction);
  void ShowRewardedAd(Action callBackAction);
  bool InterstitialLoaded() const;
  bool RewardedAdLoaded() const;
  bool BannerLoaded() const;

  void Created() override;
};

}  // namespace game
