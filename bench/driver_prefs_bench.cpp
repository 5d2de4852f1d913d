// The driver's `prefs` answer for a save of N keys: it must grow with N, not with N squared
// (40 000 keys once took 1.8 s). One answer a time: reading the store, building the object and
// printing the line.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/runtime.h"
#include "platform/sqlite_prefs_store.h"

namespace {

namespace fs = std::filesystem;

void BM_DriverPrefsAnswer(benchmark::State& state) {
  std::string tmpl = (fs::temp_directory_path() / "rm_prefs_bench_XXXXXX").string();
  if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
  {
    platform::SqlitePrefsStore seed(tmpl + "/prefs.sqlite3", nullptr);
    for (int64_t i = 0; i < state.range(0); ++i) seed.SetInt("Key-" + std::to_string(i), static_cast<int32_t>(i));
  }
  {
    app::RuntimeOptions options;
    options.dataDir = tmpl;
    options.seed = 1;
    app::Runtime rt(options);
    std::ostringstream out;
    app::Driver driver(rt, out);
    for (auto _ : state) {
      std::istringstream script("prefs\n");
      out.str("");
      driver.Run(script);
      benchmark::DoNotOptimize(out.str().size());
    }
    state.SetComplexityN(state.range(0));
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}
BENCHMARK(BM_DriverPrefsAnswer)->Arg(10)->Arg(4000)->Arg(40000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
