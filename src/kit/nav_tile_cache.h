#pragma once
// Built navigation tiles kept for the life of the process, by arena and settings, so a level
// restarted or followed by the next one loads the kept tile; a tile can be made ahead on a
// worker thread, and a Build that needs it waits for it or makes it itself.
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kit/navmesh.h"

namespace kit {

using BuiltTile = NavMesh::BuiltTile;

// The same arena built with the same settings gives the same tile, so a process makes each
// arena once: the level scene is rebuilt on every restart and every next level. A tile can
// also be started ahead, on a worker thread (Prepare); Build then waits for it. With a disk
// folder, a tile kept by an earlier run is read instead of built.
class TileCache {
 public:
  static constexpr size_t kKept = 4;

  struct Result {
    std::shared_ptr<const BuiltTile> tile;
    std::string error;
    bool read = false;  // from the disk, not built here
  };
  using Maker = std::function<Result()>;

  // The exact key of an arena and its settings: every vertex, index, area and setting.
  static std::string Key(const NavGeometry& geo, const NavBuildSettings& s);

  // The tile for key, made here by make unless it is kept or being made; waits for a worker
  // that is making it, and makes it here when the worker has not begun (a busy machine may
  // not have run it yet).
  Result Get(const std::string& key, const Maker& make) {
    auto [result, job] = Entry(key, make);
    if (job) job->Run();
    return result.get();
  }
  // Starts making the tile on a worker thread unless it is kept or being made.
  void Prepare(const std::string& key, Maker make);

  size_t Size() {
    std::lock_guard<std::mutex> lock(mutex_);
    return entries_.size();
  }

  // Forgets finished tiles; one being made stays, so its waiters still get it.
  void Forget() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::erase_if(entries_, [](const Item& e) { return Ready(e.result); });
  }

  // Puts a tile made again in place of the kept one for key (one that would not load).
  void Replace(const std::string& key, const Result& made);

  // What the disk cache met that the log should tell, from any thread; taken by the game.
  void Note(std::string text) {
    std::lock_guard<std::mutex> lock(mutex_);
    notes_.push_back(std::move(text));
  }
  std::vector<std::string> TakeNotes() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(notes_, {});
  }

  void SetFolder(const std::string& folder) {
    std::lock_guard<std::mutex> lock(mutex_);
    folder_ = folder;
  }
  std::string Folder() {
    std::lock_guard<std::mutex> lock(mutex_);
    return folder_;
  }

  // Never destroyed: a worker may still be making a tile when the process ends.
  static TileCache& Shared() {
    static TileCache* cache = new TileCache;
    return *cache;
  }

 private:
  // Making one tile, run by whoever comes first: the worker, or a Build that needs it now.
  struct Job {
    explicit Job(Maker m) : make(std::move(m)) {}
    Maker make;
    std::promise<Result> promise;
    std::atomic<bool> taken{false};
    void Run();
  };
  struct Item {
    std::string key;
    std::shared_future<Result> result;
    std::shared_ptr<Job> job;
  };

  static bool Ready(const std::shared_future<Result>& f) {
    return f.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  }

  // The entry for key, new with make when there is none, and its job while nobody has taken it.
  std::pair<std::shared_future<Result>, std::shared_ptr<Job>> Entry(const std::string& key, Maker make);

  std::mutex mutex_;
  std::vector<Item> entries_;
  std::string folder_;
  std::vector<std::string> notes_;
};

}  // namespace kit
