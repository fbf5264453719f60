// Hybridisation and conjugation of the atoms of a chemical graph by RDKit's
// rules, so that Gasteiger parameters are chosen as RDKit chooses them.
#pragma once

#include <vector>

#include "chem/chem_graph.hpp"

namespace kaprino {

enum class Hybridisation { s, sp, sp2, sp3, sp3d, sp3d2, unknown };

// Per bond: whether it is conjugated. A double or triple bond at an atom
// that may take part in conjugation (first-row atoms, and S, Se with one
// bond, with an electron to give and at most three neighbours) makes it and
// that atom's bonds to other such atoms with at most three neighbours
// conjugated.
std::vector<bool> conjugated_bonds(const ChemGraph& g);

// Per atom: bonds plus lone pairs give s, sp, sp2, sp3...; four are sp3,
// but sp2 for an atom of at most three neighbours with a conjugated bond
// (the O of a phenol, an amide N, a carboxylate O-).
std::vector<Hybridisation> hybridisations(const ChemGraph& g, const std::vector<bool>& conjugated);

}  // namespace kaprino
