// Profile refinement: the lowest point of the profile, the parabola through
// it, and the refinement steps as they appear on the listing.
#include "classic/refine/profile_refinement.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "classic/geometry/vector_geometry.hpp"
#include "classic/model/fortran_format.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::lines_of;
using testing::make_structure;

// A profile on the angles of a scan (repeated single-precision steps).
ProfileTables profile_of(const std::function<float(int)>& energy) {
  ProfileTables p;
  float theta = -180.0f * 0.017453292f;
  for (int k = 1; k <= 73; ++k) {
    p.PROFX[static_cast<std::size_t>(k)] = theta / 0.017453292f;
    p.PROFY[static_cast<std::size_t>(k)] = energy(k);
    theta = theta + 5.0f * 0.017453292f;
  }
  p.NPROF = 73;
  return p;
}

TEST(Minprof, LowestPointAndItsNeighbours) {
  struct Case {
    const char* name;
    std::function<float(int)> energy;
    int centre;               // 0: the mirrored triple
    std::array<float, 3> yp;  // after the shift
  };
  const Case cases[] = {
      {"inside", [](int k) { return k == 36   ? -7.0f
                                    : k == 35 ? 13.0f
                                    : k == 37 ? -2.0f
                                              : 50.0f; }, 36, {20, 0, 5}},
      {"ties go to the first", [](int k) { return (k == 10 || k == 50) ? 1.0f : 3.0f; }, 10, {2, 0, 2}},
      {"second point", [](int k) { return k == 2 ? 0.5f : 1.5f; }, 2, {1, 0, 1}},
      {"next to last point", [](int k) { return k == 72   ? -4.0f
                                                : k == 73 ? 1.0f
                                                          : 2.0f; }, 72, {6, 0, 5}},
      {"first point", [](int k) { return k == 1 ? 1.0f : 1.0f + 0.25f * static_cast<float>(k); }, 0, {0.5f, 0, 0.5f}},
      {"constant", [](int) { return 3.5f; }, 0, {0, 0, 0}},
      // The last point is the first one's geometry: the same mirrored triple,
      // taken from the shifted profile.
      {"last point",
       [](int k) {
         return k == 73 ? -1.0f : k == 1 ? -0.75f : k == 2 ? 0.5f : 4.0f;
       },
       0,
       {1.5f, 0.25f, 1.5f}},
  };
  for (const Case& c : cases) {
    ProfileTables p = profile_of(c.energy);
    const ProfileTables before = p;
    const FitTriple t = MINPROF(p);
    if (c.centre == 0) {
      EXPECT_EQ(t.XP, (std::array<float, 3>{-185, -180, -175})) << c.name;
    } else {
      for (int k = 0; k < 3; ++k) EXPECT_EQ(t.XP[k], before.PROFX[c.centre - 1 + k]) << c.name;
    }
    EXPECT_EQ(t.YP, c.yp) << c.name;
  }
}

TEST(Minprof, ShiftsTheProfileToItsMinimumAndCapsIt) {
  ProfileTables p = profile_of([](int k) { return k == 20 ? -500.0f : k == 21 ? 1600.0f : 1400.0f; });
  MINPROF(p);
  EXPECT_EQ(p.PROFY[20], 0.0f);
  EXPECT_EQ(p.PROFY[21], 2000.0f);  // 2100 above the minimum
  EXPECT_EQ(p.PROFY[22], 1900.0f);
  EXPECT_EQ(p.PROFY[1], 1900.0f);
}

TEST(Minpar, ParabolaThroughTheLowestPoint) {
  // Point 36 (-5 degrees) at 0 with 20 at -10 and 5 at 0 degrees: the vertex
  // is at 176.5 on the shifted scale, Ym = -1.125.
  ProfileTables p = profile_of([](int k) { return k == 35 ? 20.0f : k == 36 ? 0.0f : k == 37 ? 5.0f : 40.0f; });
  FitTriple t = MINPROF(p);
  for (float& x : t.XP) x = x + 180.0f;
  Listing lst;
  const ParabolaFit fit = MINPAR(lst, t);
  EXPECT_FALSE(fit.singular);
  EXPECT_NEAR(fit.a, 0.5f, 1e-3f);
  EXPECT_NEAR(fit.Xm, -3.5f, 2e-3f);
  EXPECT_NEAR(fit.Ym, -1.125f, 2e-3f);
  EXPECT_EQ(fmt_f(fit.Xm, 8, 2), "   -3.50");
  // Three quarters of it are applied, -2.625 degrees.
  EXPECT_EQ(fmt_f(RAD_VALUE * ((fit.Xm / RAD_VALUE) * 0.75f), 7, 1), "   -2.6");
  EXPECT_EQ(lst.text(), "");
}

