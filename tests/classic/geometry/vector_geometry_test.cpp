// Vector geometry of a few Cartesian points: distances under the
// short-vector rule, bond and torsion angles, normalisation, local frames.
#include "classic/geometry/vector_geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "classic/model/run_stop.hpp"

namespace kaprino {
namespace {

constexpr float kRad = RAD_VALUE;

TEST(Dist, ShortVectorRuleAndIgnoredComponents) {
  struct Case {
    Vec3 a, b;
    float expected;
  };
  const Case cases[] = {
      {{0, 0, 0}, {0.05f, 0, 0}, 0.05f * 0.05f},  // 0.1 angstrom or less: the sum of squares itself
      {{0, 0, 0}, {0.2f, 0, 0}, 0.2f},
      {{1, 2, 3}, {1, 2, 3}, 0.0f},
      {{0, 0, 0}, {3, 4, 0}, 5.0f},
      {{-1, -2, 0}, {2, 2, 0}, 5.0f},
      {{0, 1e-10f, 0}, {0, 0, 0.05f}, 0.05f * 0.05f},  // a component within 1e-9 adds nothing
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(DIST(c.a, c.b), c.expected) << c.b[0] << " " << c.b[1] << " " << c.b[2];
    EXPECT_FLOAT_EQ(DIST(c.b, c.a), c.expected);
  }
}

TEST(Bndan, AnglesAtTheMiddlePoint) {
  struct Case {
    Vec3 p3;
    float expected;
  };
  const Vec3 p1{1, 0, 0}, p2{0, 0, 0};
  const Case cases[] = {
      {{0, 1, 0}, 90.0f},
      {{-1, 0, 0}, 180.0f},
      {{2, 0, 0}, 0.0f},  // p1 and p3 differ: no error
      {{-0.5f, std::sqrt(3.0f) / 2.0f, 0}, 120.0f},
      {{1, 1, 0}, 45.0f},
  };
  for (const Case& c : cases) {
    Listing lst;
    EXPECT_NEAR(BNDAN(lst, kRad, p1, p2, c.p3), c.expected, 1e-4f) << c.p3[0] << " " << c.p3[1];
    EXPECT_EQ(lst.text(), "");
  }
}

TEST(Bndan, CoincidentPointsGiveTheErrorLineAndZero) {
  const Vec3 a{1, 0, 0}, b{0, 0, 0}, c{0, 2, 0};
  struct Triple {
    Vec3 p1, p2, p3;
  };
  const Triple triples[] = {{a, b, a}, {a, a, c}, {a, b, b}};
  for (const Triple& t : triples) {
    Listing lst;
    EXPECT_EQ(BNDAN(lst, kRad, t.p1, t.p2, t.p3), 0.0f);
    EXPECT_EQ(lst.text(), " Error in BNDAN\n");
  }
}

TEST(Bndan, ShortVectorsAreNotUnitButTheCosineIsClamped) {
  // Separations below 0.1 angstrom are divided by their squared length, so
  // the cosine comes out far above 1; it is clamped to the straight angle.
  Listing lst;
  EXPECT_EQ(BNDAN(lst, kRad, {0.05f, 0, 0}, {0, 0, 0}, {0.06f, 0, 0}), 0.0f);
  EXPECT_NEAR(BNDAN(lst, kRad, {0.05f, 0, 0}, {0, 0, 0}, {-0.06f, 0, 0}), 180.0f, 1e-4f);
  EXPECT_EQ(lst.text(), "");
}

TEST(Tors, SignedTorsionAngles) {
  struct Case {
    Vec3 p4;
    float expected;
  };
  const Vec3 p1{1, 0, 0}, p2{0, 0, 0}, p3{0, 0, 1};
  const Case cases[] = {
      {{0, 1, 1}, 90.0f},   {{0, -1, 1}, -90.0f},   {{1, 0, 1}, 0.0f},  // cis
      {{-1, 0, 1}, 180.0f},                                             // trans: exactly 180, never -180
      {{1, 1, 1}, 45.0f},   {{-1, -1, 1}, -135.0f},
  };
  for (const Case& c : cases) {
    float T = -999.0f;
    EXPECT_TRUE(TORS(kRad, p1, p2, p3, c.p4, T));
    EXPECT_NEAR(T, c.expected, 1e-4f) << c.p4[0] << " " << c.p4[1];
  }
  float T = 0.0f;
  ASSERT_TRUE(TORS(kRad, p1, p2, p3, {-1, 0, 1}, T));
  EXPECT_EQ(T, 180.0f);
}

TEST(Tors, DegenerateChainsLeaveTheTorsionUnassigned) {
  const float deg = 1.0f / kRad;
  struct Case {
    Vec3 p1, p2, p3, p4;
    bool assigned;
  };
  const Case cases[] = {
      {{-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, true},
      {{0, 0, -1}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, false},  // p1, p2, p3 collinear
      {{1, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 2}, false},   // p2, p3, p4 collinear
      {{0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, false},   // zero-length bond
      {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 1, 1}, false},
      // Angle p1-p2-p3 of 170 degrees (|cos| 0.985): within 11.5 degrees of straight.
      {{std::sin(10 * deg), 0, -std::cos(10 * deg)}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, false},
      // 165 degrees (|cos| 0.966): defined.
      {{std::sin(15 * deg), 0, -std::cos(15 * deg)}, {0, 0, 0}, {0, 0, 1}, {0, 1, 1}, true},
  };
  for (const Case& c : cases) {
    float T = 12.5f;
    EXPECT_EQ(TORS(kRad, c.p1, c.p2, c.p3, c.p4, T), c.assigned);
    if (!c.assigned) {
      EXPECT_EQ(T, 12.5f);
    }
  }
}

TEST(Norm, UnitVectorsAndTheShortVectorRule) {
  Vec3 v{3, 4, 0};
  NORM1(v);
  EXPECT_FLOAT_EQ(v[0], 0.6f);
  EXPECT_FLOAT_EQ(v[1], 0.8f);
  EXPECT_EQ(v[2], 0.0f);

  Vec3 w{0.03f, 0.04f, 0};  // divided by the sum of squares 0.0025
  NORM1(w);
  EXPECT_NEAR(w[0], 12.0f, 1e-4f);
  EXPECT_NEAR(w[1], 16.0f, 1e-4f);

  DVec3 d{3, 4, 0};
  NORM(d);
  EXPECT_DOUBLE_EQ(d[0], 0.6);
  EXPECT_DOUBLE_EQ(d[1], 0.8);

  DVec3 e{0.03, 0.04, 0};
  NORM(e);
  EXPECT_NEAR(e[0], 12.0, 1e-4);
  EXPECT_NEAR(e[1], 16.0, 1e-4);
}

TEST(Norm, DoubleVectorSquaresAreSummedInSinglePrecision) {
  // 0.1 squared in double is a hair above 0.01, but stored into the single
  // precision sum it becomes exactly the single 0.01, which is not above the
  // limit: the vector is divided by 0.01, not by its length 0.1.
  DVec3 v{0.1, 0, 0};
  NORM(v);
  EXPECT_DOUBLE_EQ(v[0], 0.1 / static_cast<double>(0.01f));
}

TEST(Norm, ZeroVectorIsDegenerate) {
  DVec3 d{0, 0, 0};
  try {
    NORM(d);
    FAIL() << "no exception";
  } catch (const DegenerateGeometry& e) {
    EXPECT_EQ(e.routine, "NORM");
  }
  Vec3 v{0, 0, 0};
  try {
    NORM1(v);
    FAIL() << "no exception";
  } catch (const DegenerateGeometry& e) {
    EXPECT_EQ(e.routine, "NORM1");
  }
}

TEST(Rotmat, FrameOfThreePoints) {
  const Mat3 R = ROTMAT({0, 0, 0}, {-1, 0, 0}, {0, 2, 0});
  const Mat3 I{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(R[r][c], I[r][c]) << r << c;
}

TEST(Rotmat, GeneralFrameIsOrthonormalRightHandedAndPointsTheRightWay) {
  const Vec3 p1{1.2f, -0.4f, 2.0f}, p2{0.3f, 0.5f, 1.1f}, p3{2.5f, 0.7f, 2.9f};
  const Mat3 R = ROTMAT(p1, p2, p3);
  auto dot = [](const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(dot(R[i], R[j]), i == j ? 1.0f : 0.0f, 1e-6f) << i << j;
  // Determinant +1: r3 = r1 x r2.
  const float det = R[0][0] * (R[1][1] * R[2][2] - R[1][2] * R[2][1]) -
                    R[0][1] * (R[1][0] * R[2][2] - R[1][2] * R[2][0]) +
                    R[0][2] * (R[1][0] * R[2][1] - R[1][1] * R[2][0]);
  EXPECT_NEAR(det, 1.0f, 1e-6f);
  // p2 -> p1 lies along +x of the frame; p3 lies in the xy plane, y > 0.
  const Vec3 a{p1[0] - p2[0], p1[1] - p2[1], p1[2] - p2[2]};
  const Vec3 d{p3[0] - p1[0], p3[1] - p1[1], p3[2] - p1[2]};
  EXPECT_GT(dot(R[0], a), 0.0f);
  EXPECT_NEAR(dot(R[1], a), 0.0f, 1e-6f);
  EXPECT_NEAR(dot(R[2], a), 0.0f, 1e-6f);
  EXPECT_GT(dot(R[1], d), 0.0f);
  EXPECT_NEAR(dot(R[2], d), 0.0f, 1e-6f);
}

TEST(Rotmat, CoincidentOrCollinearPointsAreDegenerate) {
  struct Case {
    Vec3 p1, p2, p3;
  };
  const Case cases[] = {
      {{1, 1, 1}, {1, 1, 1}, {0, 2, 0}},   // p1 on p2
      {{0, 0, 0}, {-1, 0, 0}, {2, 0, 0}},  // p3 on the line
      {{0, 0, 0}, {-1, 0, 0}, {0, 0, 0}},  // p3 on p1
  };
  for (const Case& c : cases) {
    try {
      ROTMAT(c.p1, c.p2, c.p3);
      FAIL() << "no exception";
    } catch (const DegenerateGeometry& e) {
      EXPECT_EQ(e.routine, "ROTMAT");
    }
  }
}

}  // namespace
}  // namespace kaprino
