// Driver commands of the renderer: screen shots of off-screen runs.
#include <cctype>
#include <string>

#include "app/commands.h"
#include "app/driver.h"
#include "platform/png_writer.h"
#include "window/render_window.h"

namespace app {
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
  platform::GameScreen* screen = platform::GameScreen::ForShots();
  if (!screen) throw DriverError("shot needs --render offscreen");
  screen->Draw(c.engine);
  platform::Frame frame;
  std::string err;
  if (!screen->ReadFrame(frame, &err) || !platform::WritePng(path, frame.width, frame.height, frame.rgba, &err))
    throw DriverError("shot: " + err);
  Json j;
  j["shot"] = path;
  j["width"] = frame.width;
  j["height"] = frame.height;
  c.answer(j);
}

}  // namespace

void RegisterRenderCommands() { Commands()["shot"] = Shot; }

}  // namespace app
