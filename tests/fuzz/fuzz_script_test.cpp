// scripts/fuzz on a fresh clone, where no build folder exists yet: its first step must get as far
// as configuring. A stand-in cmake on the PATH ends the run there, so nothing is built.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/driver_run.h"

namespace {

namespace fs = std::filesystem;

TEST(FuzzScript, ConfiguresOnAFreshCloneWithoutABuildFolder) {
  testsupport::TempDir clone;
  fs::create_directories(clone.Path() + "/scripts");
  fs::copy_file(std::string(RM_SCRIPTS_DIR) + "/fuzz", clone.Path() + "/scripts/fuzz");
  ASSERT_FALSE(fs::exists(clone.Path() + "/build"));
  const std::string bin = clone.Path() + "/bin";
  fs::create_directories(bin);
  std::ofstream(bin + "/cmake") << "#!/bin/sh\necho \"configure reached: $*\"\nexit 1\n";
  ::chmod((bin + "/cmake").c_str(), 0755);

  const std::string cmd = "PATH='" + bin + "':\"$PATH\" '" + clone.Path() + "/scripts/fuzz' --seconds 1 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  const int status = ::pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << out;  // the stand-in's failure, reported
  EXPECT_NE(out.find("configure reached: -S " + clone.Path()), std::string::npos) << out;
  EXPECT_EQ(out.find("No such file"), std::string::npos) << out;
  EXPECT_TRUE(fs::is_regular_file(clone.Path() + "/build/fuzz.configure.log"));
}

}  // namespace
