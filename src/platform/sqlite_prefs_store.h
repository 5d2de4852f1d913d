#pragma once
// The player's preferences in one SQLite file (see docs/SAVE_STORE.md for the schema).
// Reads come from an in-memory copy; every write is committed to disk before it returns.
// Main thread only: the store has no locking of its own.
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class SqlitePrefsStore : public engine::PrefsStore {
 public:
  // path is the full file path, normally <data dir>/prefs.sqlite3; missing folders are created.
  // A file that is not a valid store is moved aside (never overwritten) and the store starts
  // empty. If the file cannot be used at all the store keeps this session's values in memory
  // only. Both cases are reported once through logError.
  SqlitePrefsStore(std::string path, std::function<void(const std::string&)> logError);
  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  int32_t GetInt(const std::string& key, int32_t def) override;
  float GetFloat(const std::string& key, float def) override;
  std::string GetString(const std::string& key, const std::string& def) override;
  // A failed write is logged and leaves the old value in place, on disk and in reads.
  // NaN is refused (logged, nothing stored).
  void SetInt(const std::string& key, int32_t v) override;
  void SetFloat(const std::string& key, float v) override;
  void SetString(const std::string& key, const std::string& v) override;
  bool HasKey(const std::string& key) override;
  void DeleteAll() override;
  std::optional<Entry> Find(const std::string& key) override;
  std::vector<Entry> All() override;

  // False when the file could not be used and values last only for this session.
  bool Persistent() const { return persistent_; }

 private:
  enum class OpenResult { Ok, BadFile, Failed };
  OpenResult OpenFile(const std::string& file, std::string& why);
  void OpenInMemory();
  void Close();
  bool Write(const std::string& key, const Value& v);
  void Log(const std::string& msg) const;

  std::string path_;
  std::function<void(const std::string&)> logError_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  bool persistent_ = false;
  std::unordered_map<std::string, Value> cache_;
};

}  // namespace platform
