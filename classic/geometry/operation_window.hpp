// The operations of a neighbour search that can bring an image within reach
// of the search centre: per operator, the box of lattice translations to try.
#pragma once

#include <algorithm>  // for std::min, std::max
#include <array>
#include <cmath>  // for std::fabs, std::isfinite
#include <vector>

#include "classic/geometry/operations.hpp"
#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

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

// The translations t along one axis for which an image whose offset from the
// centre at zero translation is `offset` can come within w of it: lo..hi,
// clipped to -NCELL..NCELL; false when there is none. Every value must be
// finite. (This runs for every operator and candidate atom of a search, so
// it is written without calls and with few branches: the bounds are clipped
// to one step beyond the block and then rounded by integer conversion.)
inline bool translation_range(double offset, double w, int NCELL, int& lo, int& hi) {
  const double below = -static_cast<double>(NCELL) - 1.0, above = static_cast<double>(NCELL) + 1.0;
  const double low = std::min(std::max(offset - w, below), above);
  const double high = std::min(std::max(offset + w, below), above);
  const int low_t = static_cast<int>(low), high_t = static_cast<int>(high);     // towards zero
  lo = std::max(low_t + (static_cast<double>(low_t) < low ? 1 : 0), -NCELL);    // ceil
  hi = std::min(high_t - (static_cast<double>(high_t) > high ? 1 : 0), NCELL);  // floor
  return lo <= hi;
}

// The operations of for_each_operation (geometry/operations.hpp) whose image
// of an atom can lie within reach of the centre, for the SHIFT the model has
// when the window is made (it must keep it while the window is used). What
// does not change from one candidate atom to the next is worked out once.
class OperationWindow {
 public:
  OperationWindow(const Model& m, const SearchReach& reach);

  // Visits the operations whose image of X can lie within reach, in the
  // same order and built the same way as for_each_operation, so that every
  // image a search accepts is visited exactly as the plain enumeration
  // visits it; the others are passed over.
  template <class Visit>
  void for_each(const Vec3& X, Visit&& visit) const;

 private:
  struct Operator {
    IMat3 R{};
    IMat3 Rinv{};  // the inverted copy
    Vec3 tr{};
    std::array<DVec3, 3> Rd{};  // R in double
    int r_max = 0;              // largest |element| of R
    double size = 0.0;          // largest |tr|
    DVec3 direct{};             // centre - (SHIFT + tr): the offset of the image less R X
    DVec3 inverse{};            // centre - (SHIFT - tr)
  };

  const Model& m_;
  SearchReach reach_;
  bool windowed_ = false;             // false: every operation
  double fixed_size_ = 0.0;           // size of SHIFT, centre and the block, and 1
  std::array<int, 3> axes_{0, 1, 2};  // narrowest reach first: most operators fail there
  std::vector<Operator> operators_;
};

// The same for one atom: a window made and used once.
template <class Visit>
void for_each_operation_within(const Model& m, const Vec3& X, const SearchReach& reach, Visit&& visit) {
  OperationWindow(m, reach).for_each(X, visit);
}

template <class Visit>
void OperationWindow::for_each(const Vec3& X, Visit&& visit) const {
  // No bound, or an atom position that is not finite (its images could
  // pass a distance test that is not a number): every operation.
  if (!windowed_ || !std::isfinite(X[0]) || !std::isfinite(X[1]) || !std::isfinite(X[2])) {
    for_each_operation(m_, visit);
    return;
  }
  const Model& m = m_;
  const bool inverted = m.ICENTR == -1;
  const DVec3 x{X[0], X[1], X[2]};
  // A bound on the size of every coordinate met in building an image.
  const double x_size = std::fabs(x[0]) + std::fabs(x[1]) + std::fabs(x[2]);
  for (const Operator& op : operators_) {
    const double magnitude = fixed_size_ + x_size * op.r_max + op.size;

    // Axis by axis, from the image at zero translation of the operator and
    // of its inverted copy, in double (its rounding is far below the margin).
    TranslationBox bd, bi;
    bool direct = true, inverse = inverted;
    for (int k = 0; k < 3 && (direct || inverse); ++k) {
      const int a = axes_[static_cast<std::size_t>(k)];
      const DVec3& row = op.Rd[static_cast<std::size_t>(a)];
      const double rx = (row[0] * x[0] + row[1] * x[1]) + row[2] * x[2];
      const double w = reach_.half_width[a] + reach_.per_magnitude[a] * magnitude;
      if (direct) direct = translation_range(op.direct[a] - rx, w, m.NCELL, bd.lo[a], bd.hi[a]);
      if (inverse) inverse = translation_range(op.inverse[a] + rx, w, m.NCELL, bi.lo[a], bi.hi[a]);
    }
    if (!direct && !inverse) continue;
    TranslationBox all = direct ? bd : bi;
    if (direct && inverse) {
      for (int k = 0; k < 3; ++k) {
        all.lo[k] = std::min(bd.lo[k], bi.lo[k]);
        all.hi[k] = std::max(bd.hi[k], bi.hi[k]);
      }
    }

    // The two boxes may lie apart: each axis drops what is in neither.
    const auto in = [](const TranslationBox& b, int k, int t) { return t >= b.lo[k] && t <= b.hi[k]; };
    const Vec3& tr = op.tr;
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
          if (take_direct) visit(op.R, Vec3{lattice[0] + tr[0], lattice[1] + tr[1], lattice[2] + tr[2]});
          if (take_inverse) visit(op.Rinv, Vec3{lattice[0] - tr[0], lattice[1] - tr[1], lattice[2] - tr[2]});
        }
      }
    }
  }
}

}  // namespace kaprino
