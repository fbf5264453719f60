// Gasteiger-Marsili partial charges (partial equalisation of orbital
// electronegativity) of a molecule or ion with its formal charges.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include <gemmi/elem.hpp>  // for El

#include "chem/chem_graph.hpp"
#include "chem/hybridisation.hpp"

namespace kaprino {

// The parameters a, b, c of the orbital electronegativity a + b q + c q^2
// of an element in a hybridisation (Gasteiger and Marsili, Tetrahedron 36
// (1980) 3219, with the values RDKit adds for P, Si, B, Be, Mg, Al);
// nothing for an element the table does not hold.
std::optional<std::array<double, 3>> gasteiger_parameters(gemmi::El el, Hybridisation h, int oxygen_neighbours);

struct GasteigerResult {
  std::vector<double> charges;           // per atom of the graph
  std::vector<bool> without_parameters;  // atoms kept at their formal charge, out of the equalisation
};

// The iteration as RDKit runs it (written here by hand: no packaged library
// is used at run time): start from the formal charges, each shared equally
// with the atoms of the same element two conjugated bonds away; then in
// each step every atom takes from each neighbour (chi_neighbour - chi_self)
// / chi+ of the atom that gives, damped by 0.5^k in step k; a hydrogen's
// chi+ is 20.02. RDKit's default is 12 steps.
GasteigerResult gasteiger_charges(const ChemGraph& g, int iterations = 12);

}  // namespace kaprino
