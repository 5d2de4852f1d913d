/*
 * Passes each store write on first and then reports it as words, while analytics lines are
 * reported and also hashed. SessionWatch connects both sources to one callback and takes them off
 * again in Detach.
 */
#include "app/session_watch.h"

#include "app/runtime.h"
#include "platform/analytics_sink.h"

namespace app {

void WatchedPrefsStore::SetInt(const std::string& key, int32_t v) {
  inner_.SetInt(key, v);
  Tell(EntryWords(key, v));
}

void WatchedPrefsStore::SetFloat(const std::string& key, float v) {
  inner_.SetFloat(key, v);
  Tell(EntryWords(key, v));
}

void WatchedPrefsStore::SetString(const std::string& key, const std::string& v) {
  inner_.SetString(key, v);
  Tell(EntryWords(key, v));
}

void WatchedPrefsStore::DeleteAll() {
  inner_.DeleteAll();
  Tell("delete-all");
}

// The callbacks keep this object's address and rt_ keeps the runtime's, so both must stay in place
// until Detach. Attaching again continues the same event digest.
void SessionWatch::Attach(Runtime& rt, std::function<void(const std::string&)> onLine) {
  rt_ = &rt;
  if (WatchedPrefsStore* store = rt.StoreWatch())
    store->SetWatcher([onLine](const std::string& words) { onLine("stored " + words); });
  rt.Analytics().SetLineWatcher([this, onLine](const std::string& line) {
    events_.Add(line + "\n");
    onLine("event " + line);
  });
}

void SessionWatch::Detach() {
  if (!rt_) return;
  if (WatchedPrefsStore* store = rt_->StoreWatch()) store->SetWatcher(nullptr);
  rt_->Analytics().SetLineWatcher(nullptr);
  rt_ = nullptr;
}

// Needs an attached runtime. The store is hashed afresh on each call; the event digest is a
// running one.
std::string SessionWatch::DigestWords() {
  return "store " + StoreDigest(rt_->Engine().Prefs()) + " events " + events_.Hex();
}

}  // namespace app
