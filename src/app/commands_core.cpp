// Driver commands of the engine layer: frames, input, clock and generic queries.
#include <cmath>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/driver.h"
#include "app/runtime.h"
#include "engine/datetime.h"
#include "engine/ui.h"
#include "platform/clocks.h"
#include "platform/sqlite_prefs_store.h"

namespace app {
namespace {

// Destruction is tested before activity, so an object that fails both is reported as destroyed.
// Commands that act on an object go through here; queries such as Get must not, since they report
// on inactive objects too.
engine::SceneObject& ActiveObject(CommandContext& c, const std::string& path) {
  engine::SceneObject& o = Resolve(c.engine, path);
  if (o.IsDestroyed()) throw DriverError("object destroyed: " + path);
  if (!o.ActiveInHierarchy()) throw DriverError("object not active: " + path);
  return o;
}

// The kind text is used in the error alone and nothing ties it to T, so a new caller has to keep
// the two in step.
template <class T>
T& Widget(CommandContext& c, const std::string& path, const char* kind) {
  engine::SceneObject& o = ActiveObject(c, path);
  T* w = o.GetComponent<T>();
  if (!w) throw DriverError(path + " is not a " + kind);
  return *w;
}

// The generic lambda builds the Json from whichever alternative the entry holds, so a number stays
// a number and a text a text. A new alternative in the entry's value must convert to Json or this
// stops compiling.
Json PrefValue(const engine::PrefsStore::Entry& e) {
  return std::visit([](auto&& v) { return Json(v); }, e.value);
}

void Frames(CommandContext& c) {
  ExpectArgs(c, 1, 1, "frames N");
  c.runFrames(ParseFrameCount(c.args[0], "frames"));
}

void Seconds(CommandContext& c) {
  ExpectArgs(c, 1, 1, "seconds S");
  const double s = ParseNumber(c.args[0]);
  if (s < 0) throw DriverError("seconds must not be negative");
  // This bound has to come before the cast to int below: converting a double beyond int's range is
  // undefined.
  if (s > kMaxSecondsPerCommand)
    throw DriverError("seconds must be at most " + std::to_string(kMaxFramesPerCommand) + " frames' worth: " + c.args[0]);
  // Sixty frames make a second, and a part of a frame counts as a whole one: 0.5 gives 30, 0.51
  // gives 30.6 and so 31. Taking off 1e-9 keeps a product that rounding left a hair above a whole
  // number from costing an extra frame.
  c.runFrames(static_cast<int>(std::ceil(s * 60 - 1e-9)));
}

// The scene is tested before each frame, so a scene that is already active costs no frames. The
// default of 3600 frames is one minute at 60 a second.
void UntilScene(CommandContext& c) {
  ExpectArgs(c, 1, 2, "until-scene NAME [MAXFRAMES]");
  const int max = c.args.size() > 1 ? ParseFrameCount(c.args[1], "until-scene MAXFRAMES") : 3600;
  for (int i = 0; i < max; ++i) {
    if (c.engine.ActiveScene() && c.engine.ActiveScene()->Name() == c.args[0]) return;
    c.runFrames(1);
  }
  // The loop ends right after its last frame without looking at the outcome. With MAXFRAMES 1, a
  // scene reached by that one frame is seen only here.
  if (c.engine.ActiveScene() && c.engine.ActiveScene()->Name() == c.args[0]) return;
  throw DriverError("scene " + c.args[0] + " not reached in " + std::to_string(max) + " frames");
}

void KeyCmd(CommandContext& c) {
  ExpectArgs(c, 1, 1, "key NAME");
  auto k = engine::KeyFromName(c.args[0]);
  if (!k) throw DriverError("unknown key: " + c.args[0]);
  c.engine.GetInput().NoteKind(engine::InputKind::Desktop);
  c.engine.GetInput().PressKey(*k);
  c.runFrames(1);
}

// `click` and `drag` are the mouse's; `finger click` and `finger drag` the same on a touch screen.
void Click(CommandContext& c, engine::InputKind kind) {
  ExpectArgs(c, 1, 1, "click PATH");
  auto& b = Widget<engine::Button>(c, c.args[0], "button");
  if (!b.IsEnabled()) throw DriverError("button not enabled: " + c.args[0]);
  if (!b.interactable) throw DriverError("button not interactable: " + c.args[0]);
  auto& in = c.engine.GetInput();
  in.NoteKind(kind);
  const engine::ScreenRect r = engine::RectOnScreen(b.Object());
  // All three events are queued at the button's centre and share one frame, unlike Drag, which
  // spends a frame on each event. The button is not touched again after that frame, as its handler
  // may have changed the scene.
  for (auto t : {engine::PointerEventType::Down, engine::PointerEventType::Up, engine::PointerEventType::Click})
    in.QueuePointer(b.Object(), {t, r.center, {}});
  c.runFrames(1);
}

// Sets the state directly: no pointer event is queued and no frame is run, so anything that waits
// for a frame happens only once a later command runs one.
void SwitchCmd(CommandContext& c) {
  ExpectArgs(c, 2, 2, "switch PATH on|off");
  if (c.args[1] != "on" && c.args[1] != "off") throw DriverError("switch takes on or off");
  Widget<engine::Switch>(c, c.args[0], "switch").SetOn(c.args[1] == "on");
}

void Slide(CommandContext& c) {
  ExpectArgs(c, 2, 2, "slide PATH VALUE");
  auto& s = Widget<engine::Slider>(c, c.args[0], "slider");
  if (!s.interactable) throw DriverError("slider not interactable (a bar): " + c.args[0]);
  // The value is handed over as given, with no range check here and no frame run afterwards.
  s.SetValue(static_cast<float>(ParseNumber(c.args[1])));
}

// Plays a whole gesture at one event a frame: Down, BeginDrag, the steps, EndDrag and Up. That
// takes STEPS + 4 frames, or 9 with the default of 5.
void Drag(CommandContext& c, engine::InputKind kind) {
  ExpectArgs(c, 5, 6, "drag PATH X1 Y1 X2 Y2 [STEPS]");
  engine::SceneObject& o = ActiveObject(c, c.args[0]);
  const glm::vec2 a(ParseNumber(c.args[1]), ParseNumber(c.args[2]));
  const glm::vec2 b(ParseNumber(c.args[3]), ParseNumber(c.args[4]));
  const int steps = c.args.size() > 5 ? ParseFrameCount(c.args[5], "drag STEPS") : 5;
  // With zero steps the loop below would send no Drag event at all, and the gesture would end at
  // the target without having moved there.
  if (steps < 1) throw DriverError("drag needs at least one step");
  auto& in = c.engine.GetInput();
  in.NoteKind(kind);
  using T = engine::PointerEventType;
  auto send = [&](T t, glm::vec2 p, glm::vec2 d) {
    in.QueuePointer(o, {t, p, d});
    c.runFrames(1);
  };
  send(T::Down, a, {});
  send(T::BeginDrag, a, {});
  glm::vec2 prev = a;
  for (int i = 1; i <= steps; ++i) {
    // Each point is worked out from the start instead of being added to the last one, so rounding
    // does not pile up. From 0 to 100 in 5 steps the points are 20, 40, 60, 80 and 100, each with
    // a delta of 20.
    const glm::vec2 p = a + (b - a) * (static_cast<float>(i) / steps);
    send(T::Drag, p, p - prev);
    prev = p;
  }
  // The last Drag has already covered the distance to the end point, so the two closing events
  // carry no movement.
  send(T::EndDrag, b, {});
  send(T::Up, b, {});
}

void Finger(CommandContext& c) {
  constexpr const char* kUsage = "finger click PATH | finger drag PATH X1 Y1 X2 Y2 [STEPS]";
  if (c.args.empty() || (c.args[0] != "click" && c.args[0] != "drag")) throw DriverError(std::string("usage: ") + kUsage);
  // Dropping the first word puts PATH back at index 0, where Click and Drag look for it.
  const std::vector<std::string> rest(c.args.begin() + 1, c.args.end());
  CommandContext touch{c.rt, c.engine, rest, c.line, c.runFrames, c.answer, c.answerText};
  if (c.args[0] == "click")
    Click(touch, engine::InputKind::Touch);
  else
    Drag(touch, engine::InputKind::Touch);
}

void ClockCmd(CommandContext& c) {
  auto* clock = c.rt.SimClock();
  if (!clock) throw DriverError("the clock can be set only in a headless run");
  if (c.args.size() == 3 && c.args[0] == "set") {
    // The script line was split at spaces, so the date and the time arrive as two words and are
    // joined again for the parser.
    auto t = engine::ParseDateTime(c.args[1] + " " + c.args[2]);
    if (!t) throw DriverError("bad date-time: " + c.args[1] + " " + c.args[2]);
    clock->Set(*t);
  } else if (c.args.size() == 2 && c.args[0] == "add") {
    const double s = ParseNumber(c.args[1]);
    // More than the whole calendar is out of range at once; it would overflow the tick count.
    if (std::fabs(s) * engine::kTicksPerSecond > static_cast<double>(engine::kMaxTicks))
      throw DriverError("clock out of range");
    // A second is 1e7 ticks, so adding 1.5 moves the clock by 15000000. This sum serves the range
    // check alone; Add does the move itself. Negative seconds turn the clock back, as long as it
    // stays at tick 0 or later.
    const int64_t next = clock->NowLocalTicks() + static_cast<int64_t>(std::llround(s * 1e7));
    if (next < 0 || next > engine::kMaxTicks) throw DriverError("clock out of range");
    clock->Add(s);
  } else {
    throw DriverError("usage: clock set YYYY-MM-DD HH:MM:SS[.fffffff] | clock add SECONDS");
  }
}

void SceneQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "scene");
  Json j;
  j["scene"] = c.engine.ActiveScene() ? Json(c.engine.ActiveScene()->Name()) : Json(nullptr);
  c.answer(j);
}

