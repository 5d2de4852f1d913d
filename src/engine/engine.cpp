#include "engine/engine.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace engine {
namespace {
// The live engines, oldest first. Engines may end in any order, so each leaves the list itself.
std::mutex g_liveLock;
std::vector<Engine*> g_live;

// Counts a walk over the hooks (a frame, a scene switch) for as long as it lasts.
struct FrameWalk {
  explicit FrameWalk(int& depth) : depth_(depth) { ++depth_; }
  ~FrameWalk() { --depth_; }
  int& depth_;
};
}  // namespace

// ---- engine ----

Engine::Engine(Platform platform, EngineOptions options)
    : platform_(std::move(platform)), prefs_(platform_.prefs), routines_(*this), random_(options.seed), loadStep_(options.loadStep) {
  {
    std::lock_guard<std::mutex> guard(g_liveLock);
    g_live.push_back(this);
  }
  persistent_ = std::make_unique<Scene>(*this, "persistent");
  // The persistent scene counts as started from the beginning, so objects placed in it later run
  // their hooks without a scene switch.
  persistent_->started_ = true;
}

Engine::~Engine() {
  // The active scene goes first, so its hooks can still reach kept objects; the engine leaves the
  // live list only after the hooks have run.
  if (active_) DestroyScene(*active_);
  DestroyScene(*persistent_);
  active_.reset();
  persistent_.reset();
  std::lock_guard<std::mutex> guard(g_liveLock);
  std::erase(g_live, this);
}

// Gives the newest engine still alive, or null when there is none.
Engine* Engine::Current() {
  std::lock_guard<std::mutex> guard(g_liveLock);
  return g_live.empty() ? nullptr : g_live.back();
}

// Keeps one failing hook from ending the walk: an exception derived from std::exception is logged
// with the object's name.
void Engine::SafeCall(Component& c, void (Component::*hook)(), const char* what) {
  try {
    (c.*hook)();
  } catch (const std::exception& ex) {
    log_.Error(std::string(what) + " of " + c.Object().name + " failed: " + ex.what());
  }
}

// False during a build and until the scene has started. Hooks held back by this run later, from
// Instantiate or SwitchTo.
bool Engine::HooksLive(const SceneObject& o) const {
  return building_ == 0 && o.GetScene() && o.GetScene()->started_;
}

void Engine::EnableComponent(Component& c) {
  if (c.destroyed_) return;
  if (!c.created_) {
    c.created_ = true;
    SafeCall(c, &Component::Created, "created");
  }
  if (c.enabled_ && !c.enabledCalled_ && !c.destroyed_ && c.object_->ActiveInHierarchy()) {
    c.enabledCalled_ = true;
    SafeCall(c, &Component::Enabled, "enabled");
    if (!c.started_) AddPending(pendingStart_, c);
  }
}

// Components come before children. Both loops go by index because hooks may add more, and stop as
// soon as a hook hides the object.
void Engine::ActivateTree(SceneObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    if (!o.ActiveInHierarchy()) return;
    EnableComponent(*o.components_[i]);
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    if (!o.ActiveInHierarchy()) return;
    SceneObject& ch = *o.children_[i];
    if (ch.activeSelf_ && !ch.destroyed_) ActivateTree(ch);
  }
}

void Engine::DeactivateTree(SceneObject& o) {
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    // Routines stop with the deactivation and are not resumed when the object is shown again.
    routines_.StopFor(c);
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      SafeCall(c, &Component::Disabled, "disabled");
    }
  }
  for (size_t i = 0; i < o.children_.size(); ++i) {
    SceneObject& ch = *o.children_[i];
    // A child switched off by itself was deactivated earlier, so its subtree is skipped.
    if (ch.activeSelf_) DeactivateTree(ch);
  }
}

// The callers that add or move things have called HierarchyChanged themselves.
void Engine::OnActivated(SceneObject& o) {
  ActivityChanged();
  if (HooksLive(o)) ActivateTree(o);
}

void Engine::OnDeactivated(SceneObject& o) {
  ActivityChanged();
  if (HooksLive(o)) DeactivateTree(o);
}

void Engine::OnComponentAdded(Component& c) {
  ActivityChanged();  // an added component has changed the structure already
  if (HooksLive(c.Object()) && c.Object().ActiveInHierarchy()) EnableComponent(c);
}

