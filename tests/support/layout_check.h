#pragma once
// Checks a `layout` answer of the driver: visible widgets that overlap where neither holds the
// other, and texts that do not fit their boxes.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

// One line per problem, naming the widgets by path with their rectangles. A widget holds
// another when it is the other's ancestor or its rectangle contains the other's; rectangles
// that meet along an edge, or cross by less than a pixel, do not overlap.
std::vector<std::string> LayoutProblems(const nlohmann::json& answer);

}  // namespace testsupport
