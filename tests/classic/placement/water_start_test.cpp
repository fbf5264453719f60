// Water starting positions: every branch of the choice of the acceptor pair,
// from small hand-made structures, with the listing compared line by line.
#include "classic/placement/water_start.hpp"

#include <gtest/gtest.h>

#include <algorithm>  // for std::find
#include <cmath>
#include <string>
#include <vector>

#include "classic/geometry/labels.hpp"
#include "classic/geometry/vector_geometry.hpp"
#include "classic/model/run_stop.hpp"
#include "tests/classic/placement/reference_geometry.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::angle;
using testing::AtomSpec;
using testing::distance;
using testing::lines_of;
using testing::make_structure;

constexpr std::array<float, 6> kCubic{10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f};
constexpr float kDOH = 1.0f;
constexpr double kPi = 3.14159265358979323846;

// An atom given by its Cartesian offset from the centre (5, 5, 5) of the
// 10 angstrom cubic cell.
struct Placed {
  std::string label;
  double dx, dy, dz;
};

// An atom d angstrom from the centre along the unit direction u.
Placed along(const std::string& label, double d, double ux, double uy, double uz) {
  return Placed{label, d * ux, d * uy, d * uz};
}

// Atom 1 is the water oxygen O1 at the centre, the others follow in order.
// The Cartesian positions are set exactly, the fractional ones are a tenth
// of them. Space group P1 without lattice translations: every contact is a
// direct one.
int make_placed(Model& m, const std::vector<Placed>& others) {
  std::vector<AtomSpec> atoms{{"O1", {0.5f, 0.5f, 0.5f}}};
  std::vector<Vec3> xo{{5.0f, 5.0f, 5.0f}};
  for (const Placed& p : others) {
    const Vec3 x{float(5.0 + p.dx), float(5.0 + p.dy), float(5.0 + p.dz)};
    atoms.push_back({p.label, {x[0] / 10.0f, x[1] / 10.0f, x[2] / 10.0f}});
    xo.push_back(x);
  }
  const int NATOM = make_structure(m, kCubic, atoms);
  for (std::size_t k = 0; k < xo.size(); ++k) m.XO[k + 1] = xo[k];
  return NATOM;
}

struct Outcome {
  std::vector<std::string> lines;
  std::array<std::string, 2> ALAB{"unset", "unset"};
  std::array<Vec3, 2> AF{}, AO{};
  std::array<std::string, 3> HLAB{"unset", "unset", "unset"};
  std::array<Vec3, 2> HF{}, HO{};
  int IERR = 0;
  bool stopped = false;
};

// STARTW for the water oxygen, atom 1.
Outcome run(Model& m, int NATOM, char LATSYM = 'P', int ISPEC = 0) {
  Outcome o;
  try {
    STARTW(m, ISPEC, LATSYM, RAD_VALUE, NATOM, 0.0f, kDOH, 1, "O1    ", o.ALAB, o.AF, o.AO, o.HLAB, o.HF, o.HO, o.IERR);
  } catch (const RunStop&) {
    o.stopped = true;
  }
  o.lines = lines_of(m.LSTFILE.text());
  return o;
}

