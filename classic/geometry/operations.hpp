// The operations of a neighbour search: every symmetry operator combined
// with the current centring translation (SHIFT) and a block of lattice
// translations, with the inverted copies of a centrosymmetric structure.
// All searches enumerate them here, so that their lists come in one order;
// any faster search must reproduce the order of this plain enumeration.
#pragma once

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// Calls visit(R, V) for each operation x' = R x + V, in this order: operator
// s = 1..NSYM; lattice translation t1, t2, t3 = -NCELL..NCELL with t3
// innermost; for each, the operator as stored and then, when ICENTR is -1,
// inverted (R negated, SYMTRN subtracted). V = ((t1, t2, t3) + SHIFT) +
// SYMTRN(s), or ((t1, t2, t3) + SHIFT) - SYMTRN(s) for the inverted copy.
template <class Visit>
void for_each_operation(const Model& m, Visit&& visit) {
  for (int s = 1; s <= m.NSYM; ++s) {
    const IMat3& R = m.SYMROT[static_cast<std::size_t>(s)];
    const Vec3& tr = m.SYMTRN[static_cast<std::size_t>(s)];
    IMat3 Rinv{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) Rinv[r][c] = -R[r][c];
    for (int t1 = -m.NCELL; t1 <= m.NCELL; ++t1) {
      for (int t2 = -m.NCELL; t2 <= m.NCELL; ++t2) {
        for (int t3 = -m.NCELL; t3 <= m.NCELL; ++t3) {
          const Vec3 lattice{static_cast<float>(t1) + m.SHIFT[0], static_cast<float>(t2) + m.SHIFT[1],
                             static_cast<float>(t3) + m.SHIFT[2]};
          visit(R, Vec3{lattice[0] + tr[0], lattice[1] + tr[1], lattice[2] + tr[2]});
          if (m.ICENTR == -1) visit(Rinv, Vec3{lattice[0] - tr[0], lattice[1] - tr[1], lattice[2] - tr[2]});
        }
      }
    }
  }
}

// The number of operations for_each_operation visits: NSYM x (2 NCELL + 1)^3,
// twice that when ICENTR is -1.
inline long long operation_count(const Model& m) {
  const long long side = m.NCELL < 0 ? 0 : 2LL * m.NCELL + 1;
  const long long per_operator = side * side * side * (m.ICENTR == -1 ? 2 : 1);
  return m.NSYM < 0 ? 0 : m.NSYM * per_operator;
}

// The image R x + V: each row accumulated from zero over x, y, z, then V added.
inline Vec3 image_of(const IMat3& R, const Vec3& V, const Vec3& x) {
  Vec3 y{};
  for (int r = 0; r < 3; ++r) {
    float sum = 0.0f;
    for (int c = 0; c < 3; ++c) sum += static_cast<float>(R[r][c]) * x[c];
    y[r] = sum + V[r];
  }
  return y;
}

// The fractional difference a - b scaled by the cell edges: angstrom along
// the cell axes.
inline Vec3 cell_difference(const Model& m, const Vec3& a, const Vec3& b) {
  return Vec3{(a[0] - b[0]) * m.CELL[0], (a[1] - b[1]) * m.CELL[1], (a[2] - b[2]) * m.CELL[2]};
}

// The plain sum of squares of a cell difference (the orthogonal part).
inline float axis_sum_of_squares(const Vec3& d) { return (d[0] * d[0] + d[1] * d[1]) + d[2] * d[2]; }

// The squared distance by the cell metric, from the orthogonal part s:
// s + 2 ((cos gamma d1) d2 + (cos beta d1) d3 + (cos alpha d2) d3).
inline float metric_square(const Model& m, const Vec3& d, float s) {
  const float ca = m.COSANG[0], cb = m.COSANG[1], cg = m.COSANG[2];
  return s + 2.0f * (((cg * d[0]) * d[1] + (cb * d[0]) * d[2]) + (ca * d[1]) * d[2]);
}

}  // namespace kaprino
