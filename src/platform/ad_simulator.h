#pragma once
// Stand-in ad network for the window and the headless driver: no real ads, but the same
// readiness, timing and callbacks the game sees from a live network.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends.h"

namespace platform {

class AdSimulator : public engine::AdNetwork {
 public:
  struct InitCall {
    std::string gameId;
    bool testMode = false;
  };
  struct Showing {
    std::string placement;
    double remainingSeconds = 0.0;
  };

  struct Options {
    // Whether "video", "rewardedVideo" and "banner" become ready once the network is
    // initialised. Other placements are ready only through SetReady.
    bool readyAfterInit = true;
    // As a live network does with interstitials ("video"): after one closes, the next is
    // ready only once it has loaded, this many seconds later; and a frequency cap lets at most
    // one start in this many seconds (0: no cap). Seconds are those passed to Update.
    double interstitialLoadSeconds = 5;
    double interstitialCapSeconds = 60;
  };

  AdSimulator() : AdSimulator(Options{}) {}
  explicit AdSimulator(bool readyAfterInit) : AdSimulator(Options{readyAfterInit}) {}
  explicit AdSimulator(const Options& o) : options_(o), defaultReady_(o.readyAfterInit) {}

  void InitializeContent(const std::string& gameId, bool testMode) override;
  void InitializeBanner(const std::string& gameId, bool testMode) override;
  void SetBannerPosition(engine::BannerPosition pos) override { bannerPosition_ = pos; }
  // Nothing is ready before either initialisation; after it, SetReady overrides the default,
  // the interstitial's loading and its cap.
  bool IsReady(const std::string& placement) override;
  bool HasShowableContent(const std::string& placement) override;
  // A placement that is not ready or has no showable content reports Failed at the next
  // Update without showing anything. A show started while another is running ends the
  // running one as Skipped first.
  void Show(const std::string& placement, std::function<void(engine::ShowResult)> onFinish) override;
  // A placement that is not ready shows nothing and calls neither callback. Showing a banner
  // while one is up hides the old one first (its onHidden is called).
  void ShowBanner(const std::string& placement, std::function<void()> onShown,
                  std::function<void()> onHidden) override;
  void HideBanner() override;
  // Callbacks only ever run here, never inside the call that caused them. Anything started
  // from a callback is first advanced by the following Update.
  void Update(double seconds) override;

  // The ad on screen, for drawing an overlay with a countdown.
  std::optional<Showing> Current() const;
  // Ends the current show now; Skipped is reported at the next Update.
  void Skip();
  // Called at each Skip that ended a show (a session recorder).
  void SetSkipWatcher(std::function<void()> fn) { skipWatcher_ = std::move(fn); }

  void SetReady(const std::string& placement, bool ready) { readyOverride_[placement] = ready; }
  const Options& GetOptions() const { return options_; }
  void SetContentShowable(bool showable) { contentShowable_ = showable; }
  // Applies to shows started from now on.
  void SetOutcome(engine::ShowResult outcome) { outcome_ = outcome; }
  // Seconds an ad stays on screen; negative values count as 0.
  void SetDuration(double seconds) { duration_ = seconds > 0.0 ? seconds : 0.0; }
  double Duration() const { return duration_; }
  void SetDefaultReadiness(bool ready) { defaultReady_ = ready; }

  const std::optional<InitCall>& ContentInit() const { return contentInit_; }
  const std::optional<InitCall>& BannerInit() const { return bannerInit_; }
  engine::BannerPosition BannerPosition() const { return bannerPosition_; }
  // The placement of the banner on screen, if any.
  const std::optional<std::string>& Banner() const { return bannerPlacement_; }

 private:
  struct ActiveShow {
    std::string placement;
    double remaining = 0.0;
    engine::ShowResult outcome = engine::ShowResult::Finished;
    std::function<void(engine::ShowResult)> onFinish;
  };

  void Finish(ActiveShow& show, engine::ShowResult result);
  // Ends the show on screen with the result: an interstitial starts loading the next.
  void End(engine::ShowResult result);
  bool InterstitialLoaded() const;
  void Defer(std::function<void()> fn) { pending_.push_back(std::move(fn)); }

  std::optional<InitCall> contentInit_;
  std::optional<InitCall> bannerInit_;
  engine::BannerPosition bannerPosition_ = engine::BannerPosition::BottomCenter;

  Options options_;
  bool defaultReady_;
  double now_ = 0;  // seconds of Update so far
  std::optional<double> interstitialStarted_, interstitialClosed_;
  std::map<std::string, bool> readyOverride_;
  bool contentShowable_ = true;
  engine::ShowResult outcome_ = engine::ShowResult::Finished;
  double duration_ = 0.5;

  std::optional<ActiveShow> current_;
  std::optional<std::string> bannerPlacement_;
  std::function<void()> bannerOnHidden_;
  std::vector<std::function<void()>> pending_;
  std::function<void()> skipWatcher_;
};

}  // namespace platform