// A successful call: the acceptors are the atoms (or images) expected, and
// the hydrogens lie at the bond length, 107.7 degrees apart, in the plane of
// the oxygen and the acceptors, each turned alike from its acceptor.
void expect_water(const Model& m, const Outcome& o, const std::array<std::string, 2>& acceptors) {
  EXPECT_FALSE(o.stopped);
  EXPECT_EQ(o.IERR, 0);
  EXPECT_EQ(o.ALAB, acceptors);
  const std::string stem = m.ATLAB[1].substr(0, 4);
  EXPECT_EQ(o.HLAB, (std::array<std::string, 3>{"H1" + stem, m.ATLAB[1], "H2" + stem}));
  const Vec3& O = m.XO[1];
  for (int k = 0; k < 2; ++k) {
    EXPECT_NEAR(distance(o.HO[k], O), kDOH, 1e-5);
    for (int i = 0; i < 3; ++i) {
      double cart = 0.0;
      for (int j = 0; j < 3; ++j) cart += double(m.ORTM[i][j]) * o.AF[k][j];
      EXPECT_NEAR(o.AO[k][i], cart, 1e-4);
      double frac = 0.0;
      for (int j = 0; j < 3; ++j) frac += double(m.ORTINV[i][j]) * o.HO[k][j];
      EXPECT_NEAR(o.HF[k][i], frac, 1e-6);
    }
  }
  EXPECT_NEAR(angle(o.HO[0], O, o.HO[1]), 107.7, 1e-3);
  EXPECT_NEAR(angle(o.AO[0], O, o.HO[0]), angle(o.AO[1], O, o.HO[1]), 1e-3);
  // In the plane: the hydrogen has no component along the plane normal.
  Vec3 a{}, b{}, h{};
  for (int i = 0; i < 3; ++i) {
    a[i] = o.AO[0][i] - O[i];
    b[i] = o.AO[1][i] - O[i];
    h[i] = o.HO[0][i] - O[i];
  }
  const double nx = double(a[1]) * b[2] - double(a[2]) * b[1];
  const double ny = double(a[2]) * b[0] - double(a[0]) * b[2];
  const double nz = double(a[0]) * b[1] - double(a[1]) * b[0];
  EXPECT_NEAR((nx * h[0] + ny * h[1] + nz * h[2]) / std::sqrt(nx * nx + ny * ny + nz * nz), 0.0, 1e-4);
}

// Directions 40 degrees apart in the xy plane, and a third one at 60 and 50
// degrees from the first two.
const double c40 = std::cos(40.0 * kPi / 180.0), s40 = std::sin(40.0 * kPi / 180.0);
const double c20 = std::cos(20.0 * kPi / 180.0), s20 = std::sin(20.0 * kPi / 180.0);
const double u3y = (std::cos(50.0 * kPi / 180.0) - 0.5 * c40) / s40;
const double u3z = std::sqrt(1.0 - 0.25 - u3y * u3y);

// O2 at 3.49 angstrom is taken and O3 at exactly 3.5 is not; Cl at 3.79 is
// taken and O at 3.6 is not; a second oxygen site 0.05 angstrom from O1 and a
// carbon are never contacts. Two contacts at 90 degrees: no elimination, no
// pair evaluation.
TEST(Startw, ExactlyTwoContactsAreTakenWhateverTheirAngle) {
  Model m;
  const int NATOM = make_placed(m, {{"O2", 3.49, 0, 0},
                                    {"O3", -3.5, 0, 0},
                                    {"CL1", 0, 3.79, 0},
                                    {"O4", 0, -3.6, 0},
                                    {"O5", 0, 0, 0.05},
                                    {"C1", 0, 0, -1.43}});
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   2",
      "O1    ...O2      x,y,z                  3.490",
      "O1    ...CL1     x,y,z                  3.790",
      "Total number of contacts (NS2) = 2",
      "O2      x,y,z                3.490",
      "CL1     x,y,z                3.790",
      "O2         0.8490  0.5000  0.5000",
      "CL1        0.5000  0.8790  0.5000",
      "",
  };
  EXPECT_EQ(o.lines, expected);
  expect_water(m, o, {"O2    ", "CL1   "});
  EXPECT_EQ(o.AO[0], m.XO[2]);
  EXPECT_EQ(o.AF[1], m.XF[4]);
}

TEST(Startw, FewerThanTwoContactsFailWithoutSettingTheOutputs) {
  Model m;
  const int NATOM = make_placed(m, {{"O2", 2.8, 0, 0}, {"C1", -1.43, 0, 0}});
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   1",
      "O1    ...O2      x,y,z                  2.800",
      " There are no contacts suitable for determining the hydrogens coordinates",
  };
  EXPECT_EQ(o.lines, expected);
  EXPECT_EQ(o.IERR, 1);
  EXPECT_FALSE(o.stopped);
  EXPECT_EQ(o.ALAB[0], "unset");
  EXPECT_EQ(o.HLAB[0], "unset");
}

