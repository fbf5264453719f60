// Bonded neighbours from covalent radii, and the element table behind them.
#include "classic/geometry/bonds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "classic/geometry/elements.hpp"
#include "classic/model/text.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::lines_of;
using testing::make_structure;

using Row = std::array<int, 8>;

// Atoms placed at Cartesian positions in a large orthogonal cell.
int place(Model& m, const std::vector<std::pair<std::string, Vec3>>& atoms) {
  std::vector<testing::AtomSpec> specs;
  for (const auto& a : atoms) specs.push_back({a.first, {a.second[0] / 50, a.second[1] / 50, a.second[2] / 50}});
  const int n = make_structure(m, {50, 50, 50, 90, 90, 90}, specs);
  for (int i = 1; i <= n; ++i) m.XO[i] = atoms[static_cast<std::size_t>(i - 1)].second;
  return n;
}

TEST(Elements, CovalentRadii) {
  struct Case {
    const char* sp;
    int radius;
  };
  const Case cases[] = {{"H ", 37},  {"C ", 77},  {"O ", 73}, {"CL", 99}, {"BR", 114}, {"I ", 133}, {"HG", 149},
                        {"U ", 142}, {"LW", 160}, {"LR", -1}, {"H", -1},  {"N1", -1},  {"c ", -1},  {"  ", -1}};
  for (const Case& c : cases) EXPECT_EQ(covalent_radius(c.sp), c.radius) << c.sp;
}

TEST(Bondi, DistanceLimitsFromTheRadii) {
  struct Case {
    const char* a;
    const char* b;
    float d;
    bool bonded;
  };
  const Case cases[] = {
      {"C1", "O1", 1.43f, true},                                                          // limit 2.0
      {"C1", "O1", 2.0f, true},   {"C1", "O1", 2.01f, false}, {"C1", "C2", 2.5f, false},  // limit 2.04: a 1,3 distance
      {"C1", "C2", 2.04f, true},                                                          // the limit itself is bonded
      {"O1", "H1", 0.97f, true},                                                          // limit 1.6
      {"H1", "H2", 0.9f, false},                              // hydrogen atoms never bond to each other
      {"H1", "H2", 0.2f, false},  {"C1", "C2", 0.0f, false},  // coincident atoms
      {"C1", "C2", 0.02f, false},                             // closer than the coincidence limit
      {"C1", "C2", 0.05f, true},
  };
  for (const Case& c : cases) {
    Model m;
    const int n = place(m, {{c.a, {1, 1, 1}}, {c.b, {1 + c.d, 1, 1}}});
    BONDI(m, n);
    const Row expected1{c.bonded ? 2 : 0}, expected2{c.bonded ? 1 : 0};
    EXPECT_EQ(m.BONDTB[1], expected1) << c.a << "-" << c.b << " " << c.d;
    EXPECT_EQ(m.BONDTB[2], expected2) << c.a << "-" << c.b << " " << c.d;
    EXPECT_EQ(m.LSTFILE.text(), "");
  }
}

TEST(Bondi, LimitIsTheSinglePrecisionSumOfTheRadii) {
  // O-H: 110 / 100 + 0.5 is the single 1.6f, a hair above 1.6; an O-H
  // separation of exactly 1.6f is on the limit and bonded (it would not be
  // against a limit kept in double precision).
  Model m;
  const int n = place(m, {{"O1", {0, 0, 0}}, {"H1", {1.6f, 0, 0}}});
  BONDI(m, n);
  EXPECT_EQ(m.BONDTB[1], (Row{2}));
  EXPECT_EQ(m.BONDTB[2], (Row{1}));
}

