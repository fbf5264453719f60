// Rotation scan: the local frame and the trial positions, the environment
// with its borrowed contact rows, and the 73-point energy profile.
#include "classic/refine/rotation_scan.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "classic/geometry/vector_geometry.hpp"
#include "classic/model/fortran_format.hpp"
#include "classic/model/run_stop.hpp"
#include "classic/model/text.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::lines_of;
using testing::make_structure;

float length(const Vec3& a, const Vec3& b) {
  const float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

float angle_at(const Vec3& a, const Vec3& b, const Vec3& c) {
  Listing lst;
  return BNDAN(lst, RAD_VALUE, a, b, c);
}

void expect_near(const Vec3& got, const Vec3& want, float tol, const std::string& what) {
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[k], want[k], tol) << what << " component " << k;
}

// Fragment entries 1..3 (slot 0 unused).
std::vector<Vec3> fragment(const Vec3& x1, const Vec3& x2, const Vec3& x3) { return {Vec3{}, x1, x2, x3}; }

Vec3 turned_by_rotcoo(const std::vector<Vec3>& X, float theta) {
  DMat3 B{};
  std::vector<Vec3> L;
  Vec3 X1{};
  NEWCOO(3, X, B, L, X1);
  std::vector<Vec3> trial;
  ROTCOO(3, L, theta, B, trial, X1);
  return trial[3];
}

