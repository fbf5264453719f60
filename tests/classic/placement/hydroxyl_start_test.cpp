// Starting position of a hydroxyl hydrogen: the carrier atom, the acceptors
// of the table and of neighbouring molecules, their scores, the hydrogen,
// and the listing of every step and failure.
#include "classic/placement/hydroxyl_start.hpp"

#include <gtest/gtest.h>

#include "classic/geometry/vector_geometry.hpp"  // for TORS
#include "classic/model/fortran_format.hpp"
#include "classic/model/run_stop.hpp"
#include "classic/model/text.hpp"  // for fixed
#include "tests/classic/placement/reference_geometry.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::angle;
using testing::distance;
using testing::lines_of;
using testing::place;
using testing::torsion;
using testing::torsion_gap;
using testing::widen;

using Lines = std::vector<std::string>;

const std::string kNoContacts = " There are no contacts suitable for determining the hydrogen coordinates";
const std::string kNoDirect1 = "There are no acceptable contacts of the O...O or O...N or O...F";
const std::string kNoDirect2 = "type in the input set";
const std::string kHeading = "Atom         X/a       Y/b       Z/c";

struct Site {
  std::string label;
  DVec3 xo;  // Cartesian, angstrom
};

// The sites in a cube of edge 8 with exactly diagonal transforms, so that
// distances and angles come out the same for mirror-image sites. No
// lattice translations: the search under symmetry finds nothing.
int cube_structure(Model& m, const std::vector<Site>& sites) {
  std::vector<testing::AtomSpec> atoms;
  for (const Site& s : sites) {
    Vec3 xf{};
    for (int k = 0; k < 3; ++k) xf[k] = static_cast<float>(s.xo[k]) / 8.0f;
    atoms.push_back({s.label, xf});
  }
  const int n = testing::make_structure(m, {8.0f, 8.0f, 8.0f, 90.0f, 90.0f, 90.0f}, atoms);
  m.ORTM = Mat3{};
  m.ORTINV = Mat3{};
  for (int i = 0; i < 3; ++i) {
    m.ORTM[i][i] = 8.0f;
    m.ORTINV[i][i] = 0.125f;
  }
  for (int i = 1; i <= n; ++i)
    for (int k = 0; k < 3; ++k) m.XO[i][k] = 8.0f * m.XF[i][k];
  m.LSTFILE.clear_memory();
  return n;
}

// Fractional sites in a real cell (transforms from the cell itself).
int cell_structure(Model& m, const std::array<float, 6>& cell, const std::vector<Site>& sites,
                   const std::vector<std::string>& texts, int NCELL) {
  Model scratch;
  testing::make_structure(scratch, cell, {});
  std::vector<testing::AtomSpec> atoms;
  for (const Site& s : sites) {
    Vec3 xf{};
    for (int r = 0; r < 3; ++r)
      xf[r] = static_cast<float>(scratch.ORTINV[r][0] * s.xo[0] + scratch.ORTINV[r][1] * s.xo[1] +
                                 scratch.ORTINV[r][2] * s.xo[2]);
    atoms.push_back({s.label, xf});
  }
  const int n = testing::make_structure(m, cell, atoms, texts, 0, NCELL);
  m.LSTFILE.clear_memory();
  return n;
}

struct Start {
  std::string HLAB, ALAB;
  Vec3 HX{}, AX{};
  int KB = 0;
  int IERR = 0;
  bool stopped = false;
  Lines lines;
};

Start run_starth(Model& m, int NATOM, int IO) {
  Start s;
  try {
    STARTH(m, 0, 'P', RAD_VALUE, NATOM, 0.0f, 0.97f, IO, m.ATLAB[IO], s.HLAB, s.HX, s.KB, s.ALAB, s.AX, s.IERR);
  } catch (const RunStop&) {
    s.stopped = true;
  }
  s.lines = lines_of(m.LSTFILE.text());
  return s;
}

DVec3 cartesian(const Model& m, const Vec3& xf) {
  DVec3 x{};
  for (int r = 0; r < 3; ++r)
    x[r] = m.ORTM[r][0] * double(xf[0]) + m.ORTM[r][1] * double(xf[1]) + m.ORTM[r][2] * double(xf[2]);
  return x;
}

Lines tail(const Lines& lines, std::size_t from) {
  return from <= lines.size() ? Lines(lines.begin() + static_cast<std::ptrdiff_t>(from), lines.end()) : Lines{};
}

