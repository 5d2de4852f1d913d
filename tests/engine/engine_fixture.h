#pragma once
// Shared helpers for the engine tests: a component that writes its hooks to a journal, and a
// fixture owning an engine with null back ends.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/engine.h"

namespace enginetest {

// Hook calls in the order they happened, as "label.Hook".
struct Journal {
  std::vector<std::string> lines;
  void Add(std::string line) { lines.push_back(std::move(line)); }
  std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

// Writes each lifecycle hook to a journal (Frame and PhysicsStep only counted unless asked) and
// runs an optional action per hook, so a test can act from inside a hook.
class Probe : public engine::Component {
 public:
  using Action = std::function<void(Probe&)>;
  Probe(Journal& j, std::string name) : label(std::move(name)), journal_(j) {}

  std::string label;
  bool logFrames = false;
  int frames = 0;
  int physicsSteps = 0;
  int firstFrames = 0;
  Action whenCreated, whenEnabled, whenDisabled, whenFirstFrame, whenFrame, whenPhysics, whenDestroyed;

  void Created() override { Hook("Created", whenCreated); }
  void Enabled() override { Hook("Enabled", whenEnabled); }
  void Disabled() override { Hook("Disabled", whenDisabled); }
  void FirstFrame() override {
    ++firstFrames;
    Hook("FirstFrame", whenFirstFrame);
  }
  void Frame() override {
    ++frames;
    if (logFrames) journal_.Add(label + ".Frame");
    if (whenFrame) whenFrame(*this);
  }
  void PhysicsStep() override {
    ++physicsSteps;
    if (whenPhysics) whenPhysics(*this);
  }
  void Destroyed() override { Hook("Destroyed", whenDestroyed); }

 private:
  void Hook(const char* what, const Action& act) {
    journal_.Add(label + "." + what);
    if (act) act(*this);
  }
  Journal& journal_;
};

class EngineTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.f / 60.f;

  void Tick(int frames = 1, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) e.Tick(dt);
  }
  // Registers `build` under `name` and starts it now.
  void Start(engine::SceneBuilder build, const std::string& name = "test") {
    e.RegisterScene(name, std::move(build));
    e.StartScene(name);
  }
  Probe& AddProbe(engine::SceneObject& o, const std::string& label) { return o.AddComponent<Probe>(j, label); }
  std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (auto& l : e.GetLog().All())
      if (l.level == engine::LogLevel::Error) out.push_back(l.text);
    return out;
  }

  Journal j;  // before the engine: the engine's teardown still writes hooks to it
  engine::Engine e{engine::Platform{}};
};

using Lines = std::vector<std::string>;

}  // namespace enginetest
