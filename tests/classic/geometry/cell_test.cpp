// Cell transforms: the orthogonalisation matrix of orthogonal, hexagonal and
// triclinic cells, the 3 x 3 inversion and the test of a usable cell.
#include "classic/geometry/cell.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::make_structure;

Mat3 product(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) c[i][j] += a[i][k] * b[k][j];
  return c;
}

void expect_identity(const Mat3& m, float tol) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], i == j ? 1.0f : 0.0f, tol) << i << j;
}

TEST(Ortho, OrthogonalCellIsDiagonal) {
  Model m;
  const int n = make_structure(m, {5, 6, 7, 90, 90, 90}, {{"C1", {0.1f, 0.2f, 0.3f}}, {"O1", {-1, 1, 2}}});
  EXPECT_EQ(n, 2);
  EXPECT_EQ(m.ORTM[0][0], 5.0f);
  EXPECT_FLOAT_EQ(m.ORTM[1][1], 6.0f);
  EXPECT_FLOAT_EQ(m.ORTM[2][2], 7.0f);
  EXPECT_NEAR(m.ORTM[0][1], 0.0f, 1e-5f);
  EXPECT_NEAR(m.ORTM[0][2], 0.0f, 1e-5f);
  EXPECT_NEAR(m.ORTM[1][2], 0.0f, 1e-5f);
  EXPECT_EQ(m.ORTM[1][0], 0.0f);
  EXPECT_EQ(m.ORTM[2][0], 0.0f);
  EXPECT_EQ(m.ORTM[2][1], 0.0f);
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m.COSANG[k], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(m.SINANG[k], 1.0f);
  }
  const Vec3 expected1{0.5f, 1.2f, 2.1f}, expected2{-5, 6, 14};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(m.XO[1][k], expected1[k], 1e-5f);
    EXPECT_NEAR(m.XO[2][k], expected2[k], 1e-5f);
  }
}

TEST(Ortho, HexagonalCell) {
  Model m;
  make_structure(m, {4, 4, 6, 90, 90, 120}, {{"C1", {1, 1, 0}}, {"C2", {0, 0, 0.5f}}});
  const float s120 = std::sqrt(3.0f) / 2.0f;
  EXPECT_NEAR(m.ORTM[0][1], -2.0f, 1e-5f);
  EXPECT_NEAR(m.ORTM[1][1], 4.0f * s120, 1e-5f);
  EXPECT_NEAR(m.XO[1][0], 2.0f, 1e-5f);
  EXPECT_NEAR(m.XO[1][1], 4.0f * s120, 1e-5f);
  EXPECT_NEAR(m.XO[1][2], 0.0f, 1e-5f);
  EXPECT_NEAR(m.XO[2][2], 3.0f, 1e-5f);
  EXPECT_NEAR(m.COSANG[2], -0.5f, 1e-6f);
}

TEST(Ortho, TriclinicCellReproducesTheMetric) {
  // ORTM^T ORTM is the metric tensor: a.a = a^2, a.b = ab cos(gamma), ...
  // A wrong sign or a misplaced term of the reciprocal angle shows here.
  Model m;
  const std::array<float, 6> cell{7.5f, 9.1f, 11.3f, 78.0f, 103.5f, 111.2f};
  make_structure(m, cell, {});
  const float rad = RAD_VALUE;
  const double len[3] = {cell[0], cell[1], cell[2]};
  const double ca = std::cos(cell[3] / rad), cb = std::cos(cell[4] / rad), cg = std::cos(cell[5] / rad);
  const double g[3][3] = {{len[0] * len[0], len[0] * len[1] * cg, len[0] * len[2] * cb},
                          {len[0] * len[1] * cg, len[1] * len[1], len[1] * len[2] * ca},
                          {len[0] * len[2] * cb, len[1] * len[2] * ca, len[2] * len[2]}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += static_cast<double>(m.ORTM[k][i]) * m.ORTM[k][j];
      EXPECT_NEAR(s, g[i][j], 1e-4) << i << j;
    }
  EXPECT_EQ(m.ORTM[1][0], 0.0f);
  EXPECT_EQ(m.ORTM[2][0], 0.0f);
  EXPECT_EQ(m.ORTM[2][1], 0.0f);
  EXPECT_GT(m.ORTM[2][2], 0.0f);  // right-handed
  // The driver's inverse of ORTM succeeds for any valid cell.
  Listing lst;
  Mat3 inv{};
  int ierr = -1;
  INVMAT3(lst, m.ORTM, inv, ierr);
  EXPECT_EQ(ierr, 0);
  expect_identity(product(m.ORTM, inv), 1e-6f);
  EXPECT_EQ(lst.text(), "");
}

