// Hydrogen-bond table: every acceptor image that meets the hydrogen-bond
// limits for each hydrogen atom of the final structure.
#pragma once

#include <array>
#include <vector>

#include "classic/model/structure_model.hpp"

namespace kaprino {

// One (hydrogen atom, donor atom) pair; donor 0 means no bonded atom.
using DonorPair = std::array<int, 2>;

// Writes the two lines of every hydrogen bond found with the current SHIFT.
void HDRB(Model& m, int NATOM, const std::vector<DonorPair>& HDLIST);

}  // namespace kaprino
