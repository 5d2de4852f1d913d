#pragma once
// What a session did that a replay must do again: every store write and every analytics line,
// as recording lines ("stored ...", "event ..."), in the order they happened.
#include <functional>
#include <string>

#include "app/forwarding_prefs_store.h"
#include "app/session_text.h"
#include "engine/backends.h"

namespace app {

// A save store that tells a watcher of every write it passes on.
class WatchedPrefsStore : public ForwardingPrefsStore {
 public:
  using ForwardingPrefsStore::ForwardingPrefsStore;
  // Called with "int KEY V", "float KEY V", "text KEY V" or "delete-all" after each write.
  void SetWatcher(std::function<void(const std::string&)> fn) { watcher_ = std::move(fn); }

  void SetInt(const std::string& key, int32_t v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetString(const std::string& key, const std::string& v) override;
  void DeleteAll() override;

 private:
  void Tell(const std::string& words) {
    if (watcher_) watcher_(words);
  }
  std::function<void(const std::string&)> watcher_;
};

class Runtime;

// Watches a runtime's store (it needs RuntimeOptions::watchStore) and event log, handing each
// write and event on as a recording line, and keeps the digest of the session's event lines.
class SessionWatch {
 public:
  void Attach(Runtime& rt, std::function<void(const std::string&)> onLine);
  void Detach();
  // "store HEX events HEX": the digests a recording checks at scene loads and at the end.
  std::string DigestWords();

 private:
  Runtime* rt_ = nullptr;
  Digest events_;
};

}  // namespace app
