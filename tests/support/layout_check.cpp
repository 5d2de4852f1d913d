/*
 * Turns each widget of a layout answer into a box of four corners, then reports texts flagged as
 * not fitting and pairs of boxes that cross. BoxOf makes the corners, turned or upright, and Axes
 * and Project reduce two boxes to intervals that Cross and Contains compare. LayoutProblems builds
 * the boxes in widget order first, so one index serves both lists when the pairs are compared.
 */
#include "support/layout_check.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

namespace testsupport {
namespace {

struct Point {
  double x, y;
};

// A widget's box on screen: its four corners, turned where the widget is.
struct Box {
  std::string path;
  std::array<Point, 4> corners;
  // Prints the upright rect even for a turned widget, so such a widget needs its "rect" beside
  // "turned".
  std::string Text(const nlohmann::json& rect) const {
    std::ostringstream s;
    s << path << " [" << rect[0].get<double>() << "," << rect[1].get<double>() << " " << rect[2].get<double>() << "x"
      << rect[3].get<double>() << "]";
    return s.str();
  }
};

constexpr double kSlack = 1.0;  // pixels: rounding in the layout, antialiased edges

Box BoxOf(const nlohmann::json& w) {
  Box b{w.at("path").get<std::string>(), {}};
  double cx, cy, hw, hh, a = 0;
  if (w.contains("turned")) {
    const auto& box = w["turned"]["box"];
    // The turned box gives its centre first, while the plain rect below gives its top left corner.
    cx = box[0], cy = box[1], hw = box[2].get<double>() / 2, hh = box[3].get<double>() / 2;
    a = w["turned"]["degrees"].get<double>() * M_PI / 180;
  } else {
    const auto& r = w.at("rect");
    hw = r[2].get<double>() / 2, hh = r[3].get<double>() / 2;
    cx = r[0].get<double>() + hw, cy = r[1].get<double>() + hh;
  }
  // Counter-clockwise on screen, whose y runs down.
  const double c = std::cos(a), s = std::sin(a);
  const Point offsets[4] = {{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}};
  // For a 100x20 box centred on (50,10) and turned by 90 degrees, the corner offset (-50,-10)
  // lands at (40,60), the bottom left.
  for (int i = 0; i < 4; ++i)
    b.corners[i] = {cx + offsets[i].x * c + offsets[i].y * s, cy - offsets[i].x * s + offsets[i].y * c};
  return b;
}

// The extent of the box along an axis.
std::pair<double, double> Project(const Box& b, Point axis) {
  double lo = 1e300, hi = -1e300;
  for (const Point& p : b.corners) {
    const double d = p.x * axis.x + p.y * axis.y;
    lo = std::min(lo, d);
    hi = std::max(hi, d);
  }
  return {lo, hi};
}

// Opposite edges are parallel, so the normals of two neighbouring edges are enough. They have unit
// length, which keeps projections, and so kSlack, in pixels; an edge of no length gets the x axis
// instead of a division by zero.
std::array<Point, 2> Axes(const Box& b) {
  std::array<Point, 2> out;
  for (int i = 0; i < 2; ++i) {
    const Point e{b.corners[i + 1].x - b.corners[i].x, b.corners[i + 1].y - b.corners[i].y};
    const double len = std::hypot(e.x, e.y);
    out[i] = len > 0 ? Point{-e.y / len, e.x / len} : Point{1, 0};
  }
  return out;
}

// Separating axes: the boxes cross unless one of their edge normals keeps them apart.
bool Cross(const Box& a, const Box& b) {
  for (const Box* owner : {&a, &b})
    for (Point axis : Axes(*owner)) {
      const auto [a0, a1] = Project(a, axis);
      const auto [b0, b1] = Project(b, axis);
      // Boxes spanning 0 to 10 and 9 to 19 share 1 pixel and count as apart; from 8 they would
      // share 2 and this axis would not part them.
      if (std::min(a1, b1) - std::max(a0, b0) <= kSlack) return false;
    }
  return true;
}

// The outer box's own axes suffice, as a point within its extent on both lies inside it. The inner
// box may stick out by kSlack on each side.
bool Contains(const Box& outer, const Box& inner) {
  for (Point axis : Axes(outer)) {
    const auto [o0, o1] = Project(outer, axis);
    const auto [i0, i1] = Project(inner, axis);
    if (i0 < o0 - kSlack || i1 > o1 + kSlack) return false;
  }
  return true;
}

// The added slash keeps "menu/a" from passing as an ancestor of "menu/ab".
bool Ancestor(const std::string& a, const std::string& b) { return b.size() > a.size() && b.rfind(a + "/", 0) == 0; }

}  // namespace

std::vector<std::string> LayoutProblems(const nlohmann::json& answer) {
  std::vector<std::string> out;
  const auto& widgets = answer.at("layout").at("widgets");
  std::vector<Box> boxes;
  auto mark = [&](size_t i) { return widgets[i].value("mark", false); };
  for (const auto& w : widgets) {
    boxes.push_back(BoxOf(w));
    if (w.contains("fits") && !w["fits"].get<bool>())
      out.push_back("text does not fit: " + boxes.back().Text(w["rect"]) + " \"" + w["text"].get<std::string>() + "\"");
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j) {
      const Box &a = boxes[i], &b = boxes[j];
      // Two marks may cross each other, but a mark is still checked against other widgets.
      if (Ancestor(a.path, b.path) || Ancestor(b.path, a.path) || (mark(i) && mark(j)) || !Cross(a, b) ||
          Contains(a, b) || Contains(b, a))
        continue;
      out.push_back("overlap: " + a.Text(widgets[i]["rect"]) + " and " + b.Text(widgets[j]["rect"]));
    }
  return out;
}

}  // namespace testsupport
