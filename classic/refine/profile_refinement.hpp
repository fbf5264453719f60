// Profile refinement: a hydrogen turned about a bond to the minimum of its
// non-bonded energy profile, step by step, with every report on the listing.
#pragma once

#include <array>
#include <string>

#include "classic/model/listing.hpp"
#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"
#include "classic/refine/rotation_scan.hpp"

namespace kaprino {

// Refines atom IH by turning it about the axis KB-IO; labels are those of
// KB, the oxygen (group label) and IH. ALAB and AX are the acceptor chosen
// at the start, for the hydrogen-bond lines. Updates XF(IH) and XO(IH).
void ENRPRF(Model& m, int ISPEC, char LATSYM, float RAD, int NATOM, float HBFAC, int IO, int KB, int IH,
            const std::array<std::string, 3>& labels, const std::string& ALAB, const Vec3& AX);

// Three profile points around the lowest one: angles XP (degrees) and
// energies YP, entries 0..2.
struct FitTriple {
  std::array<float, 3> XP{};
  std::array<float, 3> YP{};
};

// Shifts the profile so that its lowest value (the first of equal ones) is
// 0, caps it at 2000, and returns that point with its two neighbours. At
// either end of the circle (points 1 and NPROF are the same geometry) the
// second point is mirrored to the other side of the first:
// XP = (-185, -180, -175), YP = (PROFY(2), PROFY(1), PROFY(2)).
FitTriple MINPROF(ProfileTables& prof);

// The parabola y = a x^2 + b x + c through the triple and its vertex (Xm, Ym).
// XP is expected shifted by +180 degrees; Xm comes back unshifted. When
// INVMAT3 refuses the matrix (its message is written) the fit is singular:
// Xm = XP(2) - 180, Ym = YP(2), and a, b, c are 0.
struct ParabolaFit {
  float a = 0.0f, b = 0.0f, c = 0.0f;
  float Xm = 0.0f, Ym = 0.0f;
  bool singular = false;
};
ParabolaFit MINPAR(Listing& lst, const FitTriple& shifted);

}  // namespace kaprino
