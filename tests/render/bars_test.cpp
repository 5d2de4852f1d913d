// Bars are bars: a slider that only shows a share (the enemy's health, the loading bar) takes
// no pointer, so a press on it reaches what lies under it, and no player (nor the driver's
// `slide`) can drag it; it is drawn without a knob.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/ui.h"
#include "support/driver_run.h"
#include "window/render_layout.h"

namespace {

TEST(Bars, ABarTakesNoPointerAndKeepsItsValue) {
  engine::Engine e{engine::Platform{}};
  engine::Slider* bar = nullptr;
  int clicks = 0;
  e.RegisterScene("S", [&](engine::Scene& s) {
    auto& button = s.CreateRoot("Under");
    button.AddComponent<engine::UIRect>().sizeDelta = {400, 100};
    button.AddComponent<engine::Button>().onClick.Add([&] { ++clicks; });
    auto& o = s.CreateRoot("Bar");
    o.AddComponent<engine::UIRect>().sizeDelta = {300, 20};
    bar = &o.AddComponent<engine::Slider>();
    bar->SetValueWithoutNotify(0.25f);
  });
  e.StartScene("S");
  engine::SceneObject& barObj = bar->Object();
  ASSERT_EQ(window::PointerOwner(window::HitTest(e, {100, 0})), &barObj);  // a slider takes it

  bar->interactable = false;
  EXPECT_EQ(window::PointerOwner(window::HitTest(e, {100, 0}))->name, "Under");
  auto& in = e.GetInput();
  for (auto t : {engine::PointerEventType::Down, engine::PointerEventType::BeginDrag, engine::PointerEventType::Drag})
    in.QueuePointer(barObj, {t, {140, 0}, {40, 0}});
  e.Tick(1.f / 60);
  EXPECT_FLOAT_EQ(bar->Value(), 0.25f);
  bar->SetValue(0.5f);  // the game still sets it
  EXPECT_FLOAT_EQ(bar->Value(), 0.5f);
}

TEST(Bars, TheDriverSaysTheLoadingBarIsABarAndWillNotSlideIt) {
  testsupport::TempDir dir;
  auto r = testsupport::RunDriver(
      "frames 1\nclick CheckInPanel/PanelReturnClick\nclick CoverPanel/PanelPlayClick\nclick MainPanel/PanelPlayClick\n"
      "click LevelPanel/PanelPlayClick\nget LoadingPanel/LoadingSlider\nslide LoadingPanel/LoadingSlider 0.5\n",
      dir.Path());
  EXPECT_EQ(r.status, 2);
  const auto got = r.All("interactable");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ((*got[0])["interactable"], false);
  const auto errors = r.All("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE((*errors[0])["error"].get<std::string>().find("not interactable"), std::string::npos);
}

}  // namespace
