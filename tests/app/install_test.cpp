// cmake --install gives a game that runs from its prefix, with nothing taken from the build or
// source folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/driver_run.h"

namespace {
namespace fs = std::filesystem;

// Installs from the build folder into an empty prefix, checks the files there, then runs the
// installed program first headless and then rendered.
TEST(InstalledGame, RunsHeadlessAndRenderedFromItsPrefix) {
  testsupport::TempDir prefix;
  const std::string install = std::string(RM_CMAKE) + " --install " + RM_BUILD_DIR + " --prefix " + prefix.Path() +
                              " > " + prefix.Path() + "/install.log 2>&1";
  ASSERT_EQ(std::system(install.c_str()), 0) << "see " << prefix.Path() << "/install.log";
  const fs::path root(prefix.Path());
  const std::string game = (root / "bin/ravelmoor").string();
  // An ASSERT, because both runs below need this program.
  ASSERT_TRUE(fs::exists(game));
  EXPECT_TRUE(fs::exists(root / "lib/ravelmoor/ravelmoor-window.so"));
  EXPECT_TRUE(fs::exists(root / "share/ravelmoor/assets/audio/MenuBG.ogg"));
  EXPECT_TRUE(fs::exists(root / "share/ravelmoor/assets/models"));
  EXPECT_FALSE(fs::exists(root / "share/ravelmoor/assets/src")) << "the model scripts stay in the checkout";

  // The save goes to a folder of its own, apart from the installed files.
  testsupport::TempDir data;
  // The last argument replaces the program RunDriver would otherwise start. With no scene asked
  // for, the game must open Menu.
  auto headless = testsupport::RunDriver("frames 2\nscene\n", data.Path(), {}, {}, game);
  ASSERT_EQ(headless.status, 0) << headless.stderrText;
  ASSERT_NE(headless.Find("scene"), nullptr);
  EXPECT_EQ((*headless.Find("scene"))["scene"], "Menu");

  // The window module is found in the prefix's lib/ravelmoor.
  testsupport::TempDir rendered;
  auto shot = testsupport::RunDriver("frames 2\nscene\n", rendered.Path(), {"--render", "offscreen"}, {}, game);
  // Status 3 is taken as a machine that cannot draw. The headless checks have passed by then, so
  // only the rendered part is skipped.
  if (shot.status == 3) GTEST_SKIP() << "no usable OpenGL here: " << shot.stderrText;
  EXPECT_EQ(shot.status, 0) << shot.stderrText;
  EXPECT_EQ(shot.stderrText.find("window module"), std::string::npos) << shot.stderrText;
}

}  // namespace
