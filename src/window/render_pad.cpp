#include "window/render_pad.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>

#include "engine/ui.h"
#include "kit/kit_world.h"
#include "kit/player.h"
#include "window/pad_mappings.h"
#include "window/render_layout.h"

namespace window {
namespace {

// SDL's range is -32768 to 32767, so the low end divides to just past -1.
float AxisValue(Sint16 v) { return std::clamp(static_cast<float>(v) / 32767.f, -1.f, 1.f); }

// Nothing inside the dead zone; past it the stick's travel is stretched back to 0..1.
glm::vec2 DeadZoned(glm::vec2 v) {
  const float len = glm::length(v);
  if (len < PadInput::kDeadZone) return glm::vec2(0.f);
  // Measured on the length, so the direction is kept: 0.6 of travel becomes (0.6 - 0.2) / 0.8 =
  // 0.5. A corner push longer than 1 is capped at 1.
  const float scaled = std::min((len - PadInput::kDeadZone) / (1.f - PadInput::kDeadZone), 1.f);
  return v * (scaled / len);
}

struct Candidate {
  engine::SceneObject* object;
  glm::vec2 centre;
};

// What the focus can land on: shown, usable buttons, switches and sliders that nothing covers.
std::vector<Candidate> Candidates(engine::Engine& e) {
  std::vector<Candidate> out;
  WalkShown(e, [&](engine::SceneObject& o) {
    auto* b = o.GetComponent<engine::Button>();
    auto* sw = o.GetComponent<engine::Switch>();
    auto* sl = o.GetComponent<engine::Slider>();
    const bool usable = (b && b->IsEnabled() && b->interactable) || (sw && sw->IsEnabled()) || (sl && sl->IsEnabled());
    if (!usable) return;
    // The widget has to own the pointer at its own centre: one behind a dialog drops out, and so
    // does one with only its middle covered.
    const glm::vec2 c = BoxOf(o).center;
    if (PointerOwner(HitTest(e, c)) == &o) out.push_back({&o, c});
  });
  return out;
}

void QueueClick(engine::Engine& e, engine::SceneObject& o, glm::vec2 at) {
  for (auto t : {engine::PointerEventType::Down, engine::PointerEventType::Up, engine::PointerEventType::Click})
    e.GetInput().QueuePointer(o, {t, at, {}});
}

// A usable button of that name, shown or not.
engine::SceneObject* UsableButton(engine::Engine& e, const std::string& name) {
  engine::SceneObject* found = nullptr;
  e.WalkAll([&](engine::SceneObject& o) {
    if (found || o.name != name || o.IsDestroyed() || !o.ActiveInHierarchy()) return;
    if (auto* b = o.GetComponent<engine::Button>(); b && b->IsEnabled() && b->interactable) found = &o;
  });
  return found;
}

// A button of that name on screen, usable: the level list's pages, the level's pause.
engine::SceneObject* ShownButton(engine::Engine& e, const std::string& name) {
  // Searched among Candidates, so a covered or disabled button gives null and the callers do
  // nothing.
  for (const Candidate& c : Candidates(e))
    if (c.object->name == name && c.object->GetComponent<engine::Button>()) return c.object;
  return nullptr;
}

}  // namespace

int NearestInDirection(glm::vec2 from, glm::vec2 dir, const std::vector<glm::vec2>& centres) {
  // Within 45 degrees of the direction first; failing that, anything on that side.
  for (const float slant : {1.f, 1e9f}) {
    int best = -1;
    float bestScore = 0;
    for (size_t i = 0; i < centres.size(); ++i) {
      const glm::vec2 d = centres[i] - from;
      const float along = glm::dot(d, dir);
      const float side = std::fabs(d.x * dir.y - d.y * dir.x);
      if (along <= 1e-3f || side > along * slant) continue;
      // With a unit dir the cross product is the sideways distance. For dir (1, 0), an offset of
      // (30, 10) scores 30 + 2 * 10 = 50 and loses to (45, 0) with 45. On a tie the earlier index
      // stays.
      const float score = along + 2.f * side;
      if (best < 0 || score < bestScore) {
        best = static_cast<int>(i);
        bestScore = score;
      }
    }
    // A hit within 45 degrees ends the search, even if something steeper would score lower.
    if (best >= 0) return best;
  }
  return -1;
}

PadInput::~PadInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
  if (opened_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool PadInput::Open(const std::string& dataDir, std::string* why) {
  if (!opened_) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
      if (why) *why = SDL_GetError();
      return false;
    }
    opened_ = true;
  }
  if (!dataDir.empty()) {
    // A quit (SIGTERM, SIGINT, the window closed) during the read stops it; the loop then
    // finds the quit first thing.
    auto quitting = [] { return SDL_QuitRequested(); };
    const std::string db = dataDir + "/gamecontrollerdb.txt";
    const PadMappings m = ReadPadMappings(db, SDL_GetPlatform(), quitting);
    std::string note = m.note;
    size_t added = 0;
    for (; added < m.lines.size() && !m.stopped; ++added) {
      if (added % 256 == 255 && quitting()) break;
      if (SDL_GameControllerAddMapping(m.lines[added].c_str()) < 0 && note.empty())
        note = "a mapping is refused (" + std::string(SDL_GetError()) + ")";
    }
    if (m.stopped || added < m.lines.size()) note = "reading stopped: the game is ending";
    if (!note.empty() && why) *why = db + " " + note;
  }
  // Those plugged in before the start; later ones arrive as device events.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) Add(i);
  return true;
}

