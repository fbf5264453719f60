// A chemical graph as an MDL MOL block (V2000), for handing a molecule with
// its bond orders and formal charges to RDKit in the reference checks.
#pragma once

#include <string>

#include "chem/chem_graph.hpp"

namespace kaprino::testing {

// Whether the graph can be written: finite, no shared-proton bonds, at
// most 999 atoms.
bool writable_as_mol(const ChemGraph& g);

std::string mol_block(const ChemGraph& g, const std::string& title);

}  // namespace kaprino::testing
