// Neighbours for forbidden directions: does any image of an atom come
// closer than 2.4 angstrom to a trial hydrogen?
#pragma once

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// All operations (geometry/operations.hpp) on the atom at X; sets hit to 1
// when an image other than X itself and the acceptor position A lies
// closer than 2.4 angstrom to the trial hydrogen H. Never clears hit.
void TRS1(const Model& m, const Vec3& H, const Vec3& X, const Vec3& A, int& hit);

// One image R X + v.
void DST1(const Model& m, const Vec3& H, const Vec3& X, const Vec3& A, const IMat3& R, const Vec3& v, int& hit);

}  // namespace kaprino
