/*
 * Checks a sink that appends each accepted event to a file as one line of JSON and also keeps it
 * in memory until TakeRecent hands it over. The file side may fail, by a bad path, a full disk or
 * a blocked rename, and the events are then still accepted, with one message going to the error
 * callback. The fixture gives each test a folder of its own, reads files back through Lines and
 * gathers messages through Collect. Much of the rest guards one rule: the file holds whole lines,
 * across restarts, failed writes and the move to a second file at the size cap.
 */
#include "platform/analytics_sink.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;
using engine::AnalyticsService;
using engine::EventParams;
using platform::AnalyticsSink;

class AnalyticsSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per process and test so parallel runs never share files.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // A slash, as found in the names of parameterised tests, would otherwise split the name into
    // nested folders.
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::path(::testing::TempDir()) /
           ("ravelmoor_analytics_" + std::to_string(::getpid()) + "_" + name);
    // Process ids are reused, so a run that ended without TearDown may have left files under this
    // very name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // A file that does not exist gives an empty list. A last line without its newline is returned
  // like any other, so tests that care about the ending look at the size or the raw bytes instead.
  std::vector<std::string> Lines(const fs::path& p) const {
    std::ifstream in(p);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  // The callback writes into the fixture, which outlives the sinks that tests create as locals.
  AnalyticsSink::ErrorLog Collect() {
    return [this](const std::string& m) { errors_.push_back(m); };
  }

  fs::path dir_;
  std::vector<std::string> errors_;
};

TEST_F(AnalyticsSinkTest, WritesOneTypedOrderedLinePerEventAndAppends) {
  const fs::path file = dir_ / "data" / "analytics.ndjson";  // folder not created yet
  {
    // The smallest int32_t is spelled as a subtraction below because 2147483648 does not fit an
    // int, and braces refuse a narrowing conversion.
    AnalyticsSink sink(file.string(), Collect());
    // "zeta" before "alpha" would be reordered by a sorted map; "42" must stay text.
    EXPECT_EQ(sink.SendEvent("level_end", {{"zeta", int32_t{7}},
                                           {"alpha", std::string("42")},
                                           {"neg", int32_t{-2147483647 - 1}},
                                           {"quote", std::string("a\"b\n")}}),
              AnalyticsService::Result::Ok);
    EXPECT_EQ(sink.SendEvent("boot", {}), AnalyticsService::Result::Ok);
    // Read while the sink is alive: each line must already be flushed.
    EXPECT_EQ(Lines(file), (std::vector<std::string>{
                               R"({"name":"level_end","params":{"zeta":7,"alpha":"42","neg":-2147483648,"quote":"a\"b\n"}})",
                               R"({"name":"boot","params":{}})"}));
  }
  // The first sink is gone by now, so this stands for a second run: its event must follow the two
  // earlier lines, not replace them.
  AnalyticsSink again(file.string(), Collect());
  again.SendEvent("second_run", {{"n", int32_t{1}}});
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], R"({"name":"second_run","params":{"n":1}})");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AnalyticsSinkTest, InvalidUtf8TextStillProducesAValidLine) {
  const fs::path file = dir_ / "analytics.ndjson";
  AnalyticsSink sink(file.string(), Collect());
  // None of these bytes is valid UTF-8: 0xff and 0xfe never occur in it, and 0xc3 needs a byte
  // after it. The JSON library throws on such text by default both when writing and when parsing,
  // so the parse below proves that the line was repaired.
  EXPECT_EQ(sink.SendEvent("name\xff", {{"k\xfe", std::string("v\xc3")}}), AnalyticsService::Result::Ok);
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 1u);
  const auto parsed = nlohmann::ordered_json::parse(lines[0]);
  EXPECT_TRUE(parsed["params"].is_object());
  EXPECT_EQ(parsed["params"].size(), 1u);
  // The original bytes are kept for the in-memory copy.
  EXPECT_EQ(sink.TakeRecent().at(0).name, "name\xff");
}

TEST_F(AnalyticsSinkTest, DisabledSinkAcceptsNothingUntilReenabled) {
  const fs::path file = dir_ / "analytics.ndjson";
  AnalyticsSink sink(file.string(), Collect());
  EXPECT_TRUE(sink.Enabled());
  sink.SetEnabled(false);
  EXPECT_FALSE(sink.Enabled());
  // A refused event leaves no trace in the file or in memory, and it does not turn up later once
  // the sink is enabled again.
  EXPECT_EQ(sink.SendEvent("dropped", {{"a", int32_t{1}}}), AnalyticsService::Result::Disabled);
  EXPECT_TRUE(Lines(file).empty());
  EXPECT_TRUE(sink.TakeRecent().empty());

  sink.SetEnabled(true);
  EXPECT_EQ(sink.SendEvent("kept", {}), AnalyticsService::Result::Ok);
  EXPECT_EQ(Lines(file), std::vector<std::string>{R"({"name":"kept","params":{}})"});
}

