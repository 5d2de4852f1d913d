/*
 * Checks the order in which platform::FindAssetFolder looks for the assets: beside the executable
 * first, then in the shared data folder of the prefix. A table of folder layouts is built under a
 * fresh temporary root for each case, and the result is compared with the expected path.
 */
#include "platform/install_paths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/driver_run.h"

namespace {
namespace fs = std::filesystem;

TEST(InstallPaths, AssetsBesideTheExecutableComeFirstThenTheInstalledDataFolder) {
  struct Case {
    const char* what;
    std::vector<const char*> folders;  // made under the temporary root
    const char* expected;              // relative to the root; "" when none is found
  };
  const Case cases[] = {
      {"build folder", {"build/assets"}, "build/assets"},
      {"installed prefix", {"build", "share/ravelmoor/assets"}, "share/ravelmoor/assets"},
      {"both", {"build/assets", "share/ravelmoor/assets"}, "build/assets"},
      {"neither", {"build"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testsupport::TempDir root;
    for (const char* f : c.folders) fs::create_directories(fs::path(root.Path()) / f);
    const fs::path exeDir = fs::path(root.Path()) / "build";
    // Read only in the case that finds nothing, where it must name both places that were tried.
    std::string why;
    const fs::path found = platform::FindAssetFolder(exeDir, &why);
    // An empty expected string marks the case in which no folder may be found.
    if (*c.expected) {
      EXPECT_EQ(found, fs::path(root.Path()) / c.expected);
    } else {
      EXPECT_TRUE(found.empty());
      EXPECT_NE(why.find((exeDir / "assets").string()), std::string::npos) << why;
      EXPECT_NE(why.find((fs::path(root.Path()) / "share/ravelmoor/assets").string()), std::string::npos) << why;
    }
  }
}

}  // namespace
