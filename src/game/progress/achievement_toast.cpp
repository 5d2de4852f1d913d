/*
 * Queues achievements as they are earned and shows them one at a time on the unscaled clock. The
 * listener only queues; Show is reached through Frame, which the listener calls itself when
 * nothing is on show.
 */
#include "game/progress/achievement_toast.h"

#include "game/progress/achievements.h"
#include "game/services/manager_sound.h"

namespace game {

void AchievementToast::Created() {
  if (Instance.alive()) {
    GetEngine().Destroy(Object());
    return;
  }
  Instance = engine::Ref<AchievementToast>(this);
  GetEngine().KeepAcrossLoads(Object());
  if (Box) Box->SetActive(false);
  // Connected before the check below, so that what the check earns is queued here too.
  listening_ = ListenToAchievements([this](const AchievementData& a) {
    waiting_.push_back({a.id, a.title, a.text, a.icon});
    if (showing_.empty()) Frame();
  });
  // A save from before achievements: what it already holds is earned now, once.
  CheckAllAchievements();
}

void AchievementToast::Frame() {
  const double now = GetEngine().Time().unscaledTime;
  // Three notes queued together start at about 0, 3 and 6 seconds; the box is hidden only once the
  // queue is empty.
  if (!showing_.empty() && now < until_) return;
  if (waiting_.empty()) {
    if (!showing_.empty() && Box) Box->SetActive(false);
    showing_.clear();
    return;
  }
  // Show reads the note by reference, so it is popped only afterwards.
  Show(waiting_.front());
  waiting_.pop_front();
}

void AchievementToast::Show(const Note& n) {
  showing_ = n.id;
  until_ = GetEngine().Time().unscaledTime + kSeconds;
  if (Icon) Icon->picture = n.icon;
  if (txtTitle) txtTitle->text = n.title;
  if (txtText) txtText->text = n.text;
  if (Box) Box->SetActive(true);
  if (ManagerSound* sound = ManagerSound::Instance.get()) sound->PlayAchievement();
}

}  // namespace game