// Contacts along +x, +y, +z; the carbon lies 2.2 angstrom from the trial
// hydrogen towards O4 only.
TEST(Startw, ThreeContactsOneForbiddenUseTheOtherTwo) {
  Model m;
  const int NATOM = make_placed(m, {{"O2", 2.8, 0, 0}, {"O3", 0, 2.9, 0}, {"O4", 0, 0, 3.0}, {"C1", -1.5, -1.5, 1.5}});
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   3",
      "O1    ...O2      x,y,z                  2.800",
      "O1    ...O3      x,y,z                  2.900",
      "O1    ...O4      x,y,z                  3.000",
      "Number of contacts after elimination of forbidden directions:  2",
      "O2     x,y,z                2.800",
      "O3     x,y,z                2.900",
      "Total number of contacts (NS2) = 2",
      "O2      x,y,z                2.800",
      "O3      x,y,z                2.900",
      "O2         0.7800  0.5000  0.5000",
      "O3         0.5000  0.7900  0.5000",
      "",
  };
  EXPECT_EQ(o.lines, expected);
  expect_water(m, o, {"O2    ", "O3    "});
}

// The carbon forbids the directions of O3 and O4: one contact is left, so
// the pairs are evaluated among all three, and the forbidden O3 is chosen.
TEST(Startw, ThreeContactsTwoForbiddenRestoreTheSavedList) {
  Model m;
  const int NATOM = make_placed(m, {{"O2", 2.8, 0, 0}, {"O3", 0, 2.9, 0}, {"O4", 0, 0, 3.0}, {"C1", -1.0, 1.2, 1.2}});
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   3",
      "O1    ...O2      x,y,z                  2.800",
      "O1    ...O3      x,y,z                  2.900",
      "O1    ...O4      x,y,z                  3.000",
      "Number of contacts after elimination of forbidden directions:  1",
      "O2     x,y,z                2.800",
      "Total number of contacts (NS2) = 3",
      "O2      x,y,z                2.800",
      "O3      x,y,z                2.900",
      "O4      x,y,z                3.000",
      "Angles:",
      "O2    -O1    -O3        90.00",
      "  2.800  2.900 19.50    0.9426    6.0468",
      "O2    -O1    -O4        90.00",
      "  2.800  3.000 19.50    0.9426    6.1529",
      "O3    -O1    -O4        90.00",
      "  2.900  3.000 19.50    0.9426    6.2590",
      "Best angle:",
      "  2.800  2.900    6.0468   90.00",
      "Number of angles (NAN) =    3",
      "O2         0.7800  0.5000  0.5000",
      "O3         0.5000  0.7900  0.5000",
      "",
  };
  EXPECT_EQ(o.lines, expected);
  expect_water(m, o, {"O2    ", "O3    "});
}

