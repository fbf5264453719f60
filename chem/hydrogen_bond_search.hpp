// The hydrogen bond of a placed hydrogen atom: among all symmetry and
// lattice images of the acceptor atoms (O, N, F, S, Cl, Br, I), the one
// with the shortest H...A at a D-H...A angle of at least 110 degrees.
#pragma once

#include <gemmi/unitcell.hpp>  // for Fractional

#include "crystal/crystal.hpp"
#include "crystal/neighbour_search.hpp"
#include "crystal/placement_result.hpp"

namespace kaprino {

// The acceptor atoms of a crystal on a grid, for the hydrogen bonds of many
// hydrogen atoms: each search costs the acceptors near its hydrogen.
class HydrogenBondSearch {
 public:
  explicit HydrogenBondSearch(const Crystal& c);

  // The best hydrogen bond of a hydrogen at `h` bonded to atom `donor`;
  // D...A at most 3.5 A (3.8 A for S, Cl, Br, I), H...A below D...A. Labels
  // are the crystal's; the symmetry code is "n_klm" for operation n of
  // Crystal::operations (counted from 1) and the translation (k-5, l-5,
  // m-5). Of equally short bonds, the first by atom, operation and
  // translation.
  HBondGeometry best(int donor, const gemmi::Fractional& h) const;

 private:
  const Crystal* crystal_;
  NeighbourSearch acceptors_;
};

// The same for one hydrogen.
HBondGeometry best_hydrogen_bond(const Crystal& c, int donor, const gemmi::Fractional& h);

// The "n_klm" code of operation `op` (0-based) and a lattice translation;
// "." for the identity without translation.
std::string symmetry_code(int op, int t1, int t2, int t3);

// The angle at O between the directions O->H1 and O->H2, degrees.
double angle_at(const gemmi::UnitCell& cell, const gemmi::Fractional& o, const gemmi::Fractional& h1,
                const gemmi::Fractional& h2);

}  // namespace kaprino