TEST(Invmat3, GeneralAndPermutationMatrices) {
  const Mat3 cases[] = {
      {{{4, -2, 1}, {3, 6, -4}, {2, 1, 8}}},
      {{{2, 0, 0}, {0, 4, 0}, {0, 0, 8}}},
      {{{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}},  // leading minor -1: accepted
      {{{1, 2, 3}, {0, 1, 4}, {5, 6, 0}}},
  };
  for (const Mat3& a : cases) {
    Listing lst;
    Mat3 b{};
    int ierr = -1;
    INVMAT3(lst, a, b, ierr);
    EXPECT_EQ(ierr, 0);
    expect_identity(product(a, b), 1e-5f);
    expect_identity(product(b, a), 1e-5f);
    EXPECT_EQ(lst.text(), "");
  }
  // Exact where the inverse is representable.
  Listing lst;
  Mat3 b{};
  int ierr = -1;
  INVMAT3(lst, cases[1], b, ierr);
  EXPECT_EQ(b[0][0], 0.5f);
  EXPECT_EQ(b[1][1], 0.25f);
  EXPECT_EQ(b[2][2], 0.125f);
  EXPECT_EQ(b[0][1], 0.0f);
}

TEST(Invmat3, IntermediatesAreDoublePrecision) {
  // The leading minor (1 + 2^-12)^2 - (1 + 2^-11) is 2^-24: exact in double,
  // but the product rounds to 1 + 2^-11 in single precision and the minor
  // would come out as 0. The inverse is exact in single precision.
  const float e = 1.0f + 1.0f / 4096.0f, f = 1.0f + 1.0f / 2048.0f;
  const Mat3 a{{{e, 1, 0}, {f, e, 0}, {0, 0, 1}}};
  Listing lst;
  Mat3 b{};
  int ierr = -1;
  INVMAT3(lst, a, b, ierr);
  EXPECT_EQ(ierr, 0);
  EXPECT_EQ(lst.text(), "");
  const Mat3 expected{{{16781312.0f, -16777216.0f, 0}, {-16785408.0f, 16781312.0f, 0}, {0, 0, 1}}};
  EXPECT_EQ(b, expected);
}

TEST(Invmat3, InPlaceInversion) {
  Mat3 a{{{4, -2, 1}, {3, 6, -4}, {2, 1, 8}}};
  const Mat3 original = a;
  Listing lst;
  int ierr = -1;
  INVMAT3(lst, a, a, ierr);
  EXPECT_EQ(ierr, 0);
  expect_identity(product(original, a), 1e-5f);
}

TEST(Invmat3, RefusedMatricesLeaveTheResultAlone) {
  const Mat3 cases[] = {
      // Invertible, but the leading 2 x 2 minor is 0 and there is no pivoting.
      {{{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}},
      // Singular: third row the sum of the first two; fails at the complement.
      {{{1, 2, 3}, {4, 5, 6}, {5, 7, 9}}},
      {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
  };
  for (const Mat3& a : cases) {
    Listing lst;
    const Mat3 sentinel{{{9, 8, 7}, {6, 5, 4}, {3, 2, 1}}};
    Mat3 b = sentinel;
    int ierr = 0;
    INVMAT3(lst, a, b, ierr);
    EXPECT_EQ(ierr, 1);
    EXPECT_EQ(b, sentinel);
    EXPECT_EQ(lst.text(), " The matrix cannot be inverted\n");
  }
}

TEST(CellIsValid, EdgesAnglesAndTheReciprocalAngle) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    std::array<float, 6> cell;
    bool valid;
  };
  const Case cases[] = {
      {{5, 6, 7, 90, 90, 90}, true},
      {{4, 4, 6, 90, 90, 120}, true},
      {{7.5f, 9.1f, 11.3f, 78, 103.5f, 111.2f}, true},
      {{5, 6, 7, 179.9f, 90, 90}, true},
      {{0, 6, 7, 90, 90, 90}, false},
      {{5, -6, 7, 90, 90, 90}, false},
      {{5, 6, nan, 90, 90, 90}, false},
      {{5, 6, 7, 0, 90, 90}, false},
      {{5, 6, 7, 90, 180, 90}, false},
      {{5, 6, 7, 90, 90, 180}, false},
      {{5, 6, 7, 90, 90, -60}, false},
      {{5, 6, 7, 200, 90, 90}, false},
      {{5, 6, 7, 90, nan, 90}, false},
      {{5, 6, 7, 30, 30, 90}, false},  // the three angles cannot close a cell
      {{5, 6, 7, 150, 60, 60}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(cell_is_valid(c.cell, RAD_VALUE), c.valid) << c.cell[0] << " " << c.cell[1] << " " << c.cell[2] << " "
                                                         << c.cell[3] << " " << c.cell[4] << " " << c.cell[5];
}

}  // namespace
}  // namespace kaprino
