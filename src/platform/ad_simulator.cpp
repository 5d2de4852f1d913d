/*
 * Plays pretend ads on a clock that moves only in Update, which counts down the running show and
 * then runs the queued callbacks. Show and the banner calls queue the caller's callbacks through
 * Defer, so a caller is never re-entered from its own request. Every show that starts leaves
 * through End, which notes when an interstitial closed and lets Finish queue the result.
 */
#include "platform/ad_simulator.h"

#include <utility>

namespace platform {
namespace {

constexpr const char* kInterstitial = "video";

bool IsStandardPlacement(const std::string& p) {
  return p == kInterstitial || p == "rewardedVideo" || p == "banner";
}

}  // namespace

void AdSimulator::InitializeContent(const std::string& gameId, bool testMode) {
  contentInit_ = InitCall{gameId, testMode};
}

void AdSimulator::InitializeBanner(const std::string& gameId, bool testMode) {
  bannerInit_ = InitCall{gameId, testMode};
}

bool AdSimulator::IsReady(const std::string& placement) {
  if (!contentInit_ && !bannerInit_) return false;
  if (auto it = readyOverride_.find(placement); it != readyOverride_.end()) return it->second;
  if (!defaultReady_ || !IsStandardPlacement(placement)) return false;
  return placement != kInterstitial || InterstitialLoaded();
}

// Both waits must be over. With the default options, one started at 0 and closed at 0.5 has its
// successor loaded at 5.5, but the cap holds it back until 60.
bool AdSimulator::InterstitialLoaded() const {
  if (current_ && current_->placement == kInterstitial) return false;  // the one loaded is playing
  if (interstitialClosed_ && now_ < *interstitialClosed_ + options_.interstitialLoadSeconds) return false;
  const double cap = options_.interstitialCapSeconds;
  return !(interstitialStarted_ && cap > 0 && now_ < *interstitialStarted_ + cap);
}

bool AdSimulator::HasShowableContent(const std::string& /*placement*/) { return contentShowable_; }

void AdSimulator::Finish(ActiveShow& show, engine::ShowResult result) {
  if (show.onFinish) Defer([cb = std::move(show.onFinish), result] { cb(result); });
}

void AdSimulator::Show(const std::string& placement,
                       std::function<void(engine::ShowResult)> onFinish) {
  // Comes before the readiness test, so the running show ends even if the new one then fails.
  if (current_) End(engine::ShowResult::Skipped);
  if (!IsReady(placement) || !HasShowableContent(placement)) {
    ActiveShow failed{placement, 0.0, engine::ShowResult::Failed, std::move(onFinish)};
    Finish(failed, engine::ShowResult::Failed);
    return;
  }
  // Noted only for a show that really starts; failed requests do not use up the cap.
  if (placement == kInterstitial) interstitialStarted_ = now_;
  current_ = ActiveShow{placement, duration_, outcome_, std::move(onFinish)};
}

void AdSimulator::End(engine::ShowResult result) {
  // Needs a running show; callers check current_ first.
  ActiveShow done = std::move(*current_);
  current_.reset();
  if (done.placement == kInterstitial) interstitialClosed_ = now_;
  Finish(done, result);
}

void AdSimulator::Skip() {
  if (!current_) return;
  // Runs at once, before End, so Current() still names the show being skipped.
  if (skipWatcher_) skipWatcher_();
  End(engine::ShowResult::Skipped);
}

std::optional<AdSimulator::Showing> AdSimulator::Current() const {
  if (!current_) return std::nullopt;
  return Showing{current_->placement, current_->remaining > 0.0 ? current_->remaining : 0.0};
}

void AdSimulator::ShowBanner(const std::string& placement, std::function<void()> onShown,
                             std::function<void()> onHidden) {
  // Tested before hiding, so a refused request leaves the old banner up.
  if (!IsReady(placement)) return;
  // Queues the old banner's onHidden ahead of the new onShown, and must precede storing the new
  // onHidden, which it would otherwise take.
  HideBanner();
  bannerPlacement_ = placement;
  bannerOnHidden_ = std::move(onHidden);
  if (onShown) Defer(std::move(onShown));
}

void AdSimulator::HideBanner() {
  if (!bannerPlacement_) return;
  bannerPlacement_.reset();
  if (auto cb = std::exchange(bannerOnHidden_, nullptr)) Defer(std::move(cb));
}

void AdSimulator::Update(double seconds) {
  // Only a show that was already running when this Update began moves on; one started from
  // a callback below waits for the next frame.
  if (seconds > 0.0) now_ += seconds;
  if (current_) {
    if (seconds > 0.0) current_->remaining -= seconds;
    // Ends before the queue is taken below, so the result arrives in this same Update. A 0.5 s
    // show in steps of 0.2 ends at the third.
    if (current_->remaining <= 0.0) End(current_->outcome);
  }
  // Callbacks may call back into us and queue more; those run next Update.
  auto due = std::exchange(pending_, {});
  for (auto& fn : due) fn();
}

}  // namespace platform
