// The save store's background disk sync: a worker thread with its own connection checkpoints
// the log into the file soon after writes. "Synced" is checked where it matters, in the main
// file alone: a copy of prefs.sqlite3 without its -wal file must hold the values.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sqlite_prefs_store.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::SqlitePrefsStore;
using platform::StoreSyncOptions;

constexpr auto kPatience = 20s;  // generous: the outcome is checked, never the speed

// A file-system layer over the default one whose flushes a test can hold back or fail. Only
// the worker's connection uses it, so every flush it sees is a checkpoint's.
class FlushControl {
 public:
  static constexpr const char* kName = "rm-test-held-flush";
  static FlushControl& Get() {
    static FlushControl c;
    return c;
  }

  void Hold(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = on;
    changed_.notify_all();
  }
  void Fail(bool on) {
    std::lock_guard<std::mutex> lock(mutex_);
    fail_ = on;
  }
  int Flushes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return flushes_;
  }
  // True once a flush has started and waits on the hold.
  bool WaitForHeldFlush(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return held_ > 0; });
  }
  bool WaitForFlushes(int n, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [&] { return flushes_ >= n; });
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    hold_ = fail_ = false;
    flushes_ = held_ = 0;
    changed_.notify_all();
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default layer's file, right after this struct
  };

  FlushControl() {
    real_ = sqlite3_vfs_find(nullptr);
    vfs_ = *real_;
    vfs_.iVersion = 2;
    vfs_.zName = kName;
    vfs_.pNext = nullptr;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.xOpen = &Open;
    vfs_.xDelete = [](sqlite3_vfs*, const char* n, int s) { return Real()->xDelete(Real(), n, s); };
    vfs_.xAccess = [](sqlite3_vfs*, const char* n, int f, int* o) { return Real()->xAccess(Real(), n, f, o); };
    vfs_.xFullPathname = [](sqlite3_vfs*, const char* n, int k, char* o) {
      return Real()->xFullPathname(Real(), n, k, o);
    };
    sqlite3_vfs_register(&vfs_, 0);

    io_.iVersion = 3;
    io_.xClose = [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); };
    io_.xRead = [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return R(f)->pMethods->xRead(R(f), b, n, o); };
    io_.xWrite = [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
      return R(f)->pMethods->xWrite(R(f), b, n, o);
    };
    io_.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) { return R(f)->pMethods->xTruncate(R(f), n); };
    io_.xSync = &Sync;
    io_.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) { return R(f)->pMethods->xFileSize(R(f), n); };
    io_.xLock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xLock(R(f), l); };
    io_.xUnlock = [](sqlite3_file* f, int l) { return R(f)->pMethods->xUnlock(R(f), l); };
    io_.xCheckReservedLock = [](sqlite3_file* f, int* o) { return R(f)->pMethods->xCheckReservedLock(R(f), o); };
    io_.xFileControl = [](sqlite3_file* f, int op, void* a) { return R(f)->pMethods->xFileControl(R(f), op, a); };
    io_.xSectorSize = [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); };
    io_.xDeviceCharacteristics = [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); };
    io_.xShmMap = [](sqlite3_file* f, int i, int n, int e, void volatile** p) {
      return R(f)->pMethods->xShmMap(R(f), i, n, e, p);
    };
    io_.xShmLock = [](sqlite3_file* f, int o, int n, int fl) { return R(f)->pMethods->xShmLock(R(f), o, n, fl); };
    io_.xShmBarrier = [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); };
    io_.xShmUnmap = [](sqlite3_file* f, int d) { return R(f)->pMethods->xShmUnmap(R(f), d); };
    io_.xFetch = [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return R(f)->pMethods->xFetch(R(f), o, n, p); };
    io_.xUnfetch = [](sqlite3_file* f, sqlite3_int64 o, void* p) { return R(f)->pMethods->xUnfetch(R(f), o, p); };
  }

  static sqlite3_vfs* Real() { return Get().real_; }
  static sqlite3_file* R(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  static int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    file->base.pMethods = nullptr;
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    int rc = Real()->xOpen(Real(), name, file->real, flags, outFlags);
    if (file->real->pMethods) file->base.pMethods = &Get().io_;
    return rc;
  }

  static int Sync(sqlite3_file* f, int flags) {
    FlushControl& c = Get();
    {
      std::unique_lock<std::mutex> lock(c.mutex_);
      ++c.flushes_;
      ++c.held_;
      c.changed_.notify_all();
      c.changed_.wait(lock, [&] { return !c.hold_; });
      --c.held_;
      if (c.fail_) return SQLITE_IOERR_FSYNC;
    }
    return R(f)->pMethods->xSync(R(f), flags);
  }

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  sqlite3_io_methods io_{};
  std::mutex mutex_;
  std::condition_variable changed_;
  bool hold_ = false, fail_ = false;
  int flushes_ = 0, held_ = 0;
};

class StoreSyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "rm_sync_XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    path_ = root_ / "prefs.sqlite3";
    FlushControl::Get().Reset();
  }
  void TearDown() override {
    FlushControl::Get().Reset();  // never leave a worker stuck in a held flush
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  std::unique_ptr<SqlitePrefsStore> Open(StoreSyncOptions options = {}) {
    return std::make_unique<SqlitePrefsStore>(
        path_.string(), [this](const std::string& m) { logs_.push_back(m); }, options);
  }

  static StoreSyncOptions Controlled() {
    StoreSyncOptions o;
    o.vfs = FlushControl::kName;
    o.retryDelay = 10ms;
    return o;
  }

  // What the main file holds on its own, as a power cut that loses the unsynced log would
  // leave it: key -> integer value.
  std::map<std::string, int64_t> MainFileOnly() {
    const fs::path copy = root_ / "main-file-only.sqlite3";
    fs::remove(copy);
    fs::remove(copy.string() + "-wal");
    fs::remove(copy.string() + "-shm");
    fs::copy_file(path_, copy);
    std::map<std::string, int64_t> out;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(copy.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    // A new store lays out its table in the log too, so a main file that never took a
    // checkpoint has no table yet: it holds nothing.
    const int rc = sqlite3_prepare_v2(db, "SELECT key, value FROM prefs WHERE kind = 'int'", -1, &st, nullptr);
    if (rc != SQLITE_OK) {
      EXPECT_NE(std::string(sqlite3_errmsg(db)).find("no such table"), std::string::npos) << sqlite3_errmsg(db);
    }
    while (st && sqlite3_step(st) == SQLITE_ROW)
      out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  // Asks again every few milliseconds until pred holds or the patience runs out; pred calls
  // the store, which is where the worker's messages reach the log.
  static bool Eventually(const std::function<bool()>& pred) {
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (!pred()) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      std::this_thread::sleep_for(2ms);
    }
    return true;
  }

  fs::path root_, path_;
  std::vector<std::string> logs_;
};

// The cases that run the worker thread (the ThreadSanitizer stage picks them by name).
using StoreSyncThreads = StoreSyncTest;

TEST_F(StoreSyncThreads, WritesReachTheMainFileSoonAfter) {
  auto store = Open();
  ASSERT_TRUE(store->Persistent());
  EXPECT_EQ(store->Sync().committed, 0u);
  for (int i = 0; i < 20; ++i) store->SetInt("key " + std::to_string(i), i * 3);
  store->SetInt("key 0", 0);        // unchanged: nothing written, nothing to count
  store->SetString("name", "Ada");  // other kinds count the same
  store->SetFloat("volume", 0.5f);

  ASSERT_TRUE(store->WaitUntilSynced(kPatience));
  SqlitePrefsStore::SyncState s = store->Sync();
  EXPECT_EQ(s.committed, 22u);
  EXPECT_EQ(s.synced, s.committed);
  auto onDisk = MainFileOnly();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(onDisk["key " + std::to_string(i)], i * 3) << i;

  // The log was checkpointed to its end: a third connection finds nothing left to copy.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  int logFrames = -1, done = -1;
  EXPECT_EQ(sqlite3_wal_checkpoint_v2(other, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &done), SQLITE_OK);
  EXPECT_EQ(done, logFrames);
  sqlite3_close(other);

  // A later burst, DeleteAll included, is synced the same way.
  store->DeleteAll();
  store->SetInt("after", 7);
  ASSERT_TRUE(store->WaitUntilSynced(kPatience));
  EXPECT_EQ(store->Sync().synced, 24u);
  onDisk = MainFileOnly();
  EXPECT_EQ(onDisk, (std::map<std::string, int64_t>{{"after", 7}}));
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

// With the worker told to wait an hour, nothing may reach the main file before the store
// closes: the main thread's own automatic checkpoint (every 1000 log pages) is off. The
// close then syncs it all, even with another connection open, which keeps SQLite's own
// last-connection checkpoint from doing it.
TEST_F(StoreSyncThreads, TheMainThreadNeverCheckpointsAndClosingSyncsEverything) {
  StoreSyncOptions slow;
  slow.delay = std::chrono::hours(1);
  slow.burstWrites = std::numeric_limits<uint64_t>::max();
  auto store = Open(slow);
  constexpr int kWrites = 1500;  // more log pages than the automatic checkpoint allows
  for (int i = 0; i < kWrites; ++i) store->SetInt("key " + std::to_string(i), i);
  EXPECT_FALSE(store->WaitUntilSynced(10ms));
  EXPECT_EQ(store->Sync().synced, 0u);
  EXPECT_TRUE(MainFileOnly().empty()) << "something checkpointed on the main thread";

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM prefs", nullptr, nullptr, nullptr), SQLITE_OK);
  store.reset();
  auto onDisk = MainFileOnly();
  sqlite3_close(other);
  EXPECT_EQ(onDisk.size(), size_t{kWrites});
  EXPECT_EQ(onDisk["key 1499"], 1499);
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

// A long burst is synced while it goes on, so what is left unsynced (and what a close waits
// for) stays short; a short one waits for the end of the delay.
TEST_F(StoreSyncThreads, ALongBurstIsSyncedBeforeItEnds) {
  StoreSyncOptions o;
  o.delay = std::chrono::hours(1);
  o.burstWrites = 10;
  auto store = Open(o);
  for (int i = 0; i < 9; ++i) store->SetInt("key " + std::to_string(i), i);
  EXPECT_FALSE(store->WaitUntilSynced(50ms)) << "a burst shorter than the limit waits for the delay";
  store->SetInt("key 9", 9);
  ASSERT_TRUE(store->WaitUntilSynced(kPatience));
  EXPECT_EQ(MainFileOnly().size(), 10u);
  // The next ten writes make a burst of their own; the five after them wait.
  for (int i = 10; i < 25; ++i) store->SetInt("key " + std::to_string(i), i);
  Eventually([&] { return store->Sync().synced >= 20u; });
  EXPECT_GE(store->Sync().synced, 20u);
  EXPECT_EQ(store->Sync().committed, 25u);
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

// The worker is stopped inside a checkpoint's disk flush; the main thread's writes must go on
// (the test fails instead of hanging if they do not), and only the writes the checkpoint
// covered may count as synced.
TEST_F(StoreSyncThreads, WritesGoOnWhileACheckpointWaitsForTheDisk) {
  FlushControl& flush = FlushControl::Get();
  flush.Hold(true);
  auto store = Open(Controlled());
  store->SetInt("before", 1);
  ASSERT_TRUE(flush.WaitForHeldFlush(kPatience)) << "no checkpoint started";

  auto writes = std::async(std::launch::async, [&] {
    for (int i = 0; i < 200; ++i) store->SetInt("during " + std::to_string(i), i);
    store->DeleteAll();
    store->SetInt("during", 2);
  });
  if (writes.wait_for(kPatience) != std::future_status::ready) {
    flush.Hold(false);
    writes.wait();
    FAIL() << "a write waited for the checkpoint";
  }
  SqlitePrefsStore::SyncState held = store->Sync();
  flush.Hold(false);
  EXPECT_EQ(held.committed, 203u);
  EXPECT_EQ(held.synced, 0u);

  ASSERT_TRUE(store->WaitUntilSynced(kPatience));
  EXPECT_EQ(store->Sync().synced, 203u);
  EXPECT_EQ(MainFileOnly(), (std::map<std::string, int64_t>{{"during", 2}}));
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(StoreSyncThreads, AFailingDiskFlushIsLoggedOnceAndWritesStillLand) {
  FlushControl& flush = FlushControl::Get();
  flush.Fail(true);
  auto store = Open(Controlled());
  store->SetInt("coins", 10);
  // The worker's problems are logged on the store's own thread, at its next call.
  Eventually([&] {
    store->Sync();
    return !logs_.empty();
  });
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find(path_.string()), std::string::npos) << logs_[0];

  // It keeps trying, quietly; the writes land in the file all along.
  const int seen = flush.Flushes();
  store->SetInt("coins", 20);
  ASSERT_TRUE(flush.WaitForFlushes(seen + 3, kPatience));
  EXPECT_FALSE(store->WaitUntilSynced(10ms));
  EXPECT_EQ(logs_.size(), 1u);
  EXPECT_EQ(store->GetInt("coins", 0), 20);
  EXPECT_EQ(store->Sync().synced, 0u);

  flush.Fail(false);  // the disk recovers: the next try syncs everything
  ASSERT_TRUE(store->WaitUntilSynced(kPatience));
  EXPECT_EQ(MainFileOnly()["coins"], 20);
  store.reset();
  logs_.clear();
  store = Open();
  EXPECT_EQ(store->GetInt("coins", 0), 20);
  EXPECT_TRUE(logs_.empty()) << logs_.front();
}

TEST_F(StoreSyncTest, WithoutAWorkerWritesStillLandAndNothingClaimsToBeSynced) {
  StoreSyncOptions broken;
  broken.vfs = "no-such-file-system";  // the worker's connection cannot be opened
  auto store = Open(broken);
  EXPECT_TRUE(store->Persistent());
  EXPECT_TRUE(store->WaitUntilSynced(0ms)) << "nothing written yet";
  store->SetInt("coins", 5);
  store->SetInt("coins", 6);
  // The worker opens its connections on its own thread; the wait ends once it has given up.
  EXPECT_FALSE(store->WaitUntilSynced(60s));
  ASSERT_EQ(logs_.size(), 1u);
  EXPECT_NE(logs_[0].find(path_.string()), std::string::npos) << logs_[0];
  EXPECT_NE(logs_[0].find("in the background"), std::string::npos) << logs_[0];
  store->SetInt("coins", 7);
  store->SetInt("coins", 6);
  EXPECT_EQ(store->Sync().committed, 4u);
  EXPECT_EQ(store->Sync().synced, 0u);
  EXPECT_EQ(logs_.size(), 1u);
  store = Open();
  EXPECT_EQ(store->GetInt("coins", 0), 6);

  // A store that keeps values in memory only has no worker either.
  store.reset();
  fs::remove_all(root_);
  fs::create_directories(path_);  // a folder where the file should be
  logs_.clear();
  store = Open();
  ASSERT_FALSE(store->Persistent());
  store->SetInt("coins", 1);
  EXPECT_FALSE(store->WaitUntilSynced(10ms));
  EXPECT_EQ(store->Sync().synced, 0u);
}

}  // namespace
