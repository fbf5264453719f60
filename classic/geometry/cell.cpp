// Cell and coordinate transforms: the orthogonalisation matrix and the
// Cartesian coordinates of the atoms, and the 3 x 3 inversion.
#include "classic/geometry/cell.hpp"

#include <cmath>  // for std::sin, std::cos, std::sqrt, std::fabs

#include "classic/geometry/vector_geometry.hpp"

namespace kaprino {
namespace {

struct CellTrig {
  Vec3 cosang{};
  Vec3 sinang{};
  float cos_alpha_star = 0.0f;
  float sin2_alpha_star = 0.0f;  // 1 - cos(alpha*)^2, before the root
};

// Sines and cosines of the cell angles and the reciprocal angle alpha*,
// exactly as the orthogonalisation uses them.
CellTrig cell_trig(const std::array<float, 6>& cell, float RAD) {
  CellTrig t;
  for (int i = 0; i < 3; ++i) {
    const float angle = cell[static_cast<std::size_t>(3 + i)] / RAD;
    t.sinang[i] = std::sin(angle);
    t.cosang[i] = std::cos(angle);
  }
  const float ca = t.cosang[0], cb = t.cosang[1], cg = t.cosang[2];
  const float sb = t.sinang[1], sg = t.sinang[2];
  t.cos_alpha_star = (cb * cg - ca) / (sb * sg);
  t.sin2_alpha_star = 1.0f - t.cos_alpha_star * t.cos_alpha_star;
  return t;
}

}  // namespace

void ORTHO(Model& m, int NATOM, float RAD) {
  const CellTrig t = cell_trig(m.CELL, RAD);
  m.COSANG = t.cosang;
  m.SINANG = t.sinang;
  const float a = m.CELL[0], b = m.CELL[1], c = m.CELL[2];
  const float cb = t.cosang[1], cg = t.cosang[2];
  const float sb = t.sinang[1], sg = t.sinang[2];
  const float sin_alpha_star = std::sqrt(t.sin2_alpha_star);

  m.ORTM[0] = Vec3{a, b * cg, c * cb};
  m.ORTM[1] = Vec3{0.0f, b * sg, -(c * sb * t.cos_alpha_star)};
  m.ORTM[2] = Vec3{0.0f, 0.0f, c * sb * sin_alpha_star};

  m.ensure_rows(NATOM);
  for (int i = 1; i <= NATOM; ++i)
    m.XO[static_cast<std::size_t>(i)] = to_cartesian(m, m.XF[static_cast<std::size_t>(i)]);
}

Vec3 to_cartesian(const Model& m, const Vec3& xf) { return mat_vec(m.ORTM, xf); }

Vec3 to_fractional(const Model& m, const Vec3& xo) { return mat_vec(m.ORTINV, xo); }

void INVMAT3(Listing& lst, const Mat3& A, Mat3& B, int& IERR) {
  IERR = 0;
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = A[i][j];

  // Leading 2 x 2 minor; there is no pivoting, so a matrix that needs a row
  // exchange to expose it is refused even when it is invertible.
  const double P = a[0][0] * a[1][1] - a[0][1] * a[1][0];
  if (std::fabs(P) < 1e-10) {
    lst.line(" The matrix cannot be inverted");
    IERR = 1;
    return;
  }
  const double p1 = a[1][2] * a[0][1] - a[1][1] * a[0][2];
  const double p2 = a[1][0] * a[0][2] - a[1][2] * a[0][0];
  const double q1 = a[2][1] * a[1][0] - a[2][0] * a[1][1];
  const double q2 = a[2][0] * a[0][1] - a[2][1] * a[0][0];
  // Schur complement of the leading block.
  const double s = a[2][2] + (a[2][0] * p1 + a[2][1] * p2) / P;
  if (std::fabs(s) < 1e-10) {
    lst.line(" The matrix cannot be inverted");
    IERR = 1;
    return;
  }
  const double det = s * P;
  const double b33 = 1.0 / s;
  const double b13 = p1 / det, b23 = p2 / det, b31 = q1 / det, b32 = q2 / det;
  const double b11 = (b13 * q1 + a[1][1]) / P;
  const double b12 = (b13 * q2 - a[0][1]) / P;
  const double b21 = (b23 * q1 - a[1][0]) / P;
  const double b22 = (b23 * q2 + a[0][0]) / P;

  const double b[3][3] = {{b11, b12, b13}, {b21, b22, b23}, {b31, b32, b33}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) B[i][j] = static_cast<float>(b[i][j]);
}

bool cell_is_valid(const std::array<float, 6>& cell, float RAD) {
  for (int i = 0; i < 3; ++i)
    if (!(cell[static_cast<std::size_t>(i)] > 0.0f)) return false;
  for (int i = 3; i < 6; ++i) {
    const float angle = cell[static_cast<std::size_t>(i)];
    if (!(angle > 0.0f && angle < 180.0f)) return false;
  }
  // Written so that a division by a vanishing sin(beta) sin(gamma), which
  // gives no number, counts as invalid too.
  return cell_trig(cell, RAD).sin2_alpha_star > 0.0f;
}

}  // namespace kaprino