// Halogen acceptors count nearer by the first two letters of their labels:
// CL 0.4, BR 0.6 and I 0.75 angstrom, but an iodine labelled IN1 or IR1
// (matched to the species I through the species list) is taken for indium
// or iridium and gets nothing. I1 wins over BR1 only by its correction.
TEST(Startw, HalogenAcceptorsCountAsNearer) {
  Model m;
  const int NATOM = make_placed(
      m, {{"CL1", 3.3, 0, 0}, {"BR1", 0, 3.55, 0}, {"I1", 0, 0, 3.6}, {"IN1", -3.6, 0, 0}, {"IR1", 0, -3.6, 0}});
  m.NSPEC = 4;
  m.SPECTAB[1] = "O ";
  m.SPECTAB[2] = "CL";
  m.SPECTAB[3] = "BR";
  m.SPECTAB[4] = "I ";
  for (int k = 1; k <= NATOM; ++k) {
    int ierr = 0;
    LABL(m.LSTFILE, m.ATLAB[k], 1, m.NSPEC, m.SPECTAB, m.ATSPEC[k], ierr);
  }
  ASSERT_EQ(m.ATSPEC[5], "I ");
  ASSERT_EQ(m.ATSPEC[6], "I ");
  const Outcome o = run(m, NATOM, 'P', 1);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   5",
      "O1    ...CL1     x,y,z                  3.300",
      "O1    ...BR1     x,y,z                  3.550",
      "O1    ...I1      x,y,z                  3.600",
      "O1    ...IN1     x,y,z                  3.600",
      "O1    ...IR1     x,y,z                  3.600",
      "Number of contacts after elimination of forbidden directions:  5",
      "CL1    x,y,z                3.300",
      "BR1    x,y,z                3.550",
      "I1     x,y,z                3.600",
      "IN1    x,y,z                3.600",
      "IR1    x,y,z                3.600",
      "Total number of contacts (NS2) = 5",
      "CL1     x,y,z                3.300",
      "BR1     x,y,z                3.550",
      "I1      x,y,z                3.600",
      "IN1     x,y,z                3.600",
      "IR1     x,y,z                3.600",
      "Angles:",
      "CL1   -O1    -BR1       90.00",
      "  2.900  2.950 19.50    0.9426    6.2060",
      "CL1   -O1    -I1        90.00",
      "  2.900  2.850 19.50    0.9426    6.0999",
      "CL1   -O1    -IN1      180.00",
      "  2.900  3.600 70.50    0.3338   19.4723",
      "CL1   -O1    -IR1       90.00",
      "  2.900  3.600 19.50    0.9426    6.8955",
      "BR1   -O1    -I1        90.00",
      "  2.950  2.850 19.50    0.9426    6.1529",
      "BR1   -O1    -IN1       90.00",
      "  2.950  3.600 19.50    0.9426    6.9486",
      "BR1   -O1    -IR1      180.00",
      "  2.950  3.600 70.50    0.3338   19.6221",
      "I1    -O1    -IN1       90.00",
      "  2.850  3.600 19.50    0.9426    6.8425",
      "I1    -O1    -IR1       90.00",
      "  2.850  3.600 19.50    0.9426    6.8425",
      "IN1   -O1    -IR1       90.00",
      "  3.600  3.600 19.50    0.9426    7.6381",
      "Best angle:",
      "  3.300  3.600    6.0999   90.00",
      "Number of angles (NAN) =   10",
      "CL1        0.8300  0.5000  0.5000",
      "I1         0.5000  0.5000  0.8600",
      "",
  };
  EXPECT_EQ(o.lines, expected);
  expect_water(m, o, {"CL1   ", "I1    "});
}

// O2-O3 and O3-O4 score exactly alike; the pair met first is kept.
TEST(Startw, EqualScoresKeepTheEarlierPair) {
  Model m;
  const int NATOM = make_placed(m, {{"O2", 2.75, 0, 0}, {"O3", 0, 2.75, 0}, {"O4", -2.75, 0, 0}});
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   3",
      "O1    ...O2      x,y,z                  2.750",
      "O1    ...O3      x,y,z                  2.750",
      "O1    ...O4      x,y,z                  2.750",
      "Number of contacts after elimination of forbidden directions:  3",
      "O2     x,y,z                2.750",
      "O3     x,y,z                2.750",
      "O4     x,y,z                2.750",
      "Total number of contacts (NS2) = 3",
      "O2      x,y,z                2.750",
      "O3      x,y,z                2.750",
      "O4      x,y,z                2.750",
      "Angles:",
      "O2    -O1    -O3        90.00",
      "  2.750  2.750 19.50    0.9426    5.8347",
      "O2    -O1    -O4       180.00",
      "  2.750  2.750 70.50    0.3338   16.4766",
      "O3    -O1    -O4        90.00",
      "  2.750  2.750 19.50    0.9426    5.8347",
      "Best angle:",
      "  2.750  2.750    5.8347   90.00",
      "Number of angles (NAN) =    3",
      "O2         0.7750  0.5000  0.5000",
      "O3         0.5000  0.7750  0.5000",
      "",
  };
  EXPECT_EQ(o.lines, expected);
  expect_water(m, o, {"O2    ", "O3    "});
}

