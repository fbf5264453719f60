// The checked outputs of the real structures, checked once more on their
// own: whatever the digits, the placed hydrogens must sit at the O-H
// distance of the run, with C-O-H 109.5 degrees for a hydroxyl and H-O-H
// 107.7 degrees for a water at the start, and the refinement (a turn about
// a bond through O) must keep both. Worked in double precision from the
// printed coordinates, so the limits allow for their five decimals.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"

namespace kaprino::testing {
namespace {

using P3 = std::array<double, 3>;

struct Case {
  std::string example;
  std::array<double, 6> cell;  // a, b, c, alpha, beta, gamma
  P3 oxygen;                   // fractional, as in lumox.input
  P3 carrier;                  // fractional C of a hydroxyl; unused for water
  bool water;
  double doh;
};

P3 cartesian(const std::array<double, 6>& cell, const P3& f) {
  const double d = M_PI / 180.0;
  const double ca = std::cos(cell[3] * d), cb = std::cos(cell[4] * d), cg = std::cos(cell[5] * d);
  const double sb = std::sin(cell[4] * d), sg = std::sin(cell[5] * d);
  const double cas = (cb * cg - ca) / (sb * sg);
  const double sas = std::sqrt(1.0 - cas * cas);
  return {cell[0] * f[0] + cell[1] * cg * f[1] + cell[2] * cb * f[2], cell[1] * sg * f[1] - cell[2] * sb * cas * f[2],
          cell[2] * sb * sas * f[2]};
}

double distance(const P3& a, const P3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

double angle(const P3& a, const P3& o, const P3& b) {
  const P3 u{a[0] - o[0], a[1] - o[1], a[2] - o[2]}, v{b[0] - o[0], b[1] - o[1], b[2] - o[2]};
  const double c = (u[0] * v[0] + u[1] * v[1] + u[2] * v[2]) /
                   std::sqrt((u[0] * u[0] + u[1] * u[1] + u[2] * u[2]) * (v[0] * v[0] + v[1] * v[1] + v[2] * v[2]));
  return std::acos(c) * 180.0 / M_PI;
}

std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream s;
  s << in.rdbuf();
  return lines_of(s.str());
}

// The three numbers after the first `skip` columns of a line.
P3 numbers(const std::string& line, std::size_t skip) {
  std::istringstream in(line.substr(skip));
  P3 p{};
  in >> p[0] >> p[1] >> p[2];
  return p;
}

class CheckedOutput : public ::testing::TestWithParam<Case> {};

TEST_P(CheckedOutput, HydrogensSitAtTheRunsGeometry) {
  const Case& c = GetParam();
  const std::string dir = source_path("tests/end_to_end/expected/" + c.example + "/");
  const auto listing = file_lines(dir + "KAPRINO.lst");
  std::vector<P3> start, final;
  for (std::size_t i = 0; i < listing.size(); ++i)
    if (listing[i] == "Coordinates from geometric environments")
      for (std::size_t j = i + 1; j < listing.size() && !listing[j].empty(); ++j)
        start.push_back(numbers(listing[j], 9));
  for (const auto& line : file_lines(dir + "hatoms.out")) final.push_back(numbers(line, c.water ? 9 : 10));
  const std::size_t hydrogens = c.water ? 2 : 1;
  ASSERT_EQ(start.size(), hydrogens);
  ASSERT_EQ(final.size(), hydrogens);

  const P3 o = cartesian(c.cell, c.oxygen);
  for (const auto* set : {&start, &final}) {
    std::vector<P3> h;
    for (const auto& f : *set) h.push_back(cartesian(c.cell, f));
    for (const auto& x : h) EXPECT_NEAR(distance(o, x), c.doh, 2e-4);
    if (c.water)
      EXPECT_NEAR(angle(h[0], o, h[1]), 107.7, 0.02);
    else
      EXPECT_NEAR(angle(cartesian(c.cell, c.carrier), o, h[0]), 109.5, 0.02);
  }
}

INSTANTIATE_TEST_SUITE_P(
    RealStructures, CheckedOutput,
    ::testing::Values(
        Case{"sroxalate-hydroxyl",
             {6.341, 16.88, 5.7798, 90, 97.6, 90},
             {0.6171, 0.229, 0.1597},
             {0.6495, 0.279, 0.3378},
             false,
             0.983},
        Case{"sroxalate-water", {6.341, 16.88, 5.7798, 90, 97.6, 90}, {0.8613, 0.563, 0.5715}, {}, true, 0.970},
        Case{"thermonatrite-water", {6.472, 10.724, 5.259, 90, 90, 90}, {0.0322, -0.0296, 0.0692}, {}, true, 0.970},
        Case{"lawsonite-water", {5.85, 8.79, 13.122, 90, 90, 90}, {0.0, 0.6101, 0.25}, {}, true, 0.970}),
    [](const auto& info) {
      std::string name = info.param.example;
      for (char& ch : name)
        if (ch == '-') ch = '_';
      return name;
    });

}  // namespace
}  // namespace kaprino::testing
