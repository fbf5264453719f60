// Symmetry images of the atom sites: every atom under every space-group
// operation and lattice translation that comes near a point of the crystal.
#include "crystal/crystal_images.hpp"

#include <cmath>  // for floor, round, sqrt

namespace kaprino {

CrystalImages::CrystalImages(const Crystal& crystal) : crystal_(&crystal) {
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
  const gemmi::Mat33& f = crystal.cell.frac.mat;
  for (int i = 0; i < 3; ++i) reciprocal_[i] = std::sqrt(f[i][0] * f[i][0] + f[i][1] * f[i][1] + f[i][2] * f[i][2]);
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
  // An image whose offset from the centre, brought into [-0.5, 0.5] along an
  // axis, lies within radius needs at most this many further cells.
  int reach[3];
  for (int i = 0; i < 3; ++i) reach[i] = static_cast<int>(std::floor(radius * reciprocal_[i] + 0.5));
  const double radius_sq = radius * radius;
  const double same_sq = 0.02 * 0.02;
  std::vector<AtomImage> out;
  const int n = atoms.empty() ? static_cast<int>(crystal_->atoms.size()) : static_cast<int>(atoms.size());
  for (int a = 0; a < n; ++a) {
    const int atom = atoms.empty() ? a : atoms[a];
    const size_t first = out.size();
    const gemmi::Fractional& frac = crystal_->atoms[atom].frac;
    for (int k = 0; k < operation_count(); ++k) {
      gemmi::Vec3 y = rotations_[k].multiply(frac) + translations_[k];
      int base[3] = {-static_cast<int>(std::round(y.x - centre.x)), -static_cast<int>(std::round(y.y - centre.y)),
                     -static_cast<int>(std::round(y.z - centre.z))};
      for (int s0 = -reach[0]; s0 <= reach[0]; ++s0)
        for (int s1 = -reach[1]; s1 <= reach[1]; ++s1)
          for (int s2 = -reach[2]; s2 <= reach[2]; ++s2) {
            LatticeShift s{base[0] + s0, base[1] + s1, base[2] + s2};
            gemmi::Position p(orth.multiply(gemmi::Vec3(y.x + s[0], y.y + s[1], y.z + s[2])));
            double d_sq = p.dist_sq(c);
            if (d_sq >= radius_sq) continue;
            bool seen = false;
            for (size_t i = first; i < out.size() && !seen; ++i) seen = out[i].pos.dist_sq(p) < same_sq;
            if (!seen) out.push_back(AtomImage{{atom, k, s}, p, std::sqrt(d_sq)});
          }
    }
  }
  return out;
}

}  // namespace kaprino
