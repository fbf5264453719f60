// The space group as a multiplication table.
#include "crystal/symmetry_table.hpp"

#include <string>

#include "crystal/file_error.hpp"
#include "crystal/site_multiplicity.hpp"
#include "crystal/symmetry_operations.hpp"

namespace kaprino {

namespace {

// Integer division rounding down (translations in 1/24 of a cell edge).
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The wrapped operation and the lattice translation it lost.
gemmi::Op split_translation(gemmi::Op op, LatticeShift& shift) {
  for (int i = 0; i < 3; ++i) {
    shift[i] = floor_div(op.tran[i], gemmi::Op::DEN);
    op.tran[i] -= shift[i] * gemmi::Op::DEN;
  }
  return op;
}

int find_op(const std::vector<gemmi::Op>& ops, const gemmi::Op& op) {
  for (std::size_t i = 0; i < ops.size(); ++i)
    if (ops[i].rot == op.rot && ops[i].tran == op.tran) return static_cast<int>(i);
  return -1;
}

}  // namespace

SymmetryTable::SymmetryTable(const Crystal& crystal) : crystal_(&crystal), ops_(crystal.operations) {
  if (ops_.empty()) ops_.push_back(gemmi::Op::identity());
  for (auto& op : ops_) op.wrap();
  if (const auto fault = group_fault(ops_))
    throw FileError(crystal.source, 0, "the symmetry operations do not form a group: " + *fault);
  // A group: every product and inverse is found in the list.
  const int n = size();
  product_.assign(static_cast<std::size_t>(n) * n, -1);
  product_shift_.assign(static_cast<std::size_t>(n) * n, LatticeShift{});
  inverse_.assign(n, -1);
  inverse_shift_.assign(n, LatticeShift{});
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      LatticeShift shift{};
      product_[a * n + b] = find_op(ops_, split_translation(ops_[a].combine(ops_[b]), shift));
      product_shift_[a * n + b] = shift;
    }
    LatticeShift shift{};
    inverse_[a] = find_op(ops_, split_translation(ops_[a].inverse(), shift));
    inverse_shift_[a] = shift;
  }
}

SiteImage SymmetryTable::compose(const SiteImage& outer, const SiteImage& inner) const {
  const int n = size();
  const int k = outer.op * n + inner.op;
  const gemmi::Op& a = ops_[outer.op];
  SiteImage out;
  out.atom = inner.atom;
  out.op = product_[k];
  for (int i = 0; i < 3; ++i) {
    int rotated = 0;
    for (int j = 0; j < 3; ++j) rotated += a.rot[i][j] * inner.shift[j];
    out.shift[i] = product_shift_[k][i] + rotated / gemmi::Op::DEN + outer.shift[i];
  }
  return out;
}

SiteImage SymmetryTable::inverse(const SiteImage& image) const {
  // (R x + t + s)^-1 = R^-1 x - R^-1 (t + s): the listed inverse, its lost
  // translation, and minus R^-1 s.
  const gemmi::Op& inv = ops_[inverse_[image.op]];
  SiteImage out;
  out.atom = image.atom;
  out.op = inverse_[image.op];
  for (int i = 0; i < 3; ++i) {
    int rotated = 0;
    for (int j = 0; j < 3; ++j) rotated += inv.rot[i][j] * image.shift[j];
    out.shift[i] = inverse_shift_[image.op][i] - rotated / gemmi::Op::DEN;
  }
  return out;
}

gemmi::Fractional SymmetryTable::apply(const SiteImage& image, const gemmi::Fractional& frac) const {
  std::array<double, 3> x = ops_[image.op].apply_to_xyz({frac.x, frac.y, frac.z});
  return gemmi::Fractional(x[0] + image.shift[0], x[1] + image.shift[1], x[2] + image.shift[2]);
}

int SymmetryTable::site_order(int atom) const { return site_symmetry_order(*crystal_, crystal_->atoms[atom].frac); }

}  // namespace kaprino
