/*
 * Owns a scene's root objects through roots_ and searches or walks their trees depth first, in
 * list order.
 */
#include "engine/scene.h"

#include "engine/engine.h"

namespace engine {

Scene::~Scene() { roots_.clear(); }

SceneObject& Scene::CreateRoot(std::string n) {
  roots_.push_back(std::make_unique<SceneObject>(engine_, this, std::move(n)));
  SceneObject& o = *roots_.back();
  engine_.TreeChanged(o);
  engine_.OnActivated(o);
  return o;
}

void Scene::Walk(const std::function<void(SceneObject&)>& fn) const {
  // The index and the size read anew each pass keep this valid when fn adds roots, which are then
  // visited too.
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->Walk(fn);
}

SceneObject* Scene::Find(std::string_view n) const {
  for (auto& r : roots_) {
    if (r->name == n) return r.get();
    if (auto* d = r->FindDescendant(n)) return d;
  }
  return nullptr;
}

}  // namespace engine