// Pair angles 40, 160 and 160 degrees: none within 70..150. O2 and O3 forbid
// each other, so all three are evaluated. The fallback takes the nearest
// contact O2, drops O3 (its coordinate sum is within 0.5 of that of O2) and
// keeps O4 on the other side.
TEST(Startw, FallbackTakesTheNearestContactsInDifferentDirections) {
  Model m;
  const int NATOM =
      make_placed(m, {along("O2", 2.8, 1, 0, 0), along("O3", 2.9, c40, s40, 0), along("O4", 3.0, -c20, -s20, 0)});
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   3",
      "O1    ...O2      x,y,z                  2.800",
      "O1    ...O3      x,y,z                  2.900",
      "O1    ...O4      x,y,z                  3.000",
      "Number of contacts after elimination of forbidden directions:  1",
      "O4     x,y,z                3.000",
      "Total number of contacts (NS2) = 3",
      "O2      x,y,z                2.800",
      "O3      x,y,z                2.900",
      "O4      x,y,z                3.000",
      "Angles:",
      "O2    -O1    -O3        40.00",
      "  2.800  2.900 69.50    0.3502   16.2761",
      "O2    -O1    -O4       160.00",
      "  2.800  3.000 50.50    0.6361    9.1184",
      "O3    -O1    -O4       160.00",
      "  2.900  3.000 50.50    0.6361    9.2756",
      "Distances from O1    ",
      "O2     x,y,z                2.800",
      "O4     x,y,z                3.000",
      "O2         0.7800  0.5000  0.5000",
      "O4         0.2181  0.3974  0.5000",
      "",
  };
  EXPECT_EQ(o.lines, expected);
  expect_water(m, o, {"O2    ", "O4    "});
}

