// A headless run loads nothing of the window: no window module, no model importer, no
// OpenGL, SDL or sound decoding, even through a level with shots and a grenade. The same
// watch on a rendered run sees the importer and the window module load, so it does see loads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/driver_run.h"

namespace {

// The libraries the dynamic loader reports opening for the run (its "libs" trace).
std::string LoadsOf(const std::string& extraArgs, const testsupport::TempDir& dir) {
  const std::string script = dir.Path() + "/play.txt";
  std::ofstream(script) << "frames 120\nkit shoot\nframes 30\nkey G\nframes 120\nkey R\nframes 60\nquit\n";
  const std::string trace = dir.Path() + "/trace.txt";
  const std::string cmd = "LD_DEBUG=libs LD_DEBUG_OUTPUT=" + trace + " SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                          RM_BINARY + " --headless --scene Map --data-dir " + dir.Path() + " --script " + script + " " +
                          extraArgs + " > /dev/null 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string all;
  // The trace goes to trace.txt.<pid>, one file per process.
  const std::string list = dir.Path() + "/traces.txt";
  std::system(("cat " + trace + ".* > " + list + " 2>/dev/null").c_str());
  std::ifstream in(list);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(HeadlessLibraries, ALevelPlayedHeadlessLoadsNoWindowModelOrSoundLibrary) {
  testsupport::TempDir headless;
  const std::string loads = LoadsOf("", headless);
  ASSERT_NE(loads.find("calling init"), std::string::npos) << "no loader trace";
  for (const char* lib : {"ravelmoor-window", "libassimp", "libSDL2", "libGL", "libvorbis"}) {
    EXPECT_EQ(loads.find(std::string("init: ") + lib), std::string::npos) << lib;
    EXPECT_EQ(loads.find(std::string("/") + lib), std::string::npos) << lib;
  }

  testsupport::TempDir rendered;
  const std::string drawn = LoadsOf("--render offscreen", rendered);
  EXPECT_NE(drawn.find("ravelmoor-window"), std::string::npos);
  EXPECT_NE(drawn.find("libassimp"), std::string::npos);
}

}  // namespace
