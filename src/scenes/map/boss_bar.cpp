#include "scenes/map/boss_bar.h"

#include <algorithm>

#include "engine/ui.h"
#include "kit/enemy.h"
#include "kit/enemy_kinds.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

constexpr glm::vec4 kBack{0.05f, 0.05f, 0.07f, 0.85f};
constexpr glm::vec4 kFill{0.85f, 0.18f, 0.12f, 1.0f};
constexpr glm::vec4 kName{1.0f, 0.84f, 0.25f, 1.0f};
constexpr glm::vec4 kTell{1.0f, 0.3f, 0.15f, 1.0f};
constexpr glm::vec2 kBar{380, 20};  // between the pause button and the stats at the top

// Follows the living boss; the bar's children are shown only while there is one.
class BossBarView : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> shown, tell;
  engine::Ref<engine::UIRect> fill;

  void Frame() override {
    const kit::BossBehaviour* boss = kit::FindLivingBoss(GetEngine());
    const kit::EnemyHealth* h = boss ? boss->Object().GetComponent<kit::EnemyHealth>() : nullptr;
    if (engine::SceneObject* s = shown.get(); s && s->ActiveSelf() != (h != nullptr)) s->SetActive(h != nullptr);
    if (!h) return;
    const float part = h->maxHitPoints > 0 ? std::clamp(h->hitPoints / h->maxHitPoints, 0.0f, 1.0f) : 0.0f;
    if (engine::UIRect* r = fill.get()) {
      r->sizeDelta.x = kBar.x * part;
      r->Object().local.position.x = -kBar.x * (1.0f - part) * 0.5f;  // drains to the left
    }
    if (engine::SceneObject* t = tell.get(); t && t->ActiveSelf() != boss->Telling()) t->SetActive(boss->Telling());
  }
};

}  // namespace

engine::SceneObject& BuildBossBar(engine::SceneObject& hud) {
  engine::SceneObject& holder = hud.CreateChild("BossBarHolder");
  holder.AddComponent<engine::UIRect>().sizeDelta = {kBar.x, 80};
  // The top's edge: while a boss lives it is the only monster bar (mission_state_panel.cpp).
  holder.local.position = {0, 310, 0};
  engine::SceneObject& bar = Rect(holder, "BossBar", {0, 0}, {kBar.x + 8, 70});
  Label(bar, "BossName", {0, 18}, {kBar.x, 28}, "BOSS", 22, kName);
  engine::SceneObject& back = Rect(bar, "BossHpBack", {0, -10}, kBar, kBack);
  engine::SceneObject& fillObj = Rect(back, "BossHp", {0, 0}, kBar, kFill);
  engine::TextLabel& tell = Label(bar, "BossTell", {0, -42}, {kBar.x, 28}, "SLAM! GET BACK", 22, kTell);
  auto& view = holder.AddComponent<BossBarView>();
  view.shown = &bar;
  view.tell = &tell.Object();
  view.fill = fillObj.GetComponent<engine::UIRect>();
  tell.Object().SetActive(false);
  bar.SetActive(false);
  return holder;
}

}  // namespace scenes
