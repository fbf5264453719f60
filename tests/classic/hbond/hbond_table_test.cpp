// Hydrogen-bond table: the distance and angle limits, the enumeration of
// acceptor images and the two lines written for every bond.
#include "classic/hbond/hbond_table.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "classic/geometry/cell.hpp"
#include "classic/geometry/search_mode.hpp"
#include "classic/geometry/symmetry.hpp"
#include "classic/hbond/hbond_parameters.hpp"
#include "classic/model/text.hpp"
#include "tests/classic/geometry/random_structures.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::lines_of;
using testing::make_structure;

struct CartAtom {
  std::string label;
  Vec3 xo;
};

// Atoms at Cartesian positions in an orthogonal cell; primitive lattice.
int structure(Model& m, const std::array<float, 3>& edges, const std::vector<CartAtom>& atoms,
              const std::vector<std::string>& ops = {}, int ICENTR = 0, int NCELL = 0) {
  std::vector<testing::AtomSpec> specs;
  for (const CartAtom& a : atoms)
    specs.push_back({a.label, {a.xo[0] / edges[0], a.xo[1] / edges[1], a.xo[2] / edges[2]}});
  const int n = make_structure(m, {edges[0], edges[1], edges[2], 90, 90, 90}, specs, ops, ICENTR, NCELL);
  EQPBRV(m, 'P');
  return n;
}

// Bond lines of the table without the empty line after each bond.
std::vector<std::string> bond_lines(const Model& m) {
  std::vector<std::string> out;
  for (const std::string& l : lines_of(m.LSTFILE.text()))
    if (!l.empty()) out.push_back(l);
  return out;
}

std::string operator_line(const std::string& acceptor, const std::string& text) {
  return fixed(acceptor, 6) + "at " + fixed(text, 38);
}

TEST(Hdrb, SpeciesAndDistanceLimits) {
  // D at -1, H at the origin, the acceptor at +ha on the same line: a
  // straight D-H...A with D-H 1.0 and H...A exactly ha.
  struct Case {
    const char* donor;
    const char* acceptor;
    float ha;
    bool listed;
  };
  const Case cases[] = {
      {"O1", "O2", 2.70f, true},   {"O1", "O2", 2.71f, false},  {"O1", "N2", 2.70f, true},
      {"O1", "F2", 2.71f, false},  {"N1", "O2", 2.70f, true},   {"O1", "O2", 1.50f, true},
      {"O1", "O2", 1.49f, false},  // below the first distance window
      {"O1", "BR2", 3.10f, true},  {"O1", "BR2", 3.15f, true},  {"O1", "BR2", 3.20f, false},
      {"O1", "CL2", 3.05f, true},  {"O1", "CL2", 3.06f, false}, {"O1", "S2", 3.05f, true},
      {"O1", "S2", 3.10f, false},  {"O1", "I2", 3.35f, true},   {"O1", "I2", 3.40f, false},
      {"C1", "O2", 2.50f, true},   {"C1", "O2", 2.55f, false},  // a C-H donor: 2.5 whatever the acceptor
      {"C1", "BR2", 2.60f, false}, {"C1", "I2", 2.50f, true},   {"O1", "C2", 2.00f, false},
      {"O1", "H2", 2.00f, false},  // not acceptor species
      {"O1", "CL2", 4.00f, false},
  };
  for (const Case& c : cases) {
    Model m;
    const int n = structure(m, {16, 16, 16}, {{c.donor, {-1, 0, 0}}, {"H1", {0, 0, 0}}, {c.acceptor, {c.ha, 0, 0}}});
    // The geometry is exactly the intended one.
    float F;
    HBGEOM g;
    HBPAR1(m.LSTFILE, F, {m.XO[1], m.XO[2], m.XO[3]}, g);
    ASSERT_EQ(g.dist[2], c.ha);
    ASSERT_EQ(g.dist[0], 1.0f);
    HDRB(m, n, {{2, 1}});
    const std::string line1 = fixed(c.donor, 6) + "-H1    ..." + fixed(c.acceptor, 6);
    if (c.listed) {
      const std::vector<std::string> lines = bond_lines(m);
      ASSERT_EQ(lines.size(), 2u) << c.donor << " " << c.acceptor << " " << c.ha;
      EXPECT_EQ(lines[0].substr(0, 22), line1);
      EXPECT_EQ(lines[1], operator_line(c.acceptor, " x, y, z"));
    } else {
      EXPECT_EQ(m.LSTFILE.text(), "") << c.donor << " " << c.acceptor << " " << c.ha;
    }
  }
}