void Panels(CommandContext& c) {
  ExpectArgs(c, 0, 0, "panels");
  Json list = Json::array();
  // Panels are listed by bare name, not by path, so two active panels of the same name give two
  // equal entries.
  c.engine.WalkAll([&](engine::SceneObject& o) {
    if (!o.IsDestroyed() && o.ActiveInHierarchy() && o.GetComponent<engine::Panel>()) list.push_back(o.name);
  });
  Json j;
  j["panels"] = list;
  c.answer(j);
}

// A missing, inactive or destroyed object is an answer here and not an error, so a script can test
// for one. Keys that belong to a component appear only when the object has that component.
void Get(CommandContext& c) {
  ExpectArgs(c, 1, 1, "get PATH");
  Json j;
  j["path"] = c.args[0];
  engine::SceneObject* o = TryResolve(c.engine, c.args[0]);
  if (!o) {
    j["exists"] = false;
    c.answer(j);
    return;
  }
  j["exists"] = true;
  j["active"] = o->ActiveInHierarchy();
  j["self"] = o->ActiveSelf();
  j["destroyed"] = o->IsDestroyed();
  if (auto* t = o->GetComponent<engine::TextLabel>()) j["text"] = t->text;
  if (auto* s = o->GetComponent<engine::Slider>()) {
    j["value"] = s->Value();
    j["min"] = s->minValue;
    j["max"] = s->maxValue;
    j["interactable"] = s->interactable;
  }
  if (auto* s = o->GetComponent<engine::Switch>()) j["on"] = s->IsOn();
  if (auto* i = o->GetComponent<engine::Image>()) j["picture"] = i->Shown();
  // This is the same key the slider writes above; on an object with both components the button's
  // value stands.
  if (auto* b = o->GetComponent<engine::Button>()) j["interactable"] = b->interactable;
  if (o->GetComponent<engine::UIRect>()) j["shown"] = engine::ShownOnScreen(*o);
  Json kids = Json::array();
  // Direct children only, inactive ones included.
  for (auto& ch : o->Children()) kids.push_back(ch->name);
  j["children"] = kids;
  c.answer(j);
}

