// Bonds as the network placement sees them: covalent radii plus a margin,
// a fixed reach for metals, and the bonded neighbours of each atom site.
#pragma once

#include <optional>
#include <vector>

#include <gemmi/elem.hpp>  // for El

#include "crystal/crystal_images.hpp"

namespace kaprino {

// The element as the placement treats it: deuterium is hydrogen.
gemmi::El placement_element(const CrystalAtom& atom);

// Longest distance at which two atoms count as bonded: the sum of their
// covalent radii plus 0.45 A; with a metal 3.0 A, or 2.3 A to a hydrogen.
// This rule differs from the chemistry's (chem/connectivity.hpp: +0.40 A
// between heavy atoms, +0.25 A to a hydrogen, covalent radii for metals)
// on purpose. The chemistry's bonds build molecules and count charges, where
// a long contact taken for a bond would join two molecules. Here a bond only
// takes an atom out of the acceptors and the repulsion of a group and puts a
// metal into the metal term; the generous metal reach gives a long M-O
// contact (K-O or Ba-O near 3 A) the metal term, and the energy's weights
// and reaches were fitted on the reference structures with this rule. Both
// rules find their atoms with the one grid search (crystal/neighbour_search.hpp).
double bond_limit(gemmi::El a, gemmi::El b);

// The bonded neighbours of every atom (every image, H included), found on
// first use.
class BondedNeighbours {
 public:
  explicit BondedNeighbours(const CrystalImages& images);
  const std::vector<AtomImage>& of(int atom);
  const CrystalImages& images() const { return *images_; }

 private:
  const CrystalImages* images_;
  std::vector<std::optional<std::vector<AtomImage>>> cache_;
  double largest_radius_ = 0.0;  // covalent radius of the largest atom
};

}  // namespace kaprino
