// A recording replayed headless, as `ravelmoor --headless --replay FILE --check` plays it, and the
// recording's words read back to what they were.
#include <memory>
#include <sstream>
#include <string>

#include "app/runtime.h"
#include "app/session_replay.h"
#include "app/session_text.h"
#include "fuzz_dir.h"
#include "fuzz_targets.h"

namespace fuzz {
namespace {

constexpr int64_t kFrameBudget = 600;  // enough for the menus and a level's start, still quick

void CheckWords(const std::string& line) {
  for (const std::string& w : app::SplitRecordLine(line)) {
    if (auto text = app::ParseTextWord(w)) {
      const std::string again = app::TextWord(*text);
      Check(app::ParseTextWord(again) == text, "a text does not read back: " + w);
      Check(app::SplitRecordLine(again).size() == 1, "a text is not one word: " + again);
    }
    if (auto f = app::ParseFloatText(w); f && *f == *f) {
      Check(app::ParseFloatText(app::FloatText(*f)) == f, "a number does not read back: " + w);
    }
  }
}

}  // namespace

int FuzzSessionReplay(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) CheckWords(line);

  app::SessionReplay replay;
  if (!replay.Load(std::make_unique<std::istringstream>(text))) {
    Check(!replay.Error().empty(), "a refused recording without a reason");
    return 0;
  }
  const std::string& dir = ScratchDir("replay");
  ClearScratch(dir);
  app::RuntimeOptions base;
  base.dataDir = dir;
  app::Runtime rt(replay.Options(base));
  if (!rt.Engine().HasScene(rt.Options().firstScene)) return 0;  // the executable refuses it too
  replay.Start(rt, true);
  int64_t frames = 0;
  while (frames < kFrameBudget && replay.Step()) ++frames;
  Check(replay.Frames() <= kFrameBudget + 1, "more frames than asked");
  if (replay.Differs()) Check(replay.Differs()->line > 0, "a difference without its line");
  return 0;
}

}  // namespace fuzz
