// How many lattice translations either side the run's neighbour searches
// must cover (NCELL) so that every image within reach of an atom is found,
// for the atoms as they are written and the operators as the run builds them.
#pragma once

#include <vector>

#include <gemmi/unitcell.hpp>  // for UnitCell, Fractional

#include "bridge/lumox_symmetry.hpp"

namespace kaprino {

// The smallest NCELL (at least 1, at most 10) for which every image of a
// written atom within `reach` angstrom of a written atom comes from a
// lattice translation of at most NCELL along each axis. Throws FileError
// (naming `source`) when 10 is not enough.
int required_ncell(const StructureFileSymmetry& symmetry, const gemmi::UnitCell& cell,
                   const std::vector<gemmi::Fractional>& written, double reach, const std::string& source);

}  // namespace kaprino