// O12 with its carrier C1 (1.43) and C1's neighbour C2 (1.53), an acceptor
// O2 at 2.70 with C-O...O 140.0 listed first and an acceptor N1 at 2.90 with
// C-O...N 109.5.
TEST(STARTH, ChoosesTheAcceptorOfBestScoreAndListsEveryStep) {
  const DVec3 O{4.0, 4.0, 4.0};
  const DVec3 C{2.57, 4.0, 4.0};
  const DVec3 X = place(DVec3{5.0, 5.0, 4.0}, O, C, 1.53, 109.5, 60.0);
  const DVec3 A1 = place(X, C, O, 2.70, 140.0, -100.0);
  const DVec3 N = place(X, C, O, 2.90, 109.5, 75.0);
  Model m;
  const int natom = cube_structure(m, {{"O12", O}, {"C1", C}, {"C2", X}, {"O2", A1}, {"N1", N}});
  const Start s = run_starth(m, natom, 1);

  ASSERT_EQ(s.IERR, 0);
  EXPECT_FALSE(s.stopped);
  EXPECT_EQ(s.HLAB, "H O12 ");
  EXPECT_EQ(s.KB, 2);
  EXPECT_EQ(s.ALAB, "N1    ");
  EXPECT_EQ(s.AX, m.XO[5]);
  // The angle C-O...N is tetrahedral, so the hydrogen lies on the line O...N.
  const DVec3 h = cartesian(m, s.HX);
  const DVec3 along = testing::unitd(testing::sub(N, O));
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(h[k], O[k] + 0.97 * along[k], 1e-4);

  const Lines expected{
      "O12   -C1           1.430 A",
      "O12   ...O2         2.700",
      "O12   ...N1         2.900",
      "C1    -O12   -O2       140.00",
      "  2.700   140.00  30.50    3.1336",
      "C1    -O12   -N1       109.50",
      "  2.900   109.50   0.00    2.9000",
      "Best angle",
      "  1.430  2.900    2.9000  109.50",
      "NAN =    2",
      "",
      "Bonds formed by C1    ",
      "C1    -C2         1.530",
      "",
      kHeading,
      "H O12    " + fmt_f(s.HX[0], 10, 5) + fmt_f(s.HX[1], 10, 5) + fmt_f(s.HX[2], 10, 5),
      "",
  };
  EXPECT_EQ(s.lines, expected);
}

TEST(STARTH, CarrierIsTheBondNearestToOnePointFourEarlierOnTies) {
  // Two atoms bonded to O1, the first along -x, the second along -y; the
  // carrier names the angle lines. 1.4 -/+ 1/32 are equally far from 1.4 in
  // single precision.
  const float near_above = 1.4f + 0.03125f;
  const float near_below = 1.4f - 0.03125f;
  struct Case {
    const char* first;
    float d_first;
    const char* second;
    float d_second;
    const char* bond_lines[2];
    const char* carrier;
  };
  const Case cases[] = {
      {"C9", 1.36f, "C1", 1.43f, {"O1    -C9           1.360 A", "O1    -C1           1.430 A"}, "C1"},
      {"C1", near_above, "C2", near_below, {"O1    -C1           1.431 A", "O1    -C2           1.369 A"}, "C1"},
      {"C2", near_below, "C1", near_above, {"O1    -C2           1.369 A", "O1    -C1           1.431 A"}, "C2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " before " + c.second);
    const DVec3 O{0.0, 0.0, 0.0};
    Model m;
    const int natom = cube_structure(m, {{"O1", O},
                                         {c.first, DVec3{-double(c.d_first), 0.0, 0.0}},
                                         {c.second, DVec3{0.0, -double(c.d_second), 0.0}},
                                         {"N1", DVec3{0.0, 0.0, 2.9}}});
    const Start s = run_starth(m, natom, 1);
    ASSERT_GE(s.lines.size(), 4u);
    EXPECT_EQ(s.lines[0], c.bond_lines[0]);
    EXPECT_EQ(s.lines[1], c.bond_lines[1]);
    EXPECT_EQ(s.lines[3], fixed(c.carrier, 6) + "-O1    -N1        90.00");
  }
}

TEST(STARTH, DirectAcceptorsLieStrictlyInsideTheWindowAndAreLightAtoms) {
  // One candidate on the far side of O from C. Listed candidates are the
  // only contact; the others leave none at all.
  struct Case {
    const char* label;
    double d;
    const char* contact_line;  // nullptr: not a direct acceptor
  };
  const Case cases[] = {
      {"N1", 3.25, "O1    ...N1         3.250"},
      {"O2", 3.5, nullptr},  // squared distance exactly 12.25
      {"O2", 2.0, nullptr},  // exactly 4.0
      {"O2", 2.125, "O1    ...O2         2.125"},
      {"F1", 3.0, "O1    ...F1         3.000"},
      {"CL1", 3.0, "O1    ...CL1        3.000"},
      {"S1", 3.0, "O1    ...S1         3.000"},
      {"BR1", 3.0, nullptr},
      {"I1", 3.0, nullptr},
      {"C3", 3.0, nullptr},
      {"H3", 3.0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.label) + " at " + std::to_string(c.d));
    const DVec3 O{4.0, 4.0, 4.0};
    const DVec3 C{2.57, 4.0, 4.0};
    const DVec3 X{2.07, 2.554, 4.0};
    Model m;
    const int natom = cube_structure(m, {{"O1", O}, {"C1", C}, {"C2", X}, {c.label, DVec3{4.0 + c.d, 4.0, 4.0}}});
    const Start s = run_starth(m, natom, 1);
    EXPECT_FALSE(s.stopped);
    if (c.contact_line != nullptr) {
      EXPECT_EQ(s.IERR, 0);
      ASSERT_GE(s.lines.size(), 2u);
      EXPECT_EQ(s.lines[0], "O1    -C1           1.430 A");
      EXPECT_EQ(s.lines[1], c.contact_line);
      EXPECT_EQ(s.ALAB, fixed(c.label, 6));
    } else {
      EXPECT_EQ(s.IERR, 1);
      EXPECT_EQ(s.lines, (Lines{kNoDirect1, kNoDirect2, "O1    -C1           1.430 A", kNoContacts}));
    }
  }
}

