/*
 * Tests an opener that only records addresses and one that hands each address to a separate
 * program. For the second, a small shell script takes the place of the desktop opener and writes
 * what it was given into a directory of the test's own, where the test reads it back. The script
 * holds until Release creates a file, which lets a test see that Open returns while the child is
 * still running. Errors go to a list in the fixture, and ReapFinished tells how many children are
 * still running.
 */
#include "platform/address_openers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using platform::RecordingOpener;
using platform::SystemOpener;

TEST(RecordingOpener, KeepsAddressesInOrder) {
  RecordingOpener opener;
  opener.Open("https://example.invalid/a");
  opener.Open("https://example.invalid/b;c");
  EXPECT_EQ(opener.TakeOpened(),
            (std::vector<std::string>{"https://example.invalid/a", "https://example.invalid/b;c"}));
  // Taking the list also empties it.
  EXPECT_TRUE(opener.TakeOpened().empty());
}

// Stands in for the desktop opener: waits (at most 20 s) for a release file, then writes its
// argument count and first argument, each renamed into place so a reader never sees half.
class SystemOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Unique per process and test so parallel runs never share files.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Names of parameterised tests contain a slash, which would otherwise turn into a further
    // directory level.
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::path(::testing::TempDir()) /
           ("ravelmoor_opener_" + std::to_string(::getpid()) + "_" + name);
    // A directory left from an earlier run could already hold a release file or old output.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    script_ = dir_ / "fake-opener";
    // The stream is a temporary, so the script is written out and closed before anything runs it;
    // Linux refuses to execute a file still open for writing. The script moves "arg" into place
    // before "argc", so once "argc" exists both are complete.
    std::ofstream(script_) << "#!/bin/sh\n"
                           << "d='" << dir_.string() << "'\n"
                           << "n=0\n"
                           << "while [ ! -e \"$d/release\" ] && [ $n -lt 1000 ]; do sleep 0.02; n=$((n+1)); done\n"
                           << "printf '%s' \"$1\" > \"$d/arg.tmp\"\n"
                           << "printf '%s' \"$#\" > \"$d/argc.tmp\"\n"
                           << "mv \"$d/arg.tmp\" \"$d/arg\"\n"
                           << "mv \"$d/argc.tmp\" \"$d/argc\"\n";
    fs::permissions(script_, fs::perms::owner_all);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Only the file's existence matters to the script, not what is in it.
  void Release() { std::ofstream(dir_ / "release") << ""; }

  // Bounded wait for the fake opener's output; a missing file fails the test, not a hang.
  std::optional<std::string> WaitForFile(const fs::path& p) {
    // Up to 1000 waits of 10 ms, about 10 s. Running out gives nullopt, which is unequal to any
    // expected text.
    for (int i = 0; i < 1000 && !fs::exists(p); ++i) std::this_thread::sleep_for(10ms);
    if (!fs::exists(p)) return std::nullopt;
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }

  SystemOpener::ErrorLog Collect() {
    return [this](const std::string& m) { errors_.push_back(m); };
  }

  fs::path dir_;
  fs::path script_;
  std::vector<std::string> errors_;
};

class SystemOpenerAddress : public SystemOpenerTest,
                            public ::testing::WithParamInterface<std::string> {};

TEST_P(SystemOpenerAddress, PassesTheAddressAsOneUntouchedArgumentWithoutWaiting) {
  // Each address would create the "pwned" file if it ever went through a shell.
  std::string address = GetParam();
  // The marker is replaced by a full path so that the file would appear where the test looks. The
  // path has "pwned" in lower case, so the search does not find its own replacement and the loop
  // ends.
  const std::string pwned = (dir_ / "pwned").string();
  for (std::string::size_type at; (at = address.find("PWNED")) != std::string::npos;)
    address.replace(at, 5, pwned);

  SystemOpener opener(Collect(), script_.string());
  // The fake opener blocks until released, so a waiting Open would not return here.
  auto call = std::async(std::launch::async, [&] { opener.Open(address); });
  // 10 s is half of what the script waits unreleased, so an Open that waited for its child would
  // be caught here. Release comes before the plain wait so that even then the test finishes.
  const bool returnedWhileChildRuns = call.wait_for(10s) == std::future_status::ready;
  Release();
  call.wait();
  EXPECT_TRUE(returnedWhileChildRuns) << "Open waited for the opener to finish";
  EXPECT_TRUE(errors_.empty()) << errors_.front();

  // The script's count leaves out its own name, so "1" means the address arrived whole and was not
  // split at spaces or newlines.
  EXPECT_EQ(WaitForFile(dir_ / "argc"), "1");  // argc == 2
  EXPECT_EQ(WaitForFile(dir_ / "arg"), address);
  EXPECT_FALSE(fs::exists(pwned));

  // The finished child is collected rather than left as a zombie.
  std::size_t running = opener.ReapFinished();
  for (int i = 0; i < 1000 && running != 0; ++i) {
    std::this_thread::sleep_for(10ms);
    running = opener.ReapFinished();
  }
  EXPECT_EQ(running, 0u);
}

// Covers command separators, substitutions, quotes, a tab, newlines, wildcards and a byte that is
// not valid UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Addresses, SystemOpenerAddress,
    ::testing::Values("https://x/?a=1;touch PWNED", "https://x/$(touch PWNED)", "https://x/`touch PWNED`",
                      "https://x/a b\tc'd\"e", "https://x/?q=1&touch PWNED|cat>PWNED",
                      "https://x/\nline two\n", "https://x/\xc3\xa9\xff\\*?[a]~!#{}<PWNED"));

struct RefusedCase {
  const char* name;
  std::string address;
};

class SystemOpenerRefused : public SystemOpenerTest,
                            public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(SystemOpenerRefused, LogsAnErrorAndStartsNothing) {
  // Released beforehand so that a child started by mistake would write its output straight away
  // instead of sitting in its wait loop.
  Release();
  SystemOpener opener(Collect(), script_.string());
  opener.Open(GetParam().address);
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(opener.ReapFinished(), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "argc.tmp"));
  EXPECT_FALSE(fs::exists(dir_ / "argc"));
}

// The NUL case gives its length explicitly; built from the bare literal, the string would end at
// the NUL and be an ordinary address.
INSTANTIATE_TEST_SUITE_P(Cases, SystemOpenerRefused,
                         ::testing::Values(RefusedCase{"Empty", ""},
                                           RefusedCase{"LooksLikeAnOption", "--help"},
                                           RefusedCase{"EmbeddedNul", std::string("https://x/\0;rm", 13)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SystemOpenerTest, MissingProgramIsLoggedNotFatal) {
  // Tried first as a full path and then as a bare name to be looked up on PATH. Both must be
  // logged by the time Open returns.
  SystemOpener opener(Collect(), (dir_ / "no-such-opener").string());
  opener.Open("https://x/");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_NE(errors_[0].find("no-such-opener"), std::string::npos) << errors_[0];
  EXPECT_EQ(opener.ReapFinished(), 0u);

  SystemOpener onPath(Collect(), "ravelmoor-no-such-opener-on-path");
  onPath.Open("https://x/");
  EXPECT_EQ(errors_.size(), 2u);
}

}  // namespace