void Engine::FireTrigger(SceneObject& volume, SceneObject& other) {
  for (size_t i = 0; i < volume.components_.size(); ++i) {
    Component& c = *volume.components_[i];
    // Tested before each call, since an earlier component's trigger may have disabled or destroyed
    // this one.
    if (c.IsActiveAndEnabled()) c.TriggerEntered(other);
  }
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) {
  if (owner_.Check("Engine::RegisterScene")) builders_[name] = std::move(builder);
}

// The result is neither active nor started until SwitchTo takes it. An unknown name gives null.
std::unique_ptr<Scene> Engine::Build(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) {
    log_.Error("no scene named " + name);
    return nullptr;
  }
  auto s = std::make_unique<Scene>(*this, name);
  ++building_;
  try {
    it->second(*s);
  } catch (...) {
    // Without this a failed build would leave building_ raised and hold back hooks from then on.
    --building_;
    throw;
  }
  --building_;
  return s;
}

void Engine::StartScene(const std::string& name) {
  if (!owner_.Check("Engine::StartScene")) return;
  // The walk holds the components of the scene this would free under it.
  if (inFrameWalk_ > 0 || building_ > 0) {
    RefuseMisuse(log_, "Engine::StartScene(\"" + name + "\")",
                 "called during a frame, a scene build or a scene switch; LoadScene switches at the frame's end");
    return;
  }
  auto s = Build(name);
  if (s) SwitchTo(std::move(s));
}

void Engine::LoadScene(const std::string& name) {
  if (!owner_.Check("Engine::LoadScene")) return;
  if (!builders_.count(name)) {
    log_.Error("no scene named " + name);
    return;
  }
  // Only noted here; EndOfFrame switches. A second request in the same frame replaces the first.
  pendingLoad_ = name;
}

void Engine::ReloadActiveScene() {
  if (active_) LoadScene(active_->Name());
}

std::shared_ptr<SceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<SceneLoad>();
  // A refused request still returns an operation, but it is not kept in asyncLoad_, so EndOfFrame
  // never advances it.
  op->name_ = name;
  if (!owner_.Check("Engine::LoadSceneAsync")) return op;
  if (!builders_.count(name)) {
    log_.Error("no scene named " + name);
    return op;
  }
  asyncLoad_ = op;
  return op;
}

void Engine::DestroyScene(Scene& s) {
  HierarchyChanged();
  // Pending removals inside this scene go with it.
  std::erase_if(toDestroy_, [&](SceneObject* o) { return o->GetScene() == &s; });
  std::erase_if(toDestroyComponents_, [&](Component* c) { return c->Object().GetScene() == &s; });
  for (auto& r : s.roots_) MarkDestroyed(*r);
  // By index: a Destroyed hook may still make objects in this scene.
  for (size_t i = 0; i < s.roots_.size(); ++i) RunDestroyHooks(*s.roots_[i], s.started_);
  ForgetPending([&](const Component* c) { return c->object_->GetScene() == &s; });
  s.roots_.clear();
}

void Engine::SwitchTo(std::unique_ptr<Scene> next) {
  // Counting the switch as a walk makes StartScene refuse calls from the hooks below.
  FrameWalk walking(inFrameWalk_);
  if (active_) DestroyScene(*active_);
  active_ = std::move(next);
  // Set before the hooks run, so that objects they create in this scene start on their own.
  active_->started_ = true;
  switchedAtFrame_ = time_.frame;
  HierarchyChanged();
  // The held-back hooks run now, roots in order, then those of objects the builder kept (they
  // moved to the persistent root before they could start). A hook may move or add roots, so
  // walk a snapshot; roots added meanwhile start on their own.
  std::vector<Ref<SceneObject>> roots;
  for (auto& r : active_->roots_) roots.emplace_back(r.get());
  for (auto& r : persistent_->roots_) roots.emplace_back(r.get());
  for (auto& ref : roots)
    if (SceneObject* r = ref.get(); r && r->ActiveInHierarchy()) ActivateTree(*r);
}