TEST(STARTH, EqualScoresGoToTheEarlierContact) {
  // N1 and N2 are mirror images through the plane z = 4 that holds O and
  // C: equal distances, equal angles, equal scores.
  const DVec3 O{4.0, 4.0, 4.0};
  const DVec3 C{2.57, 4.0, 4.0};
  const DVec3 X{2.07, 2.554, 4.0};
  const DVec3 up{5.0, 6.625, 4.5};
  const DVec3 down{5.0, 6.625, 3.5};
  struct Case {
    const char* first;
    const char* second;
  };
  for (const Case& c : {Case{"N1", "N2"}, Case{"N2", "N1"}}) {
    SCOPED_TRACE(c.first);
    Model m;
    const int natom = cube_structure(m, {{"O1", O}, {"C1", C}, {"C2", X}, {c.first, up}, {c.second, down}});
    const Start s = run_starth(m, natom, 1);
    ASSERT_EQ(s.IERR, 0);
    ASSERT_GE(s.lines.size(), 7u);
    EXPECT_EQ(s.lines[4], s.lines[6]);  // the two score lines
    EXPECT_EQ(s.ALAB, std::string(c.first) + "    ");
    EXPECT_EQ(s.AX, m.XO[4]);
    EXPECT_GT(cartesian(m, s.HX)[2], 4.0);  // on the side of the chosen one
  }
}