// The fallback sorts by distance: the nearer contact comes first even when
// it comes later in the list, and two contacts at exactly the same distance
// keep their list order.
TEST(Startw, FallbackSortsTheAcceptorsByDistanceKeepingEqualOnesInOrder) {
  const double s10 = std::sin(10.0 * kPi / 180.0), c10 = std::cos(10.0 * kPi / 180.0);
  struct Case {
    const char* what;
    std::vector<Placed> atoms;
    std::vector<std::string> tail;    // the listing's last six lines
    std::array<std::string, 2> pair;  // the two acceptors taken, in order
  };
  const Case cases[] = {
      {"the nearer acceptor listed last",
       {along("O2", 3.0, -c20, -s20, 0), along("O3", 2.9, c40, s40, 0), along("O4", 2.8, 1, 0, 0)},
       {"Distances from O1    ", "O4     x,y,z                2.800", "O2     x,y,z                3.000",
        "O4         0.7800  0.5000  0.5000", "O2         0.2181  0.3974  0.5000", ""},
       {"O4    ", "O2    "}},
      // O2 and O3 lie 157 degrees apart, O4 at 10 and 33 degrees from O3 and
      // O2 is dropped by its coordinate sum.
      {"two acceptors at the same distance",
       {{"O2", 3.0, 1.25, 0}, {"O3", -3.25, 0, 0}, along("O4", 3.4, c10, -s10, 0)},
       {"Distances from O1    ", "O2     x,y,z                3.250", "O3     x,y,z                3.250",
        "O2         0.8000  0.6250  0.5000", "O3         0.1750  0.5000  0.5000", ""},
       {"O2    ", "O3    "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Model m;
    const int NATOM = make_placed(m, c.atoms);
    const Outcome o = run(m, NATOM);
    ASSERT_GE(o.lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(o.lines.end() - 6, o.lines.end()), c.tail);
    expect_water(m, o, c.pair);
  }
}

// A point dist angstrom from O, at the given angle from the direction O-A in
// the xy plane, nudged by single float steps until BNDAN gives exactly that
// angle.
Vec3 at_exact_angle(const Vec3& O, const Vec3& A, double degrees, double dist) {
  const double r = degrees * kPi / 180.0;
  const Vec3 start{float(O[0] + dist * std::cos(r)), float(O[1] + dist * std::sin(r)), O[2]};
  Listing scratch;
  for (int k = 0; k < 2000; ++k) {
    Vec3 p = start;
    for (int i = 0; i < k / 2; ++i) p[1] = std::nextafter(p[1], k % 2 ? 100.0f : -100.0f);
    if (BNDAN(scratch, RAD_VALUE, A, O, p) == float(degrees)) return p;
  }
  return start;
}

// A pair at exactly 70 or 150 degrees lies within the window, so the pair
// evaluation chooses, although the other two pairs lie outside it (35 and 35,
// or 20 and 170 degrees).
TEST(Startw, PairAnglesOf70And150DegreesLieInsideTheWindow) {
  struct Case {
    double boundary;
    double third;  // direction of O4 in the xy plane, degrees from O2
  };
  for (const Case& c : {Case{70.0, 35.0}, Case{150.0, -20.0}}) {
    Model m;
    const double r = c.third * kPi / 180.0;
    const int NATOM =
        make_placed(m, {{"O2", 2.8, 0, 0}, {"O3", 0, 0, 0}, along("O4", 3.0, std::cos(r), std::sin(r), 0)});
    m.XO[3] = at_exact_angle(m.XO[1], m.XO[2], c.boundary, 2.9);
    for (int i = 0; i < 3; ++i) m.XF[3][i] = m.XO[3][i] / 10.0f;
    Listing scratch;
    ASSERT_EQ(BNDAN(scratch, RAD_VALUE, m.XO[2], m.XO[1], m.XO[3]), float(c.boundary));
    const Outcome o = run(m, NATOM);
    const auto has = [&o](const std::string& line) {
      return std::find(o.lines.begin(), o.lines.end(), line) != o.lines.end();
    };
    EXPECT_TRUE(has("Best angle:")) << c.boundary;
    EXPECT_FALSE(has("Distances from O1    ")) << c.boundary;
    expect_water(m, o, {"O2    ", "O3    "});
  }
}

// O2, O3 and O4 lie 40, 50 and 60 degrees apart and far enough not to forbid
// each other; the carbon forbids O5. The fallback on the three leaves one
// contact, so the routine goes back once and evaluates all four pairs.
TEST(Startw, FallbackRetriesOnceWithTheSavedList) {
  Model m;
  const int NATOM = make_placed(m, {along("O2", 3.4, 1, 0, 0),
                                    along("O3", 3.45, c40, s40, 0),
                                    along("O4", 3.48, 0.5, u3y, u3z),
                                    {"O5", -3.0, 0, 0},
                                    {"C1", -1.2, 0, -1.5}});
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   4",
      "O1    ...O2      x,y,z                  3.400",
      "O1    ...O3      x,y,z                  3.450",
      "O1    ...O4      x,y,z                  3.480",
      "O1    ...O5      x,y,z                  3.000",
      "Number of contacts after elimination of forbidden directions:  3",
      "O2     x,y,z                3.400",
      "O3     x,y,z                3.450",
      "O4     x,y,z                3.480",
      "Total number of contacts (NS2) = 3",
      "O2      x,y,z                3.400",
      "O3      x,y,z                3.450",
      "O4      x,y,z                3.480",
      "Angles:",
      "O2    -O1    -O3        40.00",
      "  3.400  3.450 69.50    0.3502   19.5598",
      "O2    -O1    -O4        60.00",
      "  3.400  3.480 49.50    0.6494   10.5936",
      "O3    -O1    -O4        50.00",
      "  3.450  3.480 59.50    0.5075   13.6541",
      "Total number of contacts (NS2) = 4",
      "O2      x,y,z                3.400",
      "O3      x,y,z                3.450",
      "O4      x,y,z                3.480",
      "O5      x,y,z                3.000",
      "Angles:",
      "O2    -O1    -O3        40.00",
      "  3.400  3.450 69.50    0.3502   19.5598",
      "O2    -O1    -O4        60.00",
      "  3.400  3.480 49.50    0.6494   10.5936",
      "O2    -O1    -O5       180.00",
      "  3.400  3.000 70.50    0.3338   19.1728",
      "O3    -O1    -O4        50.00",
      "  3.450  3.480 59.50    0.5075   13.6541",
      "O3    -O1    -O5       140.00",
      "  3.450  3.000 30.50    0.8616    7.4858",
      "O4    -O1    -O5       120.00",
      "  3.480  3.000 10.50    0.9833    6.5904",
      "Best angle:",
      "  3.480  3.000    6.5904  120.00",
      "Number of angles (NAN) =    6",
      "O4         0.6740  0.6406  0.7666",
      "O5         0.2000  0.5000  0.5000",
      "",
  };
  EXPECT_EQ(o.lines, expected);
  expect_water(m, o, {"O4    ", "O5    "});
}

// Pair angles 40, 60 and 50 degrees, all three directions forbidden by each
// other, coordinate sums within 0.5: both passes of the fallback keep one
// contact, and the run stops.
TEST(Startw, FallbackFailingTwiceStopsTheRun) {
  Model m;
  const int NATOM =
      make_placed(m, {along("O2", 2.8, 1, 0, 0), along("O3", 2.9, c40, s40, 0), along("O4", 3.0, 0.5, u3y, u3z)});
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> pass{
      "Total number of contacts (NS2) = 3",
      "O2      x,y,z                2.800",
      "O3      x,y,z                2.900",
      "O4      x,y,z                3.000",
      "Angles:",
      "O2    -O1    -O3        40.00",
      "  2.800  2.900 69.50    0.3502   16.2761",
      "O2    -O1    -O4        60.00",
      "  2.800  3.000 49.50    0.6494    8.9307",
      "O3    -O1    -O4        50.00",
      "  2.900  3.000 59.50    0.5075   11.6247",
  };
  std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   3",
      "O1    ...O2      x,y,z                  2.800",
      "O1    ...O3      x,y,z                  2.900",
      "O1    ...O4      x,y,z                  3.000",
      "Number of contacts after elimination of forbidden directions:  0",
  };
  expected.insert(expected.end(), pass.begin(), pass.end());
  expected.insert(expected.end(), pass.begin(), pass.end());
  expected.insert(expected.end(),
                  {"Distances from O1    ", "O2     x,y,z                2.800",
                   "It is not possible to locate the hydrogens of water O1    ", "Change your input data omitting it"});
  EXPECT_EQ(o.lines, expected);
  EXPECT_TRUE(o.stopped);
  EXPECT_EQ(o.IERR, 0);
  EXPECT_EQ(o.ALAB[0], "unset");
}

