// Water starting positions: the two hydrogens of a water oxygen pointed at
// a pair of acceptors, with every working step on the listing.
#pragma once

#include <array>
#include <string>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// For the water oxygen IO: the acceptor of each hydrogen (ALAB, AF
// fractional, AO Cartesian), the labels (first hydrogen, oxygen, second
// hydrogen) and the positions of both hydrogens (HF fractional, HO
// Cartesian). IERR (cleared by the caller) becomes 1 when fewer than two
// contacts are found; when no pair can be found at all the run stops here
// (RunStop).
void STARTW(Model& m, int ISPEC, char LATSYM, float RAD, int NATOM, float HBFAC, float DOH, int IO,
            const std::string& OLAB, std::array<std::string, 2>& ALAB, std::array<Vec3, 2>& AF, std::array<Vec3, 2>& AO,
            std::array<std::string, 3>& HLAB, std::array<Vec3, 2>& HF, std::array<Vec3, 2>& HO, int& IERR);

}  // namespace kaprino
