// The space group as a multiplication table.
#include "crystal/symmetry_table.hpp"

#include <cmath>  // for floor
#include <string>

#include "crystal/file_error.hpp"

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
  const int n = size();
  for (auto& op : ops_) op.wrap();
  product_.assign(static_cast<std::size_t>(n) * n, -1);
  product_shift_.assign(static_cast<std::size_t>(n) * n, LatticeShift{});
  inverse_.assign(n, -1);
  inverse_shift_.assign(n, LatticeShift{});
  for (int a = 0; a < n; ++a) {
    for (int b = 0; b < n; ++b) {
      LatticeShift shift{};
      gemmi::Op c = split_translation(ops_[a].combine(ops_[b]), shift);
      int k = find_op(ops_, c);
      if (k < 0)
        throw FileError(crystal.source, 0,
                        "the symmetry operations do not form a group: " + ops_[a].triplet() + " times " +
                            ops_[b].triplet() + " is not among them");
      product_[a * n + b] = k;
      product_shift_[a * n + b] = shift;
    }
    LatticeShift shift{};
    int k = find_op(ops_, split_translation(ops_[a].inverse(), shift));
    if (k < 0)
      throw FileError(
          crystal.source, 0,
          "the symmetry operations do not form a group: the inverse of " + ops_[a].triplet() + " is not among them");
    inverse_[a] = k;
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

int SymmetryTable::site_order(int atom) const {
  const gemmi::Fractional& f = crystal_->atoms[atom].frac;
  int order = 0;
  for (int k = 0; k < size(); ++k) {
    gemmi::Fractional g = apply(SiteImage{atom, k, {}}, f);
    gemmi::Fractional d(g.x - f.x, g.y - f.y, g.z - f.z);
    d = gemmi::Fractional(d.x - std::floor(d.x + 0.5), d.y - std::floor(d.y + 0.5), d.z - std::floor(d.z + 0.5));
    if (crystal_->cell.orthogonalize_difference(d).length() < 0.05) ++order;
  }
  return order;
}

}  // namespace kaprino
