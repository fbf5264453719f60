// Symmetry images of the atom sites: every atom under every space-group
// operation and lattice translation that comes near a point of the crystal.
#include "crystal/crystal_images.hpp"

#include <algorithm>  // for sort
#include <cmath>      // for sqrt

namespace kaprino {

namespace {

constexpr double kSameSite = 0.02;  // A between two images of an atom on one site
constexpr double kBinWidth = 3.0;   // A: about the reach of a bond search

}  // namespace

CrystalImages::CrystalImages(const Crystal& crystal) : crystal_(&crystal), search_(crystal, {}, kSameSite, kBinWidth) {
  const double den = gemmi::Op::DEN;
  for (const gemmi::Op& op : crystal.operations) {
    gemmi::Mat33 r;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r[i][j] = op.rot[i][j] / den;
    rotations_.push_back(r);
    translations_.push_back(gemmi::Vec3(op.tran[0] / den, op.tran[1] / den, op.tran[2] / den));
  }
  if (rotations_.empty()) {  // no operations given: the identity alone
    rotations_.push_back(gemmi::Mat33());
    translations_.push_back(gemmi::Vec3());
  }
  for (const CrystalAtom& atom : crystal.atoms) positions_.push_back(crystal.cell.orthogonalize(atom.frac));
}

gemmi::Fractional CrystalImages::image_frac(int operation, const LatticeShift& shift,
                                            const gemmi::Fractional& frac) const {
  gemmi::Vec3 y = rotations_[operation].multiply(frac) + translations_[operation];
  return gemmi::Fractional(y.x + shift[0], y.y + shift[1], y.z + shift[2]);
}

gemmi::Transform CrystalImages::cartesian(int operation, const LatticeShift& shift) const {
  const gemmi::Mat33& orth = crystal_->cell.orth.mat;
  const gemmi::Mat33& frac = crystal_->cell.frac.mat;
  gemmi::Transform t;
  t.mat = orth.multiply(rotations_[operation]).multiply(frac);
  gemmi::Vec3 tr = translations_[operation] + gemmi::Vec3(shift[0], shift[1], shift[2]);
  t.vec = orth.multiply(tr);
  return t;
}

std::vector<AtomImage> CrystalImages::near(const gemmi::Fractional& centre, double radius,
                                           const std::vector<int>& atoms) const {
  const gemmi::Mat33& orth = crystal_->cell.orth.mat;
  const gemmi::Position c = crystal_->cell.orthogonalize(centre);
  // The order of the atoms asked for: the order of the answer.
  if (!atoms.empty() && atoms != rank_of_list_) {
    rank_of_list_ = atoms;
    rank_.assign(crystal_->atoms.size(), -1);
    for (std::size_t r = 0; r < atoms.size(); ++r) rank_[static_cast<std::size_t>(atoms[r])] = static_cast<int>(r);
  }
  const double radius_sq = radius * radius;
  std::vector<AtomImage> out;
  LatticeShift to_cell;
  const gemmi::Fractional home = into_cell(centre, to_cell);
  search_.visit_near(home, radius, [&](const CellImage& ci, const LatticeShift& lattice) {
    if (!atoms.empty() && rank_[static_cast<std::size_t>(ci.atom)] < 0) return;
    const gemmi::Vec3 y = rotations_[ci.op].multiply(crystal_->atoms[ci.atom].frac) + translations_[ci.op];
    LatticeShift s;
    for (int a = 0; a < 3; ++a) s[a] = ci.to_cell[a] + lattice[a] - to_cell[a];
    const gemmi::Position p(orth.multiply(gemmi::Vec3(y.x + s[0], y.y + s[1], y.z + s[2])));
    const double d_sq = p.dist_sq(c);
    if (d_sq < radius_sq) out.push_back(AtomImage{{ci.atom, ci.op, s}, p, std::sqrt(d_sq)});
  });
  auto rank = [&](int atom) { return atoms.empty() ? atom : rank_[static_cast<std::size_t>(atom)]; };
  std::sort(out.begin(), out.end(), [&](const AtomImage& a, const AtomImage& b) {
    if (a.atom != b.atom) return rank(a.atom) < rank(b.atom);
    if (a.op != b.op) return a.op < b.op;
    return a.shift < b.shift;
  });
  return out;
}

}  // namespace kaprino
