// Keys, pointer events and their bubbling, widgets, and audio sources.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui.h"
#include "engine_fixture.h"

namespace {

using enginetest::EngineTest;
using enginetest::Probe;
using engine::Key;
using engine::PointerEvent;
using engine::PointerEventType;
using engine::SceneObject;

// ---- keys ----

TEST_F(EngineTest, PressedKeyIsDownDuringTheNextFrameOnly) {
  // Start runs the scene builder, so p is set before whenFrame is assigned below. The three
  // vectors then get one entry per frame, and index i in each means the same frame.
  Probe* p = nullptr;
  Start([&](engine::Scene& s) { p = &AddProbe(s.CreateRoot("player"), "player"); });
  std::vector<bool> down, held;
  std::vector<glm::vec2> look;
  p->whenFrame = [&](Probe&) {
    auto& in = e.GetInput();
    down.push_back(in.KeyDown(Key::Space));
    held.push_back(in.KeyHeld(Key::W));
    look.push_back(in.Look());
    // Pressed while a frame runs: it belongs to the following frame.
    if (down.size() == 2) in.PressKey(Key::Space);
  };
  // The press and both look amounts are given before the first Tick, so frame one sees them
  // together. The looks add up: (1, 2) + (0.5, -1) = (1.5, 1), and frame two starts from zero
  // again.
  e.GetInput().PressKey(Key::Space);
  e.GetInput().AddLook({1, 2});
  e.GetInput().AddLook({0.5f, -1});
  Tick();
  e.GetInput().SetHeld(Key::W, true);
  Tick(3);
  e.GetInput().SetHeld(Key::W, false);
  Tick();
  // Five frames, one from each single Tick and three from Tick(3). Space shows in frame one, then
  // in frame three, because the probe presses it during frame two, when down already has two
  // entries. W is held from before frame two until after frame four.
  EXPECT_EQ(down, (std::vector<bool>{true, false, true, false, false}));
  EXPECT_EQ(held, (std::vector<bool>{false, true, true, true, false}));
  EXPECT_EQ(look[0], glm::vec2(1.5f, 1.f));
  EXPECT_EQ(look[1], glm::vec2(0.f));
  EXPECT_FALSE(e.GetInput().KeyDown(Key::Escape));
}

TEST(KeyNames, EveryKeyRoundTripsUnderANameOfItsOwn) {
  std::set<std::string> names;
  // Walks the numeric values from 0 to kKeyCount - 1, so the enumerators have to stay contiguous
  // from zero. A key added without a name of its own fails here.
  for (int i = 0; i < engine::kKeyCount; ++i) {
    const Key k = static_cast<Key>(i);
    const std::string name = engine::KeyName(k);
    EXPECT_NE(name, "?") << i;
    // insert gives second == false when the name is already in the set, which is how a shared name
    // is caught.
    EXPECT_TRUE(names.insert(name).second) << "two keys named " << name;
    EXPECT_EQ(engine::KeyFromName(name), k) << name;
  }
  // No set is needed here: if two buttons shared a name, it could turn back into just one of them,
  // and the other would fail the round trip.
  for (int i = 0; i < engine::kPadButtonCount; ++i) {
    const auto b = static_cast<engine::PadButton>(i);
    EXPECT_EQ(engine::PadButtonFromName(engine::PadButtonName(b)), b) << engine::PadButtonName(b);
  }
  // Recorded sessions and scripts hold these: they name the same keys for good.
  const std::pair<const char*, Key> kept[] = {
      {"C", Key::C},     {"Escape", Key::Escape}, {"Space", Key::Space}, {"R", Key::R},     {"W", Key::W},
      {"A", Key::A},     {"S", Key::S},           {"D", Key::D},         {"Q", Key::Q},     {"E", Key::E},
      {"G", Key::G},     {"H", Key::H},           {"1", Key::Num1},      {"5", Key::Num5},  {"9", Key::Num9},
      {"Tab", Key::Tab}, {"Enter", Key::Enter},
  };
  for (const auto& [name, key] : kept) EXPECT_EQ(engine::KeyFromName(name), key) << name;
  // Names match exactly: case counts, a trailing space is refused, and the digit key answers to
  // "1" but not to its enumerator's spelling "Num1". "?" has to be refused too, as the loop above
  // treats it as the mark of a key with no name.
  for (const char* bad : {"", "space", "f1", "10", "Escape ", "Num1", "?"})
    EXPECT_FALSE(engine::KeyFromName(bad).has_value()) << bad;
  EXPECT_FALSE(engine::PadButtonFromName("RightShoulder ").has_value());
}

TEST_F(EngineTest, APadButtonGoesDownOnceEvenWhenLetGoBeforeTheFrame) {
  auto& in = e.GetInput();
  const auto x = engine::PadButton::X;
  in.SetPadHeld(x, true);
  in.SetPadHeld(x, false);  // a tap shorter than a frame
  // The press is remembered from the moment SetPadHeld(x, true) is called, while the held state
  // follows the latest call. That is why this frame reports down and not held.
  e.Tick(1.f / 60);
  EXPECT_TRUE(in.PadDown(x));
  EXPECT_FALSE(in.PadHeld(x));
  in.SetPadHeld(x, true);
  e.Tick(1.f / 60);
  // The frame just before took the press from the second SetPadHeld. Repeating true while the
  // button is held makes no new edge, so the next frame reports held but not down.
  in.SetPadHeld(x, true);  // still held: no new press
  e.Tick(1.f / 60);
  EXPECT_FALSE(in.PadDown(x));
  EXPECT_TRUE(in.PadHeld(x));
  EXPECT_FALSE(in.PadDown(engine::PadButton::Y));
}

// ---- pointer events ----

class Recorder : public engine::Component, public engine::PointerHandler {
 public:
  Recorder(std::vector<std::string>& out, std::string name) : out_(out), name_(std::move(name)) {}
  void OnPointerDown(const PointerEvent& e) override { Note("Down", e); }
  void OnPointerUp(const PointerEvent& e) override { Note("Up", e); }
  void OnPointerClick(const PointerEvent& e) override { Note("Click", e); }
  void OnBeginDrag(const PointerEvent& e) override { Note("BeginDrag", e); }
  void OnDrag(const PointerEvent& e) override { Note("Drag", e); }
  void OnEndDrag(const PointerEvent& e) override { Note("EndDrag", e); }

