// A short soak: scripts/soak plays 20 levels with the game under test (leak checking on at its
// exit) and must find nothing; its checker must fail on each kind of fault a long run can show.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "platform/address_openers.h"
#include "support/driver_run.h"
#include "support/test_platform.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Passed to the script and expected back as the number of samples. Some expected messages spell
// out 20, so they change along with it.
constexpr int kLevels = 20;
constexpr int kWarmup = 3;  // as scripts/soak

// The outcome of one run of the script; the status stays -1 if the shell could not be started.
struct Shell {
  int status = -1;
  std::string output;  // stdout and stderr
};

std::string Quoted(const std::string& s) {
  std::string q = "'";
  // Inside single quotes the shell takes everything literally except the quote itself, so that one
  // closes the quotes, adds an escaped quote and opens them again: it's becomes 'it'\''s'.
  for (char ch : s) q += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return q + "'";
}

// Runs the soak script and waits for it. The caller quotes the values inside args, since args is
// put into the command as it stands.
Shell RunSoak(const std::string& args) {
  const std::string cmd = Quoted(std::string(RM_SCRIPTS_DIR) + "/soak") + " " + args + " 2>&1";
  Shell r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // Called once the output has been read to its end; it waits for the script and returns its wait
  // status.
  const int st = pclose(p);
  // A death by signal becomes 128 plus its number, as shells report it: signal 6 gives 134.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
  return r;
}

// One JSON value for each line that is not empty; a line that is not valid JSON throws and so
// fails the test.
std::vector<json> ReadAnswers(const fs::path& file) {
  std::vector<json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(json::parse(line));
  return out;
}

class Soak : public ::testing::Test {
 protected:
  // One real run for the whole group: the checks below tamper with copies of it.
  static void SetUpTestSuite() {
    // The folder comes first, because RunDir reads dir_ to build the path passed to the run.
    dir_ = new testsupport::TempDir();
    run_ = new Shell(RunSoak("--levels " + std::to_string(kLevels) + " --seed 1 --binary " + Quoted(RM_BINARY) +
                             " --out " + Quoted(RunDir().string())));
  }
  static void TearDownTestSuite() {
    delete run_;
    delete dir_;
  }
  static fs::path RunDir() { return fs::path(dir_->Path()) / "run"; }

  // Static because the suite's set-up is static and each test gets a fixture object of its own;
  // the run is shared through these two pointers.
  static testsupport::TempDir* dir_;
  static Shell* run_;
};
testsupport::TempDir* Soak::dir_ = nullptr;
Shell* Soak::run_ = nullptr;

TEST_F(Soak, TwentyLevelsLeaveNothingBehind) {
  ASSERT_EQ(run_->status, 0) << run_->output;
  EXPECT_NE(run_->output.find("soak: ok: 20 levels"), std::string::npos) << run_->output;

  // The same no-growth rule, read here from the answers, so a checker that passes everything
  // cannot hide a leak.
  std::vector<json> samples;
  for (auto& a : ReadAnswers(RunDir() / "answers.ndjson")) {
    ASSERT_FALSE(a.contains("error")) << a.dump();
    // An answer with an objects field is a stats sample, one for each level; the other answers are
    // left out.
    if (a.contains("objects")) samples.push_back(a);
  }
  ASSERT_EQ(samples.size(), static_cast<size_t>(kLevels));
  // The third sample. The first two levels may still fill caches and pools, so growth is judged
  // only from here on.
  const json& base = samples[kWarmup - 1];
  // Without this, counters that are stuck at zero would pass the comparison below.
  EXPECT_GT(base["objects"].get<int>(), 0);
  EXPECT_GT(base["components"].get<int>(), 0);
  // Levels 4 to 20 must each match level 3 exactly, not just stay near it, so a single object left
  // behind shows.
  for (size_t i = kWarmup; i < samples.size(); ++i)
    for (const char* key : {"objects", "in_scenes", "persistent", "components", "routines", "tweens", "ref_tokens",
                            "markers", "marker_list", "dispatch_queue", "log_lines", "held_links", "nav_builds"})
      EXPECT_EQ(samples[i][key], base[key]) << key << " after level " << i + 1;
  // Every level ends with all enemies dead and their markers gone.
  EXPECT_EQ(samples.back()["markers"], 0);
  EXPECT_EQ(samples.back()["marker_list"], 0);
}

