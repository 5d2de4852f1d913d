// The whole loop of scripts/tour.txt through the headless driver: it must run to the end and
// pass through every screen that reports itself opened.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "support/driver_run.h"

namespace {

std::string ReadTour() {
  std::ifstream in(std::string(RM_SCRIPTS_DIR) + "/tour.txt");
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(Tour, RunsTheWholeLoopAndOpensEveryScreen) {
  const std::string script = ReadTour();
  ASSERT_FALSE(script.empty()) << "scripts/tour.txt is missing";
  testsupport::TempDir dir;
  const auto r = testsupport::RunDriver(script, dir.Path(), {"--seed", "1"});
  ASSERT_EQ(r.status, 0) << r.stderrText;
  for (const auto& a : r.answers) ASSERT_FALSE(a.contains("error")) << a.dump();

  std::set<std::string> opened;
  for (const auto* answer : r.All("events"))
    for (const auto& e : answer->at("events"))
      if (e.at("name") == "OpenPanel") opened.insert(e.at("params").at("Name").get<std::string>());
  const std::set<std::string> expected{"Cover", "Main", "Exit", "Loading", "Level", "WeaponPage", "Set",
                                       "Store", "Spin", "CheckIn", "Pause", "Win", "Lose", "Achievements",
                                       "Records"};
  EXPECT_EQ(opened, expected);

  // It ends on the exit confirmation's clock reading, then quits from there.
  ASSERT_FALSE(r.answers.empty());
  EXPECT_TRUE(r.answers.back().contains("frame")) << r.answers.back().dump();
  const auto panels = r.All("panels");
  ASSERT_FALSE(panels.empty());
  EXPECT_EQ(panels.back()->at("panels"), nlohmann::json({"CoverPanel", "ExitPanel"}));
}

}  // namespace
