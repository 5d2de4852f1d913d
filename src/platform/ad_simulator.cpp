/*
 * Simulates an ad network with one timed show and one banner that run independently. Requests pass
 * IsReady, and results and banner callbacks are queued through Defer. Update moves the show's
 * clock on, then runs the queue; the skip watcher alone is called directly.
 */
#include "platform/ad_simulator.h"

#include <utility>

namespace platform {
namespace {

bool IsStandardPlacement(const std::string& p) {
  return p == "video" || p == "rewardedVideo" || p == "banner";
}

}  // namespace

void AdSimulator::InitializeContent(const std::string& gameId, bool testMode) {
  contentInit_ = InitCall{gameId, testMode};
}

void AdSimulator::InitializeBanner(const std::string& gameId, bool testMode) {
  bannerInit_ = InitCall{gameId, testMode};
}

// An override beats the default but not a missing initialisation: SetReady alone leaves this
// false.
bool AdSimulator::IsReady(const std::string& placement) {
  if (!contentInit_ && !bannerInit_) return false;
  if (auto it = readyOverride_.find(placement); it != readyOverride_.end()) return it->second;
  return defaultReady_ && IsStandardPlacement(placement);
}

bool AdSimulator::HasShowableContent(const std::string& /*placement*/) { return contentShowable_; }

void AdSimulator::Finish(ActiveShow& show, engine::ShowResult result) {
  if (show.onFinish) Defer([cb = std::move(show.onFinish), result] { cb(result); });
}

void AdSimulator::Show(const std::string& placement,
                       std::function<void(engine::ShowResult)> onFinish) {
  // Comes before the readiness check, so a request that then fails still ends the running ad, with
  // Skipped queued ahead of Failed.
  if (current_) {
    Finish(*current_, engine::ShowResult::Skipped);
    current_.reset();
  }
  if (!IsReady(placement) || !HasShowableContent(placement)) {
    ActiveShow failed{placement, 0.0, engine::ShowResult::Failed, std::move(onFinish)};
    Finish(failed, engine::ShowResult::Failed);
    return;
  }
  current_ = ActiveShow{placement, duration_, outcome_, std::move(onFinish)};
}

void AdSimulator::Skip() {
  if (!current_) return;
  // Called while current_ is still set, so the watcher can read which ad is ending.
  if (skipWatcher_) skipWatcher_();
  Finish(*current_, engine::ShowResult::Skipped);
  current_.reset();
}

std::optional<AdSimulator::Showing> AdSimulator::Current() const {
  if (!current_) return std::nullopt;
  return Showing{current_->placement, current_->remaining > 0.0 ? current_->remaining : 0.0};
}

void AdSimulator::ShowBanner(const std::string& placement, std::function<void()> onShown,
                             std::function<void()> onHidden) {
  if (!IsReady(placement)) return;
  // Comes after the readiness check, so a refused placement leaves the old banner up. The old
  // onHidden is queued before the new onShown.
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
  if (current_) {
    if (seconds > 0.0) current_->remaining -= seconds;
    // With 0.5 s and updates of 0.2 the third ends the show, and its callback runs in the loop
    // below, within the same Update.
    if (current_->remaining <= 0.0) {
      ActiveShow done = std::move(*current_);
      current_.reset();
      Finish(done, done.outcome);
    }
  }
  // Callbacks may call back into us and queue more; those run next Update.
  auto due = std::exchange(pending_, {});
  for (auto& fn : due) fn();
}

}  // namespace platform