void Engine::KeepAcrossLoads(SceneObject& o) {
  if (o.GetScene() == persistent_.get()) return;
  // The whole tree moves, not just the object: keeping a grandchild also keeps its root and
  // everything under it.
  SceneObject* root = &o;
  while (root->parent_) root = root->parent_;
  Scene* from = root->GetScene();
  auto it = std::find_if(from->roots_.begin(), from->roots_.end(), [&](auto& p) { return p.get() == root; });
  if (it == from->roots_.end()) return;
  // Only ownership moves, so pointers to the object stay valid.
  std::unique_ptr<SceneObject> keep = std::move(*it);
  from->roots_.erase(it);
  HierarchyChanged();
  keep->SetSceneRecursive(persistent_.get());
  persistent_->roots_.push_back(std::move(keep));
}

void Engine::MarkDestroyed(SceneObject& o) {
  if (o.destroyed_) return;
  TreeChanged(o);
  o.destroyed_ = true;
  o.MarkDead();
  for (auto& c : o.components_) {
    c->destroyed_ = true;
    routines_.StopFor(*c);
    c->MarkDead();
  }
  for (auto& ch : o.children_) MarkDestroyed(*ch);
}

void Engine::RunDestroyHooks(SceneObject& o, bool live) {
  if (!live) return;
  // By index: a hook may add components or children here (they go with the object).
  for (size_t i = 0; i < o.components_.size(); ++i) {
    Component& c = *o.components_[i];
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      SafeCall(c, &Component::Disabled, "disabled");
    }
    // A component whose Created never ran gets no Destroyed either.
    if (c.created_) SafeCall(c, &Component::Destroyed, "destroyed");
  }
  for (size_t i = 0; i < o.children_.size(); ++i) RunDestroyHooks(*o.children_[i], live);
}

void Engine::Destroy(SceneObject& o) {
  if (o.destroyed_ || !owner_.Check("Engine::Destroy")) return;
  MarkDestroyed(o);
  // The pointer stays valid until EndOfFrame or DestroyScene, which take it off this list before
  // or while freeing the object.
  toDestroy_.push_back(&o);
}

void Engine::Destroy(Component& c) {
  if (c.destroyed_ || !owner_.Check("Engine::Destroy")) return;
  c.destroyed_ = true;
  TreeChanged(c.Object());
  routines_.StopFor(c);
  c.MarkDead();
  toDestroyComponents_.push_back(&c);
}

SceneObject& Engine::Instantiate(SceneObject* parent, const std::string& name,
                                 const std::function<void(SceneObject&)>& build) {
  if (!owner_.Check("Engine::Instantiate"))
    throw std::logic_error("cannot make object " + name + " from another thread than the engine's");
  if (!parent && !active_) throw std::logic_error("cannot make root object " + name + ": no active scene");
  // Nested calls add up: an Instantiate inside a builder brings the count back to 1, not 0, so its
  // hooks wait for the outer one.
  ++building_;
  SceneObject* o = nullptr;
  try {
    o = parent ? &parent->CreateChild(name) : &active_->CreateRoot(name);
    if (build) build(*o);
  } catch (...) {
    --building_;
    if (o) Destroy(*o);  // a half-built object must not come alive later
    throw;
  }
  --building_;
  if (HooksLive(*o) && o->ActiveInHierarchy()) ActivateTree(*o);
  return *o;
}

SceneObject& Engine::CopyTemplate(const SceneObject& tmpl, SceneObject* parent) {
  auto build = tmpl.templateBuild;
  const Transform layout = tmpl.local;
  const bool active = tmpl.activeSelf_;
  const std::string tag = tmpl.tag;
  return Instantiate(parent, tmpl.name, [&](SceneObject& o) {
    o.templateBuild = build;
    o.tag = tag;
    if (build) build(o);
    // Set after the builder, so the template's layout and active state win over what the builder
    // chose.
    o.local = layout;
    o.SetActive(active);
  });
}

void Engine::WalkAll(const std::function<void(SceneObject&)>& fn) const {
  // The active scene comes first, so FindWithTag prefers its objects to kept ones.
  if (active_) active_->Walk(fn);
  persistent_->Walk(fn);
}

SceneObject* Engine::FindWithTag(const std::string& tag) const {
  SceneObject* found = nullptr;
  WalkAll([&](SceneObject& o) {
    if (!found && !o.destroyed_ && o.tag == tag && o.ActiveInHierarchy()) found = &o;
  });
  return found;
}

