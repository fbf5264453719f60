// Cartesian geometry of a few points: distance, bond angle, torsion angle,
// normalisation and the rotation matrix of a local frame.
//
// The short-vector rule: a length comes from a sum of squares s as sqrt(s)
// only when s > 0.01; otherwise s itself is used. Callers compare such
// values only with thresholds of 0.1 angstrom or more.
#pragma once

#include "classic/model/listing.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// Scalar product a1 b1 + a2 b2 + a3 b3, added left to right.
float dot(const Vec3& a, const Vec3& b);

// Cross product a x b.
Vec3 cross(const Vec3& a, const Vec3& b);

// M v, each row accumulated from zero over the columns in order.
Vec3 mat_vec(const Mat3& M, const Vec3& v);

// Distance under the short-vector rule; components closer than 1e-9 add 0.
float DIST(const Vec3& a, const Vec3& b);

// Angle p1-p2-p3 at p2, F times the angle in radians (F = RAD gives degrees).
// When two of the points coincide: " Error in BNDAN" on the listing and 0.
float BNDAN(Listing& lst, float F, const Vec3& p1, const Vec3& p2, const Vec3& p3);

// Torsion angle p1-p2-p3-p4 in (-180, 180] for F = RAD. Returns false and
// leaves T as it was for a zero-length bond or an angle p1-p2-p3 or
// p2-p3-p4 within about 11.5 degrees of 0 or 180.
bool TORS(float F, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, float& T);

// v divided by its length (short-vector rule); NORM sums the squares of the
// double components in single precision. A zero vector has no direction:
// DegenerateGeometry.
void NORM(DVec3& v);
void NORM1(Vec3& v);

// Rows r1, r2, r3 of the frame of three points: r1 from p2 to p1, r2 in the
// plane towards p3, r3 = r1 x r2. Coincident or collinear points:
// DegenerateGeometry.
Mat3 ROTMAT(const Vec3& p1, const Vec3& p2, const Vec3& p3);

}  // namespace kaprino
