#pragma once
// Handles to engine-owned things that notice when the target is destroyed.
#include <memory>

#include "engine/live_count.h"

namespace engine {

struct Life {
  bool alive = true;
  // Tokens outlive their thing while a Ref holds them: a list of Refs that only grows shows here.
  [[no_unique_address]] LiveCount<Life> counted;
  static int64_t Live() { return LiveCount<Life>::Now(); }
};

// Base of everything a Ref can point at. The token is made by the first Ref (on the engine's
// thread, like every Ref): most objects and components never get one, and a scene's build
// then allocates half as often.
class Lived {
 public:
  Lived() = default;
  Lived(const Lived&) {}
  Lived& operator=(const Lived&) { return *this; }
  virtual ~Lived() {
    if (life_) life_->alive = false;
  }
  const std::shared_ptr<Life>& LifeToken() const {
    if (!life_) {
      life_ = std::make_shared<Life>();
      life_->alive = !dead_;
    }
    return life_;
  }

 protected:
  void MarkDead() {
    dead_ = true;
    if (life_) life_->alive = false;
  }

 private:
  mutable std::shared_ptr<Life> life_;
  bool dead_ = false;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) : p_(p), life_(p ? p->LifeToken() : nullptr) {}
  Ref(T& p) : Ref(&p) {}
  template <class U>
  Ref(const Ref<U>& o) : p_(o.raw()), life_(o.life()) {}

  bool alive() const { return p_ && life_ && life_->alive; }
  T* get() const { return alive() ? p_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return alive(); }
  bool operator==(const Ref& o) const { return p_ == o.p_; }
  bool Is(const T* p) const { return p_ == p; }

  T* raw() const { return p_; }
  const std::shared_ptr<Life>& life() const { return life_; }

 private:
  T* p_ = nullptr;
  std::shared_ptr<Life> life_;
};

}  // namespace engine
