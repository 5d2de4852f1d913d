#pragma once
// A save store in front of another: reads pass straight through; the writes are the
// subclass's to watch or journal before handing them on.
#include "engine/backends.h"

namespace app {

class ForwardingPrefsStore : public engine::PrefsStore {
 public:
  explicit ForwardingPrefsStore(engine::PrefsStore& inner) : inner_(inner) {}

  int32_t GetInt(const std::string& key, int32_t def) override { return inner_.GetInt(key, def); }
  float GetFloat(const std::string& key, float def) override { return inner_.GetFloat(key, def); }
  std::string GetString(const std::string& key, const std::string& def) override { return inner_.GetString(key, def); }
  bool HasKey(const std::string& key) override { return inner_.HasKey(key); }
  std::optional<Entry> Find(const std::string& key) override { return inner_.Find(key); }
  std::vector<Entry> All() override { return inner_.All(); }

 protected:
  engine::PrefsStore& inner_;
};

}  // namespace app