void PadInput::Add(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // Device indices shift as pads come and go, instance ids do not. The id also catches a pad met
  // twice, by Open's loop and by an added event.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (pads_.count(id)) return;
  if (SDL_GameController* pad = SDL_GameControllerOpen(deviceIndex)) pads_[id] = pad;
}

void PadInput::Remove(SDL_JoystickID id) {
  auto it = pads_.find(id);
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->second);
  pads_.erase(it);
}

bool PadInput::Handle(engine::Engine& e, const SDL_Event& ev, bool inPlay) {
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED: Add(ev.cdevice.which); return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      // Here `which` is an instance id, while for an added device it is an index.
      Remove(ev.cdevice.which);
      // A pad pulled out mid-walk must not keep walking or firing.
      if (pads_.empty()) LeavePlay(e);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const auto b = static_cast<SDL_GameControllerButton>(ev.cbutton.button);
      const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
      if (inPlay)
        PlayButton(e, b, down);
      else if (down)
        MenuButton(e, b);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      const auto a = static_cast<SDL_GameControllerAxis>(ev.caxis.axis);
      const float v = AxisValue(ev.caxis.value);
      if (inPlay)
        PlayAxis(e, a, v);
      else
        MenuAxis(e, a, v);
      return true;
    }
    default: return false;
  }
}

namespace {
std::optional<engine::PadButton> PadButtonFor(SDL_GameControllerButton b) {
  using engine::PadButton;
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return std::nullopt;
  }
}
}  // namespace

void PadInput::PlayButton(engine::Engine& e, SDL_GameControllerButton b, bool down) {
  if (b == SDL_CONTROLLER_BUTTON_START) {
    // The touch layer's pause: the pause screen at once. Start is the pad's own, no binding.
    // The button is kept off the screen (the HUD's own shows), but it still works.
    if (engine::SceneObject* pause = down ? UsableButton(e, "OnPauseClick") : nullptr)
      QueueClick(e, *pause, BoxOf(*pause).center);
    return;
  }
  // The rest are the player's to bind (kit/actions.h); the game reads actions, not buttons.
  if (auto pb = PadButtonFor(b)) SetHeld(e, *pb, down);
}

void PadInput::SetHeld(engine::Engine& e, engine::PadButton b, bool held) {
  e.GetInput().SetPadHeld(b, held);
  held_[static_cast<size_t>(b)] = held;
}

