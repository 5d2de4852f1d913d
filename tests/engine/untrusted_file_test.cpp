// The one way files the game did not just write are read, and cache files are written: every
// kind of thing at the name gives the file or a reason, never a hang, a throw or a write
// through a link.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "engine/untrusted_file.h"
#include "support/driver_run.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Get(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct ReadCase {
  const char* name;
  std::function<void(const std::string& at, const std::string& dir)> make;
  FileKind found;
  const char* error;  // part of the reason; empty when the read succeeds
};

class UntrustedRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(UntrustedRead, GivesTheFileOrAReason) {
  testsupport::TempDir dir;
  const std::string at = dir.Path() + "/entry";
  GetParam().make(at, dir.Path());
  const FileRead r = ReadUntrustedFile(at, 16);
  EXPECT_EQ(r.found, GetParam().found) << FileKindName(r.found);
  const std::string want = GetParam().error;
  if (want.empty()) {
    EXPECT_TRUE(r) << r.error;
    EXPECT_EQ(r.bytes, Get(at));
  } else {
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(want), std::string::npos) << r.error;
    EXPECT_TRUE(r.bytes.empty());
  }
}

void Sparse(const std::string& at, uint64_t size) {
  const int fd = ::open(at.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_EQ(::ftruncate(fd, off_t(size)), 0);
  ::close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, UntrustedRead,
    ::testing::Values(
        ReadCase{"Regular", [](auto& at, auto&) { Put(at, "hello"); }, FileKind::Regular, ""},
        ReadCase{"Empty", [](auto& at, auto&) { Put(at, ""); }, FileKind::Regular, ""},
        ReadCase{"AtTheCap", [](auto& at, auto&) { Put(at, std::string(16, 'x')); }, FileKind::Regular, ""},
        ReadCase{"Missing", [](auto&, auto&) {}, FileKind::Missing, "does not exist"},
        ReadCase{"Directory", [](auto& at, auto&) { fs::create_directory(at); }, FileKind::Directory,
                 "is a folder, not a file"},
        // Opening a pipe with nobody at the other end would wait for ever.
        ReadCase{"Fifo", [](auto& at, auto&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, FileKind::Fifo,
                 "is a named pipe, not a file"},
        ReadCase{"LinkToAFile",
                 [](auto& at, auto& dir) {
                   Put(dir + "/real", "hello");
                   fs::create_symlink(dir + "/real", at);
                 },
                 FileKind::Link, "is a symbolic link, not a file"},
        // Would read until memory runs out.
        ReadCase{"LinkToTheZeroDevice", [](auto& at, auto&) { fs::create_symlink("/dev/zero", at); }, FileKind::Link,
                 "is a symbolic link, not a file"},
        ReadCase{"OverTheCap", [](auto& at, auto&) { Put(at, std::string(17, 'x')); }, FileKind::Regular,
                 "is 17 bytes, more than the 16 allowed"},
        // Refused by its size alone, before a byte is read.
        ReadCase{"HugeSparseFile", [](auto& at, auto&) { Sparse(at, 2ull << 30); }, FileKind::Regular,
                 "is 2147483648 bytes, more than the 16 allowed"}),
    [](const auto& info) { return std::string(info.param.name); });

// A regular file whose read fails: the error comes back, nothing is thrown.
TEST(UntrustedReadErrors, AReadErrorIsAReason) {
  const FileRead r = ReadUntrustedFile("/proc/self/mem", 1 << 20);
  EXPECT_EQ(r.found, FileKind::Regular);
  EXPECT_FALSE(r);
  EXPECT_NE(r.error.find("cannot be read"), std::string::npos) << r.error;
}

// A file its reader may not open (mode 000, read by a user who is not root).
TEST(UntrustedReadErrors, AnUnreadableFileIsAReason) {
  testsupport::TempDir dir;
  const std::string at = dir.Path() + "/entry";
  Put(at, "secret");
  ::chmod(at.c_str(), 0);
  ::chmod(dir.Path().c_str(), 0755);
  if (::geteuid() != 0) {
    const FileRead r = ReadUntrustedFile(at, 100);
    EXPECT_NE(r.error.find("cannot be opened (Permission denied)"), std::string::npos) << r.error;
    return;
  }
  // Root reads anything, so the read is made by a child that is nobody.
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const FileRead r = ReadUntrustedFile(at, 100);
    ::_exit(!r && r.found == FileKind::Regular && r.error == "cannot be opened (Permission denied)" ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Read in pieces: the caller sees every byte, then the end.
TEST(UntrustedReadErrors, AnOpenFileStreamsToItsEnd) {
  testsupport::TempDir dir;
  const std::string at = dir.Path() + "/entry";
  Put(at, "0123456789");
  UntrustedFile f = OpenUntrustedFile(at, 10);
  ASSERT_TRUE(f) << f.error;
  EXPECT_EQ(f.size, 10u);
  std::string seen;
  char buf[3];
  for (long n; (n = f.Read(buf, sizeof buf)) > 0;) seen.append(buf, size_t(n));
  EXPECT_EQ(seen, "0123456789");
  EXPECT_TRUE(f.error.empty()) << f.error;
}

struct WriteCase {
  const char* name;
  std::function<void(const std::string& at, const std::string& dir)> make;
  const char* error;  // part of the reason; empty when the new file takes the name
  const char* note;
};

class UntrustedWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(UntrustedWrite, PutsTheFileInPlaceOrLeavesWhatIsThere) {
  testsupport::TempDir dir;
  const std::string at = dir.Path() + "/entry";
  const std::string outside = dir.Path() + "/outside";
  Put(outside, "keep me");
  GetParam().make(at, dir.Path());
  const FileWrite w = ReplaceFile(at, "new bytes");
  EXPECT_EQ(Get(outside), "keep me") << "written through a link";
  const std::string want = GetParam().error;
  if (want.empty()) {
    EXPECT_TRUE(w) << w.error;
    EXPECT_EQ(fs::symlink_status(at).type(), fs::file_type::regular);
    EXPECT_EQ(Get(at), "new bytes");
  } else {
    EXPECT_FALSE(w);
    EXPECT_NE(w.error.find(want), std::string::npos) << w.error;
  }
  EXPECT_EQ(w.note, GetParam().note);
  // No temporary file stays behind either way.
  for (const auto& e : fs::directory_iterator(dir.Path()))
    EXPECT_NE(e.path().extension(), ".tmp") << e.path();
}

INSTANTIATE_TEST_SUITE_P(
    Engine, UntrustedWrite,
    ::testing::Values(
        WriteCase{"New", [](auto&, auto&) {}, "", ""},
        WriteCase{"OverAFile", [](auto& at, auto&) { Put(at, "old"); }, "", ""},
        WriteCase{"OverALink", [](auto& at, auto& dir) { fs::create_symlink(dir + "/outside", at); }, "", ""},
        WriteCase{"OverAFifo", [](auto& at, auto&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, "", ""},
        WriteCase{"OverAnEmptyFolder", [](auto& at, auto&) { fs::create_directory(at); }, "",
                  "an empty folder at the name was removed"},
        WriteCase{"OverAFolderWithFiles",
                  [](auto& at, auto&) {
                    fs::create_directory(at);
                    Put(at + "/inside", "x");
                  },
                  "is a folder holding files; it is left as it is", ""},
        WriteCase{"OverAnotherUsersFolder",
                  [](auto& at, auto&) {
                    fs::create_directory(at);
                    if (::chown(at.c_str(), 65534, 65534) != 0) GTEST_SKIP() << "cannot give a folder away";
                  },
                  "is a folder of another user; it is left as it is", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UntrustedWriteErrors, AFolderThatIsNotThereIsAReason) {
  testsupport::TempDir dir;
  const FileWrite w = ReplaceFile(dir.Path() + "/none/entry", "x");
  EXPECT_FALSE(w);
  EXPECT_EQ(w.error, "cannot be written (No such file or directory)");
}

TEST(UntrustedWriteErrors, StaleTemporaryFilesGoYoungOnesStay) {
  testsupport::TempDir dir;
  const std::string at = dir.Path() + "/entry";
  Put(at + ".123-0.tmp", "old");
  Put(at + ".124-0.tmp", "young");
  Put(dir.Path() + "/other.1-0.tmp", "another file's");
  fs::last_write_time(at + ".123-0.tmp", fs::file_time_type::clock::now() - std::chrono::hours(1));
  RemoveStaleTemps(at, std::chrono::minutes(1));
  EXPECT_FALSE(fs::exists(at + ".123-0.tmp"));
  EXPECT_TRUE(fs::exists(at + ".124-0.tmp"));
  EXPECT_TRUE(fs::exists(dir.Path() + "/other.1-0.tmp"));
}

}  // namespace
}  // namespace engine
