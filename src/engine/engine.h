#pragma once
// The engine: owns the scenes, the frame loop, the game clock, routines, tweens, input,
// audio, the shared random generator and the log, and reaches the platform back ends.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/backends.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/main_thread_prefs.h"
#include "engine/misuse.h"
#include "engine/object.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween.h"

namespace engine {

// Runs routines of components in game time.
class Routines {
 public:
  explicit Routines(Engine& e) : engine_(e) {}
  ~Routines();
  void Start(Component& owner, Routine r);
  void StopFor(const Component& owner);
  void Resume();  // once a frame
  double Now() const;
  long long Frame() const;
  size_t Count() const { return items_.size(); }

 private:
  struct Item {
    Routine::Handle h;
    const Component* owner;
    Ref<Component> ownerRef;
  };
  void Step(Routine::Handle h);
  Engine& engine_;
  std::vector<Item> items_;
  std::vector<Routine::Handle> running_;   // routines on the call stack, innermost last
  std::vector<Routine::Handle> stopping_;  // running ones to destroy once they suspend
};

struct EngineOptions {
  uint64_t seed = 5489u;
  float loadStep = 0.05f;  // background-load progress per frame, up to 0.9
};

class Engine {
  friend class SceneObject;  // a new object's TreeVersion

 public:
  Engine(Platform platform, EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of this process: the one created last of those still alive, null when none is.
  static Engine* Current();

  // Platform. The engine and the store it hands out belong to the thread that made the engine:
  // calls from any other are refused (misuse.h).
  PrefsStore& Prefs() { return prefs_; }
  uint64_t PrefsWrites() const { return prefs_.Writes(); }  // see MainThreadPrefs::Writes
  WallClock& Clock() { return *platform_.clock; }
  AnalyticsService& Analytics() { return *platform_.analytics; }
  AdNetwork& Ads() { return *platform_.ads; }
  AudioBackend* AudioOut() { return platform_.audio; }
  CameraCapture* Capture() { return platform_.capture; }  // null without a renderer
  const std::string& DataPath() const { return platform_.dataPath; }
  void OpenAddress(const std::string& address) {
    if (platform_.opener) platform_.opener->Open(address);
  }
  void Quit() { quit_ = true; }
  bool QuitRequested() const { return quit_; }
  // The active scene came in at the end of the frame just run and has had no frame yet: its
  // FirstFrame hooks have not set it up, so a window does not show it until the next frame.
  bool SceneNotYetRun() const { return active_ && switchedAtFrame_ == time_.frame; }

  // Engine services.
  GameTime& Time() { return time_; }
  Input& GetInput() { return input_; }
  Tweens& GetTweens() { return tweens_; }
  Routines& GetRoutines() { return routines_; }
  Random& Rng() { return random_; }
  Log& GetLog() { return log_; }
  int NextAudioId() { return ++audioIds_; }
  // The object spatial sounds are heard from (an AudioListener's), or null.
  const SceneObject* Listener() const { return listener_.get(); }
  void SetListener(SceneObject* o) { listener_ = Ref<SceneObject>(o); }

  // Scenes.
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
  // Replaces the active scene at the end of the frame.
  void LoadScene(const std::string& name);
  // Loads over several frames, on this thread: progress rises a step a frame and the scene is
  // built at 0.9; with allowActivation false it stops there, and the switch happens in the
  // frame after activation is allowed.
  std::shared_ptr<SceneLoad> LoadSceneAsync(const std::string& name);
  void ReloadActiveScene();
  Scene* ActiveScene() const { return active_.get(); }
  Scene& Persistent() { return *persistent_; }
  // Builds and starts a scene now (start-up and tests).
  void StartScene(const std::string& name);
  void KeepAcrossLoads(SceneObject& o);

  // Objects.
  void Destroy(SceneObject& o);
  void Destroy(Component& c);
  // Makes a new object under parent (null: a root of the active scene) by running the builder
  // with hooks held back, then activates it.
  SceneObject& Instantiate(SceneObject* parent, const std::string& name,
                           const std::function<void(SceneObject&)>& build);
  // Copy of a template made by a template builder, under parent, keeping the template's layout.
  SceneObject& CopyTemplate(const SceneObject& tmpl, SceneObject* parent);
  SceneObject* FindWithTag(const std::string& tag) const;
  // Active scene roots, then persistent roots.
  void WalkAll(const std::function<void(SceneObject&)>& fn) const;

  // One frame of dt real seconds.
  void Tick(float dt);
  bool Building() const { return building_ > 0; }

  // Hooks plumbing used by SceneObject.
  void OnActivated(SceneObject& o);
  void OnDeactivated(SceneObject& o);
  void OnComponentAdded(Component& c);
  void SafeCall(Component& c, void (Component::*hook)(), const char* what);
  void FireTrigger(SceneObject& volume, SceneObject& other);
  // Something that decides which components get hooks, or their order, changed: an object made,
  // moved, switched on or off or destroyed, a component added, switched or destroyed.
  void HierarchyChanged() { structureVersion_ = hierarchyVersion_ = NextHierarchyVersion(); }
  // Only an object or a component switched on or off: the hooks change, what exists does not.
  void ActivityChanged() { hierarchyVersion_ = NextHierarchyVersion(); }
  // Changes with every HierarchyChanged and ActivityChanged, and no two engines ever share a
  // value: what is found by walking the scene can be kept under it.
  uint64_t HierarchyVersion() const { return hierarchyVersion_; }
  // Changes with every HierarchyChanged alone (an object or a component made, moved or
  // destroyed): a list of what exists, switched on or not, can be kept under it.
  uint64_t StructureVersion() const { return structureVersion_; }
  // A HierarchyChanged inside o's tree: its root's TreeVersion changes too.
  void TreeChanged(SceneObject& o);

 private:
  bool HooksLive(const SceneObject& o) const;
  void ActivateTree(SceneObject& o);
  void DeactivateTree(SceneObject& o);
  void EnableComponent(Component& c);
  void CollectLive(SceneObject& o);
  void RefreshHookLists();
  using Hook = void (Component::*)();
  template <Hook hook>
  void CallEach(const std::vector<Component*>& list, uint8_t unusedBit, const char* what);
  void RunFirstFrames();
  static void AddPending(std::vector<Component*>& list, Component& c);
  // Whether a component in o's tree waits for its first frame.
  static bool HasPending(const SceneObject& o);
  // Takes the components gone(c) says are about to be freed out of the lists of first frames.
  template <class Gone>
  void ForgetPending(Gone gone);
  void EndOfFrame();
  void SwitchTo(std::unique_ptr<Scene> next);
  std::unique_ptr<Scene> Build(const std::string& name);
  void DestroyScene(Scene& s);
  void MarkDestroyed(SceneObject& o);
  void RunDestroyHooks(SceneObject& o, bool live);
  void RemoveNow(SceneObject& o);

  Platform platform_;
  MainThreadPrefs prefs_;
  MainThreadOnly owner_;
  int inFrameWalk_ = 0;  // a frame or a scene switch is walking the hooks
  GameTime time_;
  Input input_;
  Tweens tweens_;
  Routines routines_;
  Random random_;
  Log log_;
  int audioIds_ = 0;
  Ref<SceneObject> listener_;
  bool quit_ = false;
  int building_ = 0;
  double physicsAcc_ = 0;

  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::string pendingLoad_;
  std::shared_ptr<SceneLoad> asyncLoad_;
  std::vector<SceneObject*> toDestroy_;
  std::vector<Component*> toDestroyComponents_;
  // Components waiting for their first frame; ForgetPending takes out those about to be freed.
  std::vector<Component*> pendingStart_, pendingLater_;
  // The hierarchy as of the last first-frame round: a component put off then (inactive or
  // disabled) can only have become live if it changed since.
  uint64_t laterVersion_ = 0;
  int64_t switchedAtFrame_ = -1;  // time_.frame when the active scene came in
  // Live components (enabled, on active objects of the active and persistent scenes) that use
  // each per-frame hook, in hierarchy order. Rebuilt only when the hierarchy changed, instead of
  // a walk over the whole scene twice a frame.
  std::vector<Component*> frameList_, physicsList_;
  static uint64_t NextHierarchyVersion();
  uint64_t hierarchyVersion_ = NextHierarchyVersion(), structureVersion_ = hierarchyVersion_, listsVersion_ = 0;
  bool hookListsStale_ = false;  // a component turned out not to use its hook
  float loadStep_;
};

}  // namespace engine