TEST(Hdrb, AngleAndDonorDistanceLimits) {
  struct Case {
    Vec3 donor;
    Vec3 acceptor;
    bool listed;
  };
  const Case cases[] = {
      {{-1, 0, 0}, {0.35f, 2.0f, 0}, true},    // D-H...A about 100 degrees
      {{-1, 0, 0}, {-0.35f, 2.0f, 0}, false},  // about 80 degrees
      {{-1.2f, 0, 0}, {2.0f, 0, 0}, true},     // D-H 1.2
      {{-1.25f, 0, 0}, {2.0f, 0, 0}, false},
  };
  for (const Case& c : cases) {
    Model m;
    const int n = structure(m, {16, 16, 16}, {{"O1", c.donor}, {"H1", {0, 0, 0}}, {"O2", c.acceptor}});
    HDRB(m, n, {{2, 1}});
    EXPECT_EQ(bond_lines(m).size(), c.listed ? 2u : 0u) << c.donor[0] << " " << c.acceptor[0];
  }
}

TEST(Hdrb, LinesOfABondToAScrewRelatedAcceptor) {
  // O1-H1...O3 with O3 brought in by -x+1/2, y, -z.
  Model m;
  const float phi = 15.0f / RAD_VALUE;
  const Vec3 a{4.98f + 1.8f * std::cos(phi), 4 + 1.8f * std::sin(phi), 4};
  const int n = structure(
      m, {16, 16, 16}, {{"O1", {4, 4, 4}}, {"H1", {4.98f, 4, 4}}, {"O3", {8.0f - a[0], a[1], -a[2]}}}, {"-X+1/2,Y,-Z"});
  HDRB(m, n, {{2, 1}});
  const std::vector<std::string> expected = {
      "O1    -H1    ...O3     0.980    2.758    1.800    165.00    9.72    5.28 ",
      operator_line("O3", "-x+1/2, y,-z"),
      "",
  };
  EXPECT_EQ(lines_of(m.LSTFILE.text()), expected);
  EXPECT_EQ(expected[0].size(), 73u);
}

TEST(Hdrb, CentrosymmetricOperatorsTriedTwicePerTranslationAndRepeatsKept) {
  // P-1 with a = 3.5 and translations -1..1: the acceptor at x = 1.75 and
  // its inverse at -1.75 are each reached twice.
  Model m;
  const int n =
      structure(m, {3.5f, 16, 16}, {{"O1", {0, 0, -1.98f}}, {"H1", {0, 0, -1}}, {"O2", {1.75f, 0, 0}}}, {}, -1, 1);
  HDRB(m, n, {{2, 1}});
  const std::string bond = "O1    -H1    ...O2     0.980    2.643    2.016    119.74   41.47   18.78 ";
  const std::vector<std::string> expected = {
      bond, operator_line("O2", " x-1, y, z"),  //
      bond, operator_line("O2", " x, y, z"),    //
      bond, operator_line("O2", "-x,-y,-z"),    //
      bond, operator_line("O2", "-x+1,-y,-z"),
  };
  EXPECT_EQ(bond_lines(m), expected);
}

TEST(Hdrb, AtomOnASpecialPositionIsListedForEachOperator) {
  Model m;
  const int n =
      structure(m, {16, 16, 16}, {{"O1", {0, 0, 0.82f}}, {"H1", {0, 0, 1.8f}}, {"O2", {0, 0, 4}}}, {"-X,-Y,Z"});
  HDRB(m, n, {{2, 1}});
  const std::vector<std::string> lines = bond_lines(m);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], lines[2]);
  EXPECT_EQ(lines[1], operator_line("O2", " x, y, z"));
  EXPECT_EQ(lines[3], operator_line("O2", "-x,-y, z"));
}