void PadInput::PlayAxis(engine::Engine& e, SDL_GameControllerAxis a, float v) {
  auto& in = e.GetInput();
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: leftStick_.x = v; break;
    case SDL_CONTROLLER_AXIS_LEFTY: leftStick_.y = v; break;
    case SDL_CONTROLLER_AXIS_RIGHTX: rightStick_.x = v; return;
    case SDL_CONTROLLER_AXIS_RIGHTY: rightStick_.y = v; return;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: {
      // A trigger is a button pulled past a point, with some slack between on and off, so a
      // trigger resting near the line does not chatter.
      const auto b = a == SDL_CONTROLLER_AXIS_TRIGGERRIGHT ? engine::PadButton::RightTrigger : engine::PadButton::LeftTrigger;
      const bool held = held_[static_cast<size_t>(b)];
      if (!held && v >= kTriggerOn) SetHeld(e, b, true);
      if (held && v <= kTriggerOff) SetHeld(e, b, false);
      return;
    }
    default: return;
  }
  const glm::vec2 walk = DeadZoned(leftStick_);
  in.SetMoveAxis({walk.x, -walk.y});  // the stick's up is negative
}

void PadInput::LeavePlay(engine::Engine& e) {
  auto& in = e.GetInput();
  in.SetMoveAxis(glm::vec2(0.f));
  for (size_t i = 0; i < held_.size(); ++i)
    if (held_[i]) SetHeld(e, static_cast<engine::PadButton>(i), false);
  leftStick_ = rightStick_ = glm::vec2(0.f);
}

void PadInput::MenuButton(engine::Engine& e, SDL_GameControllerButton b) {
  // Read before the focus is shown, so the press that reveals it does not also press a widget or
  // step a slider.
  const bool wasShown = shown_;
  shown_ = true;
  EnsureFocus(e);
  switch (b) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP: MoveFocus(e, {0, 1}); break;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: MoveFocus(e, {0, -1}); break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      if (focus_ && focus_->GetComponent<engine::Slider>() && wasShown)
        StepSlider(e, -1);
      else
        MoveFocus(e, {-1, 0});
      break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      if (focus_ && focus_->GetComponent<engine::Slider>() && wasShown)
        StepSlider(e, 1);
      else
        MoveFocus(e, {1, 0});
      break;
    case SDL_CONTROLLER_BUTTON_A:
      // The first press only shows where the focus is.
      if (wasShown) Press(e);
      break;
    case SDL_CONTROLLER_BUTTON_B: e.GetInput().PressKey(engine::Key::Escape); break;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: {
      const char* page = b == SDL_CONTROLLER_BUTTON_LEFTSHOULDER ? "PrePage" : "NextPage";
      if (engine::SceneObject* o = ShownButton(e, page)) QueueClick(e, *o, BoxOf(*o).center);
      break;
    }
    default: break;
  }
}

void PadInput::MenuAxis(engine::Engine& e, SDL_GameControllerAxis a, float v) {
  if (a != SDL_CONTROLLER_AXIS_LEFTX && a != SDL_CONTROLLER_AXIS_LEFTY) return;
  if (a == SDL_CONTROLLER_AXIS_LEFTX) leftStick_.x = v;
  if (a == SDL_CONTROLLER_AXIS_LEFTY) leftStick_.y = v;
  // One step per push: the stick has to come back towards the middle before the next.
  const float len = glm::length(leftStick_);
  if (len <= kFocusStickOff) {
    stickDir_ = glm::vec2(0.f);
    return;
  }
  // stickDir_ is the latch: set from 0.6, cleared at 0.4, so a stick rolled from right to up
  // without easing off moves the focus once.
  if (len < kFocusStickOn || stickDir_ != glm::vec2(0.f)) return;
  // The longer axis wins and a tie goes sideways: (0.5, -0.7) gives (0, 1), as the stick's up is
  // negative.
  const glm::vec2 d = std::fabs(leftStick_.x) >= std::fabs(leftStick_.y) ? glm::vec2(leftStick_.x > 0 ? 1 : -1, 0)
                                                                         : glm::vec2(0, leftStick_.y > 0 ? -1 : 1);
  stickDir_ = d;
  const bool wasShown = shown_;
  shown_ = true;
  EnsureFocus(e);
  if (wasShown) MoveFocus(e, d);
}

