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

// Base of everything a Ref can point at.
class Lived {
 public:
  Lived() : life_(std::make_shared<Life>()) {}
  Lived(const Lived&) : life_(std::make_shared<Life>()) {}
  Lived& operator=(const Lived&) { return *this; }
  virtual ~Lived() { life_->alive = false; }
  const std::shared_ptr<Life>& LifeToken() const { return life_; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  std::shared_ptr<Life> life_;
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