void Engine::CollectLive(SceneObject& o) {
  if (!o.activeSelf_ || o.destroyed_) return;
  for (auto& c : o.components_) {
    // Components not yet started are listed as well; CallEach passes over them until their first
    // frame has run.
    if (!c->enabled_ || c->destroyed_) continue;
    if (!(c->unusedHooks_ & Component::kFrameHook)) frameList_.push_back(c.get());
    if (!(c->unusedHooks_ & Component::kPhysicsStepHook)) physicsList_.push_back(c.get());
  }
  for (auto& ch : o.children_) CollectLive(*ch);
}

void Engine::RefreshHookLists() {
  if (listsVersion_ == hierarchyVersion_ && !hookListsStale_) return;
  frameList_.clear();
  physicsList_.clear();
  if (active_)
    for (auto& r : active_->roots_) CollectLive(*r);
  for (auto& r : persistent_->roots_) CollectLive(*r);
  listsVersion_ = hierarchyVersion_;
  hookListsStale_ = false;
}

// Calls the hook on every started component of the list. The list is not rebuilt while it is
// walked (components removed this frame are still in memory until the end of the frame); once
// the hierarchy has changed under the walk, each component is checked in full before its call.
template <Engine::Hook hook>
void Engine::CallEach(const std::vector<Component*>& list, uint8_t unusedBit, const char* what) {
  const uint64_t built = listsVersion_;
  const size_t n = list.size();
  // SafeCall's work with one try around the loop instead of a call a component: a frame makes
  // a hundred of these calls. A hook that throws is logged and the loop goes on after it.
  for (size_t i = 0; i < n; ++i) {
    try {
      for (; i < n; ++i) {
        Component* c = list[i];
        if (!c->started_) continue;
        if (hierarchyVersion_ != built && !c->IsActiveAndEnabled()) continue;
        (c->*hook)();
        if (c->unusedHooks_ & unusedBit) hookListsStale_ = true;
      }
    } catch (const std::exception& ex) {
      Component* c = list[i];
      log_.Error(std::string(what) + " of " + c->Object().name + " failed: " + ex.what());
      if (c->unusedHooks_ & unusedBit) hookListsStale_ = true;
    }
  }
}

void Engine::AddPending(std::vector<Component*>& list, Component& c) {
  list.push_back(&c);
  ++c.pendingEntries_;
}

bool Engine::HasPending(const SceneObject& o) {
  for (auto& c : o.components_)
    if (c->pendingEntries_) return true;
  for (auto& ch : o.children_)
    if (HasPending(*ch)) return true;
  return false;
}

template <class Gone>
void Engine::ForgetPending(Gone gone) {
  for (auto* list : {&pendingStart_, &pendingLater_})
    std::erase_if(*list, [&](Component* c) {
      if (!gone(static_cast<const Component*>(c))) return false;
      --c->pendingEntries_;
      return true;
    });
}

void Engine::RunFirstFrames() {
  for (int pass = 0; pass < 8 && !pendingStart_.empty(); ++pass) {
    auto batch = std::exchange(pendingStart_, {});
    for (Component* c : batch) {
      --c->pendingEntries_;
      if (c->destroyed_) continue;
      if (c->started_ || !c->IsActiveAndEnabled()) {
        // Disabled before its first frame: try again when it is enabled.
        if (!c->started_) AddPending(pendingLater_, *c);
        continue;
      }
      c->started_ = true;
      SafeCall(*c, &Component::FirstFrame, "first frame");
    }
  }
}

void Engine::Tick(float dt) {
  if (!owner_.Check("Engine::Tick")) return;
  TakeOffThreadRefusals(log_);
  FrameWalk walking(inFrameWalk_);
  time_.unscaledDeltaTime = dt;
  time_.deltaTime = dt * time_.ScaleInForce();
  time_.time += time_.deltaTime;
  time_.unscaledTime += dt;
  time_.frame += 1;
  if (platform_.clock) platform_.clock->OnFrame(dt);
  input_.BeginFrame();

  // Hidden panels keep hundreds of components waiting; they are looked at again only after
  // something in the hierarchy changed.
  if (laterVersion_ != hierarchyVersion_) {
    for (Component* c : std::exchange(pendingLater_, {})) {
      --c->pendingEntries_;
      if (!c->destroyed_) AddPending(pendingStart_, *c);
    }
  }
  laterVersion_ = hierarchyVersion_;
  RunFirstFrames();

  physicsAcc_ += time_.deltaTime;
  const double step = time_.fixedDeltaTime;
  if (physicsAcc_ + 1e-9 >= step) {
    RefreshHookLists();
    while (physicsAcc_ + 1e-9 >= step) {
      physicsAcc_ -= step;
      CallEach<&Component::PhysicsStep>(physicsList_, Component::kPhysicsStepHook, "physics step");
    }
  }

  input_.DispatchPointers();

  RefreshHookLists();
  CallEach<&Component::Frame>(frameList_, Component::kFrameHook, "frame");

  routines_.Resume();
  tweens_.Advance(time_.deltaTime);
  if (platform_.ads) platform_.ads->Update(dt);
  EndOfFrame();
}