// Three directions 30 degrees apart whose coordinate sums step by less than
// 0.5 each but by more than 0.5 from the first to the last. Every earlier
// contact marks its close followers, also one that is itself marked: O3
// marks O4, and only O2 remains, on both passes.
TEST(Startw, CloseCoordinateSumsChainedFromAMarkedContactAreRemovedToo) {
  Model m;
  const double w = 1.0 / std::sqrt(2.0), v = 1.0 / std::sqrt(3.0);
  const double s30 = std::sin(30.0 * kPi / 180.0), c30 = std::cos(30.0 * kPi / 180.0);
  const int NATOM =
      make_placed(m, {along("O2", 2.8, c30 * w - s30 * v, -c30 * w - s30 * v, -s30 * v), along("O3", 2.9, w, -w, 0.0),
                      along("O4", 3.2, c30 * w + s30 * v, -c30 * w + s30 * v, s30 * v)});
  const Outcome o = run(m, NATOM);
  ASSERT_GE(o.lines.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(o.lines.end() - 4, o.lines.end()),
            (std::vector<std::string>{"Distances from O1    ", "O2     x,y,z                2.800",
                                      "It is not possible to locate the hydrogens of water O1    ",
                                      "Change your input data omitting it"}));
  EXPECT_TRUE(o.stopped);
}

// A chain of waters along a two-fold screw axis: the only acceptors are the
// images of the water oxygen itself, half a cell up and down along b. The
// hydrogen labels take the first four characters of the oxygen's label.
TEST(Startw, ImagesOfTheWaterOxygenItselfAreContacts) {
  Model m;
  const int NATOM = make_structure(m, {10.0f, 5.0f, 10.0f, 90.0f, 90.0f, 90.0f},
                                   {{"O1WAT", {0.06f, 0.5f, 0.0f}}, {"C1", {0.2f, 0.5f, 0.0f}}}, {"-X,Y+1/2,-Z"}, 0, 1);
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   2",
      "O1WAT ...O1WAT\" -x, y-1/2,-z            2.773",
      "O1WAT ...O1WAT\" -x, y+1/2,-z            2.773",
      "Total number of contacts (NS2) = 2",
      "O1WAT\" -x, y-1/2,-z          2.773",
      "O1WAT\" -x, y+1/2,-z          2.773",
      "O1WAT\"    -0.0600  0.0000  0.0000",
      "O1WAT\"    -0.0600  1.0000  0.0000",
      "",
  };
  EXPECT_EQ(o.lines, expected);
  expect_water(m, o, {"O1WAT\"", "O1WAT\""});
  EXPECT_EQ(o.HLAB, (std::array<std::string, 3>{"H1O1WA", "O1WAT ", "H2O1WA"}));
}

