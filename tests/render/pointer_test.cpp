// Which widget a screen point hits, and the pointer events a mouse makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"
#include "window/render_input.h"
#include "window/render_layout.h"
#include "scenes/widgets.h"

namespace {

using engine::PointerEvent;
using engine::SceneObject;

// Writes every pointer event it takes as "Object.Type".
class Recorder : public engine::Component, public engine::PointerHandler {
 public:
  // The log is held by reference, so the recorders on Ok and Volume add to one list and the order
  // of events across widgets is kept.
  explicit Recorder(std::vector<std::string>& log) : log_(log) {}
  void OnPointerDown(const PointerEvent&) override { Add("Down"); }
  void OnPointerUp(const PointerEvent&) override { Add("Up"); }
  void OnPointerClick(const PointerEvent&) override { Add("Click"); }
  void OnBeginDrag(const PointerEvent&) override { Add("BeginDrag"); }
  void OnDrag(const PointerEvent&) override { Add("Drag"); }
  void OnEndDrag(const PointerEvent&) override { Add("EndDrag"); }

 private:
  // The name is that of the object this component sits on, not of the child under the pointer: a
  // press on Caption is logged as "Ok.Down".
  void Add(const char* what) { log_.push_back(Object().name + "." + what); }
  std::vector<std::string>& log_;
};

using scenes::Rect;

// A panel with a captioned button, a slider, a picture, a clipping strip whose button sticks
// out, a turned dial with children, a transparent overlay, a hidden popup, and a persistent
// toast over the button's top edge.
class ScreenPointer : public ::testing::Test {
 protected:
  // The registered function builds the scene and fills in slider; the toast is added only after
  // the scene has started. Positions are centre offsets from the parent with y up, so Ok at (-150,
  // 0) sized 200 by 80 spans x -250 to -50 and y -40 to 40.
  void SetUp() override {
    e.RegisterScene("ui", [this](engine::Scene& s) {
      auto& canvas = s.CreateRoot("Canvas");
      canvas.AddComponent<engine::UIRect>().sizeDelta = {1280, 720};
      const glm::vec4 fill(0.2f, 0.2f, 0.3f, 0.9f);
      auto& panel = Rect(canvas, "Panel", {0, 0}, {600, 400}, fill);
      auto& ok = Rect(panel, "Ok", {-150, 0}, {200, 80});
      ok.AddComponent<engine::Button>().onClick.Add([this] { ++clicks; });
      ok.AddComponent<Recorder>(log);
      // Covers the whole button, so a point on Ok lies on its caption too and the hit has to pass
      // through the label.
      Rect(ok, "Caption", {0, 0}, {200, 80}).AddComponent<engine::TextLabel>().text = "OK";
      // Spans x 50 to 250, so the drag that ends at x 200 sets (200 - 50) / 200 = 0.75.
      auto& volume = Rect(panel, "Volume", {150, 0}, {200, 30});
      slider = &volume.AddComponent<engine::Slider>();
      volume.AddComponent<Recorder>(log);
      Rect(panel, "Icon", {150, 120}, {60, 60}).AddComponent<engine::Image>().picture = "coin";
      // Spans x -100 to 100, while Inner, set 150 to the right of its centre, spans 50 to 250.
      // Clipping leaves only 50 to 100 of Inner: x 75 hits it, x 200 falls to Panel.
      auto& strip = Rect(panel, "Strip", {0, -150}, {200, 60});
      strip.GetComponent<engine::UIRect>()->clip = true;
      Rect(strip, "Inner", {150, 0}, {200, 60}).AddComponent<engine::Button>();
      auto& dial = Rect(canvas, "Dial", {450, 200}, {100, 100});
      // A quarter turn takes Marker's offset (40, 0) to (0, 40), which puts it at (450, 240) on
      // the canvas. Bar becomes 10 wide and 80 tall, so (485, 200), which the unturned bar would
      // cover, is empty.
      dial.local.euler.z = 90;
      Rect(dial, "Bar", {0, 0}, {80, 10}, fill);
      Rect(dial, "Marker", {40, 0}, {20, 20}, fill);
      Rect(canvas, "Edge", {660, 0}, {80, 80}, fill);  // half off the screen
      // Comes after the panel and covers the full canvas without a fill, so a hit on anything
      // beneath it, such as Ok, also shows that it does not stop the pointer.
      Rect(canvas, "Overlay", {0, 0}, {1280, 720});
      auto& popup = Rect(canvas, "Popup", {0, 0}, {300, 200}, fill);
      Rect(popup, "PopupButton", {0, 0}, {100, 50}).AddComponent<engine::Button>();
      popup.SetActive(false);
    });
    e.StartScene("ui");
    // Has no parent and spans y 20 to 40, over the top of Ok. The gesture cases press Ok at y -20,
    // clear of it.
    auto& toast = e.Instantiate(nullptr, "Toast", [](SceneObject& o) {
      o.local.position = {-150, 30, 0};
      auto& r = o.AddComponent<engine::UIRect>();
      r.sizeDelta = {40, 20};
      r.color = {1, 1, 1, 1};
    });
    e.KeepAcrossLoads(toast);
  }