void Engine::TreeChanged(SceneObject& o) {
  SceneObject* root = &o;
  while (root->parent_) root = root->parent_;
  HierarchyChanged();
  root->treeVersion_ = hierarchyVersion_;
}

uint64_t Engine::NextHierarchyVersion() {
  // One counter serves all engines, so no number is handed out twice. Relaxed order is enough, as
  // only uniqueness matters.
  static std::atomic<uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

void Engine::EndOfFrame() {
  // Hooks below may destroy more; those go at the end of the next frame.
  for (Component* comp : std::exchange(toDestroyComponents_, {})) {
    SceneObject& o = *comp->object_;
    if (o.destroyed_) continue;  // removed with its object below
    if (comp->enabledCalled_) {
      comp->enabledCalled_ = false;
      SafeCall(*comp, &Component::Disabled, "disabled");
    }
    if (comp->created_) SafeCall(*comp, &Component::Destroyed, "destroyed");
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == comp; });
    if (comp->pendingEntries_) ForgetPending([&](const Component* c) { return c == comp; });
    if (it != o.components_.end()) o.components_.erase(it);
    TreeChanged(o);
  }

  // Remove only the topmost doomed objects; their descendants go with them.
  auto doomed = std::exchange(toDestroy_, {});
  std::vector<SceneObject*> tops;
  for (SceneObject* o : doomed) {
    bool underDoomed = false;
    for (SceneObject* p = o->parent_; p && !underDoomed; p = p->parent_)
      underDoomed = std::find(doomed.begin(), doomed.end(), p) != doomed.end();
    if (!underDoomed && std::find(tops.begin(), tops.end(), o) == tops.end()) tops.push_back(o);
  }
  for (SceneObject* o : tops) RemoveNow(*o);

  if (asyncLoad_ && !asyncLoad_->done_) {
    SceneLoad& op = *asyncLoad_;
    if (op.progress_ < 0.9f) {
      op.progress_ = std::min(0.9f, op.progress_ + loadStep_);
      if (op.progress_ >= 0.9f && !op.built_) op.built_ = Build(op.name_);
    } else if (op.allowActivation) {
      if (op.allowedFrame_ < 0) {
        op.allowedFrame_ = time_.frame;
      } else if (op.allowedFrame_ < time_.frame) {
        op.progress_ = 1;
        op.done_ = true;
        auto next = std::move(op.built_);
        asyncLoad_.reset();
        if (next) SwitchTo(std::move(next));
      }
    }
  }

  if (!pendingLoad_.empty()) {
    const std::string name = std::exchange(pendingLoad_, {});
    asyncLoad_.reset();
    auto next = Build(name);
    if (next) SwitchTo(std::move(next));
  }
}

void Engine::RemoveNow(SceneObject& o) {
  TreeChanged(o);
  Scene* s = o.GetScene();
  RunDestroyHooks(o, s->started_);
  // Whatever those hooks queued for removal inside this object goes with it now.
  auto inside = [&](const SceneObject* x) { return x == &o || o.IsAncestorOf(*x); };
  std::erase_if(toDestroy_, inside);
  std::erase_if(toDestroyComponents_, [&](Component* c) { return inside(c->object_); });
  if (HasPending(o)) ForgetPending([&](const Component* c) { return inside(c->object_); });
  auto& list = o.parent_ ? o.parent_->children_ : s->roots_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &o; });
  if (it != list.end()) list.erase(it);
  HierarchyChanged();
}

}  // namespace engine
