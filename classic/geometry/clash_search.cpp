// Neighbours for forbidden directions: whether any image of an atom, other
// than the atom itself and the acceptor, comes too close to a trial hydrogen.
#include "classic/geometry/clash_search.hpp"

#include <cmath>  // for std::fabs, std::sqrt

#include "classic/geometry/operation_window.hpp"
#include "classic/geometry/search_mode.hpp"

namespace kaprino {

namespace {

// Closest approach of an image to the trial hydrogen.
constexpr float kClashDistance = 2.4f;

bool same_position(const Vec3& a, const Vec3& b) {
  return std::fabs(a[0] - b[0]) <= 1e-4f && std::fabs(a[1] - b[1]) <= 1e-4f && std::fabs(a[2] - b[2]) <= 1e-4f;
}

}  // namespace

void DST1(const Model& m, const Vec3& H, const Vec3& X, const Vec3& A, const IMat3& R, const Vec3& v, int& hit) {
  const Vec3 Y = image_of(R, v, X);
  if (same_position(Y, X)) return;  // the atom itself
  if (same_position(Y, A)) return;  // the acceptor the hydrogen points at

  const Vec3 d = cell_difference(m, H, Y);
  float S = axis_sum_of_squares(d);
  if (S < 0.01f) return;
  // An image within 0.1 angstrom of the trial hydrogen never counts, also
  // when only the oblique terms bring it there.
  S = metric_square(m, d, S);
  if (S <= 0.01f) return;
  if (std::sqrt(S) < kClashDistance) hit = 1;
}

void TRS1(const Model& m, const Vec3& H, const Vec3& X, const Vec3& A, int& hit) {
  if (search_mode() == SearchMode::exhaustive) {
    for_each_operation(m, [&](const IMat3& R, const Vec3& v) { DST1(m, H, X, A, R, v, hit); });
    return;
  }
  // The flag is all the search gives, and it stays set: once it is set no
  // further image can change anything.
  if (hit == 1) return;
  const SearchReach reach = metric_reach(m, H, kClashDistance);
  for_each_operation_within(m, X, reach, [&](const IMat3& R, const Vec3& v) {
    if (hit != 1) DST1(m, H, X, A, R, v, hit);
  });
}

}  // namespace kaprino
