// The data folder's gamecontrollerdb.txt, read through the untrusted-file helper: a pipe, a
// folder, a link or a huge file there never blocks or stalls the start, a file of many
// thousands of controllers costs one pass and a bounded number of adds, and a quit during the
// read ends it.
#include <gtest/gtest.h>
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "render/window_session.h"
#include "support/driver_run.h"
#include "window/pad_mappings.h"
#include "window/render_pad.h"

namespace {

namespace fs = std::filesystem;
using window::PadMappings;
using window::ReadPadMappings;
using testsupport::TempDir;

// A line for controller i (a GUID SDL does not know), named `name`.
std::string Mapping(int i, const std::string& name = "Pad", const std::string& platform = "Linux") {
  char guid[33];
  std::snprintf(guid, sizeof guid, "03000000%08xbbbb000001000000", i);
  return std::string(guid) + "," + name + ",a:b0,b:b1,leftx:a0,lefty:a1,platform:" + platform + ",";
}

std::string Many(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += Mapping(i) + "\n";
  return s;
}

TEST(PadMappingsRead, OneMappingPerControllerForThisPlatformTheLaterLineWinning) {
  TempDir dir;
  const std::string db = dir.Path() + "/gamecontrollerdb.txt";
  std::ofstream(db) << "# comment\n\n" << Mapping(1, "First") << "\r\n" << Mapping(2, "Mac", "Mac OS X") << "\n"
                    << "03000000000000000000000000000009,No platform,a:b0,\n" << Mapping(3) << "\n"
                    << Mapping(1, "Again") << "\n" << std::string(2000, 'x') << ",platform:Linux,\n";
  const PadMappings m = ReadPadMappings(db, "Linux");
  ASSERT_EQ(m.lines.size(), 2u);
  EXPECT_EQ(m.lines[0], Mapping(1, "Again"));
  EXPECT_EQ(m.lines[1], Mapping(3));
  EXPECT_EQ(m.note, "1 lines longer than 1024 bytes are left out");
  EXPECT_TRUE(ReadPadMappings(dir.Path() + "/none.txt", "Linux").note.empty());
}

TEST(PadMappingsRead, CapsBoundTheLinesAndTheControllers) {
  TempDir dir;
  const std::string db = dir.Path() + "/gamecontrollerdb.txt";
  std::ofstream(db) << Many(100000);
  const PadMappings m = ReadPadMappings(db, "Linux");
  EXPECT_EQ(m.lines.size(), PadMappings::kMaxMappings);
  EXPECT_NE(m.note.find("only its first 65536 lines are read"), std::string::npos) << m.note;
  EXPECT_NE(m.note.find("the mappings of 63488 controllers past the first 2048 are left out"), std::string::npos)
      << m.note;
}

TEST(PadMappingsRead, AStopEndsTheRead) {
  TempDir dir;
  const std::string db = dir.Path() + "/gamecontrollerdb.txt";
  std::ofstream(db) << Many(20000);
  int asked = 0;
  const PadMappings m = ReadPadMappings(db, "Linux", [&] { return ++asked == 1; });
  EXPECT_TRUE(m.stopped);
  EXPECT_EQ(asked, 1);
  EXPECT_LT(m.lines.size(), 20000u);
}

// In the window: a quit waiting when the read begins (as SDL turns a SIGTERM into one) stops it.
TEST(PadMappingsOpen, AQuitDuringTheReadStopsIt) {
  TempDir dir;
  std::ofstream(dir.Path() + "/gamecontrollerdb.txt") << Many(20000);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  ASSERT_EQ(SDL_PushEvent(&quit), 1);
  std::string why;
  {
    window::PadInput pads;
    EXPECT_TRUE(pads.Open(dir.Path(), &why));
  }
  SDL_FlushEvent(SDL_QUIT);
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
  EXPECT_NE(why.find("reading stopped: the game is ending"), std::string::npos) << why;
}

// The real game in a window (off screen): it reaches its first frame whatever lies at the
// mappings' name, says once what was wrong, and a SIGTERM ends it cleanly.
struct Attack {
  const char* name;
  std::function<void(const std::string& db)> put;
  const char* said;  // part of the line on standard error; empty for none
};

void PrintTo(const Attack& a, std::ostream* os) { *os << a.name; }

class PadMappingsAttack : public ::testing::TestWithParam<Attack> {};

TEST_P(PadMappingsAttack, TheWindowStartsAndASigtermEndsIt) {
  TempDir dir;
  const std::string db = dir.Path() + "/gamecontrollerdb.txt";
  GetParam().put(db);
  const std::string err = dir.Path() + "/stderr.txt";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, 2);
    ::dup2(::open("/dev/null", O_RDWR), 0);
    ::dup2(::open("/dev/null", O_RDWR), 1);
    ::execl(RM_BINARY, RM_BINARY, "--data-dir", dir.Path().c_str(), "--verbose", nullptr);
    ::_exit(127);
  }
  // Waits for the game to say it drew its first frame (or to end without it).
  auto text = [&] {
    std::ifstream in(err);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  int status = 0;
  bool ended = false;
  while (text().find("window: first frame") == std::string::npos)
    if (::waitpid(pid, &status, WNOHANG) == pid) {
      ended = true;
      break;
    } else {
      ::usleep(20000);
    }
  ASSERT_FALSE(ended) << text();
  ::kill(pid, SIGTERM);
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << text();
  const std::string said = GetParam().said;
  if (!said.empty()) {
    EXPECT_NE(text().find("ravelmoor: " + db + " " + said), std::string::npos) << text();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Render, PadMappingsAttack,
    ::testing::Values(
        Attack{"Fifo", [](const std::string& db) { ASSERT_EQ(::mkfifo(db.c_str(), 0644), 0); },
               "is a named pipe, not a file; no mappings are read from it"},
        Attack{"Folder", [](const std::string& db) { fs::create_directory(db); },
               "is a folder, not a file; no mappings are read from it"},
        Attack{"LinkToTheZeroDevice", [](const std::string& db) { fs::create_symlink("/dev/zero", db); },
               "is a symbolic link, not a file; no mappings are read from it"},
        Attack{"HugeSparseFile",
               [](const std::string& db) {
                 std::ofstream(db).close();
                 fs::resize_file(db, 2ull << 30);
               },
               "is 2147483648 bytes, more than the 16777216 allowed; no mappings are read from it"},
        // Read in one pass; SDL is handed the first 2048 controllers only.
        Attack{"ManyControllers", [](const std::string& db) { std::ofstream(db) << Many(40000); },
               "the mappings of 37952 controllers past the first 2048 are left out"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
