// Bonds in the crystal: every atom site with its bonded neighbours, which
// may be symmetry images of any atom of the asymmetric unit, itself included.
#pragma once

#include <string>
#include <vector>

#include "crystal/crystal.hpp"
#include "crystal/site_image.hpp"
#include "crystal/symmetry_table.hpp"

namespace kaprino {

struct Neighbour {
  SiteImage image;        // the bonded atom as an image of an asymmetric-unit atom
  double distance = 0.0;  // A
};

// Two atoms are bonded when their distance is at most the sum of their
// covalent radii plus a tolerance. (The network method keeps a rule of its
// own, network/bonding.hpp says why.)
struct BondRules {
  double heavy_tolerance = 0.40;     // between non-hydrogen atoms, metals included
  double hydrogen_tolerance = 0.25;  // a hydrogen and a non-metal
  // A hydrogen with no partner within that reach, but within this one, is
  // shared by the atoms nearest to it (a proton in a very short, often
  // symmetric hydrogen bond: O-H...O of 2.4-2.5 A).
  double shared_hydrogen_tolerance = 0.45;
  double overlap = 0.5;  // non-hydrogen atoms closer than this overlap: no bond, a note
};

struct Connectivity {
  std::vector<bool> used;                          // atoms that take part (disorder resolved)
  std::vector<std::vector<Neighbour>> neighbours;  // per atom of the asymmetric unit, nearest first
  std::vector<int> site_order;                     // operations that keep the atom in place
  std::vector<int> multiplicity;                   // its images in the unit cell
  std::vector<std::string> notes;                  // overlapping atoms, shared hydrogens
};

// The bonds of every used atom (all atoms when `used` is empty). Rules:
// a hydrogen bonds only to non-metals, and only to its nearest partner
// (and to partners within 0.1 A of that distance: a shared hydrogen);
// metals bond to non-metals only. Found on the grid of the atoms' images
// (crystal/neighbour_search.hpp): time grows with the number of atoms, not its
// square.
Connectivity find_connectivity(const Crystal& crystal, const SymmetryTable& symmetry,
                               const std::vector<bool>& used = {}, const BondRules& rules = {});

}  // namespace kaprino
