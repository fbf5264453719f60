// Profile refinement: a hydrogen turned about a bond to the minimum of its
// non-bonded energy profile, step by step, with every report on the listing.
#pragma once

#include <array>
#include <string>

#include "model/structure_model.hpp"
#include "model/types.hpp"

namespace kaprino {

// Refines atom IH by turning it about the axis KB-IO; labels are those of
// KB, the oxygen (group label) and IH. ALAB and AX are the acceptor chosen
// at the start, for the hydrogen-bond lines. Updates XF(IH) and XO(IH).
void ENRPRF(Model& m, int ISPEC, char LATSYM, float RAD, int NATOM, float HBFAC, int IO, int KB, int IH,
            const std::array<std::string, 3>& labels, const std::string& ALAB, const Vec3& AX);

}  // namespace kaprino
