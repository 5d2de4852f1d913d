// Cost of the preferences store: one committed integer write through the store, the same
// write as a bare prepared statement on the same file settings (the floor SQLite sets), and
// one cached read, and how long a write takes to reach the disk through the store's sync
// worker. Writes reach the file before they return and the device at each checkpoint, so
// their times depend on the file system under TMPDIR; run with TMPDIR pointing at a real disk
// to see what a player's machine pays (scripts/bench does).
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sqlite_prefs_store.h"

namespace {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "rm_store_bench_XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string File() const { return (path_ / "prefs.sqlite3").string(); }

 private:
  fs::path path_;
};

constexpr int kWriteIterations = 2000;

// The settings the store gives its own connection.
constexpr const char* kStorePragmas =
    "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA ignore_check_constraints = ON";

// Per-write latency spread: the mean alone hides the occasional slow flush or checkpoint.
void ReportLatencies(benchmark::State& state, std::vector<double>& micros) {
  if (micros.empty()) return;
  std::sort(micros.begin(), micros.end());
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  state.counters["max_us"] = micros.back();
}

template <typename F>
void TimedWrites(benchmark::State& state, F write) {
  std::vector<double> micros;
  micros.reserve(kWriteIterations);
  int32_t v = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    write(++v);  // a new value each time, so nothing is skipped as unchanged
    micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  ReportLatencies(state, micros);
}

void BM_StoreSetInt(benchmark::State& state) {
  TempDir dir;
  platform::SqlitePrefsStore store(dir.File(), [&](const std::string& m) { state.SkipWithError(m.c_str()); });
  TimedWrites(state, [&](int32_t v) { store.SetInt("coins", v); });
}
BENCHMARK(BM_StoreSetInt)->Iterations(kWriteIterations)->Unit(benchmark::kMicrosecond);

void BM_RawSqliteUpsertInt(benchmark::State& state) {
  TempDir dir;
  { platform::SqlitePrefsStore layout(dir.File(), nullptr); }  // same table as the store
  sqlite3* db = nullptr;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open(dir.File().c_str(), &db) != SQLITE_OK ||
      sqlite3_exec(db, kStorePragmas, nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(db,
                         "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
                         "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                         -1, &st, nullptr) != SQLITE_OK) {
    state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_close(db);
    return;
  }
  TimedWrites(state, [&](int32_t v) {
    sqlite3_bind_text(st, 1, "coins", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, 2, "int", -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 3, v);
    if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(db));
    sqlite3_reset(st);
  });
  sqlite3_finalize(st);
  sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteUpsertInt)->Iterations(kWriteIterations)->Unit(benchmark::kMicrosecond);

// From a write returning to the checkpoint that covered it having flushed the log and the
// file: the window in which a power cut could still lose it. Writes come one at a time, a
// little apart, as the game makes them.
void BM_StoreSyncLatency(benchmark::State& state) {
  TempDir dir;
  platform::SqlitePrefsStore store(dir.File(), [&](const std::string& m) { state.SkipWithError(m.c_str()); });
  std::vector<double> millis;
  int32_t v = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    store.SetInt("coins", ++v);
    if (!store.WaitUntilSynced(std::chrono::seconds(10))) state.SkipWithError("not synced within 10 s");
    millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  if (millis.empty()) return;
  std::sort(millis.begin(), millis.end());
  state.counters["sync_median_ms"] = millis[millis.size() / 2];
  state.counters["sync_max_ms"] = millis.back();
}
BENCHMARK(BM_StoreSyncLatency)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StoreGetInt(benchmark::State& state) {
  TempDir dir;
  platform::SqlitePrefsStore store(dir.File(), nullptr);
  store.SetInt("coins", 42);
  for (int i = 0; i < 100; ++i) store.SetInt("other " + std::to_string(i), i);
  for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("coins", 0));
}
BENCHMARK(BM_StoreGetInt)->MinTime(0.1);

}  // namespace
