// Hydrogen atoms a structure lacks on carbon and nitrogen, told from the
// geometry of their bonds (a pyramidal carbon with three bonds is a CH).
#pragma once

#include "chem/chem_graph.hpp"

namespace kaprino {

// The hydrogen atoms the atom lacks: for C, 4 - bonds when its bonds are
// all of single-bond length and their mean angle is near tetrahedral (below
// 117 degrees with three bonds, 125 with two), else 3 - bonds, and none
// when two bonds lie in a line; a terminal C by its bond length (single: CH3, double: CH2, triple:
// CH; none on a nitrile or carbon monoxide C); a terminal N by its bond
// length too (C-N of 1.30 A or more: NH2; 1.20-1.30 A: =NH). 0 for any
// other atom, and in a periodic graph, whose bond directions are not known.
int implicit_hydrogens(const ChemGraph& g, int atom);

}  // namespace kaprino