// Copies the real run into a fresh folder, changes it, and runs only the checker over it.
struct Tamper {
  // Each case has a name, a change made to the copied data, whether the checker should still pass,
  // and the words its failure must contain.
  const char* what;
  std::function<void(std::vector<json>& samples, std::string& stderrText, std::string& status,
                     std::vector<json>& extra)>
      change;
  bool passes;
  const char* says;  // part of the failure line
};

// Tests the checker and not the game: one fault at a time is put into data from a good run. The
// real run has to be good first, or a failure would prove nothing.
TEST_F(Soak, CheckerFailsOnEachFault) {
  ASSERT_EQ(run_->status, 0) << run_->output;
  // The first case changes nothing. It shows that splitting the data and writing it back does not
  // by itself make the checker fail.
  const Tamper cases[] = {
      {"untouched", [](auto&, auto&, auto&, auto&) {}, true, ""},
      {"an object more each level after the tenth",
       [](auto& s, auto&, auto&, auto&) {
         // Sample 10 gets 1 more and sample 19 gets 10 more, so the first ten levels look sound
         // and only the later ones grow.
         for (size_t i = 10; i < s.size(); ++i) s[i]["objects"] = s[i]["objects"].template get<int>() + int(i) - 9;
       },
       false, "objects left its band"},
      {"one routine frame left at the last level only",
       [](auto& s, auto&, auto&, auto&) { s.back()["routines"] = s.back()["routines"].template get<int>() + 1; },
       false, "routines left its band"},
      {"fewer tweens", [](auto& s, auto&, auto&, auto&) { s.back()["tweens"] = 0; }, false, "tweens left"},
      {"a marker left on the mini-map", [](auto& s, auto&, auto&, auto&) { s[5]["markers"] = 1; }, false, "markers"},
      {"markers gone (null) in one sample", [](auto& s, auto&, auto&, auto&) { s[7]["markers"] = nullptr; }, false,
       "markers"},
      {"two saved keys a level: progress (the next level's lock, this level's stars)",
       [](auto& s, auto&, auto&, auto&) {
         // Two keys more for each level, 10 up to 48, is the growth that saved progress explains;
         // the next case adds three and must fail.
         for (size_t i = 0; i < s.size(); ++i) s[i]["prefs_keys"] = 10 + 2 * int(i);
       },
       true, ""},
      {"three saved keys a level",
       [](auto& s, auto&, auto&, auto&) {
         for (size_t i = 0; i < s.size(); ++i) s[i]["prefs_keys"] = 10 + 3 * int(i);
       },
       false, "prefs_keys"},
      {"a held list past its cap", [](auto& s, auto&, auto&, auto&) { s.back()["held_events"] = 1025; }, false,
       "held_events went past its cap"},
      {"a counter nobody knew of that grows",
       [](auto& s, auto&, auto&, auto&) {
         // The checker has to notice growth in a field it has no rule for, so a counter added
         // later is watched from the start.
         for (size_t i = 0; i < s.size(); ++i) s[i]["newlist"] = int(i);
       },
       false, "newlist"},
      {"a leak report at exit",
       [](auto&, auto& err, auto&, auto&) {
         err += "==1==ERROR: LeakSanitizer: detected memory leaks\nSUMMARY: AddressSanitizer: 24 byte(s) leaked\n";
       },
       false, "sanitizer report"},
      {"an undefined-behaviour report",
       [](auto&, auto& err, auto&, auto&) { err += "src/x.cpp:3:5: runtime error: signed integer overflow\n"; }, false,
       "sanitizer report"},
      {"aborted by the sanitizer", [](auto&, auto&, auto& st, auto&) { st = "134"; }, false, "status 134"},
      {"a driver error", [](auto&, auto&, auto&, auto& extra) { extra.push_back({{"error", "x"}, {"line", 9}}); },
       false, "driver error"},
      {"the run stopped a level early", [](auto& s, auto&, auto&, auto&) { s.pop_back(); }, false,
       "19 stats samples for 20 levels"},
  };
  // The run's files are read once, and each case then changes its own copies.
  const auto answers = ReadAnswers(RunDir() / "answers.ndjson");
  std::string stderrText, status;
  std::getline(std::ifstream(RunDir() / "status"), status);
  {
    std::stringstream ss;
    ss << std::ifstream(RunDir() / "stderr.txt").rdbuf();
    stderrText = ss.str();
  }
  int n = 0;
  for (const Tamper& c : cases) {
    std::vector<json> samples, others;
    // The samples are set apart so that a change can index them by level. Both lists hold copies,
    // so the answers stay whole for the next case.
    for (auto& a : answers) (a.contains("objects") ? samples : others).push_back(a);
    std::string err = stderrText, st = status;
    std::vector<json> extra;
    c.change(samples, err, st, extra);

    // case0, case1 and so on: a folder for each case, so that no file of an earlier case is read
    // again.
    const fs::path dir = fs::path(dir_->Path()) / ("case" + std::to_string(n++));
    fs::create_directories(dir);
    fs::copy_file(RunDir() / "meta", dir / "meta");
    fs::copy_file(RunDir() / "wall_ms", dir / "wall_ms");
    std::ofstream(dir / "status") << st << "\n";
    std::ofstream(dir / "stderr.txt") << err;
    std::ofstream out(dir / "answers.ndjson");
    for (auto& s : samples) out << s.dump() << "\n";
    for (auto& o : others) out << o.dump() << "\n";  // time and rss last, as in the run
    for (auto& e : extra) out << e.dump() << "\n";
    // Closed by hand because the checker runs below while this stream is still in scope; unwritten
    // lines would look like missing samples. The two streams above are temporaries and are closed
    // already.
    out.close();

    // With --check the script plays nothing and only judges the folder.
    const Shell r = RunSoak("--check " + Quoted(dir.string()));
    if (c.passes) {
      EXPECT_EQ(r.status, 0) << c.what << "\n" << r.output;
    } else {
      // Exactly 1 and not just any failure, so a checker that breaks down with another status does
      // not count as having found the fault.
      EXPECT_EQ(r.status, 1) << c.what << "\n" << r.output;
      EXPECT_NE(r.output.find("soak: FAILED"), std::string::npos) << c.what << "\n" << r.output;
      // The message must name the planted fault, or the checker might be failing for some other
      // reason.
      EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << "\n" << r.output;
    }
  }
}

// An address opened through the engine reaches the recording opener, which stays bounded in a
// session nobody reads it in.
TEST(LongSession, OpenedAddressesKeepOnlyTheLatest) {
  testsupport::TestPlatform p;
  // Five more than the opener keeps, so the addresses 0 to 4 have to be dropped and 5 is the
  // oldest one left.
  const size_t total = platform::RecordingOpener::kKept + 5;
  for (size_t i = 0; i < total; ++i) p.Engine().OpenAddress("https://example.org/" + std::to_string(i));
  EXPECT_EQ(p.Opener().Held(), platform::RecordingOpener::kKept);
  const auto taken = p.Opener().TakeOpened();
  ASSERT_EQ(taken.size(), platform::RecordingOpener::kKept);
  EXPECT_EQ(taken.front(), "https://example.org/5");
  EXPECT_EQ(taken.back(), "https://example.org/" + std::to_string(total - 1));
  // Taking the addresses also empties the opener.
  EXPECT_EQ(p.Opener().Held(), 0u);
}

}  // namespace
