#pragma once
// The save store's disk sync. Commits on the store's own connection reach the operating system
// at once but the disk only at a checkpoint; this worker runs those checkpoints on a thread of
// its own, with a connection of its own, shortly after writes, so the main thread never waits
// for a disk flush and a power cut costs at most the last moments of play.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct sqlite3;

namespace platform {

struct StoreSyncOptions {
  // How long the worker lets a burst of writes go on before it syncs them all in one go.
  std::chrono::milliseconds delay{100};
  // A burst this long is synced without waiting for its end: the longer the unsynced part of
  // the log, the longer its flush, and the store's close waits for the last one.
  uint64_t burstWrites = 16;
  // After a checkpoint that could not finish (a reader in another program holding old pages,
  // a disk error), how long before the next try.
  std::chrono::milliseconds retryDelay{250};
  // SQLite file-system layer for the worker's connection; empty for the default one. Lets tests
  // slow down or fail the worker's disk flushes.
  std::string vfs;
};

class StoreSyncWorker {
 public:
  // Starts the worker's thread, which opens its own connections to file (a WAL-mode store that
  // exists) first: opening them costs a start-up as much as the store's own open. When they
  // cannot be opened the thread reports why and ends; see OpenFailed.
  static std::unique_ptr<StoreSyncWorker> Start(const std::string& file, const StoreSyncOptions& options);
  // Stop, then closes the connection.
  ~StoreSyncWorker();
  // Syncs whatever is still unsynced and stops the thread. Later calls do nothing.
  void Stop();
  StoreSyncWorker(const StoreSyncWorker&) = delete;
  StoreSyncWorker& operator=(const StoreSyncWorker&) = delete;

  // Writer's thread, after each committed write: counts it and wakes the worker if it sleeps.
  // logFrames is the length of the log after that commit (what SQLite's commit hook reports).
  // Never waits for a checkpoint.
  void Committed(int logFrames);
  // How many of the writes counted so far a finished checkpoint has covered.
  uint64_t Synced() const;
  // Waits until every write counted so far is synced or the limit passes; true when synced.
  bool WaitUntilSynced(std::chrono::milliseconds limit);
  // Problems the worker met since the last call (one line per run of failed checkpoints), for
  // the writer's thread to log: the store's log callback is not the worker's to call.
  std::vector<std::string> TakeMessages();
  bool HasMessages() const { return hasMessages_.load(std::memory_order_acquire); }
  // The worker could not open its connections and has ended: nothing will be synced by it.
  bool OpenFailed() const { return openFailed_.load(std::memory_order_acquire); }

 private:
  StoreSyncWorker(std::string file, StoreSyncOptions options);
  bool Open();
  void Run();
  enum class Outcome { Synced, Partial, Failed };
  // Checkpoints the log; Synced when it covered the write that ended at targetFrames.
  Outcome Checkpoint(int targetFrames, bool last, std::string& why);
  void Report(const std::string& message);  // with mutex_ held

  // Opened and used by the worker thread alone.
  sqlite3* db_ = nullptr;   // checkpoints
  sqlite3* pin_ = nullptr;  // holds a read of the log between checkpoints (see Checkpoint)
  bool pinned_ = false;
  int logFrames_ = 0;  // the log's length at the last checkpoint
  const std::string file_;
  const StoreSyncOptions options_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;    // work to do or stop; the worker waits on it
  std::condition_variable synced_;  // a checkpoint finished; WaitUntilSynced waits on it
  uint64_t committed_ = 0;
  int committedFrames_ = 0;  // the log's length after the latest counted write
  uint64_t syncedCount_ = 0;
  bool idle_ = false;     // the worker waits for writes (only then is a wake-up needed)
  bool stop_ = false;
  bool failing_ = false;  // the last checkpoint failed: later failures of the run stay quiet
  std::vector<std::string> messages_;
  std::atomic<bool> hasMessages_{false};
  std::atomic<bool> openFailed_{false};
  std::thread thread_;  // last: starts once everything above is in place
};

}  // namespace platform