  std::string Hit(glm::vec2 p) {
    SceneObject* o = window::HitTest(e, p);
    return o ? o->name : "";
  }

  engine::Engine e{engine::Platform{}};
  std::vector<std::string> log;
  int clicks = 0;
  engine::Slider* slider = nullptr;
};

TEST_F(ScreenPointer, HitTestFindsTheTopWidgetThatStopsThePointer) {
  struct Case {
    const char* why;
    glm::vec2 at;
    const char* hit;
  };
  const Case cases[] = {
      {"a text label lets the pointer through to its button", {-150, -20}, "Ok"},
      {"persistent roots draw last, so lie on top", {-150, 30}, "Toast"},
      {"a filled panel without a handler still stops it", {0, 150}, "Panel"},
      {"a hidden popup does not", {0, 0}, "Panel"},
      {"a picture stops it", {150, 120}, "Icon"},
      {"transparent layout boxes let it through to nothing", {500, -300}, ""},
      {"a child inside its clipping parent", {75, -150}, "Inner"},
      {"the part of a child clipped away", {200, -150}, "Panel"},
      {"a turned child lands turned with its parent", {450, 240}, "Marker"},
      {"a turned bar is tall, not wide", {450, 180}, "Bar"},
      {"where the bar would be unturned", {485, 200}, ""},
      {"the part of a widget on the screen", {630, 0}, "Edge"},
      {"the part off the screen, under the bars", {650, 0}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Hit(c.at), c.hit) << c.why;
}

TEST_F(ScreenPointer, MouseGesturesMakeTheDriversPointerEvents) {
  struct Step {
    char op;  // p: press, m: move, r: release, c: cancel
    glm::vec2 at;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::string> events;
    int clicks;
  };
  // The wobble moves 4 across and 3 up, 5 in all, and makes no drag event. A longer move gives
  // BeginDrag and Drag at once, and the pressed widget keeps getting the events when the pointer
  // is over another, as Ok does at (0, 150). EndDrag then comes before Up, and there is no Click.
  const std::vector<Case> cases = {
      {"click on the caption", {{'p', {-150, -20}}, {'r', {-150, -20}}}, {"Ok.Down", "Ok.Up", "Ok.Click"}, 1},
      {"a small wobble is still a click",
       {{'p', {-150, -20}}, {'m', {-146, -17}}, {'r', {-146, -17}}},
       {"Ok.Down", "Ok.Up", "Ok.Click"},
       1},
      {"released off the button: a drag, no click",
       {{'p', {-150, -20}}, {'m', {0, 150}}, {'r', {0, 150}}},
       {"Ok.Down", "Ok.BeginDrag", "Ok.Drag", "Ok.EndDrag", "Ok.Up"},
       0},
      {"cancelled mid-drag", {{'p', {-150, -20}}, {'m', {-100, -20}}, {'c', {}}},
       {"Ok.Down", "Ok.BeginDrag", "Ok.Drag", "Ok.EndDrag", "Ok.Up"}, 0},
      {"a press on a handler-less panel goes nowhere", {{'p', {0, 150}}, {'r', {0, 150}}}, {}, 0},
      {"drag along the slider",
       {{'p', {50, 0}}, {'m', {100, 0}}, {'m', {200, 0}}, {'r', {200, 0}}},
       {"Volume.Down", "Volume.BeginDrag", "Volume.Drag", "Volume.Drag", "Volume.EndDrag", "Volume.Up"},
       0},
  };
  // One scene serves every case, so log and clicks are emptied by hand and a new router starts
  // with no press held over. The slider is not reset: the value its drag left is what the check
  // after the loop reads.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    clicks = 0;
    window::PointerRouter router;
    for (const Step& s : c.steps) {
      if (s.op == 'p') router.Press(e, s.at);
      if (s.op == 'm') router.Move(e, s.at);
      if (s.op == 'r') router.Release(e, s.at);
      if (s.op == 'c') router.Cancel(e);
      e.Tick(1.f / 60);
    }
    EXPECT_EQ(log, c.events);
    EXPECT_EQ(clicks, c.clicks);
  }
  // The slider followed the drag to three quarters of its width.
  EXPECT_FLOAT_EQ(slider->Value(), 0.75f);
}

TEST_F(ScreenPointer, HoverAndPressNameTheOwningWidget) {
  window::PointerRouter router;
  router.Move(e, {-150, -20});
  EXPECT_EQ(router.Hovered(), e.ActiveScene()->Find("Ok"));
  router.Press(e, {-150, -20});
  EXPECT_EQ(router.Pressed(), e.ActiveScene()->Find("Ok"));
  router.Release(e, {-150, -20});
  EXPECT_EQ(router.Pressed(), nullptr);
  // The popup opens under a still pointer: hover follows without a move.
  router.Move(e, {0, 0});
  // The hit test gives Panel at this point, but Panel has no handler, so nothing counts as
  // hovered.
  EXPECT_EQ(router.Hovered(), nullptr);
  e.ActiveScene()->Find("Popup")->SetActive(true);
  router.Refresh(e);
  EXPECT_EQ(router.Hovered(), e.ActiveScene()->Find("PopupButton"));
  e.ActiveScene()->Find("Popup")->SetActive(false);
  router.Refresh(e);
  EXPECT_EQ(router.Hovered(), nullptr);
}

// The scale is the smaller of w / 1280 and h / 720, and the space left over is split into equal
// bars. For 1000 by 1000 it is 1000 / 1280 = 0.78125; the layout is then 562.5 high, and (1000 -
// 562.5) / 2 = 218.75 is left above and below.
TEST(UiView, FitsTheReferenceLayoutWithBars) {
  struct Case {
    int w, h;
    float scale;
    glm::vec2 areaMin, areaMax;
  };
  const Case cases[] = {
      {1280, 720, 1.f, {0, 0}, {1280, 720}},
      {1920, 1080, 1.5f, {0, 0}, {1920, 1080}},
      {1000, 1000, 0.78125f, {0, 218.75f}, {1000, 781.25f}},  // bars above and below
      {2000, 720, 1.f, {360, 0}, {1640, 720}},                // bars left and right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    const auto v = window::UiView::Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(v.scale, c.scale);
    EXPECT_FLOAT_EQ(v.AreaMin().x, c.areaMin.x);
    EXPECT_FLOAT_EQ(v.AreaMin().y, c.areaMin.y);
    EXPECT_FLOAT_EQ(v.AreaMax().x, c.areaMax.x);
    EXPECT_FLOAT_EQ(v.AreaMax().y, c.areaMax.y);
    // UI y is up: the top-left of the area is UI (-640, 360).
    const glm::vec2 ui = v.ToUi(v.AreaMin());
    EXPECT_FLOAT_EQ(ui.x, -640.f);
    EXPECT_FLOAT_EQ(ui.y, 360.f);
  }
}

}  // namespace