TEST(Hdrb, CentringTranslationEntersTheOperation) {
  // The image of O2 under x+1/2, y+1/2, z lies 2.0 angstrom from H1.
  Model m;
  const int n = structure(m, {16, 16, 16}, {{"O1", {-1, 0, 0}}, {"H1", {0, 0, 0}}, {"O2", {-6, -8, 0}}});
  HDRB(m, n, {{2, 1}});
  EXPECT_EQ(m.LSTFILE.text(), "");
  m.SHIFT = {0.5f, 0.5f, 0};
  HDRB(m, n, {{2, 1}});
  const std::vector<std::string> lines = bond_lines(m);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], operator_line("O2", " x+1/2, y+1/2, z"));
}

TEST(Hdrb, PairWithoutDonorIsSkipped) {
  // Were row 0 taken as the donor (at the origin), the bond to O2 would pass.
  Model m;
  const int n = structure(m, {16, 16, 16}, {{"H1", {0, 0, -1}}, {"O2", {0, 0, -3}}, {"O3", {0, 0, 0}}});
  HDRB(m, n, {{1, 0}});
  EXPECT_EQ(m.LSTFILE.text(), "");
  HDRB(m, n, {{1, 0}, {1, 3}});
  const std::vector<std::string> lines = bond_lines(m);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].substr(0, 22), "O3    -H1    ...O2    ");
}

TEST(Hdrb, PairsAndAcceptorsInOrder) {
  // Pair order first, then acceptor atom order.
  Model m;
  const int n = structure(m, {16, 16, 16},
                          {{"N1", {2.5f, 0, 0}},
                           {"O1", {-1, 0, 0}},
                           {"H1", {0, 0, 0}},
                           {"O2", {0, 0, 6}},
                           {"H2", {0, 0, 7}},
                           {"O3", {0, 0, 9}},
                           {"F9", {0.3f, 2.0f, 0}}});
  HDRB(m, n, {{5, 4}, {3, 2}});
  const std::vector<std::string> lines = bond_lines(m);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0].substr(0, 22), "O2    -H2    ...O3    ");
  EXPECT_EQ(lines[2].substr(0, 22), "O1    -H1    ...N1    ");
  EXPECT_EQ(lines[4].substr(0, 22), "O1    -H1    ...F9    ");
}

// The table of a random structure with hydrogen atoms added 1.0 angstrom
// from some of its atoms, with every centring translation, in one mode.
std::string table_of_random_structure(unsigned seed, SearchMode mode) {
  testing::SearchModeScope scope(mode);
  Model m;
  const auto s = testing::make_random_structure(m, seed);
  testing::SeededRandom rnd(seed + 4242);
  std::vector<DonorPair> HDLIST;
  int n = s.NATOM;
  for (int donor = 1; donor <= s.NATOM; ++donor) {
    if (!rnd.chance(0.6)) continue;
    Vec3 dir{rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1)};
    const float len = std::sqrt(dir[0] * dir[0] + dir[1] * dir[1] + dir[2] * dir[2]);
    if (len < 0.1f) continue;
    ++n;
    m.ensure_rows(n);
    const auto h = static_cast<std::size_t>(n);
    m.ATLAB[h] = fixed("H" + std::to_string(n), 6);
    m.ATSPEC[h] = "H ";
    const Vec3& d = m.XO[static_cast<std::size_t>(donor)];
    m.XO[h] = Vec3{d[0] + dir[0] / len, d[1] + dir[1] / len, d[2] + dir[2] / len};
    m.XF[h] = to_fractional(m, m.XO[h]);
    HDLIST.push_back({n, donor});
  }
  for (int shift = 0; shift <= m.NCENT; ++shift) {
    m.SHIFT = shift == 0 ? Vec3{} : m.CENT[static_cast<std::size_t>(shift)];
    HDRB(m, n, HDLIST);
  }
  return m.LSTFILE.text();
}

TEST(Hdrb, WindowedTableAsThePlainEnumeration) {
  int bonds = 0;
  for (unsigned seed = 1; seed <= 100; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string full = table_of_random_structure(seed, SearchMode::exhaustive);
    EXPECT_EQ(table_of_random_structure(seed, SearchMode::windowed), full);
    bonds += static_cast<int>(lines_of(full).size()) / 3;
  }
  EXPECT_GT(bonds, 100);  // the structures do have hydrogen bonds to list
}

}  // namespace
}  // namespace kaprino
