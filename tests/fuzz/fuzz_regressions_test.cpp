// Replays every saved fuzz input (the seed corpora and the regressions) through the same target
// functions the fuzzers run, in this build's sanitizers, so a fixed finding stays fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz_targets.h"

namespace {

namespace fs = std::filesystem;

struct Target {
  const char* name;  // folder under fuzz/corpus and fuzz/regressions
  int (*run)(const uint8_t*, size_t);
};

const Target kTargets[] = {
    {"tick_text", fuzz::FuzzTickText},
    {"driver_line", fuzz::FuzzDriverLine},
    {"driver_script", fuzz::FuzzDriverScript},
    {"prefs_store", fuzz::FuzzPrefsStore},
    {"session_replay", fuzz::FuzzSessionReplay},
    {"nav_cache", fuzz::FuzzNavCache},
    {"pad_mappings", fuzz::FuzzPadMappings},
};

// The files directly in a folder, sorted; none when it does not exist.
std::vector<fs::path> Inputs(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.is_regular_file()) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

void Replay(const Target& t, const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  try {
    t.run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  } catch (const std::exception& e) {
    ADD_FAILURE() << file.string() << ": " << e.what();
  }
}

class FuzzReplay : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplay, EverySavedInputPasses) {
  const Target& t = GetParam();
  const fs::path fuzzDir = RM_FUZZ_DIR;
  const auto seeds = Inputs(fuzzDir / "corpus" / t.name);
  // An empty or renamed corpus folder would make this test pass on nothing.
  ASSERT_FALSE(seeds.empty()) << "no seed corpus for " << t.name;
  for (const auto& f : seeds) Replay(t, f);
  for (const auto& f : Inputs(fuzzDir / "regressions" / t.name)) Replay(t, f);
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
