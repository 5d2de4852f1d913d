/*
 * Polls the wave manager once a frame and turns its state into two lines of text, the lesson and
 * the break countdown. Follow supplies the manager; without one, or once it has finished, Frame
 * hides both lines. The two never show together, since the lesson needs Changing() false and the
 * countdown needs it true.
 */
#include "game/level/wave_hint.h"

#include <cmath>

#include "engine/ui.h"
#include "kit/actions.h"
#include "kit/waves.h"

namespace game {
namespace {

// The label's line (its parent, the box behind the text) shows while it has something to say.
void Show(engine::TextLabel* label, bool shown, const std::string& text) {
  if (!label) return;
  if (shown && label->text != text) label->text = text;
  engine::SceneObject* line = label->Object().Parent() ? label->Object().Parent() : &label->Object();
  if (line->ActiveSelf() != shown) line->SetActive(shown);
}

}  // namespace

void WaveHint::Follow(kit::WaveManager& waves) {
  waves_ = engine::Ref<kit::WaveManager>(&waves);
  if (txtHint) txtHint->text = Expand(hint);
}

// Copies plain text through and swaps each closed brace pair: in "Press {Reload}" the name runs
// from 7 to 12, and a control named "key R" gives "Press R". A brace that never closes ends the
// loop, and the rest is appended unchanged.
std::string WaveHint::Expand(std::string_view text) {
  std::string out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t open = text.find('{', at), close = open == std::string_view::npos ? open : text.find('}', open);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    const std::string_view name = text.substr(open + 1, close - open - 1);
    const auto action = kit::ActionFromName(name);
    const auto* controls = action ? &kit::Controls().ControlsOf(*action) : nullptr;
    if (controls && !controls->empty()) {
      std::string shown = kit::ControlName(controls->front());
      if (shown.rfind("key ", 0) == 0) shown.erase(0, 4);
      out += shown;
    } else {
      out.append(text.substr(open, close - open + 1));
    }
    at = close + 1;
  }
  out.append(text.substr(std::min(at, text.size())));
  return out;
}

void WaveHint::Frame() {
  const kit::WaveManager* wm = waves_.get();
  const bool playing = wm && !wm->Finished();
  // The lesson lasts the first wave (and the count before it, where there is one).
  const bool lesson = playing && !hint.empty() && wm->currentWave <= 0 && !wm->Changing();
  Show(txtHint, lesson, lesson ? Expand(hint) : std::string());
  const int next = wm ? wm->currentWave + 1 : 0;
  // currentWave counts from 0, so in the break after wave 0 of 3, next is 1 and the text says
  // "WAVE 2 OF 3".
  const bool breather = playing && wm->Changing() && wm->currentWave >= 0 && next < int(wm->waves.size());
  std::string text;
  if (breather) {
    // Held at 0 so an overdue break never counts below zero; 2.3 seconds left reads as 3.
    const double left = std::max(0.0, wm->BreakEndsAt() - GetEngine().Time().time);
    text = "BREATHER: WAVE " + std::to_string(next + 1) + " OF " + std::to_string(wm->waves.size()) + " IN " +
           std::to_string(int(std::ceil(left)));
  }
  Show(txtBreather, breather, text);
}

}  // namespace game