TEST(Newcoo, FrameAndLocalCoordinates) {
  // Axis along +z; the moving atom on +x, so u = z, v = x and w = v x u = -y.
  const auto X = fragment({0, 0, 0}, {0, 0, 2}, {1, 0, 0.5f});
  DMat3 B{};
  std::vector<Vec3> L;
  Vec3 X1{};
  NEWCOO(3, X, B, L, X1);
  expect_near(X1, {0, 0, 0}, 0, "origin");
  expect_near(L[2], {0, 0, 2}, 1e-6f, "axis atom");
  expect_near(L[3], {0, 1, 0.5f}, 1e-6f, "moving atom on the second local axis");
  const DMat3 inverse_of_frame{DVec3{0, 1, 0}, DVec3{-1, 0, 0}, DVec3{0, 0, 1}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(B[r][c], inverse_of_frame[r][c], 1e-12) << r << c;
}

TEST(Rotcoo, TurnsInTheRightHandSenseAboutTheAxis) {
  const auto X = fragment({0, 0, 0}, {0, 0, 2}, {1, 0, 0.5f});
  const float quarter = 90.0f * 0.017453292f;
  expect_near(turned_by_rotcoo(X, quarter), {0, 1, 0.5f}, 1e-6f, "+90 degrees");
  expect_near(turned_by_rotcoo(X, -quarter), {0, -1, 0.5f}, 1e-6f, "-90 degrees");
  expect_near(turned_by_rotcoo(X, 0.0f), X[3], 0, "0 degrees");

  // Axis atoms stay where they are at any angle.
  DMat3 B{};
  std::vector<Vec3> L;
  Vec3 X1{};
  NEWCOO(3, X, B, L, X1);
  std::vector<Vec3> trial;
  ROTCOO(3, L, 1.234f, B, trial, X1);
  expect_near(trial[1], X[1], 1e-6f, "axis atom 1");
  expect_near(trial[2], X[2], 1e-6f, "axis atom 2");
}

TEST(Rotcoo, KeepsBondLengthAndAngleOfAnObliqueHydroxyl) {
  // C-O 1.43, O-H 0.96, C-O-H 109.5 degrees, the axis in no special direction.
  const Vec3 C{3.1f, 4.2f, 5.3f};
  const Vec3 O{3.9f, 5.0f, 6.2f};
  const auto X = fragment(C, O, {4.85f, 4.95f, 6.35f});
  const float d0 = length(X[3], O);
  const float a0 = angle_at(C, O, X[3]);
  float theta = -180.0f * 0.017453292f;
  for (int p = 1; p <= 73; ++p) {
    const Vec3 h = turned_by_rotcoo(X, theta);
    EXPECT_NEAR(length(h, O), d0, 2e-5f) << p;
    EXPECT_NEAR(angle_at(C, O, h), a0, 2e-3f) << p;
    theta = theta + 5.0f * 0.017453292f;
  }
}

TEST(Rotfrg, AgreesWithTheScanFrameAndFallsBackToTheTranspose) {
  struct Case {
    const char* name;
    Vec3 x1, x2, x3;
    int refusals;  // messages of INVMAT3
  };
  const Case cases[] = {
      {"oblique axis", {3.1f, 4.2f, 5.3f}, {3.9f, 5.0f, 6.2f}, {4.85f, 4.95f, 6.35f}, 0},
      {"axis along z", {0, 0, 0}, {0, 0, 2}, {1, 0, 0.5f}, 0},
      // An axis perpendicular to z leaves F a zero leading minor.
      {"axis along x", {1, 2, 3}, {2.4f, 2, 3}, {1.5f, 2.9f, 3}, 1},
      {"axis along y", {0, 0, 0}, {0, 1.2f, 0}, {0.3f, 0.2f, 0.9f}, 1},
  };
  for (const Case& c : cases) {
    for (float theta : {-2.3f, 0.5f, 1.0f}) {
      Listing lst;
      std::array<Vec3, 3> turned{};
      ROTFRG(lst, {c.x1, c.x2, c.x3}, theta, turned);
      const Vec3 expected = turned_by_rotcoo(fragment(c.x1, c.x2, c.x3), theta);
      expect_near(turned[2], expected, 2e-5f, c.name);
      expect_near(turned[0], c.x1, 1e-6f, c.name);
      expect_near(turned[1], c.x2, 2e-6f, c.name);
      const auto lines = lines_of(lst.text());
      EXPECT_EQ(static_cast<int>(lines.size()), c.refusals) << c.name;
      for (const auto& l : lines) EXPECT_EQ(l, " The matrix cannot be inverted") << c.name;
    }
  }
}

TEST(Frames, UndefinedFrameStopsTheRun) {
  struct Case {
    const char* name;
    Vec3 x1, x2, x3;
  };
  const Case cases[] = {
      {"moving atom on the axis line", {0, 0, 0}, {0, 0, 1}, {0, 0, 2.5f}},
      {"moving atom on axis atom 2", {1, 1, 1}, {1, 1, 2}, {1, 1, 2}},
      {"coincident axis atoms", {1, 2, 3}, {1, 2, 3}, {2, 2, 3}},
  };
  for (const Case& c : cases) {
    try {
      turned_by_rotcoo(fragment(c.x1, c.x2, c.x3), 0.3f);
      ADD_FAILURE() << c.name << ": NEWCOO accepted it";
    } catch (const DegenerateGeometry& e) {
      EXPECT_EQ(e.routine, "NEWCOO") << c.name;
    }
    try {
      Listing lst;
      std::array<Vec3, 3> turned{};
      ROTFRG(lst, {c.x1, c.x2, c.x3}, 0.3f, turned);
      ADD_FAILURE() << c.name << ": ROTFRG accepted it";
    } catch (const DegenerateGeometry& e) {
      EXPECT_EQ(e.routine, "ROTFRG") << c.name;
    }
  }
}

TEST(Add, ContactsBorrowTheRowsAboveTheStructure) {
  struct Case {
    int natom;
    int ncon;
    int nenv;
  };
  // The last case reaches past the 500 rows of the table, which grows.
  for (const Case& c : {Case{10, 30, 9}, Case{495, 12, 494}}) {
    Model m;
    INIT(m);
    ContactSet cs;
    for (int k = 1; k <= c.ncon; ++k) {
      cs.CONLAB.push_back(fixed("C" + std::to_string(k), 6));
      cs.CONXF.push_back(Vec3{});
      cs.CONXO.push_back(Vec3{static_cast<float>(k), 0, 0});
      cs.CONQ.push_back(0.01f * static_cast<float>(k));
    }
    EnvironmentList env;
    env.NENV = c.nenv;
    env.ensure(c.nenv);
    int natom = c.natom;
    ADD(m, natom, cs, env);
    EXPECT_EQ(natom, c.natom + c.ncon);
    EXPECT_EQ(env.NENV, c.nenv + c.ncon);
    ASSERT_GE(m.rows(), natom);
    for (int k = 1; k <= c.ncon; ++k) {
      const auto e = static_cast<std::size_t>(c.nenv + k);
      const auto row = static_cast<std::size_t>(c.natom + k);
      EXPECT_EQ(env.ENVAT[e], c.natom + k);
      EXPECT_EQ(env.ENVXO[e][0], static_cast<float>(k));
      EXPECT_EQ(env.ENVQ[e], 0.01f * static_cast<float>(k));
      EXPECT_EQ(m.ATLAB[row], fixed("C" + std::to_string(k), 6));
    }
  }
}

// A hydroxyl C1-O1-H1 with an acceptor O2 and a carbon C2 in a large P1 cell,
// where no image comes near (no contacts). Cartesian positions are given
// and turned into fractions.
int hydroxyl(Model& m, float cell = 20.0f, int NCELL = 0) {
  const std::vector<std::pair<std::string, Vec3>> atoms = {
      {"C1", {5.0f, 5.0f, 5.0f}}, {"O1", {5.0f, 5.0f, 6.43f}}, {"H1", {5.905f, 5.0f, 6.750f}},
      {"O2", {3.6f, 7.2f, 7.3f}}, {"C2", {6.2f, 3.8f, 4.4f}},
  };
  std::vector<testing::AtomSpec> specs;
  for (const auto& a : atoms) specs.push_back({a.first, {a.second[0] / cell, a.second[1] / cell, a.second[2] / cell}});
  const int n = make_structure(m, {cell, cell, cell, 90, 90, 90}, specs, {}, 0, NCELL);
  const float q[] = {0.2f, -0.6f, 0.4f, -0.5f, 0.1f};
  for (int i = 1; i <= n; ++i) m.QAT[static_cast<std::size_t>(i)] = q[i - 1];
  return n;
}

const std::array<std::string, 3> kLabels = {"C1", "O1", "H1"};

TEST(Roth, ProfileOfAHydroxylScan) {
  Model m;
  const int natom = hydroxyl(m);
  ScanTables scan;
  int work = natom;
  ROTH(m, 0, 'P', work, 1.0f, kLabels, scan);
  EXPECT_EQ(work, natom);  // no contacts in this cell
  EXPECT_EQ(scan.contacts.NCON(), 0);

  const ProfileTables& p = scan.profile;
  ASSERT_EQ(p.NPROF, 73);
  EXPECT_EQ(p.PROFX[1], -180.0f);
  EXPECT_EQ(fmt_f(p.PROFX[37], 6, 1), "  -0.0");
  EXPECT_EQ(fmt_f(p.PROFX[73], 9, 5), "179.99994");
  for (int k = 2; k <= 73; ++k) EXPECT_NEAR(p.PROFX[k] - p.PROFX[k - 1], 5.0f, 1e-4f) << k;
  // The 0 degree point is the starting position; the first and last points
  // are the same geometry.
  EXPECT_NEAR(p.PROFY[37], 0.0f, 1e-3f);
  EXPECT_NEAR(p.PROFY[1], p.PROFY[73], 1e-2f);
  bool varies = false;
  for (int k = 1; k <= 73; ++k) varies = varies || std::fabs(p.PROFY[k]) > 1.0f;
  EXPECT_TRUE(varies);

  // Fragment by label, environment = every atom but the moving one.
  EXPECT_EQ(scan.fragment.NFRG, 3);
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(scan.fragment.FRGAT[j], j);
    EXPECT_EQ(scan.fragment.FRGQ[j], m.QAT[j]);
    EXPECT_EQ(scan.fragment.FRGXO[j], m.XO[j]);
  }
  ASSERT_EQ(scan.environment.NENV, 4);
  const int expected_atoms[] = {1, 2, 4, 5};
  for (int e = 1; e <= 4; ++e) {
    EXPECT_EQ(scan.environment.ENVAT[e], expected_atoms[e - 1]);
    EXPECT_EQ(scan.environment.ENVQ[e], m.QAT[expected_atoms[e - 1]]);
  }
  EXPECT_EQ(m.LSTFILE.text(), "");
}