TEST(Minpar, LowestPointAtTheStartOfTheCircleIsSingular) {
  struct Case {
    std::array<float, 3> xp;  // shifted
    float xm;
  };
  // Mirrored triple of points 1 or 73, and the lowest point at -175 degrees.
  for (const Case& c : {Case{{-5, 0, 5}, -180.0f}, Case{{0, 5, 10}, -175.0f}}) {
    Listing lst;
    const ParabolaFit fit = MINPAR(lst, FitTriple{c.xp, {2.0f, 0.25f, 3.0f}});
    EXPECT_TRUE(fit.singular);
    EXPECT_EQ(fit.Xm, c.xm);
    EXPECT_EQ(fit.Ym, 0.25f);
    EXPECT_EQ(lines_of(lst.text()), (std::vector<std::string>{" The matrix cannot be inverted"}));
  }
}

// Axis atom ZN1 below NA1 on a line parallel to z, the moving H1 2.5
// angstrom from NA1. No charges and no potential for ZN and NA, no
// penalty beyond 2 angstrom: the energy is exactly 0 at every angle.
int flat_fragment(Model& m, int GRPTYP) {
  const int n = make_structure(m, {10, 10, 10, 90, 90, 90},
                               {{"ZN1", {0.5f, 0.5f, 0.3f}}, {"NA1", {0.5f, 0.5f, 0.5f}}, {"H1", {0.75f, 0.5f, 0.5f}}});
  m.GRPTYP = GRPTYP;
  m.LSTFILE.clear_memory();
  return n;
}

const std::array<std::string, 3> kFlatLabels = {"ZN1", "NA1", "H1"};
const Vec3 kAcceptor{3.0f, 3.0f, 7.0f};

TEST(Enrprf, FlatProfileListingTurnsByMinus135NineTimes) {
  Model m;
  const int natom = flat_fragment(m, 0);
  const Vec3 axis1 = m.XO[1], axis2 = m.XO[2];
  ENRPRF(m, 0, 'P', RAD_VALUE, natom, 1.0f, 2, 1, 3, kFlatLabels, "O9", kAcceptor);
  const auto lines = lines_of(m.LSTFILE.text());

  const std::string row_tail = "      0.000      ";
  std::vector<std::string> head = {
      "",
      "*******************",
      "* HYDROXYL NA1    *",
      "*******************",
      "",
      "Non bonded energy profile for rotation about the ZN1   -NA1   bond",
      "",
  };
  for (int r = 1; r <= 24; ++r) {
    std::string row;
    for (int g = 0; g < 3; ++g) {
      const int angle = -180 + 5 * (r - 1 + 24 * g);
      row += (angle == 0 ? std::string("  -0.0") : fmt_f(angle, 6, 1)) + row_tail;
    }
    head.push_back(row);
  }
  head.push_back(std::string(46, ' ') + " 180.0      0.000");
  for (const char* l :
       {" The matrix cannot be inverted", "(0)     Minimum of profile", "", "Xm= -180.00", "Ym=    0.00", "", "",
        "After rotation about ZN1   -NA1    by -135.0 deg", "            x        y        z",
        "H1    '   0.32322  0.32322  0.50000", "", "Hydrogen bonding parameters with the refined H coordinates"})
    head.push_back(l);
  ASSERT_GE(lines.size(), head.size());
  for (std::size_t k = 0; k < head.size(); ++k) EXPECT_EQ(lines[k], head[k]) << "line " << k + 1;
  EXPECT_EQ(head[7].size(), 69u);

  // The turn never falls below 0.2 degrees: nine scans, steps 0 to 8, the
  // profile only at the first.
  std::vector<std::string> steps;
  int profiles = 0, turns = 0, titles = 0;
  for (const auto& l : lines) {
    if (l.find("Minimum of profile") != std::string::npos) steps.push_back(l);
    if (l.rfind("Non bonded energy profile", 0) == 0) ++profiles;
    if (l == "After rotation about ZN1   -NA1    by -135.0 deg") ++turns;
    if (l == "Hydrogen bonding parameters with the refined H coordinates") ++titles;
  }
  ASSERT_EQ(steps.size(), 9u);
  for (std::size_t n = 0; n < steps.size(); ++n)
    EXPECT_EQ(steps[n], "(" + std::to_string(n) + ")     Minimum of profile");
  EXPECT_EQ(profiles, 1);
  EXPECT_EQ(turns, 9);
  EXPECT_EQ(titles, 9);

  // Nine turns of -135 degrees come to -135 degrees; XO and XF agree.
  const float c = std::cos(-135.0f / RAD_VALUE), s = std::sin(-135.0f / RAD_VALUE);
  const Vec3 expected{5.0f + 2.5f * c, 5.0f + 2.5f * s, 5.0f};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m.XO[3][k], expected[k], 1e-4f) << k;
    EXPECT_NEAR(m.XF[3][k] * 10.0f, m.XO[3][k], 1e-5f) << k;
  }
  // The fragment's other atoms stay where they were.
  EXPECT_EQ(m.XO[1], axis1);
  EXPECT_EQ(m.XO[2], axis2);
}