// In a C-centred cell the acceptors are a copy of O2 one cell along +a and
// the centring copy of N1; their operator texts are listed in lower case,
// without the plus signs that open an expression.
TEST(Startw, ImagesUnderTranslationAndCentringAreContacts) {
  Model m;
  const int NATOM = make_structure(
      m, kCubic, {{"O1", {0.5f, 0.5f, 0.5f}}, {"O2", {-0.5f, 0.79f, 0.5f}}, {"N1", {0.29f, 0.0f, 0.5f}}}, {}, 0, 1);
  const Outcome o = run(m, NATOM, 'C');
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   2",
      "O1    ...O2\"     x+1, y, z              2.900",
      "O1    ...N1\"     x+1/2, y+1/2, z        2.900",
      "Total number of contacts (NS2) = 2",
      "O2\"     x+1, y, z            2.900",
      "N1\"     x+1/2, y+1/2, z      2.900",
      "O2\"        0.5000  0.7900  0.5000",
      "N1\"        0.7900  0.5000  0.5000",
      "",
  };
  EXPECT_EQ(o.lines, expected);
  expect_water(m, o, {"O2\"   ", "N1\"   "});
}

// Acceptors exactly opposite each other: the two hydrogens cannot be
// opened to an angle, and the run stops after the acceptor lines.
TEST(Startw, OppositeAcceptorsStopTheRun) {
  Model m;
  const int NATOM = make_placed(m, {{"O2", 2.75, 0, 0}, {"O3", -2.75, 0, 0}});
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> expected{
      "Atomic contacts, (NS2) =   2",
      "O1    ...O2      x,y,z                  2.750",
      "O1    ...O3      x,y,z                  2.750",
      "Total number of contacts (NS2) = 2",
      "O2      x,y,z                2.750",
      "O3      x,y,z                2.750",
      "O2         0.7750  0.5000  0.5000",
      "O3         0.2250  0.5000  0.5000",
      "",
      "It is not possible to locate the hydrogens of water O1    ",
      "Change your input data omitting it",
  };
  EXPECT_EQ(o.lines, expected);
  EXPECT_TRUE(o.stopped);
}

// Twelve acceptors on the corners of an icosahedron: all 66 pairs are
// evaluated.
TEST(Startw, ManyContactsAreAllPaired) {
  Model m;
  const double g = (1.0 + std::sqrt(5.0)) / 2.0, n = std::sqrt(1.0 + g * g);
  const double corner[12][3] = {{0, 1, g},  {0, -1, g},  {0, 1, -g}, {0, -1, -g}, {1, g, 0},  {-1, g, 0},
                                {1, -g, 0}, {-1, -g, 0}, {g, 0, 1},  {-g, 0, 1},  {g, 0, -1}, {-g, 0, -1}};
  std::vector<Placed> atoms;
  for (int k = 0; k < 12; ++k)
    atoms.push_back(along("O" + std::to_string(k + 2), 3.0, corner[k][0] / n, corner[k][1] / n, corner[k][2] / n));
  const int NATOM = make_placed(m, atoms);
  const Outcome o = run(m, NATOM);
  const std::vector<std::string> tail{
      "Best angle:",
      "  3.000  3.000    6.0459  116.57",
      "Number of angles (NAN) =   66",
      "O2         0.5000  0.6577  0.7552",
      "O4         0.5000  0.6577  0.2448",
      "",
  };
  ASSERT_GE(o.lines.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(o.lines.end() - 6, o.lines.end()), tail);
  EXPECT_EQ(o.lines[13], "Number of contacts after elimination of forbidden directions: 12");
  expect_water(m, o, {"O2    ", "O4    "});
}

}  // namespace
}  // namespace kaprino