TEST(Bondi, AtMostEightNeighboursInAtomOrder) {
  // A carbon atom with ten oxygen atoms 1.4 angstrom away, on a circle.
  Model m;
  std::vector<std::pair<std::string, Vec3>> atoms;
  for (int k = 0; k < 10; ++k) {
    const float phi = static_cast<float>(k) * 0.6283185f;
    atoms.push_back({"O" + std::to_string(k + 1), Vec3{10 + 1.4f * std::cos(phi), 10 + 1.4f * std::sin(phi), 10}});
  }
  atoms.push_back({"C1", {10, 10, 10}});
  const int n = place(m, atoms);
  BONDI(m, n);
  EXPECT_EQ(m.BONDTB[11], (Row{1, 2, 3, 4, 5, 6, 7, 8}));
  // Each oxygen sees two ring neighbours on each side (0.87 and 1.65
  // angstrom, limit 1.96) and the carbon.
  EXPECT_EQ(m.BONDTB[1], (Row{2, 3, 9, 10, 11}));
  // The content is symmetric for atoms with at most eight neighbours.
  for (int i = 1; i <= n; ++i)
    for (int s = 0; s < 8 && m.BONDTB[i][s] != 0; ++s) {
      const int j = m.BONDTB[i][s];
      if (j == 11 || i == 11) continue;  // the crowded carbon
      const Row& back = m.BONDTB[j];
      EXPECT_NE(std::find(back.begin(), back.end(), i), back.end()) << i << " " << j;
    }
}

TEST(Bondi, UnknownSpeciesIsReportedForEveryPairAndStaysUnbonded) {
  Model m;
  const int n = place(m, {{"C1", {1, 1, 1}}, {"N1", {2.2f, 1, 1}}, {"O1", {1, 2.3f, 1}}});
  m.ATSPEC[2] = "N1";  // what an unmatched label gets
  BONDI(m, n);
  EXPECT_EQ(m.BONDTB[2], Row{});
  EXPECT_EQ(m.BONDTB[1], (Row{3}));
  EXPECT_EQ(m.BONDTB[3], (Row{1}));
  const std::vector<std::string> lines = lines_of(m.LSTFILE.text());
  // Pairs (1,2), (2,1), (2,3), (3,2).
  ASSERT_EQ(lines.size(), 12u);
  for (std::size_t b = 0; b < 4; ++b) {
    EXPECT_EQ(lines[3 * b], fixed(" There is something wrong with the atom symbols ", 255));
    EXPECT_EQ(lines[3 * b + 1], fixed(" Check the atom labels", 255));
    EXPECT_EQ(lines[3 * b + 2], " ");
  }
}

TEST(Bondi, RowsBeyondTheLastNeighbourAndBeyondNatomAreUntouched) {
  Model m;
  const int n = place(m, {{"C1", {1, 1, 1}}, {"O1", {2.4f, 1, 1}}, {"C2", {9, 9, 9}}});
  m.BONDTB[1][5] = 77;  // not cleared: only the slots of found neighbours are written
  m.BONDTB[4][0] = 55;
  BONDI(m, n);
  EXPECT_EQ(m.BONDTB[1], (Row{2, 0, 0, 0, 0, 77, 0, 0}));
  EXPECT_EQ(m.BONDTB[3], Row{});
  EXPECT_EQ(m.BONDTB[4][0], 55);
}

TEST(Bondi, MoreAtomsThanTheOldTableHeld) {
  // 502 atoms on a 3-angstrom grid, none bonded, except the last two.
  Model m;
  std::vector<std::pair<std::string, Vec3>> atoms;
  for (int k = 0; k < 500; ++k)
    atoms.push_back(
        {"C" + std::to_string(k + 1), Vec3{3.0f * static_cast<float>(k % 8), 3.0f * static_cast<float>((k / 8) % 8),
                                           3.0f * static_cast<float>(k / 64)}});
  atoms.push_back({"O501", {40, 40, 40}});
  atoms.push_back({"H502", {40.97f, 40, 40}});
  const int n = place(m, atoms);
  ASSERT_EQ(n, 502);
  BONDI(m, n);
  EXPECT_EQ(m.BONDTB[501], (Row{502}));
  EXPECT_EQ(m.BONDTB[502], (Row{501}));
  EXPECT_EQ(m.BONDTB[450], Row{});
}

}  // namespace
}  // namespace kaprino