TEST(Roth, EnergiesRelativeToTheStartAreCappedAt2000) {
  Model m;
  const int natom = hydroxyl(m);
  // A carbon half an angstrom from where the H arrives at -180 degrees.
  m.XO[5] = Vec3{4.1f, 5.0f, 7.25f};
  ScanTables scan;
  int work = natom;
  ROTH(m, 0, 'P', work, 0.0f, kLabels, scan);
  EXPECT_EQ(scan.profile.PROFY[1], 2000.0f);
  EXPECT_EQ(scan.profile.PROFY[73], 2000.0f);
  EXPECT_NEAR(scan.profile.PROFY[37], 0.0f, 1e-3f);
}

TEST(Roth, OnlyTheAxisAtomsWithinReachGiveAFlatProfile) {
  Model m;
  const int natom = hydroxyl(m);
  m.XO[4] = Vec3{19, 19, 19};
  m.XO[5] = Vec3{-9, 5, 5};
  ScanTables scan;
  int work = natom;
  ROTH(m, 0, 'P', work, 1.0f, kLabels, scan);
  // Up to rounding of energies of some hundred kJ/mol.
  for (int k = 1; k <= 73; ++k) EXPECT_NEAR(scan.profile.PROFY[k], 0.0f, 1e-2f) << k;
}

