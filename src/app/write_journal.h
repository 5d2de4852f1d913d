#pragma once
// A save store that writes down every write it passes on, so a program that kills the game
// can tell afterwards which writes the game had been told were done (see docs/DRIVER.md,
// "Write journal"). Each write gets a "begin" line before it and a "done" line after it, one
// JSON object per line, each line a single write(2) on an O_APPEND descriptor: every line but
// the last is whole whenever the process dies (SIGKILL can cut a write that crosses a page).
#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/forwarding_prefs_store.h"
#include "engine/backends.h"

namespace app {

class JournaledPrefsStore : public ForwardingPrefsStore {
 public:
  // Appends to path (created if missing). Check Ok() before use; Error() says why not.
  JournaledPrefsStore(engine::PrefsStore& inner, const std::string& path,
                      std::function<void(const std::string&)> logError);
  ~JournaledPrefsStore() override;
  JournaledPrefsStore(const JournaledPrefsStore&) = delete;
  JournaledPrefsStore& operator=(const JournaledPrefsStore&) = delete;

  bool Ok() const { return fd_ >= 0; }
  const std::string& Error() const { return error_; }

  void SetInt(const std::string& key, int32_t v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetString(const std::string& key, const std::string& v) override;
  void DeleteAll() override;

 private:
  void Set(const std::string& key, const Value& v, const std::function<void()>& write);
  void Append(const nlohmann::json& line);

  std::function<void(const std::string&)> logError_;
  int fd_ = -1;
  std::string error_;
  uint64_t seq_ = 0;
  bool appendFailed_ = false;
};

// The encoding of journal values. The kill harness reads journals with its own decoder on
// purpose, so a fault here cannot hide a lost write; these decoders serve the journal's tests.
// Texts (keys and text values) are JSON strings when they are valid UTF-8, else {"hex": "..."}.
nlohmann::json EncodeJournalText(const std::string& s);
// Gives false for a value that is neither form.
bool DecodeJournalText(const nlohmann::json& j, std::string& out);
// A value as journalled: {"kind": "int"|"float"|"text", "value": ...}; a float also carries
// "bits", its exact 32-bit pattern (JSON has no infinities and keeps no -0.0 reliably).
nlohmann::json EncodeJournalValue(const engine::PrefsStore::Value& v);
bool DecodeJournalValue(const nlohmann::json& j, engine::PrefsStore::Value& out);

}  // namespace app
