// Cartesian geometry of a few points: distance, bond angle, torsion angle,
// normalisation and the rotation matrix of a local frame.
#include "classic/geometry/vector_geometry.hpp"

#include <cmath>  // for std::sqrt, std::fabs, std::atan2 (float overloads)

#include "classic/model/run_stop.hpp"

namespace kaprino {
namespace {

// A length from a sum of squares: the root only above 0.01 square angstrom,
// the sum itself below (a separation of 0.1 angstrom or less is never
// compared with anything finer than 0.1).
float short_vector_length(float s) { return s > 0.01f ? std::sqrt(s) : s; }

float sum_of_squares(const Vec3& v) { return (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]; }

Vec3 minus(const Vec3& a, const Vec3& b) { return Vec3{a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }

// The length used to normalise a double vector: the squares are summed into
// a single-precision accumulator, each double sum rounded when stored.
float double_vector_length(const DVec3& v) {
  float s = 0.0f;
  for (int k = 0; k < 3; ++k) s = static_cast<float>(static_cast<double>(s) + v[k] * v[k]);
  return short_vector_length(s);
}

void divide(DVec3& v, float s) {
  for (double& c : v) c = c / static_cast<double>(s);
}

}  // namespace

float dot(const Vec3& a, const Vec3& b) { return (a[0] * b[0] + a[1] * b[1]) + a[2] * b[2]; }

Vec3 cross(const Vec3& a, const Vec3& b) {
  return Vec3{a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

Vec3 mat_vec(const Mat3& M, const Vec3& v) {
  Vec3 out{};
  for (int r = 0; r < 3; ++r) {
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c) sum += M[r][c] * v[c];
    out[r] = sum;
  }
  return out;
}

float DIST(const Vec3& a, const Vec3& b) {
  float d = 0.0f;
  for (int k = 0; k < 3; ++k) {
    const float t = std::fabs(a[k] - b[k]);
    const float term = t <= 1e-9f ? 0.0f : t * t;
    d += term;
  }
  return short_vector_length(d);
}

float BNDAN(Listing& lst, float F, const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  Vec3 w[3] = {minus(p1, p2), minus(p3, p2), minus(p3, p1)};
  float len[3];
  for (int i = 0; i < 3; ++i) len[i] = short_vector_length(sum_of_squares(w[i]));
  // The third vector (p1 to p3) takes no further part, but p1 on p3 is
  // reported as well.
  for (int i = 0; i < 3; ++i) {
    if (len[i] == 0.0f) {
      lst.line(" Error in BNDAN");
      return 0.0f;
    }
    for (float& c : w[i]) c = c / len[i];
  }
  float c = dot(w[0], w[1]);
  if (std::fabs(c) > 1.0f) c = c >= 0.0f ? 1.0f : -1.0f;
  const float s = std::sqrt(std::fabs(1.0f - c * c));
  return F * std::atan2(s, c);
}

bool TORS(float F, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, float& T) {
  Vec3 e[3] = {minus(p2, p1), minus(p2, p3), minus(p4, p3)};
  float len[3];
  for (int i = 0; i < 3; ++i) len[i] = std::sqrt(sum_of_squares(e[i]));
  for (int i = 0; i < 3; ++i)
    if (len[i] == 0.0f) return false;
  for (int i = 0; i < 3; ++i)
    for (float& c : e[i]) c = c / len[i];
  const float c1 = dot(e[0], e[1]);
  const float c2 = dot(e[1], e[2]);
  // A bond angle within about 11.5 degrees of 0 or 180 leaves the torsion
  // undefined.
  if (std::fabs(c1) > 0.98f || std::fabs(c2) > 0.98f) return false;
  const float s12 = std::sqrt(1.0f - c1 * c1) * std::sqrt(1.0f - c2 * c2);
  const float ys = dot(cross(e[1], e[0]), e[2]) / s12;
  const float xs = dot(cross(e[0], e[1]), cross(e[1], e[2])) / s12;
  float t = F * std::atan2(ys, xs);
  if (t > 180.0f) t = t - 360.0f;
  T = t;
  return true;
}

void NORM(DVec3& v) {
  const float s = double_vector_length(v);
  if (s == 0.0f) throw DegenerateGeometry{"NORM"};
  divide(v, s);
}

void NORM1(Vec3& v) {
  const float s = short_vector_length(sum_of_squares(v));
  if (s == 0.0f) throw DegenerateGeometry{"NORM1"};
  for (float& c : v) c = c / s;
}

Mat3 ROTMAT(const Vec3& p1, const Vec3& p2, const Vec3& p3) {
  // First axis: from p2 to p1.
  const Vec3 a = minus(p1, p2);
  DVec3 r1{a[0], a[1], a[2]};
  const float s1 = double_vector_length(r1);
  if (s1 == 0.0f) throw DegenerateGeometry{"ROTMAT"};
  divide(r1, s1);

  // Second axis: the part of p3 - p1 perpendicular to the first, towards p3.
  const Vec3 d = minus(p3, p1);
  float proj = 0.0f;
  for (int k = 0; k < 3; ++k) proj = static_cast<float>(static_cast<double>(proj) + d[k] * r1[k]);
  DVec3 r2{};
  for (int k = 0; k < 3; ++k) r2[k] = d[k] - proj * r1[k];
  const float s2 = double_vector_length(r2);
  if (s2 == 0.0f) throw DegenerateGeometry{"ROTMAT"};
  divide(r2, s2);

  // Third axis completes the right-handed set.
  const DVec3 r3{r1[1] * r2[2] - r1[2] * r2[1], r1[2] * r2[0] - r1[0] * r2[2], r1[0] * r2[1] - r1[1] * r2[0]};

  Mat3 R{};
  for (int k = 0; k < 3; ++k) {
    R[0][k] = static_cast<float>(r1[k]);
    R[1][k] = static_cast<float>(r2[k]);
    R[2][k] = static_cast<float>(r3[k]);
  }
  return R;
}

}  // namespace kaprino
