// H construction geometry: the chain X-C-O-H built from bond lengths, angles
// and a torsion in a local frame, then laid onto the atoms X, C, O.
#include "classic/placement/h_construction.hpp"

#include <cmath>  // for std::sin, std::cos on floats

#include "classic/geometry/cell.hpp"             // for INVMAT3, to_cartesian, to_fractional
#include "classic/geometry/vector_geometry.hpp"  // for ROTMAT, mat_vec
#include "classic/model/fortran_format.hpp"
#include "classic/model/text.hpp"  // for fixed

namespace kaprino {

namespace {

// a b, each element accumulated from zero over k = 1, 2, 3.
Mat3 product(const Mat3& a, const Mat3& b) {
  Mat3 c{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float sum = 0.0f;
      for (int k = 0; k < 3; ++k) sum += a[i][k] * b[k][j];
      c[i][j] = sum;
    }
  return c;
}

Mat3 transpose(const Mat3& M) {
  Mat3 t{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) t[r][c] = M[c][r];
  return t;
}

}  // namespace

void OH(float F, const Internal& D, const Internal& A, const Internal& T, std::array<Vec3, 4>& P) {
  Mat3 frame{};
  for (int i = 0; i < 3; ++i) frame[i][i] = 1.0f;
  P[0] = Vec3{0.0f, 0.0f, 0.0f};
  for (int n = 1; n <= 3; ++n) {
    // Bond angle a and torsion t of link n, in degrees. The first link only
    // sets the direction of the first bond (and the turn T(1) of the plane).
    float a_deg = 0.0f;
    float t_deg = 0.0f;
    if (n == 1) {
      t_deg = 180.0f - T[1];
    } else if (n == 2) {
      a_deg = A[2];
    } else {
      a_deg = A[3];
      t_deg = T[3];
    }
    const float a = a_deg / F;
    const float t = t_deg / F;
    const float ca = std::cos(a), sa = std::sin(a);
    const float ct = std::cos(t), st = std::sin(t);
    Mat3 link{};
    link[0] = Vec3{-ca, -sa, 0.0f};
    link[1] = Vec3{ct * sa, -(ct * ca), -st};
    link[2] = Vec3{st * sa, -(st * ca), ct};
    frame = product(frame, link);
    for (int k = 0; k < 3; ++k) P[n][k] = P[n - 1][k] + D[n] * frame[k][0];
  }
}

void COORDH(Model& m, float F, const std::string& LABH, const std::array<Vec3, 3>& QF, const Internal& D,
            const Internal& A, const Internal& T, Vec3& XH) {
  std::array<Vec3, 4> P{};
  OH(F, D, A, T, P);

  std::array<Vec3, 3> Q{};
  for (int i = 0; i < 3; ++i) Q[i] = to_cartesian(m, QF[i]);

  // Rows of R are the local axes in the Cartesian frame: x from C towards
  // X, y in the plane X-C-O towards O.
  const Mat3 R = ROTMAT(Q[0], Q[1], Q[2]);
  Mat3 Rinv{};
  int ierr = 0;
  INVMAT3(m.LSTFILE, R, Rinv, ierr);
  // The inversion has no pivoting and refuses a frame whose plane contains
  // the Cartesian z axis, though R is orthonormal: its transpose is its
  // inverse (the message of the refusal stays on the listing).
  if (ierr != 0) Rinv = transpose(R);

  const Vec3 local{P[3][0] - P[0][0], P[3][1] - P[0][1], P[3][2] - P[0][2]};
  const Vec3 turned = mat_vec(Rinv, local);
  const Vec3 world{Q[0][0] + turned[0], Q[0][1] + turned[1], Q[0][2] + turned[2]};
  XH = to_fractional(m, world);  // not reduced into the unit cell

  m.LSTFILE.line("");
  m.LSTFILE.line("Atom" + blanks(9) + "X/a" + blanks(7) + "Y/b" + blanks(7) + "Z/c");
  m.LSTFILE.line(fixed(LABH, 6) + blanks(3) + fmt_f(XH[0], 10, 5) + fmt_f(XH[1], 10, 5) + fmt_f(XH[2], 10, 5));
  m.LSTFILE.line("");
}

}  // namespace kaprino