void Prefs(CommandContext& c) {
  ExpectArgs(c, 0, 0, "prefs");
  Json j;
  // The reference points into j, so filling it fills the answer. The member has to be made an
  // object first, because get_ref throws on a value of another type.
  auto& all = (j["prefs"] = Json::object()).get_ref<Json::object_t&>();
  const auto entries = c.engine.Prefs().All();
  all.reserve(entries.size());
  // All() has every key once, so the entries go straight in: the object's own insert looks
  // for the key first, a linear search that made the answer quadratic in the keys.
  for (const auto& e : entries) {
    // Each key maps to a pair of kind and value; the kind tells apart entries whose values could
    // print alike.
    all.Container::emplace_back(e.key, Json::array({engine::KindName(e.kind), PrefValue(e)}));
  }
  c.answer(j);
}

void Storage(CommandContext& c) {
  ExpectArgs(c, 0, 0, "storage");
  const platform::SqlitePrefsStore& store = c.rt.Prefs();
  Json j;
  j["saving"] = store.Saving();
  j["reason"] = store.NotSavingReason();
  c.answer(j);
}

// An unknown key is answered with "absent" in place of kind and value, and does not stop the
// script.
void Pref(CommandContext& c) {
  ExpectArgs(c, 1, 1, "pref KEY");
  Json j;
  j["key"] = c.args[0];
  if (auto e = c.engine.Prefs().Find(c.args[0])) {
    j["kind"] = engine::KindName(e->kind);
    j["value"] = PrefValue(*e);
  } else {
    j["absent"] = true;
  }
  c.answer(j);
}

void LogQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "log");
  Json list = Json::array();
  for (auto& l : c.engine.GetLog().Take()) list.push_back({{"level", engine::LogLevelName(l.level)}, {"text", l.text}});
  Json j;
  j["log"] = list;
  c.answer(j);
}

void TimeQuery(CommandContext& c) {
  ExpectArgs(c, 0, 0, "time");
  auto& t = c.engine.Time();
  Json j;
  j["frame"] = t.frame;
  j["time"] = t.time;
  j["timeScale"] = t.ScaleInForce();
  // Read from the engine's clock, so this query does not need the simulated clock that ClockCmd
  // insists on.
  j["clock"] = engine::FormatDateTime(c.engine.Clock().NowLocalTicks());
  c.answer(j);
}

// Rendered runs replace this with the real one (the window module's).
void ShotWithoutRenderer(CommandContext&) { throw DriverError("shot needs --render offscreen"); }

}  // namespace

void RegisterCoreCommands() {
  auto& m = Commands();
  m["frames"] = Frames;
  m["seconds"] = Seconds;
  m["until-scene"] = UntilScene;
  m["key"] = KeyCmd;
  m["click"] = [](CommandContext& c) { Click(c, engine::InputKind::Desktop); };
  m["switch"] = SwitchCmd;
  m["slide"] = Slide;
  m["drag"] = [](CommandContext& c) { Drag(c, engine::InputKind::Desktop); };
  m["finger"] = Finger;
  m["clock"] = ClockCmd;
  m["scene"] = SceneQuery;
  m["panels"] = Panels;
  m["get"] = Get;
  m["prefs"] = Prefs;
  m["pref"] = Pref;
  m["storage"] = Storage;
  m["log"] = LogQuery;
  m["time"] = TimeQuery;
  // Unlike the assignments above, emplace leaves an existing entry alone, so a renderer's command
  // registered earlier survives this call.
  m.emplace("shot", ShotWithoutRenderer);  // unless a renderer registered the real one
}

}  // namespace app