TEST_F(AnalyticsSinkTest, TakeRecentReturnsEventsInOrderAndClears) {
  AnalyticsSink sink("", Collect());  // memory only
  const EventParams p1{{"b", int32_t{2}}, {"a", std::string("x")}};
  sink.SendEvent("first", p1);
  sink.SendEvent("second", {});
  auto got = sink.TakeRecent();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "first");
  EXPECT_EQ(got[0].params, p1);
  EXPECT_EQ(got[1].name, "second");
  EXPECT_TRUE(sink.TakeRecent().empty());
  sink.SendEvent("third", {});
  got = sink.TakeRecent();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "third");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AnalyticsSinkTest, UnopenableFileLogsOnceAndKeepsEventsInMemory) {
  // A regular file where the path needs a folder: the folder can be neither created nor entered,
  // whatever rights the test runs with.
  const fs::path blocker = dir_ / "not_a_folder";
  std::ofstream(blocker) << "x";
  AnalyticsSink sink((blocker / "analytics.ndjson").string(), Collect());
  EXPECT_EQ(sink.SendEvent("a", {}), AnalyticsService::Result::Ok);
  EXPECT_EQ(sink.SendEvent("b", {}), AnalyticsService::Result::Ok);
  EXPECT_EQ(errors_.size(), 1u);
  if (!errors_.empty()) {
    EXPECT_NE(errors_[0].find("analytics.ndjson"), std::string::npos) << errors_[0];
  }
  EXPECT_EQ(sink.TakeRecent().size(), 2u);
}

// A session cut short in the middle of a line (a full disk, the power) used to have the next
// session's first event glued to it.
TEST_F(AnalyticsSinkTest, ATornLastLineIsEndedBeforeTheNextEvent) {
  const fs::path file = dir_ / "analytics.ndjson";
  std::ofstream(file, std::ios::binary) << R"({"name":"whole","params":{}})" << "\n" << R"({"name":"torn","par)";
  {
    AnalyticsSink sink(file.string(), Collect());
    sink.SendEvent("next", {{"n", int32_t{1}}});
  }
  // The torn text is kept as it was and merely gets its newline, so three lines come back: the
  // whole one, the torn one and the new event.
  const auto lines = Lines(file);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], R"({"name":"torn","par)");
  EXPECT_EQ(lines[2], R"({"name":"next","params":{"n":1}})");
  EXPECT_TRUE(errors_.empty());
}

// The disk fills up in the middle of a line: the file is cut back to its last whole line, so it
// never ends torn, and one error says so. The file size limit stands in for the full disk, in a
// child process of its own.
TEST_F(AnalyticsSinkTest, AWriteThatFailsHalfWayLeavesOnlyWholeLines) {
  const fs::path file = dir_ / "analytics.ndjson";
  // The child's counter lives in its own copy of memory, so the count comes back through a pipe.
  int errorsSeen[2];
  ASSERT_EQ(::pipe(errorsSeen), 0);
  // The limit applies to a whole process and could not be raised again without privileges, so
  // setting it here would hit the tests that follow.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    // Each event takes 63 bytes with its newline. The first fits, the second would end at 126 and
    // is stopped at byte 100, which leaves 37 bytes of it to be cut away. SIGXFSZ is ignored above
    // because by default it ends the process instead of letting the write fail.
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    int errors = 0;
    AnalyticsSink sink(file.string(), [&](const std::string&) { ++errors; });
    for (int i = 0; i < 10; ++i) sink.SendEvent("event", {{"i", int32_t{i}}, {"pad", std::string(20, 'x')}});
    // The size limit does not apply to pipes, so this byte gets through. _exit leaves at once,
    // without running the exit handlers or flushing the buffers inherited from the parent. Status
    // 0 also says that all ten events stayed in memory.
    const char n = static_cast<char>(errors);
    ::_exit(::write(errorsSeen[1], &n, 1) == 1 && sink.TakeRecent().size() == 10 ? 0 : 1);
  }
  ::close(errorsSeen[1]);
  int status = 0;
  // Waiting before reading cannot deadlock: one byte fits in the pipe's buffer, so the child never
  // blocks on it.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  char errors = -1;
  ASSERT_EQ(::read(errorsSeen[0], &errors, 1), 1);
  ::close(errorsSeen[0]);
  EXPECT_EQ(errors, 1);

  std::ifstream in(file, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  ASSERT_FALSE(bytes.empty());
  ASSERT_LE(bytes.size(), 100u);
  EXPECT_EQ(bytes.back(), '\n');
  for (const auto& line : Lines(file)) EXPECT_TRUE(nlohmann::json::accept(line)) << line;
}

