#pragma once
// Scenes: a named set of root objects, built by a registered builder.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object.h"

namespace engine {

class Engine;

class Scene {
 public:
  Scene(Engine& engine, std::string name) : engine_(engine), name_(std::move(name)) {}
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  bool Started() const { return started_; }
  Engine& GetEngine() const { return engine_; }
  SceneObject& CreateRoot(std::string name);
  const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return roots_; }
  // Depth-first over every object, roots in order.
  void Walk(const std::function<void(SceneObject&)>& fn) const;
  // First object in hierarchy order with that name, at any depth.
  SceneObject* Find(std::string_view name) const;

 private:
  friend class Engine;
  friend class SceneObject;
  Engine& engine_;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
  bool started_ = false;  // hooks run only in a started scene
};

using SceneBuilder = std::function<void(Scene&)>;

// Background load of a scene with held activation.
class SceneLoad {
 public:
  float Progress() const { return progress_; }
  bool IsDone() const { return done_; }
  bool allowActivation = true;
  const std::string& SceneName() const { return name_; }

 private:
  friend class Engine;
  std::string name_;
  float progress_ = 0;
  bool done_ = false;
  long long allowedFrame_ = -1;
  std::unique_ptr<Scene> built_;
};

}  // namespace engine
