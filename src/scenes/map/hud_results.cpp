#include <functional>
#include <string>

#include "engine/ui.h"
#include "game/level/game_panel_manager.h"
#include "game/level/player_items.h"
#include "game/level/result_panels.h"
#include "scenes/map/hud_look.h"
#include "scenes/map/hud_panels.h"
#include "scenes/widgets.h"

namespace scenes::hud {
namespace {
constexpr glm::vec4 kStarSlot{0.3f, 0.3f, 0.3f, 0.6f};
constexpr int kWinStars = 3;
constexpr glm::vec4 kNewRecordFill{0.62f, 0.16f, 0.12f, 0.95f};
// Over the level: dimmed, still seen (the hurt edge of the blow that ended it too).
constexpr glm::vec4 kLevelDim{0.f, 0.f, 0.f, 0.4f};

// A screen over the level: the level dimmed all round, the screen's window a little below the
// middle, clear of an achievement's toast at the top. Returns the window, which holds the
// screen's widgets.
engine::SceneObject& OverLevel(engine::SceneObject& screen, glm::vec2 windowSize, float y = -40) {
  screen.GetComponent<engine::UIRect>()->color = kLevelDim;
  return Rect(screen, "Window", {0, y}, windowSize, kPanelBack);
}

// A result screen's frame, title and four rows; fills the view's label fields. Returns the
// window.
engine::SceneObject& ResultScreen(engine::SceneObject& root, const std::string& name, const std::string& title,
                                  glm::vec4 titleColor, game::ResultView*& view,
                                  const std::function<game::ResultView&(engine::SceneObject&)>& add,
                                  bool withScore = false) {
  engine::SceneObject& screen = Rect(root, name, {0, 0}, kCanvas);
  view = &add(screen);
  // The win screen's is taller, down to the foot, where what the stars ask for goes: its top
  // stays clear of the toast.
  engine::SceneObject& o = withScore ? OverLevel(screen, {640, 510}, -60) : OverLevel(screen, {640, 470});
  // Narrower with the score, whose screen marks a new record beside the title.
  Label(o, "Title", {0, 185}, withScore ? glm::vec2(380, 60) : glm::vec2(560, 60), title, withScore ? 36 : 40, titleColor);
  struct Row {
    const char* caption;
    const char* field;
    engine::TextLabel* game::ResultView::*member;
  };
  const Row rows[] = {{"Level", "txtLevel", &game::ResultView::txtLevel},
                      {"Kills", "txtKilled", &game::ResultView::txtKilled},
                      {"Headshots", "txtHeadShots", &game::ResultView::txtHeadShots},
                      {"Coins", "txtGetCoin", &game::ResultView::txtGetCoin},
                      {"Score", "txtScore", &game::ResultView::txtScore}};
  // Closer together with the score's row, so the stars below keep their place.
  float y = withScore ? 118 : 110;
  const float step = withScore ? 45 : 55;
  for (const Row& r : rows) {
    if (r.member == &game::ResultView::txtScore && !withScore) break;
    Label(o, std::string(r.field) + "Caption", {-110, y}, {220, 44}, r.caption, 26, kHudSoft, Align::Left);
    view->*(r.member) = &Label(o, r.field, {130, y}, {200, 44}, "0", 28, kHudGold, Align::Right);
    y -= step;
  }
  return o;
}

}  // namespace

void BuildResultScreens(engine::SceneObject& rootObj, game::GamePanelManager& root) {
  game::ResultView* view = nullptr;
  engine::SceneObject& win = ResultScreen(rootObj, "MissionWinPanel", "Mission Complete", kHudGold, view,
                                          [](engine::SceneObject& o) -> game::ResultView& {
                                            return o.AddComponent<game::MissionWinPanel>();
                                          },
                                          true);
  auto* winPanel = static_cast<game::MissionWinPanel*>(view);
  root.MissionWinPanel = winPanel;
  // Beside the title, where a run that entered the ten best is marked.
  engine::SceneObject& record = Rect(win, "NewRecord", {255, 185}, {120, 36}, kNewRecordFill);
  Label(record, "Caption", {0, 0}, {114, 32}, "New record!", 20, kHudGold);
  record.SetActive(false);
  winPanel->NewRecord = &record;
  for (int i = 0; i < kWinStars; ++i) {
    const glm::vec2 at{-60.f + 60.f * static_cast<float>(i), -112};
    Picture(win, "StarSlot-" + std::to_string(i), at, {50, 50}, "star", kStarSlot);
    auto& star = Picture(win, "Star-" + std::to_string(i), at, {50, 50}, "star");
    star.Object().SetActive(false);
    winPanel->StarList.emplace_back(&star);
  }
  Label(win, "txtStarRule", {0, -233}, {600, 30}, game::kStarRuleText, 18, kHudSoft);
  TextButton(win, "OnMenuClick", {-140, -180}, {220, 70}, "Menu", kButtonQuiet,
             Call(winPanel, &game::MissionWinPanel::OnMenuClick));
  TextButton(win, "OnNextLevelClick", {140, -180}, {220, 70}, "Next Level", kButton,
             Call(winPanel, &game::MissionWinPanel::OnNextLevelClick));
  win.Parent()->SetActive(false);

  engine::SceneObject& lose = ResultScreen(rootObj, "MissionLosePanel", "Mission Failed", {1, 0.4f, 0.35f, 1}, view,
                                           [](engine::SceneObject& o) -> game::ResultView& {
                                             return o.AddComponent<game::MissionLosePanel>();
                                           });
  auto* losePanel = static_cast<game::MissionLosePanel*>(view);
  root.MissionLosePanel = losePanel;
  TextButton(lose, "OnMenuClick", {-140, -180}, {220, 70}, "Menu", kButtonQuiet,
             Call(losePanel, &game::MissionLosePanel::OnMenuClick));
  TextButton(lose, "OnRestartClick", {140, -180}, {220, 70}, "Restart", kButton,
             Call(losePanel, &game::MissionLosePanel::OnRestartClick));
  lose.Parent()->SetActive(false);

  engine::SceneObject& pass = ResultScreen(rootObj, "MissionPassPanel", "Level Passed", kHudGold, view,
                                           [](engine::SceneObject& o) -> game::ResultView& {
                                             return o.AddComponent<game::MissionPassPanel>();
                                           });
  auto* passPanel = static_cast<game::MissionPassPanel*>(view);
  TextButton(pass, "OnMenuClick", {-140, -180}, {220, 70}, "Menu", kButtonQuiet,
             Call(passPanel, &game::MissionPassPanel::OnMenuClick));
  TextButton(pass, "OnRestartClick", {140, -180}, {220, 70}, "Restart", kButton,
             Call(passPanel, &game::MissionPassPanel::OnRestartClick));
  pass.Parent()->SetActive(false);

  engine::SceneObject& pauseScreen = Rect(rootObj, "PausePanel", {0, 0}, kCanvas);
  auto& pause = pauseScreen.AddComponent<game::PausePanel>();
  root.PausePanel = &pause;
  engine::SceneObject& pauseObj = OverLevel(pauseScreen, {520, 420});
  Label(pauseObj, "Title", {0, 160}, {440, 60}, "Paused", 40);
  TextButton(pauseObj, "OnResume", {0, 80}, {300, 70}, "Resume", kButton, Call(&pause, &game::PausePanel::OnResume));
  TextButton(pauseObj, "OnReStart", {0, 0}, {300, 70}, "Restart", kButtonQuiet,
             Call(&pause, &game::PausePanel::OnReStart));
  TextButton(pauseObj, "OnSetClick", {0, -80}, {300, 70}, "Settings", kButtonQuiet,
             Call(&pause, &game::PausePanel::OnSetClick));
  TextButton(pauseObj, "OnMenuClick", {0, -160}, {300, 70}, "Menu", kButtonQuiet,
             Call(&pause, &game::PausePanel::OnMenuClick));
  pauseScreen.SetActive(false);
}

}  // namespace scenes::hud
