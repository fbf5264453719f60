// Reference geometry for the placement tests: distances, angles and torsions
// in double precision, and a point placed by bond, angle and torsion.
#pragma once

#include <cmath>

#include "classic/model/types.hpp"

namespace kaprino::testing {

inline DVec3 sub(const DVec3& a, const DVec3& b) { return DVec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dotd(const DVec3& a, const DVec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline DVec3 crossd(const DVec3& a, const DVec3& b) {
  return DVec3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double lengthd(const DVec3& a) { return std::sqrt(dotd(a, a)); }
inline DVec3 unitd(const DVec3& a) {
  const double l = lengthd(a);
  return DVec3{a[0] / l, a[1] / l, a[2] / l};
}
inline DVec3 widen(const Vec3& a) { return DVec3{a[0], a[1], a[2]}; }

inline double distance(const DVec3& a, const DVec3& b) { return lengthd(sub(a, b)); }

// Angle a-b-c at b, degrees.
inline double angle(const DVec3& a, const DVec3& b, const DVec3& c) {
  const DVec3 u = unitd(sub(a, b)), v = unitd(sub(c, b));
  return std::atan2(lengthd(crossd(u, v)), dotd(u, v)) * 180.0 / M_PI;
}

// The same for single-precision points, worked in double precision.
inline double distance(const Vec3& a, const Vec3& b) { return distance(widen(a), widen(b)); }
inline double angle(const Vec3& a, const Vec3& b, const Vec3& c) { return angle(widen(a), widen(b), widen(c)); }

// Torsion p1-p2-p3-p4, degrees: positive when, seen from p2 towards p3, the
// bond p3-p4 is turned clockwise from the bond p2-p1.
inline double torsion(const DVec3& p1, const DVec3& p2, const DVec3& p3, const DVec3& p4) {
  const DVec3 a = sub(p2, p1), b = sub(p3, p2), c = sub(p4, p3);
  const DVec3 bc = crossd(b, c);
  return std::atan2(lengthd(b) * dotd(a, bc), dotd(crossd(a, b), bc)) * 180.0 / M_PI;
}

// The point d with |cd| = r, angle b-c-d = theta and torsion a-b-c-d = phi
// (degrees).
inline DVec3 place(const DVec3& a, const DVec3& b, const DVec3& c, double r, double theta, double phi) {
  const double t = theta * M_PI / 180.0, p = phi * M_PI / 180.0;
  const DVec3 bc = unitd(sub(c, b));
  const DVec3 n = unitd(crossd(sub(b, a), bc));
  const DVec3 m = crossd(n, bc);
  const double x = -r * std::cos(t), y = r * std::sin(t) * std::cos(p), z = r * std::sin(t) * std::sin(p);
  return DVec3{c[0] + x * bc[0] + y * m[0] + z * n[0], c[1] + x * bc[1] + y * m[1] + z * n[1],
               c[2] + x * bc[2] + y * m[2] + z * n[2]};
}

// Difference of two torsions on the circle, degrees in [0, 180].
inline double torsion_gap(double t1, double t2) {
  const double d = std::fmod(std::fabs(t1 - t2), 360.0);
  return d > 180.0 ? 360.0 - d : d;
}

}  // namespace kaprino::testing
