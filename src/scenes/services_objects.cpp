/*
 * Builds three root objects and joins their components by plain pointers: two audio sources go to
 * the sound manager, and the adapter goes to the ad facade.
 */
#include "scenes/services_objects.h"

#include "engine/audio.h"
#include "game/data/event_processor.h"
#include "game/services/manager_ads.h"
#include "game/services/manager_sound.h"

namespace scenes {

void AddServiceObjects(engine::Scene& s) {
  engine::SceneObject& soundObj = s.CreateRoot("ManagerSound");
  // Both sources have the same type, so the pointers assigned below are all that tells them apart.
  auto& music = soundObj.AddComponent<engine::AudioSource>();
  auto& effects = soundObj.AddComponent<engine::AudioSource>();
  auto& sound = soundObj.AddComponent<game::ManagerSound>();
  sound.BeiJingBoFangQi = &music;
  sound.YinXiaoBoFangQi = &effects;
  sound.MenuBG = "MenuBG";
  sound.GameBG = "GameBG";
  sound.NormalClick = "NormalClick";
  sound.StartClick = "StartClick";
  sound.BaoTou = "BaoTou";
  // Position matches the number in the name, index 0 to 5.
  sound.LianShaList = {"LianSha0", "LianSha1", "LianSha2", "LianSha3", "LianSha4", "LianSha5"};

  engine::SceneObject& adsObj = s.CreateRoot("ManagerAds");
  auto& adapter = adsObj.AddComponent<game::ManagerKestraAds>();
  auto& facade = adsObj.AddComponent<game::ManagerAds>();
  facade.ManagerKestraAds = &adapter;

  s.CreateRoot("EventProcessor").AddComponent<game::EventProcessor>();
}

}  // namespace scenes
