// Space-group operations as a set.
#include "io/symmetry_operations.hpp"

#include <algorithm>  // for binary_search, lower_bound, sort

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

std::optional<std::string> group_fault(const std::vector<gemmi::Op>& operations) {
  std::vector<gemmi::Op> sorted = operations;
  std::sort(sorted.begin(), sorted.end());
  if (!std::binary_search(sorted.begin(), sorted.end(), gemmi::Op::identity()))
    return std::string("the identity x,y,z is not listed");
  for (const gemmi::Op& a : operations)
    for (const gemmi::Op& b : operations) {
      const gemmi::Op product = a * b;
      if (!std::binary_search(sorted.begin(), sorted.end(), product))
        return a.triplet() + " after " + b.triplet() + " gives " + product.triplet() + ", which is not listed";
    }
  return std::nullopt;
}

}  // namespace kaprino
