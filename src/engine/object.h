#pragma once
// Scene objects with components, their hierarchy, transforms and lifecycle hooks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include <glm/glm.hpp>

#include "engine/live_count.h"
#include "engine/ref.h"
#include "engine/routine.h"

namespace engine {

class Engine;
class Scene;
class SceneObject;
struct TriggerInfo;

class Component : public Lived {
 public:
  virtual ~Component() = default;

  SceneObject& Object() const { return *object_; }
  Engine& GetEngine() const;

  // Lifecycle hooks.
  virtual void Created() {}    // once, when the object is first active in the hierarchy
  virtual void Enabled() {}    // on every activation, inside the activating call
  virtual void Disabled() {}   // on deactivation and before destruction
  virtual void FirstFrame() {} // once, before the first Frame
  // The engine keeps lists of the components that use these two, so that a frame does not
  // call every component in the scene: these defaults take the caller off the list.
  virtual void Frame() { unusedHooks_ |= kFrameHook; }              // once a frame
  virtual void PhysicsStep() { unusedHooks_ |= kPhysicsStepHook; }  // at the fixed step of game time
  virtual void TriggerEntered(SceneObject& /*other*/) {}
  virtual void Destroyed() {}  // at the end of the frame the object was destroyed in

  // A component's own switch; hooks run only while it is on and its object is active.
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  // Components alive in the process, removed ones not yet freed included.
  static int64_t Live() { return engine::LiveCount<Component>::Now(); }

  // Routines run on this component and stop when its object is deactivated or destroyed.
  void StartRoutine(Routine r);
  void StopAllRoutines();
  // Calls fn after `delay` seconds of game time, then every `interval` seconds.
  void Repeat(double delay, double interval, std::function<void()> fn);
  // Calls fn once after `delay` seconds of game time.
  void After(double delay, std::function<void()> fn);

 private:
  friend class SceneObject;
  friend class Engine;
  static constexpr uint8_t kFrameHook = 1, kPhysicsStepHook = 2;
  SceneObject* object_ = nullptr;
  uint8_t unusedHooks_ = 0;  // the default hooks that have run: this component does not use them
  bool enabled_ = true;
  bool created_ = false;
  bool enabledCalled_ = false;  // Enabled ran and Disabled has not yet
  bool started_ = false;
  bool destroyed_ = false;
  // How often the engine's lists of first frames to come hold it (by address, not by Ref: the
  // engine takes it out before it is freed).
  uint32_t pendingEntries_ = 0;
  [[no_unique_address]] engine::LiveCount<Component> counted_;
};

// dynamic_cast<T*>(c), remembered per dynamic type. A failed cast walks the class's bases and
// compares type names at every step, a few hundred instructions, and a search of the scene
// pays it for every component it passes. The answer depends only on the component's dynamic
// type, so each T keeps it in a small table: one word per type, holding the type's identity
// (the address of its type_info) and the distance from the Component to the T, or "not a T".
// Any thread may read and fill the table: a word is read and written whole.
template <class T>
T* ComponentAs(Component* c) {
  if (!c) return nullptr;
  constexpr int16_t kNotA = INT16_MIN;
  constexpr size_t kSlots = 128;
  static std::atomic<uint64_t> kept[kSlots];  // 0: empty (no type_info lives at address 0)
  // In a statement of its own: g++ 12 takes the static type for typeid inside this cast.
  const std::type_info& type = typeid(*c);
  const auto id = reinterpret_cast<uintptr_t>(&type);
  std::atomic<uint64_t>& slot = kept[((id >> 3) ^ (id >> 10)) % kSlots];
  const uint64_t word = slot.load(std::memory_order_relaxed);
  if ((word >> 16) == id) {
    const auto offset = static_cast<int16_t>(word & 0xffff);
    return offset == kNotA ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
  }
  T* t = dynamic_cast<T*>(c);
  const std::ptrdiff_t offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA;
  // Only what fits the word is kept; anything else is cast every time.
  if ((id >> 48) == 0 && (!t || offset > kNotA) && offset <= INT16_MAX)
    slot.store((uint64_t{id} << 16) | static_cast<uint16_t>(static_cast<int16_t>(offset)), std::memory_order_relaxed);
  return t;
}

struct Transform {
  glm::vec3 position{0.f};
  glm::vec3 euler{0.f};  // degrees, applied Z, X, Y (yaw last)
  glm::vec3 scale{1.f};
};

class SceneObject : public Lived {
 public:
  SceneObject(Engine& engine, Scene* scene, std::string name);
  ~SceneObject() override;
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  // Objects alive in the process: every scene's, the persistent root's, and destroyed ones
  // not yet freed.
  static int64_t Live() { return engine::LiveCount<SceneObject>::Now(); }

  std::string name;
  std::string tag;
  Transform local;
  // For objects used as templates: builds a copy's children and components.
  std::function<void(SceneObject&)> templateBuild;

  Engine& GetEngine() const { return *engine_; }
  Scene* GetScene() const { return scene_; }

  // Hierarchy.
  SceneObject* Parent() const { return parent_; }
  const std::vector<std::unique_ptr<SceneObject>>& Children() const { return children_; }
  SceneObject& CreateChild(std::string childName);
  // Moves this object under newParent (null: the root of its scene), keeping its local layout.
  void SetParent(SceneObject* newParent);
  int SiblingIndex() const;
  SceneObject* Child(std::string_view childName) const;  // direct child by name
  // First descendant in hierarchy order with that name (not this object).
  SceneObject* FindDescendant(std::string_view descendantName) const;
  bool IsAncestorOf(const SceneObject& o) const;
  // Changes whenever an object or a component is made, moved or destroyed in this object's
  // tree (kept on roots; no two trees ever share a value): what is found in one root's tree
  // can be kept under it while other roots come and go.
  uint64_t TreeVersion() const { return treeVersion_; }

  // Activation.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool on);
  bool IsDestroyed() const { return destroyed_; }

  // Components.
  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *c;
    Attach(std::move(c));
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = true) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  // Transforms.
  glm::mat4 LocalMatrix() const;
  glm::mat4 WorldMatrix() const;
  glm::vec3 WorldPosition() const;
  void SetWorldPosition(const glm::vec3& p);
  // World rotation as Euler angles (degrees); objects under rotated parents are converted.
  glm::vec3 WorldEuler() const;
  void SetWorldEuler(const glm::vec3& e);
  glm::vec3 Forward() const;  // world direction of local +Z

  // Depth-first walk over this object and its descendants.
  void Walk(const std::function<void(SceneObject&)>& fn);

 private:
  friend class Engine;
  friend class Scene;
  void Attach(std::unique_ptr<Component> c);
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (auto& c : components_)
      if (auto* t = ComponentAs<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  void SetSceneRecursive(Scene* s);

  Engine* engine_;
  Scene* scene_;
  SceneObject* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  uint64_t treeVersion_;
  bool activeSelf_ = true;
  bool destroyed_ = false;
  [[no_unique_address]] engine::LiveCount<SceneObject> counted_;
};

// Euler angles (degrees) to a rotation matrix and back, with the engine's axis order.
glm::mat4 RotationFromEuler(const glm::vec3& eulerDeg);
glm::vec3 EulerFromRotation(const glm::mat4& m);

}  // namespace engine
