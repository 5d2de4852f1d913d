// Calls that break the engine's rules are refused: nothing changes, the log names the call, and
// debug builds stop at the call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "engine/misuse.h"
#include "engine_fixture.h"
#include "support/test_platform.h"

namespace enginetest {
namespace {

using engine::SceneObject;

// The objects belong to the running scene, so the pointers hold only until the next Build replaces
// it.
struct Tree {
  SceneObject *root, *child, *grandchild, *other;
};

class MisuseTest : public EngineTest {
 protected:
  Tree Build() {
    Tree t{};
    Start([&](engine::Scene& s) {
      t.root = &s.CreateRoot("root");
      t.child = &t.root->CreateChild("child");
      t.grandchild = &t.child->CreateChild("grandchild");
      t.other = &s.CreateRoot("other");
    });
    return t;
  }
  bool Logged(const std::string& part) {
    for (const auto& line : Errors())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Lives as long as the fixture, so a refused call returns and its effects can be checked;
  // without it a debug build would stop at the call.
  engine::MisuseStopsOff seeRefusals_;
};

TEST_F(MisuseTest, SetParentRefusesLoopsAndDestroyedObjects) {
  struct Case {
    const char* what;
    std::function<void(Tree&)> misuse;
    const char* logged;
  };
  // In the last two rows the comma makes Destroy run first. With no Tick in between, the destroyed
  // object is still in the tree when SetParent meets it.
  const Case cases[] = {
      {"itself", [](Tree& t) { t.child->SetParent(t.child); }, "SetParent(\"child\" -> \"child\")"},
      {"its descendant", [](Tree& t) { t.root->SetParent(t.grandchild); }, "SetParent(\"root\" -> \"grandchild\")"},
      {"destroyed object", [&](Tree& t) { e.Destroy(*t.child), t.child->SetParent(t.other); },
       "SetParent(\"child\" -> \"other\")"},
      {"under a destroyed object", [&](Tree& t) { e.Destroy(*t.other), t.child->SetParent(t.other); },
       "SetParent(\"child\" -> \"other\")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new tree for each row, so that a destroyed object from one row does not reach the next.
    Tree t = Build();
    c.misuse(t);
    // The whole chain is checked, since a refused call must leave each parent link as Build made
    // it.
    EXPECT_EQ(t.root->Parent(), nullptr);
    EXPECT_EQ(t.child->Parent(), t.root);
    EXPECT_EQ(t.grandchild->Parent(), t.child);
    EXPECT_TRUE(Logged(c.logged)) << testing::PrintToString(Errors());
    EXPECT_TRUE(Logged("refused")) << testing::PrintToString(Errors());
  }
}

TEST_F(MisuseTest, StartSceneDuringAFrameIsRefusedAndLoadSceneSwitchesAtItsEnd) {
  bool tried = false;
  Start([&](engine::Scene& s) {
    AddProbe(s.CreateRoot("first"), "first").whenFrame = [&](Probe&) {
      if (std::exchange(tried, true)) return;
      e.StartScene("second");  // would free this very component under the frame walk
      EXPECT_EQ(e.ActiveScene()->Name(), "first");
      e.LoadScene("second");
    };
  }, "first");
  e.RegisterScene("second", [](engine::Scene& s) { s.CreateRoot("in second"); });
  // One Tick covers both calls: StartScene is refused inside the hook, and the switch asked for by
  // LoadScene follows when the frame ends.
  Tick();
  EXPECT_TRUE(Logged("Engine::StartScene(\"second\"): refused")) << testing::PrintToString(Errors());
  EXPECT_EQ(e.ActiveScene()->Name(), "second");
}

// The engine and its store belong to the thread that made the engine.
TEST(MisuseThreads, AnotherThreadsCallsAreRefusedAndLoggedAtTheNextFrame) {
  engine::MisuseStopsOff seeRefusals;
  testsupport::TestPlatform p;
  p.Engine().RegisterScene("S", [](engine::Scene& s) { s.CreateRoot("kept"); });
  p.Engine().StartScene("S");
  p.Frames(1);
  p.TakeLog(engine::LogLevel::Error);
  const long long frame = p.Engine().Time().frame;
  // The thread is joined before the checks below, so the two threads do not use the engine at the
  // same time.
  std::thread([&] {
    p.Engine().Prefs().SetInt("Cash", 777);
    // A refused read gives back the caller's default, here -1.
    EXPECT_EQ(p.Engine().Prefs().GetInt("Cash", -1), -1);
    p.Engine().Tick(1.f / 60.f);
    p.Engine().LoadScene("S");
  }).join();
  EXPECT_FALSE(p.Prefs().HasKey("Cash"));
  EXPECT_EQ(p.Engine().Time().frame, frame);
  // The refusals reach the log in this frame, run by the owning thread, so the errors are
  // collected only after it.
  p.Frames(1);
  EXPECT_NE(p.Engine().ActiveScene()->Find("kept"), nullptr);
  const auto errors = p.TakeLog(engine::LogLevel::Error);
  for (const char* call : {"PrefsStore::SetInt", "PrefsStore::GetInt", "Engine::Tick", "Engine::LoadScene"}) {
    bool found = false;
    for (const auto& line : errors) found = found || line.find(std::string(call) + ": refused") != std::string::npos;
    EXPECT_TRUE(found) << call << " in " << testing::PrintToString(errors);
  }
}

TEST(MisuseDeathTest, DebugBuildsStopAtTheCall) {
  // The threadsafe style runs the test binary again for the child process instead of continuing
  // from a plain fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // With NDEBUG set the statement simply runs and no death is expected. Stops are left on here,
  // unlike in the tests above.
  EXPECT_DEBUG_DEATH(
      {
        engine::Engine e{engine::Platform{}};
        e.RegisterScene("S", [](engine::Scene& s) { s.CreateRoot("loop"); });
        e.StartScene("S");
        SceneObject* o = e.ActiveScene()->Find("loop");
        o->SetParent(o);
      },
      "misuse: SetParent\\(\"loop\" -> \"loop\"\\): refused");
}

}  // namespace
}  // namespace enginetest
