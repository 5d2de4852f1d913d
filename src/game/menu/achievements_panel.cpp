/*
 * Fills a fixed set of cards with one page of the catalogue's achievements, reusing the same
 * widgets for every page. PageCount and ShowPage both take the page size from Cards, so they agree
 * on where a page begins. The earned total is counted over the whole catalogue, not the page.
 */
#include "game/menu/achievements_panel.h"

#include <algorithm>
#include <string>

#include "engine/datetime.h"
#include "game/data/catalogue.h"
#include "game/menu/multy_panel_enum.h"
#include "game/progress/achievements.h"

namespace game {
namespace {

constexpr glm::vec4 kLit{1.f};
constexpr glm::vec4 kDimmed{0.7f, 0.72f, 0.78f, 0.75f};  // not yet earned

std::string Day(int64_t ticks) { return engine::FormatDateTime(ticks).substr(0, 10); }

}  // namespace

void AchievementsPanel::Enabled() {
  MarkPanelShown(MultyPanelEnum::Achievements);
  Refresh(true);
}

int AchievementsPanel::PageCount() const {
  // Rounds up, so 28 achievements on 6 cards make 5 pages; an empty Cards counts as 1 to avoid
  // dividing by zero.
  const size_t per = std::max<size_t>(Cards.size(), 1);
  return static_cast<int>((Catalogue::Current().achievements.size() + per - 1) / per);
}

void AchievementsPanel::ShowPage(int page) {
  const std::vector<AchievementData>& all = Catalogue::Current().achievements;
  bars_.resize(Cards.size());
  int earned = 0;
  for (const AchievementData& a : all) earned += AchievementEarnedAt(a) ? 1 : 0;
  if (txtSummary)
    txtSummary->text = std::to_string(earned) + " of " + std::to_string(all.size()) + " earned";

  for (size_t k = 0; k < Cards.size(); ++k) {
    AchievementCard& c = Cards[k];
    const size_t i = static_cast<size_t>(page) * Cards.size() + k;
    // Cards past the end of the list are hidden, as on a last page that is only partly filled.
    if (c.Root) c.Root->SetActive(i < all.size());
    if (i >= all.size()) continue;
    const AchievementData& a = all[i];
    const auto at = AchievementEarnedAt(a);
    const int progress = std::clamp(AchievementProgress(a), 0, a.goal);
    if (c.Icon) {
      c.Icon->picture = a.icon;
      c.Icon->color = at ? kLit : kDimmed;
    }
    if (c.txtTitle) c.txtTitle->text = a.title;
    if (c.txtText) c.txtText->text = a.text;
    if (c.txtProgress)
      c.txtProgress->text = at ? "Earned " + Day(*at) : std::to_string(progress) + " / " + std::to_string(a.goal);
    if (c.Earned) c.Earned->SetActive(at.has_value());
    if (engine::UIRect* bar = c.Bar) {
      BarSpan& span = bars_[k];
      // Measured before the first write to the bar; read later, a shrunken width would pass for
      // the full one.
      if (span.width < 0) {
        span.width = bar->sizeDelta.x;
        span.left = bar->Object().local.position.x - span.width / 2;
      }
      const float share = at ? 1.f : a.goal > 0 ? static_cast<float>(progress) / static_cast<float>(a.goal) : 0.f;
      bar->sizeDelta.x = span.width * share;
      // The position is the bar's middle, so it moves as the width changes: a 200 wide bar centred
      // on 0 has left -100, and at a quarter it is 50 wide at -75.
      bar->Object().local.position.x = span.left + bar->sizeDelta.x / 2;
    }
  }
}

}  // namespace game
