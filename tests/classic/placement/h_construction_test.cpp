// The hydrogen of a chain X-C-O-H from internal coordinates: the local
// chain, its placement on real atoms, and the coordinate block it lists.
#include "classic/placement/h_construction.hpp"

#include <gtest/gtest.h>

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

const std::string kHeading = "Atom         X/a       Y/b       Z/c";

DVec3 to_cartesian(const Model& m, const Vec3& xf) {
  DVec3 x{};
  for (int r = 0; r < 3; ++r)
    x[r] = m.ORTM[r][0] * double(xf[0]) + m.ORTM[r][1] * double(xf[1]) + m.ORTM[r][2] * double(xf[2]);
  return x;
}

Vec3 to_fractional(const Model& m, const DVec3& xo) {
  Vec3 f{};
  for (int r = 0; r < 3; ++r)
    f[r] = static_cast<float>(m.ORTINV[r][0] * xo[0] + m.ORTINV[r][1] * xo[1] + m.ORTINV[r][2] * xo[2]);
  return f;
}

// A cube of edge 8 whose transforms are exactly diagonal, so that positions
// in a plane of the cell stay exactly in it.
void exact_cube(Model& m) {
  INIT(m);
  m.ORTM = Mat3{};
  m.ORTINV = Mat3{};
  for (int i = 0; i < 3; ++i) {
    m.ORTM[i][i] = 8.0f;
    m.ORTINV[i][i] = 0.125f;
  }
}

// Reference atoms X, C, O with |XC| = 1.53, |CO| = 1.43 and X-C-O = 109.0 in
// a monoclinic cell, in general orientation.
struct Chain {
  Model m;
  std::array<Vec3, 3> QF{};
  std::array<DVec3, 3> xo{};  // X, C, O as the construction sees them
};

void build_chain(Chain& ch) {
  testing::make_structure(ch.m, {7.0f, 9.0f, 11.0f, 90.0f, 105.0f, 90.0f}, {});
  const DVec3 C{3.1, 4.2, 5.3};
  const DVec3 X = place(DVec3{0.0, 9.0, 1.0}, DVec3{1.0, 1.0, 8.0}, C, 1.53, 100.0, 35.0);
  const DVec3 O = place(DVec3{5.0, 0.0, 2.0}, X, C, 1.43, 109.0, -70.0);
  const DVec3 pts[3] = {X, C, O};
  for (int i = 0; i < 3; ++i) {
    ch.QF[i] = to_fractional(ch.m, pts[i]);
    ch.xo[i] = to_cartesian(ch.m, ch.QF[i]);
  }
}

const Internal kD{0.0f, 1.53f, 1.43f, 0.97f};
const Internal kA{0.0f, 0.0f, 109.0f, 109.5f};

