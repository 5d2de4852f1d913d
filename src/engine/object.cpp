/*
 * Keeps the tree of scene objects, the switches of their components and their transforms.
 * Ownership runs downwards: a parent, or the scene's root list, owns its objects and each object
 * owns its components, while parent_ and object_ only point back. Whether an object is active in
 * the tree is worked out by walking up the parents, so calls that may change it compare the answer
 * before and after. The engine is told of a change once it is in place, and activation hooks come
 * last, so they see the finished tree. World transforms are likewise computed from the local ones
 * on each call.
 */
#include "engine/object.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/engine.h"
#include "engine/misuse.h"
#include "engine/scene.h"

namespace engine {

Engine& Component::GetEngine() const { return object_->GetEngine(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Engine& e = GetEngine();
  e.ActivityChanged();
  // The switch is remembered even under an inactive object, but no hook runs for it now.
  if (!object_->ActiveInHierarchy() || destroyed_) return;
  if (on) {
    // Switching on takes the same path as a component just attached, see Attach.
    e.OnComponentAdded(*this);
  } else if (enabledCalled_) {
    // Lowered before the hook runs, so code inside Disabled that flips the switch finds it already
    // down. A component whose Enabled never ran gets no Disabled here.
    enabledCalled_ = false;
    e.SafeCall(*this, &Component::Disabled, "disabled");
  }
}

void Component::StartRoutine(Routine r) { GetEngine().GetRoutines().Start(*this, std::move(r)); }

void Component::StopAllRoutines() { GetEngine().GetRoutines().StopFor(*this); }

namespace {
// Repeat(2, 5, fn) calls fn at about 2, 7 and 12 seconds, and with no delay the first call comes
// before any wait. The loop has no end of its own; it lasts until the component's routines are
// stopped. fn is taken by value so that the coroutine frame owns it across the waits.
Routine RepeatRoutine(double delay, double interval, std::function<void()> fn) {
  if (delay > 0) co_await Wait{delay};
  for (;;) {
    fn();
    co_await Wait{interval};
  }
}
Routine AfterRoutine(double delay, std::function<void()> fn) {
  co_await Wait{delay};
  fn();
}
}  // namespace

void Component::Repeat(double delay, double interval, std::function<void()> fn) {
  StartRoutine(RepeatRoutine(delay, interval, std::move(fn)));
}

void Component::After(double delay, std::function<void()> fn) { StartRoutine(AfterRoutine(delay, std::move(fn))); }

SceneObject::SceneObject(Engine& engine, Scene* scene, std::string n)
    : name(std::move(n)), engine_(&engine), scene_(scene), treeVersion_(Engine::NextHierarchyVersion()) {}

SceneObject::~SceneObject() {
  // Children first, then components, so a component's destructor can still see its object.
  children_.clear();
  components_.clear();
}

SceneObject& SceneObject::CreateChild(std::string childName) {
  auto o = std::make_unique<SceneObject>(*engine_, scene_, std::move(childName));
  o->parent_ = this;
  // Taken before the move below empties o. The object itself stays put when the vector grows, so
  // the reference remains good.
  SceneObject& ref = *o;
  // Room for a few at once: most objects with children have several, made one by one.
  if (children_.empty()) children_.reserve(4);
  children_.push_back(std::move(o));
  engine_->TreeChanged(ref);
  if (ref.ActiveInHierarchy()) engine_->OnActivated(ref);
  return ref;
}

// Each object stores its own scene pointer, so a move has to rewrite the whole subtree.
void SceneObject::SetSceneRecursive(Scene* s) {
  scene_ = s;
  for (auto& c : children_) c->SetSceneRecursive(s);
}

void SceneObject::SetParent(SceneObject* newParent) {
  if (newParent == parent_) return;
  const char* why = nullptr;
  if (newParent == this)
    why = "an object cannot be its own parent";
  else if (newParent && IsAncestorOf(*newParent))
    why = "the new parent is inside the object; the tree would have a loop";
  else if (destroyed_ || (newParent && newParent->destroyed_))
    why = "a destroyed object neither moves nor takes children; it goes at the frame's end";
  if (why) {
    RefuseMisuse(engine_->GetLog(),
                 "SetParent(\"" + name + "\" -> \"" + (newParent ? newParent->name : std::string("root")) + "\")", why);
    return;
  }
  std::vector<std::unique_ptr<SceneObject>>& from = parent_ ? parent_->children_ : scene_->roots_;
  auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
  // Without an entry in the owner's list there is no ownership to hand over, so nothing has
  // changed yet.
  if (it == from.end()) return;
  // Must be read before parent_ changes, as the answer depends on the old parents.
  const bool wasActive = ActiveInHierarchy();
  // Ownership is taken out before the erase; erasing a filled entry would delete this object in
  // the middle of its own method.
  std::unique_ptr<SceneObject> self = std::move(*it);
  from.erase(it);
  engine_->TreeChanged(*this);  // the tree it leaves
  parent_ = newParent;
  engine_->TreeChanged(*this);  // and the one it joins; the order of the hooks changes too
  if (newParent) {
    SetSceneRecursive(newParent->scene_);
    // Joins as the last sibling: under a parent with three children its SiblingIndex becomes 3.
    newParent->children_.push_back(std::move(self));
  } else {
    scene_->roots_.push_back(std::move(self));
  }
  const bool nowActive = ActiveInHierarchy();
  if (!wasActive && nowActive) engine_->OnActivated(*this);
  if (wasActive && !nowActive) engine_->OnDeactivated(*this);
}

int SceneObject::SiblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

SceneObject* SceneObject::Child(std::string_view childName) const {
  for (auto& c : children_)
    if (c->name == childName) return c.get();
  return nullptr;
}

// Depth first, so a match deep inside the first child wins over a direct second child of the same
// name; Child looks only at direct ones.
SceneObject* SceneObject::FindDescendant(std::string_view n) const {
  for (auto& c : children_) {
    if (c->name == n) return c.get();
    if (auto* d = c->FindDescendant(n)) return d;
  }
  return nullptr;
}

// Starts at o's parent, so an object is not its own ancestor; SetParent tests that case
// separately.
bool SceneObject::IsAncestorOf(const SceneObject& o) const {
  for (const SceneObject* p = o.parent_; p; p = p->parent_)
    if (p == this) return true;
  return false;
}

bool SceneObject::ActiveInHierarchy() const {
  // Under a destroyed parent too: children made by its last hooks must not come alive.
  for (const SceneObject* p = this; p; p = p->parent_)
    if (!p->activeSelf_ || p->destroyed_) return false;
  return true;
}

void SceneObject::SetActive(bool on) {
  if (destroyed_ || activeSelf_ == on) return;
  const bool was = ActiveInHierarchy();
  activeSelf_ = on;
  engine_->ActivityChanged();
  const bool now = ActiveInHierarchy();
  // Under an inactive parent both answers are false: only the object's own flag changes, and it
  // counts once the parent is active.
  if (was == now) return;
  if (now)
    engine_->OnActivated(*this);
  else
    engine_->OnDeactivated(*this);
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  // Set before the engine hears of the component, because Object and GetEngine dereference it and
  // hooks may call them.
  c->object_ = this;
  Component& ref = *c;
  // A widget is made with two or three components, one after another.
  if (components_.empty()) components_.reserve(4);
  components_.push_back(std::move(c));
  engine_->TreeChanged(*this);
  engine_->OnComponentAdded(ref);
}

// Parents come before children. The index loop lets fn add children to the object being walked,
// and those are visited too.
void SceneObject::Walk(const std::function<void(SceneObject&)>& fn) {
  fn(*this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->Walk(fn);
}

// The rightmost factor acts first. With angles (0, 90, 0) local +Z turns to +X. EulerFromRotation
// reads this exact order back, so the two must change together.
glm::mat4 RotationFromEuler(const glm::vec3& e) {
  const glm::mat4 I(1.f);
  return glm::rotate(I, glm::radians(e.y), glm::vec3(0, 1, 0)) *
         glm::rotate(I, glm::radians(e.x), glm::vec3(1, 0, 0)) *
         glm::rotate(I, glm::radians(e.z), glm::vec3(0, 0, 1));
}

glm::vec3 EulerFromRotation(const glm::mat4& m) {
  // m = Ry * Rx * Rz; glm is column-major: m[col][row].
  const float sx = std::clamp(-m[2][1], -1.f, 1.f);
  // Rounding can push the sine just past 1, where asin gives NaN; the clamp makes that 90 degrees.
  const float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(m[2][0], m[2][2]);
    z = std::atan2(m[0][1], m[1][1]);
  } else {
    // Within about a quarter degree of straight up or down, yaw and roll turn about the same axis
    // and cannot be told apart. Yaw takes it all: (90, 30, 10) comes back as (90, 20, 0), the same
    // rotation.
    y = std::atan2(-m[0][2], m[0][0]);
    z = 0;
  }
  return glm::degrees(glm::vec3(x, y, z));
}

glm::mat4 SceneObject::LocalMatrix() const {
  // Scale acts first, then rotation, then the move, so an object's own scale does not stretch its
  // position.
  return glm::translate(glm::mat4(1.f), local.position) * RotationFromEuler(local.euler) *
         glm::scale(glm::mat4(1.f), local.scale);
}

glm::mat4 SceneObject::WorldMatrix() const {
  return parent_ ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 SceneObject::WorldPosition() const {
  if (!parent_) return local.position;
  // The parent's matrix is enough, since an object's own rotation and scale leave its origin in
  // place. The 1 in w lets the parent's translation count.
  return glm::vec3(parent_->WorldMatrix() * glm::vec4(local.position, 1.f));
}

void SceneObject::SetWorldPosition(const glm::vec3& p) {
  if (!parent_) {
    local.position = p;
    return;
  }
  // Needs a parent matrix that can be inverted, so no zero scale above. Under a parent at (10, 0,
  // 0) with scale 2, the world point (14, 0, 0) becomes local (2, 0, 0).
  local.position = glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(p, 1.f));
}

glm::vec3 SceneObject::WorldEuler() const {
  // A root gives its angles as stored, so a yaw of 270 stays 270; under an unrotated parent the
  // same yaw reads as -90.
  if (!parent_) return local.euler;
  return EulerFromRotation(parent_->WorldMatrix() * RotationFromEuler(local.euler));
}

void SceneObject::SetWorldEuler(const glm::vec3& e) {
  if (!parent_) {
    local.euler = e;
    return;
  }
  // Undoes the parent's rotation before applying the wanted one: with the parent at yaw 90, a
  // world yaw of 120 is stored as 30.
  local.euler = EulerFromRotation(glm::inverse(RotationFromEuler(parent_->WorldEuler())) * RotationFromEuler(e));
}

glm::vec3 SceneObject::Forward() const {
  // The 0 in w leaves translation out, and normalizing removes the stretch that scale adds.
  return glm::normalize(glm::vec3(WorldMatrix() * glm::vec4(0, 0, 1, 0)));
}

}  // namespace engine