TEST(STARTH, StraightChainToTheAcceptorStillGivesItsTorsion) {
  // C-O...A close to 180 degrees: the torsion routine declines, and the
  // hydrogen takes the torsion of the acceptor all the same; an exactly
  // straight C-O...A puts it anti to X.
  const DVec3 O{4.0, 4.0, 4.0};
  const DVec3 C{2.57, 4.0, 4.0};
  const DVec3 X{2.07, 2.554, 4.0};
  struct Case {
    const char* name;
    DVec3 A;
    double expected;
  };
  const Case cases[] = {
      {"straight", DVec3{6.8, 4.0, 4.0}, 180.0},
      {"172 degrees, torsion 60", place(X, C, O, 2.8, 172.0, 60.0), 60.0},
      {"175 degrees, torsion -100", place(X, C, O, 2.8, 175.0, -100.0), -100.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Model m;
    const int natom = cube_structure(m, {{"O1", O}, {"C1", C}, {"C2", X}, {"O2", c.A}});
    float T = 999.0f;
    ASSERT_FALSE(TORS(RAD_VALUE, m.XO[3], m.XO[2], m.XO[1], m.XO[4], T));
    const Start s = run_starth(m, natom, 1);
    ASSERT_EQ(s.IERR, 0);
    const DVec3 h = cartesian(m, s.HX);
    const DVec3 x = widen(m.XO[3]), cc = widen(m.XO[2]), o = widen(m.XO[1]);
    EXPECT_NEAR(distance(o, h), 0.97, 2e-5);
    EXPECT_NEAR(angle(cc, o, h), 109.5, 2e-3);
    EXPECT_NEAR(torsion_gap(torsion(x, cc, o, h), c.expected), 0.0, 1e-2);
  }
}

TEST(STARTH, NoBondedAtomStopsTheRun) {
  // O2 at exactly 1.0 angstrom is outside the bonded window.
  const DVec3 O{4.0, 4.0, 4.0};
  Model m;
  const int natom = cube_structure(m, {{"O1", O}, {"O2", DVec3{5.0, 4.0, 4.0}}, {"N1", DVec3{4.0, 6.9, 4.0}}});
  const Start s = run_starth(m, natom, 1);
  EXPECT_TRUE(s.stopped);
  EXPECT_EQ(s.IERR, 1);
  EXPECT_EQ(s.lines, Lines{"There is no atom bound to O1    "});
}

TEST(STARTH, CarrierWithoutNeighboursFails) {
  // C1 carries only a hydrogen at an ordinary C-H distance, which the
  // neighbour window leaves out.
  const DVec3 O{4.0, 4.0, 4.0};
  const DVec3 C{2.57, 4.0, 4.0};
  const DVec3 H = place(DVec3{4.0, 6.0, 5.0}, O, C, 1.09, 109.5, 60.0);
  const DVec3 N = place(H, C, O, 2.90, 109.5, 180.0);
  Model m;
  const int natom = cube_structure(m, {{"O1", O}, {"C1", C}, {"H1", H}, {"N1", N}});
  const Start s = run_starth(m, natom, 1);
  EXPECT_FALSE(s.stopped);
  EXPECT_EQ(s.IERR, 1);
  const Lines expected{
      "O1    -C1           1.430 A",
      "O1    ...N1         2.900",
      "C1    -O1    -N1       109.50",
      "  2.900   109.50   0.00    2.9000",
      "Best angle",
      "  1.430  2.900    2.9000  109.50",
      "NAN =    1",
      "There is no atom bound to C1    ",
  };
  EXPECT_EQ(s.lines, expected);
}

TEST(STARTH, ContactsSeenAlongTheBondMissTheStartingScore) {
  // C-O...A = 19.5 degrees: the cosine of the deviation vanishes and no
  // score comes below 100.
  const DVec3 O{4.0, 4.0, 4.0};
  const DVec3 C{2.57, 4.0, 4.0};
  const DVec3 X{2.07, 2.554, 4.0};
  const DVec3 A = place(X, C, O, 2.5, 19.5, 90.0);
  Model m;
  const int natom = cube_structure(m, {{"O1", O}, {"C1", C}, {"C2", X}, {"O2", A}});
  const Start s = run_starth(m, natom, 1);
  EXPECT_FALSE(s.stopped);
  EXPECT_EQ(s.IERR, 1);
  const Lines expected{
      "O1    -C1           1.430 A",
      "O1    ...O2         2.500",
      "C1    -O1    -O2        19.50",
      "  2.500    19.50  90.00**********",
      kNoContacts,
  };
  EXPECT_EQ(s.lines, expected);
}

TEST(STARTH, NeighbourOfTheCarrierNearestToOnePointFiveFixesTheTorsion) {
  // C3 lies on the line O-C; C2 does not. With C2 nearer to 1.5 angstrom
  // it is X, even listed after C3; with C3 alone the frame of X, C and O
  // has no plane and the run stops rather than place the hydrogen anywhere.
  const DVec3 O{4.0, 4.0, 4.0};
  const DVec3 C{2.57, 4.0, 4.0};
  const DVec3 straight{2.57 - 1.6, 4.0, 4.0};
  const DVec3 bent = place(DVec3{4.0, 6.0, 5.0}, O, C, 1.53, 109.5, 60.0);
  const DVec3 N = place(bent, C, O, 2.90, 109.5, 75.0);
  {
    Model m;
    const int natom = cube_structure(m, {{"O1", O}, {"C1", C}, {"C3", straight}, {"C2", bent}, {"N1", N}});
    const Start s = run_starth(m, natom, 1);
    ASSERT_EQ(s.IERR, 0);
    const Lines neighbours{"Bonds formed by C1    ", "C1    -C3         1.600", "C1    -C2         1.530"};
    EXPECT_EQ(Lines(s.lines.begin() + 8, s.lines.begin() + 11), neighbours);
    const DVec3 h = cartesian(m, s.HX);
    EXPECT_NEAR(distance(O, h), 0.97, 2e-5);
    EXPECT_NEAR(angle(C, O, h), 109.5, 2e-3);
    EXPECT_NEAR(torsion_gap(torsion(bent, C, O, h), 75.0), 0.0, 2e-3);
  }
  {
    Model m;
    const int natom = cube_structure(m, {{"O1", O}, {"C1", C}, {"C3", straight}, {"N1", N}});
    Start s;
    EXPECT_THROW(
        STARTH(m, 0, 'P', RAD_VALUE, natom, 0.0f, 0.97f, 1, m.ATLAB[1], s.HLAB, s.HX, s.KB, s.ALAB, s.AX, s.IERR),
        DegenerateGeometry);
  }
}

// P1 with a short a edge: the only acceptors of O1 are its own lattice
// translates along a, and their operator texts lose their leading plus.
TEST(STARTH, TranslatedImagesAreListedWithTheirOperationAsRead) {
  const std::array<float, 6> cell{2.9f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f};
  const DVec3 O{0.5, 5.0, 5.0};
  const DVec3 C{0.5, 3.57, 5.0};
  const DVec3 X = place(DVec3{0.5, 5.0, 7.0}, O, C, 1.53, 109.5, 180.0);
  Model m;
  const int natom = cell_structure(m, cell, {{"O1", O}, {"C1", C}, {"C2", X}}, {}, 1);
  const Start s = run_starth(m, natom, 1);
  ASSERT_EQ(s.IERR, 0);
  ASSERT_GE(s.lines.size(), 12u);
  const Lines expected{
      kNoDirect1,
      kNoDirect2,
      "O1    -C1           1.430 A",
      "O1\"       x-1, y, z             2.9000",
      "O1\"       x+1, y, z             2.9000",
      "C1    -O1    -O1\"       90.00",
      "  2.900    90.00  19.50    3.0765",
      "C1    -O1    -O1\"       90.00",
      "  2.900    90.00  19.50    3.0765",
      "Best angle",
      "  1.430  2.900    3.0765   90.00",
      "NAN =    2",
  };
  EXPECT_EQ(Lines(s.lines.begin(), s.lines.begin() + 12), expected);
  // Equal scores: the first image, at x-1, is the acceptor.
  EXPECT_EQ(s.ALAB, "O1\"   ");
  EXPECT_NEAR(s.AX[0], static_cast<float>(O[0] - 2.9), 1e-4f);
}

// P2(1) with the screw axis along b: the only acceptors of O1 are the two
// screw images of O1 itself, 2.77 angstrom away on either side.
TEST(STARTH, AcceptorsFromNeighbouringMoleculesOnly) {
  const std::array<float, 6> cell{10.0f, 5.0f, 10.0f, 90.0f, 90.0f, 90.0f};
  const DVec3 O{0.6, 1.25, 0.0};
  const DVec3 C{0.6 + 1.43 * std::cos(20.0 * M_PI / 180.0), 1.25 + 1.43 * std::sin(20.0 * M_PI / 180.0), 0.0};
  const DVec3 image_up{-0.6, 3.75, 0.0};  // -x, y+1/2, -z
  const DVec3 X = place(image_up, O, C, 1.53, 109.5, 60.0);
  Model m;
  const int natom = cell_structure(m, cell, {{"O1", O}, {"C1", C}, {"C2", X}}, {"-X,Y+1/2,-Z"}, 1);
  const Start s = run_starth(m, natom, 1);
  ASSERT_EQ(s.IERR, 0);
  EXPECT_EQ(s.ALAB, "O1\"   ");
  const DVec3 ax = widen(s.AX);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(ax[k], image_up[k], 1e-4);
  const DVec3 h = cartesian(m, s.HX);
  const DVec3 o = widen(m.XO[1]), c = widen(m.XO[2]), x = widen(m.XO[3]);
  EXPECT_NEAR(distance(o, h), 0.97, 2e-5);
  EXPECT_NEAR(angle(c, o, h), 109.5, 2e-3);
  EXPECT_NEAR(torsion_gap(torsion(x, c, o, h), torsion(x, c, o, ax)), 0.0, 2e-3);

  ASSERT_GE(s.lines.size(), 12u);
  const Lines expected{
      kNoDirect1,
      kNoDirect2,
      "O1    -C1           1.430 A",
      "O1\"      -x, y-1/2,-z           2.7731",
      "O1\"      -x, y+1/2,-z           2.7731",
      "C1    -O1    -O1\"      135.64",
      "  2.773   135.64  26.14    3.0891",
      "C1    -O1    -O1\"       95.64",
      "  2.773    95.64  13.86    2.8562",
      "Best angle",
      "  1.430  2.773    2.8562   95.64",
      "NAN =    2",
  };
  EXPECT_EQ(Lines(s.lines.begin(), s.lines.begin() + 12), expected);
  EXPECT_EQ(tail(s.lines, 12).at(1), "Bonds formed by C1    ");
}

}  // namespace
}  // namespace kaprino
