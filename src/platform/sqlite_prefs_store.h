#pragma once
// The player's preferences in one SQLite file (see docs/SAVE_STORE.md for the schema).
// Reads come from an in-memory copy; every write is committed to the file before it returns,
// and a worker thread of the store's own syncs it to the disk soon after.
// One thread only (the main thread): the store has no locking of its own; the worker shares
// nothing with it but the file and a few counters.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backends.h"
#include "platform/sqlite_statement.h"
#include "platform/store_sync_worker.h"

namespace platform {

class SqlitePrefsStore : public engine::PrefsStore {
 public:
  // path is the full file path, normally <data dir>/prefs.sqlite3; missing folders are created.
  // A file that is not a valid store is moved aside with the files beside it, all as they
  // were, and the store starts empty; rows that break the table's checks in a file that is
  // otherwise sound cost only themselves: the file is moved aside and the other rows are
  // carried into a new one. What SQLite would delete or write over as it opens the file (a
  // journal that is not one, a log beside an empty file, a 1-byte file) is kept aside first; a
  // real journal it rolls back is logged. If the file cannot be used at all the store keeps this session's
  // values in memory only. Each case is reported once through logError.
  // readOnlyBecause, when set, says why the file must not be written (the data folder could
  // not be locked): the store reads what the file holds and keeps this session's changes in
  // memory only. A data folder it may not write to does the same by itself.
  // Problems the sync worker meets on its thread are logged at the store's next call.
  SqlitePrefsStore(std::string path, std::function<void(const std::string&)> logError,
                   StoreSyncOptions sync = {}, std::string readOnlyBecause = {});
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
  // Whether changes reach the file now: false for a session-only store, and after a write
  // that failed until one succeeds. NotSavingReason says why in a few plain words.
  bool Saving() const { return saving_; }
  const std::string& NotSavingReason() const { return notSaving_; }

  // Writes that reached the file since the store opened, and how many of them a finished
  // checkpoint has also put on the disk. Without a sync worker (a session-only store, or its
  // connection could not be opened) synced stays 0.
  struct SyncState {
    uint64_t committed = 0;
    uint64_t synced = 0;
  };
  SyncState Sync();
  // Waits until every write committed so far is on the disk or the limit passes; true when it
  // is. Without a sync worker, true only when nothing was written.
  bool WaitUntilSynced(std::chrono::milliseconds limit);

 private:
  using Rows = std::unordered_map<std::string, Value>;
  enum class OpenResult { Ok, BadFile, BadRows, Failed };
  // Opens and checks file. Ok: cache_ holds its values (read-only: the connection is closed).
  // BadRows: some rows break the checks; *salvaged gets the others, *dropped their keys.
  OpenResult OpenFile(const std::string& file, bool readOnly, std::string& why, Rows* salvaged,
                      std::vector<std::string>* dropped);
  void OpenReadOnly(const std::string& why);
  void SessionOnly(const std::string& reason, const std::string& detail, Rows values);
  bool CarryOver(const Rows& rows, std::string& why);
  // checkpoint false: the file was not taken and must stay as it is.
  void Close(bool checkpoint = true);
  bool Write(const std::string& key, const Value& v);
  int Upsert(const std::string& key, const Value& v);  // SQLITE_OK or the failing code
  void WriteFailed(const std::string& what, int rc);
  void Written();
  void Log(const std::string& msg) const;
  void ArmSyncWorker(const StoreSyncOptions& options);
  void Committed();
  void LogWorkerMessages();

  std::string path_;
  std::function<void(const std::string&)> logError_;
  sqlite3* db_ = nullptr;
  Statement upsert_;
  Statement deleteAll_;
  bool persistent_ = false;
  bool saving_ = true;
  std::string notSaving_;
  int openRc_ = 0;              // the SQLite code of the last failed open step
  bool wal_ = false;            // the open file is in write-ahead-log mode
  uint64_t committed_ = 0;      // writes committed since the open
  int logFrames_ = 0;           // the log's length after the latest commit
  // The worker starts with the first write: a session that only reads needs no thread.
  std::optional<StoreSyncOptions> pendingWorker_;
  std::unique_ptr<StoreSyncWorker> syncWorker_;
  Rows cache_;
};

}  // namespace platform
