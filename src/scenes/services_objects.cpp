#include "scenes/services_objects.h"

#include <string_view>

#include "engine/audio.h"
#include "game/data/sounds.h"
#include "game/data/event_processor.h"
#include "game/services/manager_ads.h"
#include "game/services/manager_sound.h"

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
  for (std::string_view c : {clips::LianSha0, clips::LianSha1, clips::LianSha2, clips::LianSha3, clips::LianSha4, clips::LianSha5})
    sound.LianShaList.emplace_back(c);

  engine::SceneObject& adsObj = s.CreateRoot("ManagerAds");
  auto& adapter = adsObj.AddComponent<game::ManagerKestraAds>();
  auto& facade = adsObj.AddComponent<game::ManagerAds>();
  facade.ManagerKestraAds = &adapter;

  s.CreateRoot("EventProcessor").AddComponent<game::EventProcessor>();
}

}  // namespace scenes