TEST(Enrprf, BannerFollowsTheGroupType) {
  struct Case {
    int grptyp;
    std::vector<std::string> first;
  };
  const Case cases[] = {
      {0, {"", "*******************", "* HYDROXYL NA1    *", "*******************", ""}},
      {1, {"", "*******************", "* WATER    NA1    *", "*******************", ""}},
      {2, {"Non bonded energy profile for rotation about the ZN1   -NA1   bond"}},
  };
  for (const Case& c : cases) {
    Model m;
    const int natom = flat_fragment(m, c.grptyp);
    ENRPRF(m, 0, 'P', RAD_VALUE, natom, 1.0f, 2, 1, 3, kFlatLabels, "O9", kAcceptor);
    const auto lines = lines_of(m.LSTFILE.text());
    ASSERT_GE(lines.size(), c.first.size());
    for (std::size_t k = 0; k < c.first.size(); ++k) EXPECT_EQ(lines[k], c.first[k]) << c.grptyp;
  }
}

// A hydroxyl C1-O1-H1 with the acceptor O2 (Cartesian positions in a 20
// angstrom P1 cell).
int hydroxyl(Model& m) {
  const float cell = 20.0f;
  const std::vector<std::pair<std::string, Vec3>> atoms = {
      {"C1", {5.0f, 5.0f, 5.0f}}, {"O1", {5.0f, 5.0f, 6.43f}}, {"H1", {5.905f, 5.0f, 6.750f}},
      {"O2", {3.6f, 7.2f, 7.3f}}, {"C2", {6.2f, 3.8f, 4.4f}},
  };
  std::vector<testing::AtomSpec> specs;
  for (const auto& a : atoms) specs.push_back({a.first, {a.second[0] / cell, a.second[1] / cell, a.second[2] / cell}});
  const int n = make_structure(m, {cell, cell, cell, 90, 90, 90}, specs);
  const float q[] = {0.2f, -0.6f, 0.4f, -0.5f, 0.1f};
  for (int i = 1; i <= n; ++i) m.QAT[static_cast<std::size_t>(i)] = q[i - 1];
  m.LSTFILE.clear_memory();
  return n;
}

TEST(Enrprf, HydroxylTurnsTowardsItsAcceptorAndSettles) {
  Model m;
  const int natom = hydroxyl(m);
  Listing scratch;
  const float dist0 = DIST(m.XO[2], m.XO[3]);
  const float angle0 = BNDAN(scratch, RAD_VALUE, m.XO[1], m.XO[2], m.XO[3]);
  const float hbond0 = DIST(m.XO[3], m.XO[4]);
  ENRPRF(m, 0, 'P', RAD_VALUE, natom, 1.0f, 2, 1, 3, {"C1", "O1", "H1"}, "O2", m.XO[4]);
  const auto lines = lines_of(m.LSTFILE.text());

  // Every step: the minimum report and the turn; the run of steps ends at
  // the first turn below 0.2 degrees, or after nine.
  std::vector<float> turns;
  std::string last_coordinates;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (l.rfind("Xm=", 0) == 0 && l.size() > 11) {
      EXPECT_EQ(l.size(), 25u) << l;
      EXPECT_EQ(l.substr(11, 6), "   Ym=") << l;
    }
    if (l.rfind("After rotation about C1    -O1     by", 0) == 0) {
      ASSERT_EQ(l.size(), 48u) << l;
      EXPECT_EQ(l.substr(44), " deg");
      turns.push_back(std::stof(l.substr(37, 7)));
      ASSERT_LT(k + 2, lines.size());
      last_coordinates = lines[k + 2];
    }
  }
  ASSERT_FALSE(turns.empty());
  for (std::size_t n = 0; n + 1 < turns.size(); ++n) EXPECT_GE(std::fabs(turns[n]), 0.2f) << n;
  EXPECT_TRUE(std::fabs(turns.back()) < 0.2f || turns.size() == 9u);

  // The last report shows the stored position; the hydroxyl keeps its shape
  // and comes closer to its acceptor.
  EXPECT_EQ(last_coordinates, "H1    ' " + fmt_f(m.XF[3][0], 9, 5) + fmt_f(m.XF[3][1], 9, 5) + fmt_f(m.XF[3][2], 9, 5));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.XF[3][k] * 20.0f, m.XO[3][k], 1e-5f);
  EXPECT_NEAR(DIST(m.XO[2], m.XO[3]), dist0, 1e-4f);
  EXPECT_NEAR(BNDAN(scratch, RAD_VALUE, m.XO[1], m.XO[2], m.XO[3]), angle0, 1e-2f);
  EXPECT_LT(DIST(m.XO[3], m.XO[4]), hbond0);
}

