// A replay's memory for a recording of N KB of blank lines between two frames: the replay reads
// its file as it plays, so the peak grows by next to nothing with N (the loader that kept every
// line took 8.4 GB for 200 MB). `rss_growth_mb`: the process's peak resident size after the
// replay minus before it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/runtime.h"
#include "app/session_replay.h"

namespace {

namespace fs = std::filesystem;

double PeakMb() {
  rusage u {};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_ReplayBlankLines(benchmark::State& state) {
  std::string tmpl = (fs::temp_directory_path() / "rm_replay_bench_XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  const std::string file = tmpl + "/rec.txt";
  {
    std::ofstream out(file);
    out << "session 1\nseed 9\nclock 2026-05-04 09:00:00\nstart\nframe 0.0166667 2026-05-04 09:00:00.0166667\n";
    const std::string blank(1 << 10, '\n');
    for (int64_t i = 0; i < state.range(0); ++i) out << blank;
    out << "frame 0.0166667 2026-05-04 09:00:00.0333334\n";
  }
  const double before = PeakMb();
  for (auto _ : state) {
    app::SessionReplay replay;
    std::string why;
    if (!app::LoadReplay(file, replay, &why)) std::abort();
    app::RuntimeOptions base;
    base.dataDir = tmpl + "/data";
    app::Runtime rt(replay.Options(base));
    replay.Start(rt, false);
    while (replay.Step()) {
    }
    if (replay.Frames() != 2) std::abort();
    fs::remove_all(tmpl + "/data");
  }
  state.counters["rss_growth_mb"] = PeakMb() - before;
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}
BENCHMARK(BM_ReplayBlankLines)->Arg(10)->Arg(200 << 10)->Unit(benchmark::kMillisecond);

}  // namespace
