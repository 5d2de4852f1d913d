#include "platform/store_sync_worker.h"
#include "platform/sqlite_error_text.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

namespace platform {
namespace {

// Past this many log pages (4 MB at 4 kB) the log is let go back to its start; see Checkpoint.
constexpr int kRestartFrames = 1000;

// Opened and used by the worker thread alone: no SQLite mutex needed. The read makes the
// connection look at the file (and its log) now rather than at the first use.
sqlite3* OpenConnection(const std::string& file, const std::string& vfs, std::string* why) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                           vfs.empty() ? nullptr : vfs.c_str());
  std::string step = "open";
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db, 1);
    // NORMAL flushes the log and then the file at every checkpoint, which is all we ask.
    step = "first read";
    rc = sqlite3_exec(db, "PRAGMA synchronous = NORMAL; SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                      nullptr);
  }
  if (rc == SQLITE_OK) return db;
  if (why) *why = step + ": " + DescribeSqliteError(db, rc);
  sqlite3_close(db);
  return nullptr;
}

}  // namespace

std::unique_ptr<StoreSyncWorker> StoreSyncWorker::Start(const std::string& file, const StoreSyncOptions& options) {
  return std::unique_ptr<StoreSyncWorker>(new StoreSyncWorker(file, options));
}

StoreSyncWorker::StoreSyncWorker(std::string file, StoreSyncOptions options)
    : file_(std::move(file)), options_(std::move(options)), thread_([this] { Run(); }) {}

StoreSyncWorker::~StoreSyncWorker() {
  Stop();
  sqlite3_close(pin_);
  sqlite3_close(db_);
}

bool StoreSyncWorker::Open() {
  std::string why;
  db_ = OpenConnection(file_, options_.vfs, &why);
  if (db_) pin_ = OpenConnection(file_, options_.vfs, &why);
  if (pin_) return true;
  sqlite3_close(db_);
  db_ = nullptr;
  std::lock_guard<std::mutex> lock(mutex_);
  Report("prefs: cannot sync " + file_ + " to disk in the background (" + why +
         "); writes are kept, but a power cut may lose more of the recent ones");
  openFailed_.store(true, std::memory_order_release);
  synced_.notify_all();  // nobody waits for syncs that will not come
  return false;
}

void StoreSyncWorker::Stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void StoreSyncWorker::Committed(int logFrames) {
  bool wake;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++committed_;
    committedFrames_ = logFrames;
    // Once when idle, and once more when a burst grows long enough to sync before its end.
    wake = idle_ || committed_ - syncedCount_ == options_.burstWrites;
    idle_ = false;
  }
  // Outside the lock, so the woken worker does not block on it at once.
  if (wake) wake_.notify_one();
}

uint64_t StoreSyncWorker::Synced() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return syncedCount_;
}

bool StoreSyncWorker::WaitUntilSynced(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> lock(mutex_);
  const uint64_t target = committed_;
  synced_.wait_for(lock, limit, [&] { return syncedCount_ >= target || OpenFailed(); });
  return syncedCount_ >= target;
}

std::vector<std::string> StoreSyncWorker::TakeMessages() {
  std::lock_guard<std::mutex> lock(mutex_);
  hasMessages_.store(false, std::memory_order_release);
  return std::exchange(messages_, {});
}

void StoreSyncWorker::Report(const std::string& message) {
  messages_.push_back(message);
  hasMessages_.store(true, std::memory_order_release);
}

void StoreSyncWorker::Run() {
  if (!Open()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    idle_ = true;
    wake_.wait(lock, [&] { return stop_ || committed_ > syncedCount_; });
    idle_ = false;
    if (committed_ == syncedCount_) break;  // stopping, and nothing is left to sync
    // Let the burst finish: the frame that saved one value often saves a few more.
    if (!stop_) {
      wake_.wait_for(lock, options_.delay,
                     [&] { return stop_ || committed_ - syncedCount_ >= options_.burstWrites; });
    }

    // Every write counted by now has committed, so its frames are in the log the checkpoint
    // is about to look at.
    const uint64_t target = committed_;
    const int targetFrames = committedFrames_;
    const bool last = stop_;
    lock.unlock();
    std::string why;
    const Outcome outcome = Checkpoint(targetFrames, last, why);
    lock.lock();

    if (outcome == Outcome::Synced) {
      syncedCount_ = std::max(syncedCount_, target);
      failing_ = false;
      synced_.notify_all();
      continue;
    }
    if (outcome == Outcome::Failed && !failing_) {
      failing_ = true;
      Report("prefs: cannot sync " + file_ + " to disk (" + why +
             "); writes are kept but a power cut may lose the recent ones");
    }
    if (stop_) break;  // the store's close checkpoints once more itself
    wake_.wait_for(lock, options_.retryDelay, [&] { return stop_; });
  }
}

StoreSyncWorker::Outcome StoreSyncWorker::Checkpoint(int targetFrames, bool last, std::string& why) {
  // Once a checkpoint has copied the whole log, the next write starts the log over and, to be
  // safe from a power cut, flushes its header to the disk first: on the main thread. So the
  // worker keeps a read of the log as it is now open until the next checkpoint; while someone
  // reads the log, SQLite appends to it instead of starting over. The checkpoint copies up to
  // that read, which covers every write counted so far. A log grown past kRestartFrames is let
  // go, so it starts over at the next write (one header flush per kRestartFrames writes).
  if (pinned_) {
    sqlite3_exec(pin_, "COMMIT", nullptr, nullptr, nullptr);
    pinned_ = false;
  }
  if (!last && logFrames_ < kRestartFrames) {
    pinned_ = sqlite3_exec(pin_, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!pinned_) sqlite3_exec(pin_, "ROLLBACK", nullptr, nullptr, nullptr);
  }

  // Passive: copies what no reader still needs and never takes the write lock, so the main
  // thread's writes go on meanwhile. With synchronous = NORMAL it flushes the log, copies the
  // pages into the file, and flushes the file.
  int logFrames = -1, doneFrames = -1;
  const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &doneFrames);
  if ((rc & 0xff) == SQLITE_BUSY) return Outcome::Partial;  // another checkpoint is under way
  if (rc != SQLITE_OK) {
    why = DescribeSqliteError(db_, rc);
    return Outcome::Failed;
  }
  logFrames_ = logFrames;
  // The target write ended at frame targetFrames of the log. A log now shorter than that has
  // started over since, which SQLite does only once all of it was copied. Otherwise the copy
  // must have reached that frame; fewer means a reader elsewhere still needs older pages.
  if (doneFrames >= logFrames || doneFrames >= targetFrames || logFrames < targetFrames) return Outcome::Synced;
  return Outcome::Partial;
}

}  // namespace platform