 private:
  void Note(const char* what, const PointerEvent& e) {
    // The x is cut to a whole number, so an event at (3, 0) on the panel's recorder is noted as
    // "panel:Down@3". Tests use a different x per event to tell them apart.
    out_.push_back(name_ + ":" + what + "@" + std::to_string(static_cast<int>(e.position.x)));
  }
  // A reference to the test's own vector: recorders on several objects write into one list, which
  // also shows the order between them.
  std::vector<std::string>& out_;
  std::string name_;
};

// The tree is panel > row > (label, button > text). Only panel and button carry a Recorder, so an
// event on label has to climb through row to panel, and one on text stops at button.
class PointerTest : public EngineTest {
 protected:
  void SetUp() override {
    Start([&](engine::Scene& s) {
      panel = &s.CreateRoot("panel");
      panel->AddComponent<Recorder>(got, "panel");
      row = &panel->CreateChild("row");
      label = &row->CreateChild("label");
      button = &row->CreateChild("button");
      button->AddComponent<Recorder>(got, "button");
      buttonText = &button->CreateChild("text");
    });
  }
  // Only queues the event; nothing reaches a recorder until the next Tick.
  void Queue(SceneObject& o, PointerEventType t, float x = 7) { e.GetInput().QueuePointer(o, {t, {x, 0}, {0, 0}}); }
  std::vector<std::string> got;
  SceneObject *panel = nullptr, *row = nullptr, *label = nullptr, *button = nullptr, *buttonText = nullptr;
};

TEST_F(PointerTest, EventsReachTheNearestHandlerUpwardsInTheNextFrame) {
  struct Case {
    PointerEventType type;
    const char* name;
  };
  const Case cases[] = {{PointerEventType::Down, "Down"},   {PointerEventType::Up, "Up"},
                        {PointerEventType::Click, "Click"}, {PointerEventType::BeginDrag, "BeginDrag"},
                        {PointerEventType::Drag, "Drag"},   {PointerEventType::EndDrag, "EndDrag"}};
  for (const Case& c : cases) {
    got.clear();
    Queue(*label, c.type, 3);
    Queue(*buttonText, c.type, 4);
    Queue(*button, c.type, 5);
    EXPECT_TRUE(got.empty()) << "delivered before the frame";
    Tick();
    const std::string n = c.name;
    // Delivery keeps the order of queueing. The button's events appear once each and never under
    // "panel:", so bubbling ends at the first handler found.
    EXPECT_EQ(got, (std::vector<std::string>{"panel:" + n + "@3", "button:" + n + "@4", "button:" + n + "@5"}));
    Tick();
    EXPECT_EQ(got.size(), 3u) << "delivered twice";
  }
}

TEST_F(PointerTest, HiddenOrDestroyedTargetsGetNothing) {
  // Hiding row hides label beneath it, while panel stays active. The click must not climb past the
  // hidden objects to panel.
  row->SetActive(false);
  Queue(*label, PointerEventType::Click);
  Tick();
  EXPECT_TRUE(got.empty()) << "a hidden object passed its click on";
  row->SetActive(true);
  Queue(*button, PointerEventType::Click);
  // Destroyed after the click was queued but before the frame that would deliver it. The event is
  // dropped and does not go up to panel instead.
  e.Destroy(*button);
  Tick();
  EXPECT_TRUE(got.empty());
}

TEST_F(PointerTest, QueuedWhileAFrameRunsArrivesInTheNextOne) {
  auto& p = AddProbe(*panel, "queuer");
  bool queued = false;
  p.whenFrame = [&](Probe&) {
    // exchange returns the old value and sets the flag, so the event is queued in the first frame
    // only and the second frame's list holds exactly one entry.
    if (!std::exchange(queued, true)) Queue(*label, PointerEventType::Down);
  };
  Tick();
  EXPECT_TRUE(got.empty());
  Tick();
  EXPECT_EQ(got, (std::vector<std::string>{"panel:Down@7"}));
}

// ---- widgets ----

TEST_F(EngineTest, ButtonPressNeedsInteractableActiveAndEnabled) {
  struct Case {
    bool interactable, active, enabled, clicks;
  };
  const Case cases[] = {{true, true, true, true},
                        {false, true, true, false},
                        {true, false, true, false},
                        {true, true, false, false}};
  Start([](engine::Scene& s) { s.CreateRoot("menu"); });
  // Each case builds its own button and counter and destroys the object at the end, so no state
  // carries over. The last three rows switch off one condition each.
  for (const Case& c : cases) {
    SceneObject& o = e.ActiveScene()->Find("menu")->CreateChild("play");
    auto& b = o.AddComponent<engine::Button>();
    int clicks = 0;
    b.onClick.Add([&] { ++clicks; });
    b.interactable = c.interactable;
    o.SetActive(c.active);
    b.SetEnabled(c.enabled);
    b.Press();
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.interactable << c.active << c.enabled;
    // The same through a pointer click on the button's label.
    e.GetInput().QueuePointer(o.CreateChild("label"), {PointerEventType::Click, {}, {}});
    Tick();
    // Counts add up over both routes: the first row goes from 1 after Press to 2 after the pointer
    // click, the others stay at 0.
    EXPECT_EQ(clicks, c.clicks ? 2 : 0) << c.interactable << c.active << c.enabled;
    e.Destroy(o);
  }
}

TEST_F(EngineTest, SliderClampsAndReportsOnlyChanges) {
  Start([](engine::Scene& s) { s.CreateRoot("volume"); });
  SceneObject& o = *e.ActiveScene()->Find("volume");
  auto& rect = o.AddComponent<engine::UIRect>();
  // The width of 200 is what turns a pointer's x into a value below.
  rect.sizeDelta = {200, 20};
  auto& s = o.AddComponent<engine::Slider>();
  s.minValue = -1;
  s.maxValue = 1;
  std::vector<float> events;
  s.onValueChanged.Add([&](float v) { events.push_back(v); });

  struct Step {
    float set;
    float value;
    bool fires;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The steps run in order and each depends on the one before. 2 is clamped to 1 and reported; 5
  // is clamped to 1 as well, so nothing changed and nothing is reported. NaN leaves the value at
  // -1.
  const Step steps[] = {{0.5f, 0.5f, true},  {0.5f, 0.5f, false}, {2.f, 1.f, true},   {5.f, 1.f, false},
                        {-3.f, -1.f, true},  {nan, -1.f, false},  {-0.25f, -0.25f, true}};
  for (const Step& st : steps) {
    const size_t before = events.size();
    s.SetValue(st.set);
    EXPECT_EQ(s.Value(), st.value) << "set " << st.set;
    EXPECT_EQ(events.size(), before + (st.fires ? 1 : 0)) << "set " << st.set;
    if (st.fires) {
      EXPECT_EQ(events.back(), st.value);
    }
  }
  events.clear();
  // Clamped like SetValue, from -0.25 to 1, but without an event.
  s.SetValueWithoutNotify(7);
  EXPECT_EQ(s.Value(), 1.f);
  EXPECT_TRUE(events.empty());

  // A press at three quarters of the bar's width.
  e.GetInput().QueuePointer(o, {PointerEventType::Down, {50, 0}, {}});
  Tick();
  // x is measured from the bar's middle: (50 + 100) / 200 = 0.75 of the width, and -1 + 0.75 * 2 =
  // 0.5.
  EXPECT_FLOAT_EQ(s.Value(), 0.5f);
  e.GetInput().QueuePointer(o, {PointerEventType::Drag, {-500, 0}, {}});
  Tick();
  // -500 lies far beyond the left end at -100, so the drag gives the minimum.
  EXPECT_FLOAT_EQ(s.Value(), -1.f);
  EXPECT_EQ(events, (std::vector<float>{0.5f, -1.f}));
}

TEST_F(EngineTest, SwitchReportsOnlyChanges) {
  Start([](engine::Scene& s) { s.CreateRoot("music"); });
  SceneObject& o = *e.ActiveScene()->Find("music");
  auto& sw = o.AddComponent<engine::Switch>();
  std::vector<bool> events;
  sw.onValueChanged.Add([&](bool on) { events.push_back(on); });
  EXPECT_TRUE(sw.IsOn());
  sw.SetOn(true);
  sw.SetOn(false);
  sw.SetOn(false);
  sw.SetOnWithoutNotify(true);
  e.GetInput().QueuePointer(o, {PointerEventType::Click, {}, {}});
  Tick();
  EXPECT_FALSE(sw.IsOn());
  // SetOn(true) repeats the starting state and is silent, the first SetOn(false) reports, the
  // second does not. The silent change puts it back on, so the click turns it off and reports the
  // second false.
  EXPECT_EQ(events, (std::vector<bool>{false, false}));
}

// ---- audio ----

class RecordingOut : public engine::AudioBackend {
 public:
  std::vector<std::string> calls;
  // The volume is left out of the text, so the exact comparisons in the tests don't depend on it.
  void Play(int source, const std::string& clip, bool loop, float, bool mute) override {
    calls.push_back("play " + std::to_string(source) + " " + clip + (loop ? " loop" : "") + (mute ? " muted" : ""));
  }
  void Stop(int source) override { calls.push_back("stop " + std::to_string(source)); }
  void SetMute(int source, bool mute) override {
    calls.push_back("mute " + std::to_string(source) + (mute ? " on" : " off"));
  }
  void SetVolume(int, float) override {}
  void PlayOneShot(int source, const std::string& clip, float, bool mute, const engine::SoundOrigin&) override {
    calls.push_back("shot " + std::to_string(source) + " " + clip + (mute ? " muted" : ""));
  }
};

class AudioTest : public ::testing::Test {
 protected:
  AudioTest() : e(MakePlatform()) {}
  engine::Platform MakePlatform() {
    engine::Platform p;
    p.audio = &out;
    return p;
  }
  // The builder keeps src and build by reference, so it may run only while this function does.
  // StartScene has to have built the scene before src is dereferenced.
  engine::AudioSource& StartWithSource(std::function<void(engine::AudioSource&)> build = nullptr) {
    engine::AudioSource* src = nullptr;
    e.RegisterScene("s", [&](engine::Scene& s) {
      src = &s.CreateRoot("speaker").AddComponent<engine::AudioSource>();
      src->clip = "music";
      if (build) build(*src);
    });
    e.StartScene("s");
    return *src;
  }
  // Declared before e, so it is destroyed after it: the engine holds a pointer to out through the
  // platform.
  RecordingOut out;
  engine::Engine e;
};

TEST_F(AudioTest, DelayedPlayWaitsForRealSecondsEvenWhenGameTimeStands) {
  auto& src = StartWithSource();
  e.Time().timeScale = 0;
  src.PlayDelayed(3);
  EXPECT_TRUE(src.IsWaiting());
  // 179 ticks make about 2.98 seconds, one short of three; the 180th starts the clip. The wait
  // counts the seconds given to Tick, not the game time that timeScale stops.
  for (int i = 0; i < 179; ++i) e.Tick(1.f / 60.f);
  EXPECT_FALSE(src.IsPlaying()) << "played before three seconds passed";
  EXPECT_TRUE(out.calls.empty());
  e.Tick(1.f / 60.f);
  EXPECT_TRUE(src.IsPlaying());
  EXPECT_FALSE(src.IsWaiting());
  EXPECT_EQ(out.calls, (std::vector<std::string>{"play " + std::to_string(src.Id()) + " music"}));
  src.Stop();
  EXPECT_FALSE(src.IsPlaying());
  EXPECT_EQ(out.calls.back(), "stop " + std::to_string(src.Id()));
}

TEST_F(AudioTest, OneShotsGoOutWithMuteAndLeaveTheClip) {
  auto& src = StartWithSource();
  src.Play();
  src.SetMute(true);
  src.PlayOneShot("hit");
  src.SetMute(false);
  src.PlayOneShot("coin");
  EXPECT_EQ(src.clip, "music");
  EXPECT_TRUE(src.IsPlaying());
  const std::string id = std::to_string(src.Id());
  // Each one-shot carries the mute state of its moment: "hit" goes out muted, "coin" after the
  // unmute does not. No "stop" appears, so the music plays on beneath both.
  EXPECT_EQ(out.calls, (std::vector<std::string>{"play " + id + " music", "mute " + id + " on", "shot " + id + " hit muted",
                                                 "mute " + id + " off", "shot " + id + " coin"}));
}

TEST_F(AudioTest, PlayAskedWhileTheSceneIsBuiltStartsWhenItStarts) {
  auto& src = StartWithSource([](engine::AudioSource& s) {
    s.loop = true;
    s.Play();
  });
  EXPECT_TRUE(src.IsPlaying());
  EXPECT_NE(src.Id(), 0);
  // Exactly one play call, with the loop flag set during the build.
  EXPECT_EQ(out.calls, (std::vector<std::string>{"play " + std::to_string(src.Id()) + " music loop"}));
}

TEST_F(AudioTest, SourcesHaveDistinctIdsAndStopWhenDestroyed) {
  auto& a = StartWithSource();
  auto& b = e.ActiveScene()->CreateRoot("other").AddComponent<engine::AudioSource>();
  EXPECT_NE(a.Id(), b.Id());
  a.Play();
  out.calls.clear();
  // Copied before Destroy, since a must not be used once its object is gone.
  const std::string id = std::to_string(a.Id());
  e.Destroy(a.Object());
  e.Tick(1.f / 60.f);
  // The earlier play was cleared from the list, and b never played, so the one call left is the
  // stop for a.
  EXPECT_EQ(out.calls, (std::vector<std::string>{"stop " + id}));
}

}  // namespace
