// An orientation of a hydroxyl or water group: the unit O-H directions of
// its one or two hydrogens, and how far apart two orientations are.
#pragma once

#include <array>

#include <gemmi/math.hpp>  // for Vec3

namespace kaprino {

struct Orientation {
  int hydrogens = 1;             // 1 hydroxyl, 2 water
  std::array<gemmi::Vec3, 2> h;  // unit O-H directions
};

// Cosine of the angle between two orientations: the larger of the angles
// between matching H directions, under the better matching of the H.
inline double orientation_cosine(const Orientation& a, const Orientation& b) {
  if (a.hydrogens == 1 || b.hydrogens == 1) return a.h[0].dot(b.h[0]);
  const double c00 = a.h[0].dot(b.h[0]), c11 = a.h[1].dot(b.h[1]);
  const double c01 = a.h[0].dot(b.h[1]), c10 = a.h[1].dot(b.h[0]);
  const double straight = c00 < c11 ? c00 : c11;
  const double crossed = c01 < c10 ? c01 : c10;
  return straight > crossed ? straight : crossed;
}

}  // namespace kaprino
