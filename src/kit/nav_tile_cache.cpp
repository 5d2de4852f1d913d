#include "kit/nav_tile_cache.h"

#include <thread>

namespace kit {

std::string TileCache::Key(const NavGeometry& geo, const NavBuildSettings& s) {
  std::string key;
  auto put = [&key](const void* p, size_t n) { key.append(static_cast<const char*>(p), n); };
  auto putAll = [&](const auto& v) {
    const size_t n = v.size();
    put(&n, sizeof n);
    if (n) put(v.data(), n * sizeof v[0]);
  };
  putAll(geo.vertices);
  putAll(geo.indices);
  putAll(geo.areas);
  // Field by field: the struct may have padding.
  for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb,
                  s.agentMaxSlopeDegrees, s.edgeMaxLength, s.edgeMaxError, s.detailSampleDistance,
                  s.detailSampleMaxError})
    put(&f, sizeof f);
  for (int i : {s.regionMinSize, s.regionMergeSize, s.maxVertsPerPoly, int(s.monotoneRegions)}) put(&i, sizeof i);
  return key;
}

void TileCache::Prepare(const std::string& key, Maker make) {
  auto [result, job] = Entry(key, std::move(make));
  if (!job) return;
  // Detached: the worker owns what it uses, so a process that ends before it does not wait.
  std::thread([job = std::move(job)] { job->Run(); }).detach();
}

void TileCache::Replace(const std::string& key, const Result& made) {
  std::promise<Result> done;
  done.set_value(made);
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& e : entries_)
    if (e.key == key) {
      e.result = done.get_future().share();
      e.job.reset();
      return;
    }
}

void TileCache::Job::Run() {
  if (taken.exchange(true)) return;
  try {
    promise.set_value(make());
  } catch (...) {
    promise.set_exception(std::current_exception());  // waiters get the failure too
  }
  make = nullptr;  // what it held (a copy of the arena, or a caller's locals) is done with
}

std::pair<std::shared_future<TileCache::Result>, std::shared_ptr<TileCache::Job>> TileCache::Entry(const std::string& key, Maker make) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& e : entries_)
    if (e.key == key) {
      if (e.job && e.job->taken) e.job.reset();
      return {e.result, e.job};
    }
  if (entries_.size() >= kKept) {
    // Drop the oldest finished entry; meshes hold their own copy of its tile.
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (Ready(it->result)) {
        entries_.erase(it);
        break;
      }
  }
  auto job = std::make_shared<Job>(std::move(make));
  entries_.push_back({key, job->promise.get_future().share(), job});
  return {entries_.back().result, std::move(job)};
}

}  // namespace kit
