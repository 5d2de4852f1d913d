// Driver commands of the renderer: screen shots of off-screen runs, and where the widgets land.
#include <cctype>
#include <cmath>
#include <string>

#include "app/commands.h"
#include "app/driver.h"
#include "app/runtime.h"
#include "platform/ad_simulator.h"
#include "platform/png_writer.h"
#include "window/render_ui.h"
#include "window/render_window.h"

namespace window {
using namespace app;
namespace {

bool EndsWithPng(const std::string& s) {
  if (s.size() < 5) return false;
  std::string tail = s.substr(s.size() - 4);
  for (char& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return tail == ".png";
}

// Draws the current state and writes it; the folder must exist.
void Shot(CommandContext& c) {
  ExpectArgs(c, 1, 1, "shot FILE.png");
  const std::string& path = c.args[0];
  if (!EndsWithPng(path)) throw DriverError("shot writes PNG files: name it FILE.png");
  window::GameScreen* screen = window::GameScreen::ForShots();
  if (!screen) throw DriverError("shot needs --render offscreen");
  screen->Draw(c.engine);
  window::Frame frame;
  std::string err;
  if (!screen->ReadFrame(frame, &err) || !platform::WritePng(path, frame.width, frame.height, frame.rgba, &err))
    throw DriverError("shot: " + err);
  Json j;
  j["shot"] = path;
  j["width"] = frame.width;
  j["height"] = frame.height;
  c.answer(j);
}

// The object's names from its root, which the driver's paths find it by.
std::string PathOf(const engine::SceneObject& o) {
  std::string path = o.name;
  for (const engine::SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->name + "/" + path;
  return path;
}

int SizeArgument(const std::string& word, const char* what) {
  const double v = ParseNumber(word);
  if (v != std::floor(v) || v < 16 || v > 16384)
    throw DriverError(std::string("layout: the ") + what + " is a whole number of pixels from 16 to 16384: " + word);
  return static_cast<int>(v);
}

// layout [WIDTH HEIGHT] -> the visible widgets as a window of that size (default the frame's)
// shows them, in draw order; see docs/DRIVER.md.
void Layout(CommandContext& c) {
  ExpectArgs(c, 0, 2, "layout [WIDTH HEIGHT]");
  if (c.args.size() == 1) throw DriverError("usage: layout [WIDTH HEIGHT]");
  window::GameScreen* screen = window::GameScreen::ForShots();
  if (!screen) throw DriverError("layout needs --render offscreen");
  const glm::ivec2 size = c.args.empty() ? screen->FrameSize()
                                         : glm::ivec2(SizeArgument(c.args[0], "width"), SizeArgument(c.args[1], "height"));
  const window::UiView view = window::UiView::Fit(size.x, size.y);
  auto round = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
  Json widgets = Json::array();
  for (const window::WidgetOnScreen& w : screen->LayOut(c.engine, view)) {
    Json j;
    j["path"] = w.object ? PathOf(*w.object) : w.path;
    j["kind"] = w.kind;
    if (w.mark) j["mark"] = true;
    j["rect"] = Json::array({round(w.min.x), round(w.min.y), round(w.max.x - w.min.x), round(w.max.y - w.min.y)});
    if (w.turn != 0.f)
      j["turned"] = Json{{"degrees", round(w.turn)},
                         {"box", Json::array({round(w.centre.x), round(w.centre.y), round(w.size.x), round(w.size.y)})}};
    if (w.hasText) {
      j["text"] = w.text;
      j["fits"] = w.fits;
      j["textScale"] = std::round(static_cast<double>(w.textScale) * 100.0) / 100.0;
    }
    widgets.push_back(j);
  }
  const auto ad = c.rt.Ads().Current();
  Json layout;
  layout["width"] = size.x;
  layout["height"] = size.y;
  layout["scale"] = view.scale;
  layout["ad"] = ad ? Json(ad->placement) : Json(nullptr);
  layout["widgets"] = widgets;
  Json j;
  j["layout"] = layout;
  c.answer(j);
}

}  // namespace

}  // namespace window

// Declared by the driver, which runs the commands; the window module brings them.
void app::RegisterRenderCommands() {
  app::Commands()["shot"] = window::Shot;
  app::Commands()["layout"] = window::Layout;
}
