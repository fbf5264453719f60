// The operations of a neighbour search that can bring an image within reach
// of the search centre: per operator, the box of lattice translations to try.
#pragma once

#include <algorithm>  // for std::min, std::max
#include <array>
#include <cmath>  // for std::fabs, std::isfinite

#include "geometry/operations.hpp"
#include "model/structure_model.hpp"
#include "model/types.hpp"

namespace kaprino {

// How far around its centre a search can accept an image, as fractional
// half-widths along the cell axes. Only the choice of the translations
// rests on it, never the test of an image, so it errs on the wide side: it
// covers the rounding of the distance test and of the image itself.
struct SearchReach {
  bool bounded = false;   // false: no safe bound; every operation is visited
  DVec3 centre{};         // fractional position of the centre
  DVec3 half_width{};     // reach along each axis for the radius
  DVec3 per_magnitude{};  // further reach per unit of coordinate size, for the rounding of the image
};

// Reach of a test by the cell metric (metric_square) around the fractional
// centre. Unbounded for a cell so oblique that the rounding of the metric
// could matter (or any value not finite).
SearchReach metric_reach(const Model& m, const Vec3& centre, float radius);

// Reach of a test by the Cartesian distance between ORTM times the image
// and the Cartesian point centre_xo.
SearchReach cartesian_reach(const Model& m, const Vec3& centre_xo, float radius);

// Beyond this block of translations the plain enumeration is used (and
// takes forever anyway); it keeps the window arithmetic within int.
constexpr int kLargestWindowedNCELL = 1000000;

// Lattice translations lo..hi along each axis.
struct TranslationBox {
  std::array<int, 3> lo{0, 0, 0};
  std::array<int, 3> hi{-1, -1, -1};
};

// The translations t along axis i for which coordinate i of the image
// y0 + t (y0 the exact image at zero translation, magnitude a bound on the
// size of its coordinates) can lie within reach of the centre: lo..hi,
// clipped to -NCELL..NCELL; false when there is none. Every value must be
// finite. (This runs for every operator and candidate atom of a search, so
// it is written without calls and with few branches: the bounds are clipped
// to one step beyond the block and then rounded by integer conversion.)
inline bool translation_range(const SearchReach& reach, int i, double y0, double magnitude, int NCELL, int& lo,
                              int& hi) {
  const double w = reach.half_width[i] + reach.per_magnitude[i] * magnitude;
  const double offset = reach.centre[i] - y0;
  const double below = -static_cast<double>(NCELL) - 1.0, above = static_cast<double>(NCELL) + 1.0;
  const double low = std::min(std::max(offset - w, below), above);
  const double high = std::min(std::max(offset + w, below), above);
  const int low_t = static_cast<int>(low), high_t = static_cast<int>(high);  // towards zero
  lo = std::max(low_t + (static_cast<double>(low_t) < low ? 1 : 0), -NCELL);     // ceil
  hi = std::min(high_t - (static_cast<double>(high_t) > high ? 1 : 0), NCELL);   // floor
  return lo <= hi;
}

// The operations of for_each_operation (geometry/operations.hpp) whose image
// of X can lie within reach, in the same order and built the same way, so
// that every image a search accepts is visited exactly as the plain
// enumeration visits it; the others are passed over.
template <class Visit>
void for_each_operation_within(const Model& m, const Vec3& X, const SearchReach& reach, Visit&& visit) {
  // No bound, or an atom position that is not finite (its images could
  // pass a distance test that is not a number): every operation.
  if (!reach.bounded || !std::isfinite(X[0]) || !std::isfinite(X[1]) || !std::isfinite(X[2]) ||
      m.NCELL > kLargestWindowedNCELL) {
    for_each_operation(m, visit);
    return;
  }
  const bool inverted = m.ICENTR == -1;
  const auto largest = [](const auto& v) {
    return std::max({std::fabs(static_cast<double>(v[0])), std::fabs(static_cast<double>(v[1])),
                     std::fabs(static_cast<double>(v[2]))});
  };
  // A bound on the size of every coordinate met in building an image.
  const double x_size = std::fabs(static_cast<double>(X[0])) + std::fabs(static_cast<double>(X[1])) +
                        std::fabs(static_cast<double>(X[2]));
  const double fixed_size = 1.0 + largest(m.SHIFT) + largest(reach.centre) + std::max(m.NCELL, 0);
  for (int s = 1; s <= m.NSYM; ++s) {
    const IMat3& R = m.SYMROT[static_cast<std::size_t>(s)];
    const Vec3& tr = m.SYMTRN[static_cast<std::size_t>(s)];
    int r_max = 0;
    for (const auto& row : R)
      for (int e : row) r_max = std::max(r_max, e < 0 ? -e : e);
    const double magnitude = fixed_size + x_size * r_max + largest(tr);

    // Axis by axis, from the image at zero translation of the operator and
    // of its inverted copy, in double (its rounding is far below the margin);
    // most operators are out of reach along the first axis already.
    TranslationBox bd, bi;
    bool direct = true, inverse = inverted;
    for (int r = 0; r < 3 && (direct || inverse); ++r) {
      double rx = 0.0;
      for (int c = 0; c < 3; ++c) rx += R[r][c] * static_cast<double>(X[c]);
      const double shift = m.SHIFT[r];
      if (direct) direct = translation_range(reach, r, rx + (shift + tr[r]), magnitude, m.NCELL, bd.lo[r], bd.hi[r]);
      if (inverse) inverse = translation_range(reach, r, -rx + (shift - tr[r]), magnitude, m.NCELL, bi.lo[r], bi.hi[r]);
    }
    if (!direct && !inverse) continue;
    TranslationBox all = direct ? bd : bi;
    if (direct && inverse) {
      for (int k = 0; k < 3; ++k) {
        all.lo[k] = std::min(bd.lo[k], bi.lo[k]);
        all.hi[k] = std::max(bd.hi[k], bi.hi[k]);
      }
    }

    IMat3 Rinv{};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) Rinv[r][c] = -R[r][c];
    // The two boxes may lie apart: each axis drops what is in neither.
    const auto in = [](const TranslationBox& b, int k, int t) { return t >= b.lo[k] && t <= b.hi[k]; };
    for (int t1 = all.lo[0]; t1 <= all.hi[0]; ++t1) {
      const bool d1 = direct && in(bd, 0, t1), i1 = inverse && in(bi, 0, t1);
      if (!d1 && !i1) continue;
      for (int t2 = all.lo[1]; t2 <= all.hi[1]; ++t2) {
        const bool d2 = d1 && in(bd, 1, t2), i2 = i1 && in(bi, 1, t2);
        if (!d2 && !i2) continue;
        for (int t3 = all.lo[2]; t3 <= all.hi[2]; ++t3) {
          const bool take_direct = d2 && in(bd, 2, t3);
          const bool take_inverse = i2 && in(bi, 2, t3);
          if (!take_direct && !take_inverse) continue;
          // The same operations, in the same order, as for_each_operation.
          const Vec3 lattice{static_cast<float>(t1) + m.SHIFT[0], static_cast<float>(t2) + m.SHIFT[1],
                             static_cast<float>(t3) + m.SHIFT[2]};
          if (take_direct) visit(R, Vec3{lattice[0] + tr[0], lattice[1] + tr[1], lattice[2] + tr[2]});
          if (take_inverse) visit(Rinv, Vec3{lattice[0] - tr[0], lattice[1] - tr[1], lattice[2] - tr[2]});
        }
      }
    }
  }
}

}  // namespace kaprino
