/*
 * Runs the window module loader against modules it must refuse and one it must accept. A refusal
 * is a null entry with an error that holds both the path and the reason. An accepted module yields
 * a function table, and the last test calls through it.
 */
#include "app/window_loader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

struct RefusedModule {
  const char* label;
  std::string path;
  std::string errorHas;
};

class WindowLoaderRefuses : public ::testing::TestWithParam<RefusedModule> {};

TEST_P(WindowLoaderRefuses, WithAnErrorNamingTheFault) {
  std::string error;
  EXPECT_EQ(app::OpenWindowModule(GetParam().path, error), nullptr);
  EXPECT_NE(error.find(GetParam().path), std::string::npos) << error;
  EXPECT_NE(error.find(GetParam().errorHas), std::string::npos) << error;
}

// The needed version in the expected text comes from window::kEntryVersion, so raising that
// constant needs no edit here as long as it stays different from 999.
INSTANTIATE_TEST_SUITE_P(
    Modules, WindowLoaderRefuses,
    ::testing::Values(
        RefusedModule{"OtherVersion", RM_FAKE_WINDOW_OTHER_VERSION,
                      "has entry version 999, this executable needs version " +
                          std::to_string(window::kEntryVersion)},
        RefusedModule{"NoEntry", RM_FAKE_WINDOW_NO_ENTRY, "has no entry ravelmoor_window_entry"},
        RefusedModule{"Missing", "/nonexistent/ravelmoor-window.so", "cannot load the window module"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WindowLoader, TakesAModuleOfItsOwnVersionAndCallsThroughItsTable) {
  std::string error;
  const window::Entry* entry = app::OpenWindowModule(RM_FAKE_WINDOW_SAME_VERSION, error);
  ASSERT_NE(entry, nullptr) << error;
  EXPECT_EQ(entry->version, window::kEntryVersion);
  app::RuntimeOptions opts;
  std::istringstream script;
  std::ostringstream out;
  // 41 and 42 tell the two calls apart, and the text in out shows that the caller's stream reached
  // the module.
  EXPECT_EQ(entry->runWindow(opts), 41);
  EXPECT_EQ(entry->runScriptRendered(opts, script, out), 42);
  EXPECT_EQ(out.str(), "fake rendered run\n");
}

}  // namespace
