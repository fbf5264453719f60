// The space group as a multiplication table: products of operations as an
// operation of the list plus a lattice translation, and the images of sites.
#pragma once

#include <vector>

#include <gemmi/unitcell.hpp>  // for Fractional, Position, UnitCell

#include "crystal/crystal.hpp"
#include "crystal/site_image.hpp"

namespace kaprino {

class SymmetryTable {
 public:
  // Throws FileError (naming the crystal's file) when the operations are
  // not a group: a product or an inverse that is not in the list.
  explicit SymmetryTable(const Crystal& crystal);

  int size() const { return static_cast<int>(ops_.size()); }

  // The operation and shift of `outer` applied after those of `inner`: the
  // image of inner's atom that `outer` makes of where `inner` puts it.
  // (outer.atom plays no part.)
  SiteImage compose(const SiteImage& outer, const SiteImage& inner) const;

  // The image that undoes `image` (atom unchanged).
  SiteImage inverse(const SiteImage& image) const;

  // Fractional position of an image of the point `frac`.
  gemmi::Fractional apply(const SiteImage& image, const gemmi::Fractional& frac) const;

  // Fractional position of an image of its atom.
  gemmi::Fractional position(const SiteImage& image) const { return apply(image, crystal_->atoms[image.atom].frac); }
  gemmi::Position cartesian(const SiteImage& image) const { return crystal_->cell.orthogonalize(position(image)); }

  // Number of operations that leave the atom's site in place (with a
  // lattice translation, within 0.05 A): its site-symmetry order.
  int site_order(int atom) const;

  const Crystal& crystal() const { return *crystal_; }

 private:
  const Crystal* crystal_;
  std::vector<gemmi::Op> ops_;
  std::vector<int> product_;  // product_[a * n + b]: index of ops[a] * ops[b]
  std::vector<LatticeShift> product_shift_;
  std::vector<int> inverse_;
  std::vector<LatticeShift> inverse_shift_;
};

}  // namespace kaprino