// A hydroxyl C1-O1-H1 among five neighbours of several species in a
// monoclinic cell with no symmetry images nearby.
int oblique_group(Model& m) {
  const int n = make_structure(m, {7.1f, 8.3f, 6.7f, 90.0f, 101.5f, 90.0f},
                               {{"C1", {0.20f, 0.30f, 0.25f}},
                                {"O1", {0.31f, 0.33f, 0.27f}},
                                {"H1", {0.36f, 0.41f, 0.25f}},
                                {"O2", {0.45f, 0.55f, 0.30f}},
                                {"C2", {0.12f, 0.22f, 0.40f}},
                                {"N1", {0.50f, 0.20f, 0.10f}},
                                {"CL1", {0.70f, 0.60f, 0.55f}}});
  const float q[] = {0.31f, -0.62f, 0.41f, -0.55f, 0.12f, -0.3f, -0.9f};
  for (int i = 1; i <= n; ++i) m.QAT[static_cast<std::size_t>(i)] = q[i - 1];
  m.LSTFILE.clear_memory();
  return n;
}

// The digits of the listing depend on every rounding: the frame of the scan
// in double precision with single-precision local and trial coordinates,
// the energy sums in their order, 4.184 E - 4.184 E0, the fit on the
// single-precision inverse and the turn in single precision. The expected
// bits were worked out separately, one single-precision operation at a time.
TEST(Refinement, OneStepToTheLastBit) {
  Model m;
  const int natom = oblique_group(m);
  ScanTables scan;
  int work = natom;
  ROTH(m, 0, 'P', work, 0.8f, {"C1", "O1", "H1"}, scan);
  ProfileTables& p = scan.profile;
  ASSERT_EQ(p.NPROF, 73);
  struct Point {
    int k;
    float y;
  };
  for (const Point& pt : {Point{1, -0x1.c65ap+6f}, Point{3, -0x1.af97p+6f}, Point{13, -0x1.0d42cp+6f},
                          Point{19, -0x1.0ce9cp+7f}, Point{36, -0x1.6761p+4f}, Point{37, -0x1.5p-8f},
                          Point{38, 0x1.3bb1p+4f}, Point{50, -0x1.086ap+6f}, Point{73, -0x1.c65d8p+6f}})
    EXPECT_EQ(p.PROFY[static_cast<std::size_t>(pt.k)], pt.y) << "point " << pt.k;

  FitTriple t = MINPROF(p);
  for (float& x : t.XP) x = x + 180.0f;
  Listing lst;
  const ParabolaFit fit = MINPAR(lst, t);
  ASSERT_FALSE(fit.singular);
  EXPECT_EQ(fit.Xm, -0x1.cd9548p+5f);
  EXPECT_EQ(fit.Ym, -0x1.9b4p-2f);

  const float theta = (fit.Xm / RAD_VALUE) * 0.75f;
  EXPECT_EQ(theta, -0x1.82b1ecp-1f);
  std::array<Vec3, 3> turned{};
  ROTFRG(lst, {m.XO[1], m.XO[2], m.XO[3]}, theta, turned);
  EXPECT_EQ(turned[2], (Vec3{0x1.2ddcdep+1f, 0x1.920bfcp+1f, 0x1.5b07f6p+0f}));
  EXPECT_EQ(lst.text(), "");
}

}  // namespace
}  // namespace kaprino