TEST(OH, ChainFollowsTheInternalCoordinates) {
  for (float t3 : {60.0f, 180.0f, -60.0f, 0.0f, -150.0f}) {
    SCOPED_TRACE(t3);
    std::array<Vec3, 4> P{};
    OH(RAD_VALUE, kD, kA, Internal{0.0f, 0.0f, 0.0f, t3}, P);
    const DVec3 p0 = widen(P[0]), p1 = widen(P[1]), p2 = widen(P[2]), p3 = widen(P[3]);
    EXPECT_EQ(P[0], (Vec3{0.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(p1[0], -1.53, 1e-6);
    EXPECT_NEAR(p1[1], 0.0, 1e-6);
    EXPECT_NEAR(p1[2], 0.0, 1e-6);
    // P2 in the xy plane on the side of positive y.
    EXPECT_GT(p2[1], 1.0);
    EXPECT_NEAR(p2[2], 0.0, 1e-6);
    EXPECT_NEAR(distance(p1, p2), 1.43, 1e-5);
    EXPECT_NEAR(angle(p0, p1, p2), 109.0, 1e-3);
    EXPECT_NEAR(distance(p2, p3), 0.97, 1e-5);
    EXPECT_NEAR(angle(p1, p2, p3), 109.5, 1e-3);
    EXPECT_NEAR(torsion_gap(torsion(p0, p1, p2, p3), t3), 0.0, 1e-3);
  }
}

TEST(OH, FirstTorsionTurnsTheChainAboutTheFirstBond) {
  // T(1) = 90 turns P2 from the xy plane into the xz plane; the rest of the
  // chain turns with it and keeps its own angle and torsion.
  std::array<Vec3, 4> P{};
  OH(RAD_VALUE, kD, kA, Internal{0.0f, 90.0f, 0.0f, 60.0f}, P);
  const DVec3 p0 = widen(P[0]), p1 = widen(P[1]), p2 = widen(P[2]), p3 = widen(P[3]);
  EXPECT_NEAR(p2[1], 0.0, 1e-6);
  EXPECT_GT(std::fabs(p2[2]), 1.0);
  EXPECT_NEAR(distance(p1, p2), 1.43, 1e-5);
  EXPECT_NEAR(angle(p0, p1, p2), 109.0, 1e-3);
  EXPECT_NEAR(distance(p2, p3), 0.97, 1e-5);
  EXPECT_NEAR(angle(p1, p2, p3), 109.5, 1e-3);
  EXPECT_NEAR(torsion_gap(torsion(p0, p1, p2, p3), 60.0), 0.0, 1e-3);
}

TEST(COORDH, HydrogenHasTheBondAngleAndTorsionAskedFor) {
  // Torsion 60 and -60 put the hydrogen on the two sides of the plane
  // X-C-O; 180 puts it anti to X.
  for (float t3 : {60.0f, 180.0f, -60.0f}) {
    SCOPED_TRACE(t3);
    Chain ch;
    build_chain(ch);
    Vec3 XH{};
    COORDH(ch.m, RAD_VALUE, "H O1  ", ch.QF, kD, kA, Internal{0.0f, 0.0f, 0.0f, t3}, XH);
    const DVec3 h = to_cartesian(ch.m, XH);
    const DVec3 &X = ch.xo[0], &C = ch.xo[1], &O = ch.xo[2];
    EXPECT_NEAR(distance(O, h), 0.97, 2e-5);
    EXPECT_NEAR(angle(C, O, h), 109.5, 2e-3);
    EXPECT_NEAR(torsion_gap(torsion(X, C, O, h), t3), 0.0, 2e-3);
  }
}

TEST(COORDH, FirstChainPointsLandOnTheReferenceAtoms) {
  // A zero last bond leaves the hydrogen on P2, which must be O; a last
  // angle of 0 with the C-O length folds it back onto P1, which must be C.
  struct Case {
    const char* name;
    float d3, a3;
    int atom;  // 1 = C, 2 = O
  };
  const Case cases[] = {{"on O", 0.0f, 109.5f, 2}, {"on C", 1.43f, 0.0f, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain ch;
    build_chain(ch);
    Vec3 XH{};
    COORDH(ch.m, RAD_VALUE, "H O1  ", ch.QF, Internal{0.0f, 1.53f, 1.43f, c.d3}, Internal{0.0f, 0.0f, 109.0f, c.a3},
           Internal{0.0f, 0.0f, 0.0f, 60.0f}, XH);
    EXPECT_NEAR(distance(to_cartesian(ch.m, XH), ch.xo[static_cast<std::size_t>(c.atom)]), 0.0, 2e-5);
  }
}

TEST(COORDH, ListsTheNewAtomInItsBlockWithoutReducingIntoTheCell) {
  Model m;
  exact_cube(m);
  // O at fractional (0.25, 0.5, -0.125), beyond the cell face z = 0.
  const DVec3 O{2.0, 4.0, -1.0};
  const DVec3 C = place(DVec3{0.0, 0.0, 5.0}, DVec3{3.0, 7.0, 1.0}, O, 1.43, 110.0, 20.0);
  const DVec3 X = place(DVec3{3.0, 7.0, 1.0}, O, C, 1.53, 109.0, 70.0);
  const std::array<Vec3, 3> QF{to_fractional(m, X), to_fractional(m, C), to_fractional(m, O)};
  Vec3 XH{};
  COORDH(m, RAD_VALUE, "H O12 ", QF, Internal{0.0f, 1.53f, 1.43f, 0.0f}, kA, Internal{0.0f, 0.0f, 0.0f, 60.0f}, XH);
  const std::vector<std::string> expected{"", kHeading, "H O12       0.25000   0.50000  -0.12500", ""};
  EXPECT_EQ(lines_of(m.LSTFILE.text()), expected);
  EXPECT_NEAR(XH[2], -0.125f, 1e-6f);
}

TEST(COORDH, FrameWhosePlaneHoldsTheZAxisIsInvertedByItsTranspose) {
  // X, C and O in the plane y = 4 (a mirror plane holding the c axis): the
  // inversion without pivoting refuses the frame, the hydrogen still comes
  // out right.
  for (float t3 : {60.0f, 180.0f}) {
    SCOPED_TRACE(t3);
    Model m;
    exact_cube(m);
    const DVec3 C{4.0, 4.0, 4.0};
    const DVec3 X{4.0 + 1.53 * std::cos(0.3), 4.0, 4.0 + 1.53 * std::sin(0.3)};
    const DVec3 O = place(DVec3{1.0, 4.0, 1.0}, X, C, 1.43, 109.0, 0.0);
    ASSERT_NEAR(O[1], 4.0, 1e-12);
    const std::array<Vec3, 3> QF{to_fractional(m, X), to_fractional(m, C), to_fractional(m, O)};
    Vec3 XH{};
    COORDH(m, RAD_VALUE, "H O3  ", QF, kD, kA, Internal{0.0f, 0.0f, 0.0f, t3}, XH);
    const std::vector<std::string> lines = lines_of(m.LSTFILE.text());
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], " The matrix cannot be inverted");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], kHeading);
    EXPECT_EQ(lines[3].substr(0, 9), "H O3     ");
    EXPECT_EQ(lines[4], "");
    const DVec3 h = to_cartesian(m, XH);
    const DVec3 x = to_cartesian(m, QF[0]), c = to_cartesian(m, QF[1]), o = to_cartesian(m, QF[2]);
    EXPECT_NEAR(distance(o, h), 0.97, 2e-5);
    EXPECT_NEAR(angle(c, o, h), 109.5, 2e-3);
    EXPECT_NEAR(torsion_gap(torsion(x, c, o, h), t3), 0.0, 2e-3);
  }
}

}  // namespace
}  // namespace kaprino
