// The 3D view takes a gun's muzzle from its model: with the models read, the flash of a shot
// sits on the "muzzle" mark of the gun in hand, a little ahead of it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/data/catalogue.h"
#include "game/menu/menu_panel_manager.h"
#include "kit/kit_world.h"
#include "kit/weapons.h"
#include "scenes/scenes.h"
#include "support/test_platform.h"
#include "window/render_models.h"
#include "window/render_window.h"
#include "window/world_view.h"

namespace {

TEST(MuzzleMark, AShotsFlashSitsOnTheMuzzleMarkOfTheGunInHand) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  window::GameScreen screen;
  window::ScreenOptions o;
  o.offscreen = true;
  o.modelFolder = std::string(RM_ASSET_DIR) + "/models";
  std::string err;
  ASSERT_TRUE(screen.Open(o, &err)) << err;
  ASSERT_NE(screen.Models(), nullptr) << screen.Note();

  game::MenuPanelManager::ResetProcessState();
  testsupport::TestPlatform p;
  scenes::RegisterScenes(p.Engine());
  p.Engine().StartScene("Map");
  window::WorldView view;
  view.SetModels(screen.Models());
  window::WorldFrame frame;
  auto step = [&] {
    p.Frames(1);
    frame = window::WorldFrame{};
    view.Describe(p.Engine(), frame);
  };
  for (int i = 0; i < 30; ++i) step();  // the first weapon is up
  kit::WeaponSet* weapons = kit::FindWeaponSet(p.Engine());
  ASSERT_NE(weapons, nullptr);
  ASSERT_EQ(weapons->Fire().outcome, kit::ShotOutcome::kFired);
  step();

  const std::string& model = game::Catalogue::Game().weapons[0].model;
  const window::ModelMesh* mesh = screen.Models()->Find(window::ModelKey(model));
  ASSERT_NE(mesh, nullptr);
  const window::ModelMark* muzzle = window::FindMark(mesh->marks, "muzzle");
  ASSERT_NE(muzzle, nullptr);
  ASSERT_EQ(frame.held.size(), 1u);
  EXPECT_EQ(frame.held[0].model, window::ModelKey(model));
  ASSERT_FALSE(frame.heldSpots.empty());
  const glm::vec3 expected = glm::vec3(frame.held[0].transform * glm::vec4(muzzle->at + glm::vec3(0, 0, 0.03f), 1.f));
  const glm::vec3 flash = glm::vec3(frame.heldSpots[0].transform[3]);
  EXPECT_NEAR(glm::distance(flash, expected), 0.f, 1e-5f);
  game::MenuPanelManager::ResetProcessState();
}

}  // namespace
