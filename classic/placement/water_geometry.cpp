// Water geometry: the hydrogen towards one acceptor and the H-O-H pair
// built from two provisional hydrogens.
#include "classic/placement/water_geometry.hpp"

#include <cmath>  // for std::sqrt, std::tan on floats

#include "classic/geometry/cell.hpp"
#include "classic/model/run_stop.hpp"

namespace kaprino {

namespace {

// Half the H-O-H angle of a water molecule, in degrees.
constexpr float kHalfAngle = 53.85f;

}  // namespace

float true_distance(const Vec3& a, const Vec3& b) {
  const float d0 = a[0] - b[0], d1 = a[1] - b[1], d2 = a[2] - b[2];
  return std::sqrt((d0 * d0 + d1 * d1) + d2 * d2);
}

void HCOO(const Model& m, float DOH, PointTable3& P, Vec3& HF, Vec3& HO) {
  const Vec3& O = P[0];
  const Vec3& T = P[1];
  const float len = true_distance(T, O);
  if (!(len > 0.0f)) throw DegenerateGeometry{"HCOO"};
  Vec3 u{};
  for (int i = 0; i < 3; ++i) u[i] = ((T[i] - O[i]) / len) * DOH;
  Vec3 a{}, b{};
  for (int i = 0; i < 3; ++i) {
    a[i] = O[i] + u[i];
    b[i] = O[i] - u[i];
  }
  // The point behind the oxygen is taken only when it is strictly nearer to
  // the target, which a target off the oxygen never allows.
  const Vec3 h = (true_distance(b, T) < true_distance(a, T)) ? b : a;
  P[2] = h;
  HO = h;
  HF = to_fractional(m, h);
}

bool WATANG(const Model& m, float RAD, float DOH, const PointTable3& P, std::array<Vec3, 2>& HF,
            std::array<Vec3, 2>& HO) {
  const Vec3& O = P[1];
  const std::array<Vec3, 2> prov{P[0], P[2]};
  Vec3 M{};
  for (int i = 0; i < 3; ++i) M[i] = (prov[0][i] + prov[1][i]) / 2.0f;
  const float F = true_distance(O, M);
  const float G = F * std::tan(kHalfAngle / RAD);

  std::array<Vec3, 2> h{};
  for (int k = 0; k < 2; ++k) {
    const Vec3& p = prov[static_cast<std::size_t>(k)];
    // The turning point: on the line through both provisional points, at the
    // distance G from their midpoint, on the side of this point.
    const float e = true_distance(p, M);
    if (e == 0.0f) return false;
    Vec3 q{};
    for (int i = 0; i < 3; ++i) q[i] = p[i] - ((e - G) * (p[i] - M[i])) / e;
    // The hydrogen: at the bond length from the oxygen on the ray through q.
    const float s = true_distance(O, q);
    if (s == 0.0f) return false;
    for (int i = 0; i < 3; ++i) h[static_cast<std::size_t>(k)][i] = q[i] + ((s - DOH) * (O[i] - q[i])) / s;
  }
  for (int k = 0; k < 2; ++k) {
    HO[static_cast<std::size_t>(k)] = h[static_cast<std::size_t>(k)];
    HF[static_cast<std::size_t>(k)] = to_fractional(m, h[static_cast<std::size_t>(k)]);
  }
  return true;
}

}  // namespace kaprino