TEST_F(AnalyticsSinkTest, APathThatIsNotARegularFileIsRefusedAtOnce) {
  const fs::path fifo = dir_ / "analytics.ndjson";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // /dev/null would open and swallow every write without an error, so it shows that the kind of
  // file is checked, not just whether opening works.
  for (const std::string& path : {fifo.string(), std::string("/dev/null")}) {
    SCOPED_TRACE(path);
    errors_.clear();
    // With nobody reading the FIFO, a blocking open would never return.
    AnalyticsSink sink(path, Collect());
    EXPECT_EQ(sink.SendEvent("kept", {}), AnalyticsService::Result::Ok);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("not a regular file"), std::string::npos) << errors_[0];
    EXPECT_EQ(sink.TakeRecent().size(), 1u);
  }
}

TEST_F(AnalyticsSinkTest, AFullFileMovesToDotOneWholeAndANewOneStarts) {
  const fs::path file = dir_ / "analytics.ndjson";
  const fs::path older = dir_ / "analytics.ndjson.1";
  constexpr off_t kCap = 1000;
  // Left by an older session past the cap, its last line torn.
  std::ofstream(file) << std::string(1100, 'o');
  AnalyticsSink sink(file.string(), Collect(), kCap);
  sink.SendEvent("first", {});
  // The old file is already past the cap, so it moves aside before "first" is written. Lines
  // cannot show whether the torn line was ended; the size can: 1100 bytes plus one newline.
  EXPECT_EQ(Lines(older), std::vector<std::string>{std::string(1100, 'o')});
  EXPECT_EQ(fs::file_size(older), 1101u) << "the torn line was not ended where it was";

  // Consecutive ticks over both files: none lost, none split, neither file past the cap.
  for (int i = 0; i < 100; ++i) sink.SendEvent("tick", {{"n", int32_t{i}}});
  std::vector<std::string> lines = Lines(older);
  for (const auto& l : Lines(file)) lines.push_back(l);
  EXPECT_LE(fs::file_size(older), static_cast<uintmax_t>(kCap));
  EXPECT_LE(fs::file_size(file), static_cast<uintmax_t>(kCap));
  ASSERT_GE(lines.size(), 10u);
  // Lines of 33 or 34 bytes fill a 1000-byte file after about 29, so 100 ticks cause several
  // moves, each replacing the previous older file. Only the newest ticks survive, hence the count
  // down from 99.
  int n = 99;
  for (auto it = lines.rbegin(); it != lines.rend() && n >= 0; ++it, --n) {
    EXPECT_EQ(*it, R"({"name":"tick","params":{"n":)" + std::to_string(n) + "}}");
  }

  // A line longer than the cap is not cut: it fills a file of its own.
  const std::string big(1500, 'b');
  // Two moves happen here: the ticks go aside so that the long line starts an empty file, then
  // "after" finds that file past the cap and sends it to .1 in turn.
  sink.SendEvent("big", {{"text", big}});
  sink.SendEvent("after", {});
  EXPECT_EQ(Lines(older), std::vector<std::string>{R"({"name":"big","params":{"text":")" + big + R"("}})"});
  EXPECT_EQ(Lines(file), std::vector<std::string>{R"({"name":"after","params":{}})"});
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
  // Directory iteration has no set order. The exact list also shows that no further numbered or
  // temporary files are left.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"analytics.ndjson", "analytics.ndjson.1"}));
  EXPECT_TRUE(errors_.empty());
}

TEST_F(AnalyticsSinkTest, AFullFileThatCannotMoveAsideStopsAtItsCap) {
  const fs::path file = dir_ / "analytics.ndjson";
  // A file cannot be renamed over a folder, and the entry inside keeps the folder from being
  // removed as an empty one.
  fs::create_directories(dir_ / "analytics.ndjson.1" / "in the way");
  AnalyticsSink sink(file.string(), Collect(), 200);
  // The first ten lines take 33 bytes each, so six fit (198) and the seventh would reach 231.
  // Later events find the same obstacle, yet the message must not be repeated.
  for (int i = 0; i < 20; ++i) sink.SendEvent("tick", {{"n", int32_t{i}}});
  EXPECT_LE(fs::file_size(file), 200u);
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("cannot move the full file to " + file.string() + ".1"), std::string::npos) << errors_[0];
  EXPECT_EQ(sink.TakeRecent().size(), 20u) << "the events are still accepted";
}

TEST_F(AnalyticsSinkTest, SwitchesAreKeptApart) {
  AnalyticsSink sink("", Collect());
  sink.SetLimitUserTracking(true);
  sink.SetDeviceStatsEnabled(false);
  sink.SetInitializeOnStartup(false);
  EXPECT_TRUE(sink.LimitUserTracking());
  EXPECT_FALSE(sink.DeviceStatsEnabled());
  EXPECT_FALSE(sink.InitializeOnStartup());
  EXPECT_TRUE(sink.Enabled());
  // Flips two switches back and leaves device stats off, so a setter that touched its neighbour
  // would show up in either direction.
  sink.SetLimitUserTracking(false);
  sink.SetInitializeOnStartup(true);
  EXPECT_FALSE(sink.LimitUserTracking());
  EXPECT_FALSE(sink.DeviceStatsEnabled());
  EXPECT_TRUE(sink.InitializeOnStartup());
}

}  // namespace
