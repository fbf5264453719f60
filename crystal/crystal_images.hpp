// Symmetry images of the atom sites: every atom under every space-group
// operation and lattice translation that comes near a point of the crystal.
#pragma once

#include <vector>

#include <gemmi/math.hpp>      // for Mat33, Vec3, Transform
#include <gemmi/unitcell.hpp>  // for Position, Fractional

#include "crystal/crystal.hpp"
#include "crystal/neighbour_search.hpp"
#include "crystal/site_image.hpp"

namespace kaprino {

// An image of an atom site (SiteImage: the operation and lattice translation
// applied to the atom) where it lies, near a point searched around.
struct AtomImage : SiteImage {
  gemmi::Position pos;    // Cartesian
  double distance = 0.0;  // from the point searched around
};

class CrystalImages {
 public:
  explicit CrystalImages(const Crystal& crystal);

  const Crystal& crystal() const { return *crystal_; }
  int operation_count() const { return static_cast<int>(rotations_.size()); }
  const gemmi::Position& position(int atom) const { return positions_[atom]; }

  // Images of the given atoms (all atoms when empty) within radius of the
  // point, each position once (an atom on a special position is reached by
  // several operations). Ordered by atom (as listed), then operation, then
  // shift. Found on the grid of the atoms' images in the unit cell: the time
  // grows with what lies near the point. Not to be called from two threads
  // at once (it keeps the order of the last list of atoms asked for).
  std::vector<AtomImage> near(const gemmi::Fractional& centre, double radius, const std::vector<int>& atoms = {}) const;

  // The image of an atom's fractional position.
  gemmi::Fractional image_frac(int operation, const LatticeShift& shift, const gemmi::Fractional& frac) const;
  // The operation with its shift as a Cartesian map.
  gemmi::Transform cartesian(int operation, const LatticeShift& shift) const;

 private:
  const Crystal* crystal_;
  std::vector<gemmi::Mat33> rotations_;     // fractional
  std::vector<gemmi::Vec3> translations_;   // fractional
  std::vector<gemmi::Position> positions_;  // Cartesian, of the atoms as given
  NeighbourSearch search_;                  // every image of every atom in the unit cell
  mutable std::vector<int> rank_of_list_;   // the last list of atoms asked for
  mutable std::vector<int> rank_;           // per atom, its place in that list, or -1
};

}  // namespace kaprino
