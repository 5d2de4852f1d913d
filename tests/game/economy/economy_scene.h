#pragma once
// A small scene with the services, the four economy panels built by the menu's own builders,
// and a menu manager that only serves as the panels' shared reference (its object stays
// inactive, so it neither opens nor closes anything by itself).
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/datetime.h"
#include "engine/engine.h"
#include "engine/ui.h"
#include "game/data/data_manager.h"
#include "game/menu/menu_panel_manager.h"
#include "scenes/menu_economy.h"
#include "scenes/services_objects.h"
#include "support/test_platform.h"

namespace economytest {

class EconomyScene : public ::testing::Test {
 protected:
  explicit EconomyScene(testsupport::TestPlatformOptions options = {}) : platform_(options) {}

  void SetUp() override {
    game::MenuPanelManager::ResetProcessState();
    platform_.Engine().RegisterScene("Economy", [this](engine::Scene& s) {
      scenes::AddServiceObjects(s);
      auto& canvas = s.CreateRoot("Canvas");
      canvas.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      store_ = &scenes::BuildStorePanel(canvas);
      spin_ = &scenes::BuildSpinPanel(canvas);
      checkIn_ = &scenes::BuildCheckInPanel(canvas);
      top_ = &scenes::BuildTopPanel(canvas);
      auto& holder = s.CreateRoot("MenuPanelManager");
      holder.SetActive(false);
      manager_ = &holder.AddComponent<game::MenuPanelManager>();
      manager_->TopPanel = top_;
      manager_->StorePanel = store_;
      manager_->SpinPanel = spin_;
      manager_->CheckInPanel = checkIn_;
    });
    platform_.Engine().StartScene("Economy");
    game::MenuPanelManager::Instance = manager_;
    platform_.Frames(1);  // the ad adapter initialises the network
    platform_.Analytics().TakeRecent();
  }
  void TearDown() override { game::MenuPanelManager::ResetProcessState(); }

  game::DataManager& data() { return game::DataManager::Instance(); }

  // Shows a panel's object and runs a frame, so its first-frame set-up has happened.
  void Show(engine::Component& panel) {
    panel.Object().SetActive(true);
    platform_.Frames(1);
  }
  void Hide(engine::Component& panel) { panel.Object().SetActive(false); }

  // The driver's addressing: each name matches a descendant at any depth.
  engine::SceneObject* At(std::string_view path) {
    engine::SceneObject* o = nullptr;
    size_t start = 0;
    while (start <= path.size()) {
      const size_t end = std::min(path.find('/', start), path.size());
      const std::string_view name = path.substr(start, end - start);
      o = o ? o->FindDescendant(name) : platform_.Engine().ActiveScene()->Find(name);
      if (!o) return nullptr;
      start = end + 1;
    }
    return o;
  }
  bool Active(std::string_view path) {
    auto* o = At(path);
    return o && o->ActiveInHierarchy();
  }
  std::string Text(std::string_view path) {
    auto* o = At(path);
    auto* l = o ? o->GetComponent<engine::TextLabel>() : nullptr;
    return l ? l->text : "<no label at " + std::string(path) + ">";
  }
  // Presses a button as a player would: it must be shown and interactable.
  void Click(std::string_view path) {
    auto* o = At(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->ActiveInHierarchy()) << path << " is not shown";
    auto* b = o->GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(b->interactable) << path;
    b->Press();
  }
  // Names of the "OpenPanel" events since the previous call.
  std::vector<std::string> OpenedPanels() {
    std::vector<std::string> out;
    for (auto& e : platform_.Analytics().TakeRecent()) {
      if (e.name != "OpenPanel") continue;
      for (auto& [k, v] : e.params)
        if (k == "Name") out.push_back(std::get<std::string>(v));
    }
    return out;
  }

  testsupport::TestPlatform platform_;
  game::TopPanel* top_ = nullptr;
  game::StorePanel* store_ = nullptr;
  game::SpinPanel* spin_ = nullptr;
  game::CheckInPanel* checkIn_ = nullptr;
  game::MenuPanelManager* manager_ = nullptr;
};

}  // namespace economytest