TEST(Roth, SymmetryContactsJoinTheEnvironmentOnBorrowedRows) {
  Model m;
  const int natom = hydroxyl(m, 6.0f, 1);  // lattice images within 4 angstrom
  m.LSTFILE.clear_memory();
  ScanTables scan;
  int work = natom;
  ROTH(m, 0, 'P', work, 1.0f, kLabels, scan);
  const int ncon = scan.contacts.NCON();
  ASSERT_GT(ncon, 0);
  EXPECT_EQ(work, natom + ncon);
  EXPECT_EQ(scan.environment.NENV, natom - 1 + ncon);
  for (int c = 1; c <= ncon; ++c) {
    const auto k = static_cast<std::size_t>(c - 1);
    const auto e = static_cast<std::size_t>(natom - 1 + c);
    const auto row = static_cast<std::size_t>(natom + c);
    EXPECT_EQ(scan.environment.ENVAT[e], natom + c);
    EXPECT_EQ(scan.environment.ENVXO[e], scan.contacts.CONXO[k]);
    EXPECT_EQ(scan.environment.ENVQ[e], scan.contacts.CONQ[k]);
    EXPECT_EQ(m.ATLAB[row], scan.contacts.CONLAB[k]);
    EXPECT_EQ(m.ATSPEC[row], m.ATLAB[row].substr(0, 1) + " ");
  }
  EXPECT_NEAR(scan.profile.PROFY[37], 0.0f, 1e-3f);
}

TEST(Roth, SpeciesMessagesRecurAtEveryScan) {
  Model m;
  const int natom = hydroxyl(m);
  m.NSPEC = 2;
  m.SPECTAB[1] = "C ";
  m.SPECTAB[2] = "O ";
  m.LSTFILE.clear_memory();
  ScanTables scan;
  for (int k = 1; k <= 2; ++k) {
    int work = natom;
    ROTH(m, 1, 'P', work, 1.0f, kLabels, scan);
    int messages = 0;
    for (const auto& l : lines_of(m.LSTFILE.text()))
      if (l == "Atom H1     is not among the given species") ++messages;
    EXPECT_EQ(messages, k);
  }
}

TEST(Roth, MissingFragmentAtomStopsTheRun) {
  for (int missing = 0; missing < 3; ++missing) {
    Model m;
    const int natom = hydroxyl(m);
    m.LSTFILE.clear_memory();
    auto labels = kLabels;
    labels[static_cast<std::size_t>(missing)] = "X9";
    ScanTables scan;
    int work = natom;
    EXPECT_THROW(ROTH(m, 0, 'P', work, 1.0f, labels, scan), RunStop);
    const auto lines = lines_of(m.LSTFILE.text());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], pad_record(" Atom X9     does not exist in the molecule.", 255));
    EXPECT_EQ(lines[1], pad_record(" Check your data. Calculation must stop. ", 255));
    EXPECT_EQ(lines[0].size(), 255u);
  }
}

}  // namespace
}  // namespace kaprino
