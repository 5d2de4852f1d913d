#include "scenes/services_objects.h"

#include <string_view>

#include "engine/audio.h"
#include "game/data/sounds.h"
#include "game/data/event_processor.h"
#include "game/progress/achievement_toast.h"
#include "game/services/manager_ads.h"
#include "game/services/manager_sound.h"
#include "scenes/widgets.h"

namespace scenes {

void AddServiceObjects(engine::Scene& s) {
  engine::SceneObject& soundObj = s.CreateRoot("ManagerSound");
  auto& music = soundObj.AddComponent<engine::AudioSource>();
  auto& effects = soundObj.AddComponent<engine::AudioSource>();
  auto& sound = soundObj.AddComponent<game::ManagerSound>();
  sound.BeiJingBoFangQi = &music;
  sound.YinXiaoBoFangQi = &effects;
  namespace clips = game::clips;
  sound.MenuBG = clips::MenuBG;
  sound.GameBG = clips::GameBG;
  sound.NormalClick = clips::NormalClick;
  sound.StartClick = clips::StartClick;
  sound.BaoTou = clips::BaoTou;
  sound.Achievement = clips::Achievement;
  for (std::string_view c : {clips::LianSha0, clips::LianSha1, clips::LianSha2, clips::LianSha3, clips::LianSha4, clips::LianSha5})
    sound.LianShaList.emplace_back(c);

  engine::SceneObject& adsObj = s.CreateRoot("ManagerAds");
  auto& adapter = adsObj.AddComponent<game::ManagerKestraAds>();
  auto& facade = adsObj.AddComponent<game::ManagerAds>();
  facade.ManagerKestraAds = &adapter;

  s.CreateRoot("EventProcessor").AddComponent<game::EventProcessor>();

  // Last: it may earn achievements as it starts, with the sound manager there to be heard.
  // High in the middle: in a level between the enemy's health bar and the crosshair, clear of
  // the vitals, the mini-map and the buttons, and above a result screen's title.
  engine::SceneObject& toastObj = s.CreateRoot("AchievementToast");
  auto& toast = toastObj.AddComponent<game::AchievementToast>();
  engine::SceneObject& box = Rect(toastObj, "ToastBox", {0, 241}, {500, 70}, {0.07f, 0.09f, 0.13f, 0.94f});
  Rect(box, "ToastEdge", {0, -33}, {500, 4}, kGold);
  toast.Box = &box;
  toast.Icon = &Picture(box, "ToastIcon", {-212, 1}, {60, 60}, "");
  Label(box, "ToastCaption", {30, 22}, {400, 20}, "ACHIEVEMENT", 15.f, kGold);
  toast.txtTitle = &Label(box, "ToastTitle", {30, 0}, {400, 24}, "", 22.f);
  toast.txtText = &Label(box, "ToastText", {30, -22}, {400, 18}, "", 15.f, kSoft);
}

}  // namespace scenes