// Keeps the focus while it is still a candidate. With no candidates it ends up null, which
// MoveFocus, Press and StepSlider each check for.
void PadInput::EnsureFocus(engine::Engine& e) {
  const auto all = Candidates(e);
  for (const Candidate& c : all)
    if (c.object == focus_.get()) return;
  focus_ = nullptr;
  if (all.empty()) return;
  // Start at the top left, where a reader starts.
  const Candidate* best = &all[0];
  // y grows upwards, so the top left has the largest y - x: (100, 500) scores 400 and beats (300,
  // 600) with 300.
  for (const Candidate& c : all)
    if (c.centre.y - c.centre.x > best->centre.y - best->centre.x) best = &c;
  focus_ = best->object;
}

void PadInput::MoveFocus(engine::Engine& e, glm::vec2 dir) {
  engine::SceneObject* from = focus_.get();
  if (!from) return;
  const auto all = Candidates(e);
  std::vector<glm::vec2> centres;
  for (const Candidate& c : all) centres.push_back(c.object == from ? glm::vec2(1e9f) : c.centre);
  const int i = NearestInDirection(BoxOf(*from).center, dir, centres);
  if (i >= 0) focus_ = all[static_cast<size_t>(i)].object;
}

void PadInput::Press(engine::Engine& e) {
  engine::SceneObject* o = focus_.get();
  if (!o) return;
  if (o->GetComponent<engine::Slider>()) return;  // left and right move it
  QueueClick(e, *o, BoxOf(*o).center);
}

void PadInput::StepSlider(engine::Engine& e, float dir) {
  engine::SceneObject* o = focus_.get();
  auto* s = o ? o->GetComponent<engine::Slider>() : nullptr;
  if (!s || s->maxValue <= s->minValue) return;
  // A press where the handle would be a tenth further: the slider's own pointer path.
  const engine::ScreenRect r = engine::RectOnScreen(*o);
  // From 4 on a 0 to 10 slider, one step right gives 0.4 + 0.1 = 0.5; on a rectangle centred at x
  // 300 and 200 wide that is 200 + 0.5 * 200 = 300. The clamp holds it at the ends.
  const float t = std::clamp((s->Value() - s->minValue) / (s->maxValue - s->minValue) + dir * 0.1f, 0.f, 1.f);
  const glm::vec2 at(r.center.x - r.size.x / 2 + t * r.size.x, r.center.y);
  e.GetInput().QueuePointer(*o, {engine::PointerEventType::Down, at, {}});
  e.GetInput().QueuePointer(*o, {engine::PointerEventType::Up, at, {}});
}

void PadInput::Frame(engine::Engine& e, float dt, bool inPlay) {
  if (wasInPlay_ && !inPlay) LeavePlay(e);
  if (!wasInPlay_ && inPlay) shown_ = false;
  wasInPlay_ = inPlay;
  if (pads_.empty()) return;
  if (inPlay) {
    const glm::vec2 look = DeadZoned(rightStick_) * (kLookDegreesPerSecond * dt);
    if (look != glm::vec2(0.f)) e.GetInput().AddLook({look.x, -look.y});
  } else if (shown_) {
    EnsureFocus(e);
  }
  // A short rumble for every blow on the player, where the pad has a motor.
  if (player_.get() || !inPlay) return;
  kit::PlayerController* p = kit::FindPlayer(e);
  if (!p) return;
  player_ = p;
  hurt_ = p->onHurt.Connect([this](const kit::PlayerHurt&) {
    for (auto& [id, pad] : pads_) SDL_GameControllerRumble(pad, 0x6000, 0xC000, 150);
  });
}

}  // namespace window
