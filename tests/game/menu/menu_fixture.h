#pragma once
// The real "Menu" scene over the test back ends, with a stand-in "Map", and small helpers to
// look at it the way a player would: which panels show, what a label reads, pressing buttons.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "game/data/data_manager.h"
#include "game/menu/menu_panel_manager.h"
#include "scenes/scenes.h"
#include "support/test_platform.h"

namespace menutest {

class MenuTest : public testsupport::PlatformTest {
 protected:
  void SetUp() override {
    game::MenuPanelManager::ResetProcessState();
    engine().RegisterScene("Menu", scenes::BuildMenu);
    engine().RegisterScene("Map", [](engine::Scene& s) { s.CreateRoot("MapStandIn"); });
  }
  void TearDown() override { game::MenuPanelManager::ResetProcessState(); }

  // Opens the menu scene and runs its first frame; later calls are a return from a level.
  void StartMenu() {
    engine().StartScene("Menu");
    platform_.Frames(1);
    ASSERT_TRUE(game::MenuPanelManager::Instance.alive());
  }
  // A started menu whose first frame's panels have been dismissed down to the cover.
  void StartOnCover() {
    StartMenu();
    manager().PanelReturnClick();
    platform_.Frames(1);
    ASSERT_EQ(Panels(), std::vector<std::string>{"CoverPanel"});
  }

  game::MenuPanelManager& manager() { return *game::MenuPanelManager::Instance; }
  game::DataManager& data() { return game::DataManager::Instance(); }

  // Names of the panels active in the hierarchy, in hierarchy order.
  std::vector<std::string> Panels() {
    std::vector<std::string> out;
    engine().WalkAll([&](engine::SceneObject& o) {
      if (!o.IsDestroyed() && o.ActiveInHierarchy() && o.GetComponent<engine::Panel>()) out.push_back(o.name);
    });
    return out;
  }

  // "A/B/C": A anywhere in the active scene, then each next name below the previous one.
  engine::SceneObject* Find(const std::string& path) {
    std::stringstream ss(path);
    std::string part;
    engine::SceneObject* at = nullptr;
    while (std::getline(ss, part, '/')) {
      if (!at) {
        engine().WalkAll([&](engine::SceneObject& o) {
          if (!at && !o.IsDestroyed() && o.name == part) at = &o;
        });
      } else {
        at = at->FindDescendant(part);
        if (at && at->IsDestroyed()) at = nullptr;
      }
      if (!at) return nullptr;
    }
    return at;
  }
  engine::SceneObject& Obj(const std::string& path) {
    engine::SceneObject* o = Find(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }
  template <class T>
  T& Get(const std::string& path) {
    T* c = Obj(path).GetComponent<T>();
    if (!c) throw std::runtime_error("no such component on " + path);
    return *c;
  }
  bool Shown(const std::string& path) {
    engine::SceneObject* o = Find(path);
    return o && o->ActiveInHierarchy();
  }
  std::string Text(const std::string& path) { return Get<engine::TextLabel>(path).text; }

  // Presses the button as a player would: only while it is shown and enabled. Runs a frame.
  void Click(const std::string& path) {
    auto& b = Get<engine::Button>(path);
    ASSERT_TRUE(b.IsActiveAndEnabled() && b.interactable) << path << " cannot be pressed";
    b.Press();
    platform_.Frames(1);
  }
  void Key(engine::Key k) {
    engine().GetInput().PressKey(k);
    platform_.Frames(1);
  }

  // Analytics events since the last call.
  std::vector<engine::AnalyticsEvent> Events() { return engine().Analytics().TakeRecent(); }
  static std::vector<std::string> OpenPanelNames(const std::vector<engine::AnalyticsEvent>& events) {
    std::vector<std::string> out;
    for (auto& e : events)
      if (e.name == "OpenPanel")
        for (auto& [k, v] : e.params)
          if (k == "Name") out.push_back(std::get<std::string>(v));
    return out;
  }
  std::vector<std::string> OneShots() {
    std::vector<std::string> out;
    for (auto& r : platform_.Audio().TakeOneShots()) out.push_back(r.clip);
    return out;
  }
};

}  // namespace menutest
