// Bonded neighbours: which atoms are covalently bonded, from the covalent
// radii plus a tolerance of 0.5 angstrom.
#pragma once

#include "classic/model/structure_model.hpp"

namespace kaprino {

// Fills BONDTB rows 1..NATOM from XO and ATSPEC: at most 8 neighbours per
// atom, in increasing atom order; hydrogen atoms are never bonded to each
// other. A species missing from the element table is reported on the
// listing for every pair that meets it.
void BONDI(Model& m, int NATOM);

}  // namespace kaprino
