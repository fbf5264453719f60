// Molecules and ions assembled across the cell: the connected pieces of the
// covalent bond graph, metal-ligand bonds cut, each metal an ion of its own.
#pragma once

#include <vector>

#include "chem/connectivity.hpp"
#include "crystal/site_image.hpp"
#include "crystal/symmetry_table.hpp"

namespace kaprino {

struct MemberBond {
  int member = -1;      // index into Molecule::sites
  double length = 0.0;  // A
};

struct Molecule {
  // Its atoms as images of asymmetric-unit atoms. A molecule may be built
  // of several atoms of the asymmetric unit and their images; one on a
  // special position holds images of the same atom.
  std::vector<SiteImage> sites;
  std::vector<std::vector<MemberBond>> bonds;  // per member, its bonded members
  // A network that repeats by a lattice translation (a silicate chain, a
  // polymer): then `sites` holds each atom of the asymmetric unit once and
  // `bonds` every bond of that atom, to a member standing for the image.
  bool extended = false;
};

struct MoleculeSet {
  std::vector<Molecule> molecules;
  std::vector<int> molecule_of;  // per atom of the asymmetric unit; -1 for metals and unused atoms
  std::vector<int> member_of;    // per atom: the member that is its first image in its molecule
  std::vector<int> metals;       // metal atoms: each an ion of its own
};

// Molecules of the used non-metal atoms. Bonds to metals are left out: a
// ligand is a molecule of its own, a metal an ion.
MoleculeSet assemble_molecules(const Crystal& crystal, const SymmetryTable& symmetry, const Connectivity& con);

}  // namespace kaprino
