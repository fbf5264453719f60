// The operations of a neighbour search that can bring an image within reach
// of the search centre.
//
// An image a search accepts lies within the radius r of its centre by the
// distance the search computes in single precision. Its true distance is
// then at most 1.01 r + 0.01: the rounding of the metric sum is below
// 35 u S (u the unit roundoff, S the plain sum of squares of the cell
// differences), and S is at most q / lambda_min of the metric, so the bound
// holds while lambda_min is not tiny; the reach is refused otherwise. A
// true distance D bounds the fractional difference along axis i by
// D |a*_i| (the reciprocal length). The image itself, built in single
// precision, lies within a few u times the size of its coordinates of the
// exact image y0 + t; 1e-5 per unit of size covers that many times over.
#include "classic/geometry/operation_window.hpp"

#include <algorithm>  // for std::sort, std::max
#include <cmath>      // for std::sqrt, std::isfinite

namespace kaprino {

namespace {

constexpr double kRadiusFactor = 1.01;
constexpr double kRadiusMargin = 0.01;       // angstrom
constexpr double kRoundingPerSize = 1e-5;    // fractional, per unit of coordinate size
constexpr double kLargestCondition = 900.0;  // 1 / lambda_min of the metric, at most

bool finite(const DVec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

double reach_of(float radius) { return kRadiusFactor * static_cast<double>(radius) + kRadiusMargin; }

}  // namespace

SearchReach metric_reach(const Model& m, const Vec3& centre, float radius) {
  SearchReach reach;
  // The metric of the cell differences: ones on the diagonal and the
  // cosines off it, as metric_square uses them.
  const double ca = m.COSANG[0], cb = m.COSANG[1], cg = m.COSANG[2];
  const double det = ((1.0 - ca * ca) - cb * cb - cg * cg) + 2.0 * ca * cb * cg;
  const double lambda_max = 1.0 + std::fabs(ca) + std::fabs(cb) + std::fabs(cg);
  // det is the product of the eigenvalues, so lambda_min >= det / lambda_max^2.
  if (!(det > 0.0) || !(lambda_max * lambda_max <= kLargestCondition * det)) return reach;
  // Diagonal of the inverse metric: the squared reciprocal lengths times the edges squared.
  const DVec3 inverse_diagonal{(1.0 - ca * ca) / det, (1.0 - cb * cb) / det, (1.0 - cg * cg) / det};
  const double r = reach_of(radius);
  for (int i = 0; i < 3; ++i) {
    reach.half_width[i] = r * std::sqrt(inverse_diagonal[i]) / static_cast<double>(m.CELL[i]);
    reach.per_magnitude[i] = kRoundingPerSize;
    reach.centre[i] = centre[i];
  }
  reach.bounded = finite(reach.half_width) && finite(reach.centre) && reach.half_width[0] >= 0.0 &&
                  reach.half_width[1] >= 0.0 && reach.half_width[2] >= 0.0;
  return reach;
}

SearchReach cartesian_reach(const Model& m, const Vec3& centre_xo, float radius) {
  SearchReach reach;
  // The exact inverse of ORTM (its adjugate over its determinant), in double.
  std::array<DVec3, 3> A{};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) A[r][c] = m.ORTM[r][c];
  std::array<DVec3, 3> inv{};
  inv[0][0] = A[1][1] * A[2][2] - A[1][2] * A[2][1];
  inv[0][1] = A[0][2] * A[2][1] - A[0][1] * A[2][2];
  inv[0][2] = A[0][1] * A[1][2] - A[0][2] * A[1][1];
  inv[1][0] = A[1][2] * A[2][0] - A[1][0] * A[2][2];
  inv[1][1] = A[0][0] * A[2][2] - A[0][2] * A[2][0];
  inv[1][2] = A[0][2] * A[1][0] - A[0][0] * A[1][2];
  inv[2][0] = A[1][0] * A[2][1] - A[1][1] * A[2][0];
  inv[2][1] = A[0][1] * A[2][0] - A[0][0] * A[2][1];
  inv[2][2] = A[0][0] * A[1][1] - A[0][1] * A[1][0];
  const double det = A[0][0] * inv[0][0] + A[0][1] * inv[1][0] + A[0][2] * inv[2][0];
  if (!(std::fabs(det) > 0.0)) return reach;
  for (auto& row : inv)
    for (double& e : row) e /= det;

  // The Cartesian image ORTM y is rounded by a few u times the row sums of
  // |ORTM| times the size of y.
  double row_sum = 0.0;
  for (int r = 0; r < 3; ++r) row_sum = std::max(row_sum, std::fabs(A[r][0]) + std::fabs(A[r][1]) + std::fabs(A[r][2]));
  const double r = reach_of(radius);
  for (int i = 0; i < 3; ++i) {
    const double reciprocal = std::sqrt(inv[i][0] * inv[i][0] + inv[i][1] * inv[i][1] + inv[i][2] * inv[i][2]);
    reach.half_width[i] = r * reciprocal;
    reach.per_magnitude[i] = kRoundingPerSize + kRoundingPerSize * std::sqrt(3.0) * row_sum * reciprocal;
    reach.centre[i] = inv[i][0] * centre_xo[0] + inv[i][1] * centre_xo[1] + inv[i][2] * centre_xo[2];
  }
  reach.bounded = finite(reach.half_width) && finite(reach.per_magnitude) && finite(reach.centre);
  return reach;
}

OperationWindow::OperationWindow(const Model& m, const SearchReach& reach) : m_(m), reach_(reach) {
  windowed_ = reach.bounded && m.NCELL <= kLargestWindowedNCELL;
  if (!windowed_) return;
  const auto largest = [](const auto& v) {
    return std::max({std::fabs(static_cast<double>(v[0])), std::fabs(static_cast<double>(v[1])),
                     std::fabs(static_cast<double>(v[2]))});
  };
  fixed_size_ = 1.0 + largest(m.SHIFT) + largest(reach.centre) + std::max(m.NCELL, 0);
  // The axis with the narrowest reach first.
  std::sort(axes_.begin(), axes_.end(), [&](int a, int b) { return reach.half_width[a] < reach.half_width[b]; });
  operators_.resize(static_cast<std::size_t>(std::max(m.NSYM, 0)));
  for (int s = 1; s <= m.NSYM; ++s) {
    Operator& op = operators_[static_cast<std::size_t>(s - 1)];
    op.R = m.SYMROT[static_cast<std::size_t>(s)];
    op.tr = m.SYMTRN[static_cast<std::size_t>(s)];
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) {
        const int e = op.R[r][c];
        op.Rinv[r][c] = -e;
        op.Rd[r][c] = e;
        op.r_max = std::max(op.r_max, e < 0 ? -e : e);
      }
      op.direct[r] = reach.centre[r] - (static_cast<double>(m.SHIFT[r]) + op.tr[r]);
      op.inverse[r] = reach.centre[r] - (static_cast<double>(m.SHIFT[r]) - op.tr[r]);
    }
    op.size = largest(op.tr);
  }
}

}  // namespace kaprino
