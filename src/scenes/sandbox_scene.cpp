// A small scene for trying the driver and the widgets: a panel with a counter button,
// a slider, a switch and a hidden panel shown by a second button.
#include <string>

#include "engine/engine.h"
#include "engine/ui.h"
#include "scenes/scenes.h"
#include "scenes/widgets.h"

namespace scenes {
namespace {

// Counts presses of the Count button and shows the total in a label, which BuildSandbox must set
// before the first press because OnCountClick uses it unchecked.
class SandboxPanel : public engine::Panel {
 public:
  engine::TextLabel* txtCount = nullptr;
  engine::SceneObject* HiddenPanel = nullptr;
  int count = 0;
  // Counts every run of Created, so a panel created more than once would show here as a number
  // above 1.
  int createdCalls = 0;

  void Created() override { ++createdCalls; }
  void OnCountClick() {
    ++count;
    // The label changes only here, so the "0" it is built with has to match the starting value of
    // count.
    txtCount->text = std::to_string(count);
  }
};

class HiddenPanel : public engine::Panel {
 public:
  void Created() override { GetEngine().GetLog().Info("HiddenPanel created"); }
  void Enabled() override { GetEngine().GetLog().Info("HiddenPanel shown"); }
};

}  // namespace

void BuildSandbox(engine::Scene& s) {
  auto& canvas = s.CreateRoot("Canvas");
  canvas.AddComponent<engine::UIRect>().sizeDelta = kCanvas;

  auto& panelObj = Rect(canvas, "SandboxPanel", {0, 0}, {800, 500}, {0.15f, 0.2f, 0.3f, 1});
  auto& panel = panelObj.AddComponent<SandboxPanel>();

  panel.txtCount = &Label(panelObj, "txtCount", {0, 150}, {300, 60}, "0");
  TextButton(panelObj, "OnCountClick", {-200, 0}, {200, 70}, "Count", kClear, [&panel] { panel.OnCountClick(); });

  auto& slider = Rect(panelObj, "Volume", {150, 0}, {300, 30});
  auto& sl = slider.AddComponent<engine::Slider>();
  sl.minValue = 0;
  sl.maxValue = 10;
  // Set quietly, before the listener is added, so building the scene logs no volume line.
  sl.SetValueWithoutNotify(5);
  sl.onValueChanged.Add([&s](float v) { s.GetEngine().GetLog().Info("volume " + std::to_string(v)); });

  auto& sw = Rect(panelObj, "Toggle", {150, -80}, {80, 40});
  sw.AddComponent<engine::Switch>().onValueChanged.Add(
      [&s](bool on) { s.GetEngine().GetLog().Info(on ? "toggle on" : "toggle off"); });

  auto& hidden = Rect(canvas, "HiddenPanel", {0, -250}, {400, 120});
  hidden.AddComponent<HiddenPanel>();
  // Starts inactive; the OnShowClick button is what shows it, and nothing in this scene hides it
  // again.
  hidden.SetActive(false);
  panel.HiddenPanel = &hidden;

  auto& show = Rect(panelObj, "OnShowClick", {-200, -100}, {200, 70});
  show.AddComponent<engine::Button>().onClick.Add([&hidden] { hidden.SetActive(true); });

  auto& locked = Rect(panelObj, "LockedButton", {-200, -180}, {200, 70});
  // Has no listener and stays locked, since nothing here sets interactable back to true.
  locked.AddComponent<engine::Button>().interactable = false;
}

}  // namespace scenes
