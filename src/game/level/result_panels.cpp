/*
 * Fills the result screens and runs the pause screen. The won, lost and passed screens share
 * InitView, which reads the level manager's counters and the saved level selection; the won screen
 * then adds stars, score and the record mark. Their buttons load the menu or reload the active
 * scene. The pause screen stops game time through the engine's shared time scale, so each way out
 * of it has to set that scale again.
 */
#include "game/level/result_panels.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include "game/data/data_manager.h"
#include "game/data/saturating.h"
#include "game/level/game_panel_manager.h"
#include "game/level/level_manager.h"
#include "game/menu/multy_panel_enum.h"
#include "game/menu/text_format.h"
#include "game/progress/level_progress.h"
#include "game/services/manager_sound.h"

namespace game {
namespace {

void Click() {
  if (auto* sound = ManagerSound::Instance.get()) sound->PlayNormalClick();
}

// Labels are optional: a screen without one of them skips it.
void SetText(engine::TextLabel* label, const std::string& text) {
  if (label) label->text = text;
}

}  // namespace


void ResultView::InitView() {
  const LevelManager* level = LevelManager::Instance.get();
  const int32_t dead = level ? level->DeadEnemyNum : 0;
  const int32_t heads = level ? level->currHeadNum : 0;
  // The stored index counts from 0, so index 4 shows as 5. It is widened to 64 bits before the
  // addition, which keeps the largest index from overflowing.
  SetText(txtLevel, std::to_string(static_cast<int64_t>(DataManager::Instance().LastSelectSceneLastSelectLevel()) + 1));
  SetText(txtHeadShots, std::to_string(heads));
  SetText(txtKilled, std::to_string(dead));
  // 12 kills with 3 headshots show 1200 + 150 = 1350.
  const float coins = static_cast<float>(dead) * 100.0f + static_cast<float>(heads) * 50.0f;
  SetText(txtGetCoin, FloatText(coins));
}

// ---- won ----

void MissionWinPanel::Created() {
  LogOpenPanel(MultyPanelEnum::Win);
  InitView();
  const LevelManager* level = LevelManager::Instance.get();
  const int stars = level ? level->StarsEarned() : 0;
  // With 2 stars, slots 0 and 1 show and later ones hide; without a level manager all of them
  // hide.
  for (size_t i = 0; i < StarList.size(); ++i)
    if (engine::Image* star = StarList[i]) star->Object().SetActive(static_cast<int>(i) < stars);
  const LevelProgress* progress = LevelProgress::Instance.get();
  // Without news of a run the score label keeps its text and the record mark is hidden.
  const auto news = progress ? progress->News() : std::nullopt;
  if (news) SetText(txtScore, std::to_string(news->score));
  if (NewRecord) NewRecord->SetActive(news && news->NewRecord());
}

void MissionWinPanel::OnMenuClick() {
  Click();
  GetEngine().LoadScene("Menu");
}

void MissionWinPanel::OnNextLevelClick() {
  Click();
  DataManager& data = DataManager::Instance();
  const int n = SaturatingAdd(data.LastSelectSceneLastSelectLevel(), 1);
  data.SetLastSelectSceneLastSelectLevel(n);
  if (data.GetLastSelectSceneLevelLockState(n)) {
    GetEngine().GetLog().Error("Fail Level Next!");
    return;
  }
  GetEngine().ReloadActiveScene();
}

// ---- lost ----

void MissionLosePanel::Created() {
  LogOpenPanel(MultyPanelEnum::Lose);
  InitView();
}

void MissionLosePanel::OnMenuClick() {
  Click();
  GetEngine().LoadScene("Menu");
}

void MissionLosePanel::OnRestartClick() {
  Click();
  GetEngine().ReloadActiveScene();
}

// ---- passed ----

void MissionPassPanel::Created() { InitView(); }
void MissionPassPanel::OnMenuClick() { GetEngine().LoadScene("Menu"); }
void MissionPassPanel::OnRestartClick() { GetEngine().ReloadActiveScene(); }

// ---- pause ----

void PausePanel::Enabled() {
  LogOpenPanel(MultyPanelEnum::Pause);
  engine::GameTime& t = GetEngine().Time();
  // Saves the scale only on the first of repeated calls. A level at 0.5 saves 0.5; a second save
  // would read the 0 set below, and resuming would leave the level frozen.
  if (!holding_) {
    resumeScale_ = t.timeScale;
    holding_ = true;
  }
  t.timeScale = 0;
}

void PausePanel::Disabled() {
  if (!holding_) return;
  holding_ = false;
  GetEngine().Time().timeScale = resumeScale_;
}

// Clears holding_ so that a Disabled call during the scene change returns early and does not put
// the old level's scale back over the 1 set here. Call it before loading a scene.
void PausePanel::Leave() {
  holding_ = false;
  GetEngine().Time().timeScale = 1;
}

void PausePanel::OnMenuClick() {
  Click();
  Leave();
  GetEngine().LoadScene("Menu");
}

void PausePanel::OnResume() {
  Click();
  // Hiding the object is what resumes the game: Disabled then restores the saved scale.
  Object().SetActive(false);
}

void PausePanel::OnSetClick() {
  Click();
  if (auto* root = GamePanelManager::Instance.get()) root->OnSetClick();
}

void PausePanel::OnReStart() {
  Click();
  Leave();
  GetEngine().ReloadActiveScene();
}

}  // namespace game
