/*
 * Checks that platform::CreatePrivateFolders makes missing folders with mode 0700, leaves existing
 * ones alone and names a file that is in the way. The last test runs the driver to see the same
 * modes on its data folder.
 */
#include "platform/private_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

#include "support/driver_run.h"

namespace {

// A failed stat gives 0, which matches none of the expected modes, so a missing folder fails the
// comparison. The mask drops the file type and keeps the permission, set-id and sticky bits.
unsigned Mode(const std::string& p) {
  struct stat st {};
  if (::stat(p.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(PrivateFolder, MakesEveryMissingFolderReadableOnlyByItsUser) {
  testsupport::TempDir dir;
  ::chmod(dir.Path().c_str(), 0755);
  const std::string deep = dir.Path() + "/a/b/c";
  std::string err;
  ASSERT_TRUE(platform::CreatePrivateFolders(deep, &err)) << err;
  EXPECT_EQ(Mode(dir.Path() + "/a"), 0700u);
  EXPECT_EQ(Mode(dir.Path() + "/a/b"), 0700u);
  EXPECT_EQ(Mode(deep), 0700u);
  EXPECT_EQ(Mode(dir.Path()), 0755u) << "a folder that was there is left alone";
  EXPECT_TRUE(platform::CreatePrivateFolders(deep, &err)) << "existing folders are fine: " << err;
}

TEST(PrivateFolder, AFileInTheWayIsAnError) {
  testsupport::TempDir dir;
  std::ofstream(dir.Path() + "/file") << "x";
  std::string err;
  EXPECT_FALSE(platform::CreatePrivateFolders(dir.Path() + "/file/sub", &err));
  EXPECT_NE(err.find(dir.Path() + "/file"), std::string::npos) << err;
  // A file as the last part of the path is refused as well, not taken for an existing folder.
  EXPECT_FALSE(platform::CreatePrivateFolders(dir.Path() + "/file", &err));
}

TEST(PrivateFolder, TheGameMakesItsDataFolderPrivate) {
  testsupport::TempDir dir;
  const std::string data = dir.Path() + "/new/ravelmoor";
  // The later --data-dir wins; the first only holds the script.
  auto r = testsupport::RunDriver("frames 1\n", dir.Path(), {"--data-dir", data});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  EXPECT_EQ(Mode(data), 0700u);
  EXPECT_EQ(Mode(dir.Path() + "/new"), 0700u);
}

}  // namespace
