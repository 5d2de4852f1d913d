#pragma once
// The save store as the engine hands it out: the store has no locking of its own, so a call from
// any thread but the one that made the engine is refused (see misuse.h) and reads the default.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/backends.h"
#include "engine/misuse.h"

namespace engine {

class MainThreadPrefs : public PrefsStore {
 public:
  explicit MainThreadPrefs(PrefsStore* store) : store_(store) {}

  int32_t GetInt(const std::string& key, int32_t def) override {
    return owner_.Check("PrefsStore::GetInt") ? store_->GetInt(key, def) : def;
  }
  float GetFloat(const std::string& key, float def) override {
    return owner_.Check("PrefsStore::GetFloat") ? store_->GetFloat(key, def) : def;
  }
  std::string GetString(const std::string& key, const std::string& def) override {
    return owner_.Check("PrefsStore::GetString") ? store_->GetString(key, def) : def;
  }
  void SetInt(const std::string& key, int32_t v) override {
    if (owner_.Check("PrefsStore::SetInt")) {
      ++writes_;
      store_->SetInt(key, v);
    }
  }
  void SetFloat(const std::string& key, float v) override {
    if (owner_.Check("PrefsStore::SetFloat")) {
      ++writes_;
      store_->SetFloat(key, v);
    }
  }
  void SetString(const std::string& key, const std::string& v) override {
    if (owner_.Check("PrefsStore::SetString")) {
      ++writes_;
      store_->SetString(key, v);
    }
  }
  bool HasKey(const std::string& key) override { return owner_.Check("PrefsStore::HasKey") && store_->HasKey(key); }
  void DeleteAll() override {
    if (owner_.Check("PrefsStore::DeleteAll")) {
      ++writes_;
      store_->DeleteAll();
    }
  }
  std::optional<Entry> Find(const std::string& key) override {
    return owner_.Check("PrefsStore::Find") ? store_->Find(key) : std::nullopt;
  }
  std::vector<Entry> All() override { return owner_.Check("PrefsStore::All") ? store_->All() : std::vector<Entry>{}; }

  // Writes asked for through this store so far: a value read at the same count is still the
  // stored one, so what a frame reads every time can be kept until the count moves.
  uint64_t Writes() const { return writes_; }

 private:
  PrefsStore* store_;
  MainThreadOnly owner_;
  uint64_t writes_ = 0;
};

}  // namespace engine
