// Space-group operations as a set.
#include "crystal/symmetry_operations.hpp"

#include <algorithm>  // for adjacent_find, binary_search, lower_bound, max, sort
#include <cmath>      // for fabs
#include <cstdint>    // for uint64_t
#include <cstdlib>    // for abs

namespace kaprino {

std::vector<gemmi::Op> tidy_operations(const std::vector<gemmi::Op>& operations) {
  std::vector<gemmi::Op> tidy{gemmi::Op::identity()};
  std::vector<gemmi::Op> seen = tidy;  // sorted, for the look-up
  for (gemmi::Op op : operations) {
    op.wrap();
    const auto at = std::lower_bound(seen.begin(), seen.end(), op);
    if (at != seen.end() && *at == op) continue;
    seen.insert(at, op);
    tidy.push_back(op);
  }
  return tidy;
}

std::vector<gemmi::Op> expand_operations(const std::vector<gemmi::Op>& operations,
                                         const std::vector<gemmi::Op::Tran>& centrings, bool centrosymmetric) {
  std::vector<gemmi::Op::Tran> translations{{0, 0, 0}};
  translations.insert(translations.end(), centrings.begin(), centrings.end());
  std::vector<gemmi::Op> all;
  for (bool inverted : {false, true}) {
    if (inverted && !centrosymmetric) break;
    for (const gemmi::Op& op : operations) {
      const gemmi::Op base = inverted ? gemmi::Op{op.negated_rot(), {-op.tran[0], -op.tran[1], -op.tran[2]}} : op;
      for (const gemmi::Op::Tran& t : translations) all.push_back(base.add_centering(t));
    }
  }
  return tidy_operations(all);
}

namespace {

// An operation as one number, for a quick look-up: rotation entries of
// -7..7 and translations of 0..23 twenty-fourths, as the readers give them.
bool key_of(const gemmi::Op& op, std::uint64_t& key) {
  key = 0;
  for (const auto& row : op.rot)
    for (int r : row) {
      const int entry = r / gemmi::Op::DEN + 7;
      if (r % gemmi::Op::DEN != 0 || entry < 0 || entry > 14) return false;
      key = key * 15 + static_cast<std::uint64_t>(entry);
    }
  for (int t : op.tran) {
    if (t < 0 || t >= gemmi::Op::DEN) return false;
    key = key * gemmi::Op::DEN + static_cast<std::uint64_t>(t);
  }
  return true;
}

}  // namespace

std::optional<std::string> group_fault(const std::vector<gemmi::Op>& operations) {
  if (operations.empty()) return std::string("no symmetry operations are given");
  constexpr int kUnitDeterminant = gemmi::Op::DEN * gemmi::Op::DEN * gemmi::Op::DEN;
  std::vector<std::uint64_t> keys;
  keys.reserve(operations.size());
  for (gemmi::Op op : operations) {
    if (std::abs(op.det_rot()) != kUnitDeterminant) return op.triplet() + " is not a rotation or rotoinversion";
    std::uint64_t key = 0;
    if (!key_of(op.wrap(), key)) return op.triplet() + " is not a crystallographic operation";
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end());
  const auto twice = std::adjacent_find(keys.begin(), keys.end());
  if (twice != keys.end())
    for (gemmi::Op op : operations) {
      std::uint64_t key = 0;
      if (key_of(op.wrap(), key) && key == *twice) return op.triplet() + " is listed twice";
    }
  std::uint64_t identity = 0;
  key_of(gemmi::Op::identity(), identity);
  if (!std::binary_search(keys.begin(), keys.end(), identity))
    return std::string("the operations do not include the identity x,y,z");
  // Closed under products: with the identity, a finite set of invertible
  // operations closed under products holds every inverse as well.
  for (const gemmi::Op& a : operations)
    for (const gemmi::Op& b : operations) {
      const gemmi::Op product = a * b;  // wrapped into the cell by gemmi
      std::uint64_t key = 0;
      if (!key_of(product, key) || !std::binary_search(keys.begin(), keys.end(), key))
        return a.triplet() + " after " + b.triplet() + " gives " + product.triplet() + ", which is not listed";
    }
  return std::nullopt;
}

std::optional<std::string> metric_fault(const std::vector<gemmi::Op>& operations, const gemmi::UnitCell& cell) {
  const gemmi::Mat33 G = cell.metric_tensor().as_mat33();
  double largest = 0.0;
  for (const auto& row : G.a)
    for (double g : row) largest = std::max(largest, std::fabs(g));
  for (const gemmi::Op& op : operations) {
    double R[3][3];
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) R[r][c] = static_cast<double>(op.rot[r][c]) / gemmi::Op::DEN;
    double worst = 0.0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        double sum = 0.0;  // (R^T G R)_ij
        for (int k = 0; k < 3; ++k)
          for (int l = 0; l < 3; ++l) sum += R[k][i] * G[k][l] * R[l][j];
        worst = std::max(worst, std::fabs(sum - G[i][j]));
      }
    if (!(worst <= 0.005 * largest)) return op.triplet();
  }
  return std::nullopt;
}

}  // namespace kaprino
