// Hydroxyl starting position: the hydrogen of a hydroxyl oxygen pointed at
// its best hydrogen-bond acceptor, with every working step on the listing.
#pragma once

#include <string>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// For the hydroxyl oxygen IO labelled OLAB: HLAB ("H " + first four
// characters of OLAB), HX (fractional), KB (the carrier atom C), ALAB and AX
// (label and Cartesian position of the acceptor). IERR (cleared by the
// caller) becomes 1 when no position can be found; with no atom bonded to
// O the run stops here (RunStop).
void STARTH(Model& m, int ISPEC, char LATSYM, float RAD, int NATOM, float HBFAC, float DOH, int IO,
            const std::string& OLAB, std::string& HLAB, Vec3& HX, int& KB, std::string& ALAB, Vec3& AX, int& IERR);

}  // namespace kaprino
