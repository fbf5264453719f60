// H construction geometry: a hydrogen atom from internal coordinates along a
// chain X-C-O-H, placed on the real atoms X, C, O of the structure.
#pragma once

#include <array>
#include <string>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

using Internal = std::array<float, 4>;  // entries 0..3 of D, A or T

// The chain P0..P3 in its local frame from bond lengths D(1..3), angles
// A(2..3) and torsions T(1), T(3), in degrees with F degrees per radian.
void OH(float F, const Internal& D, const Internal& A, const Internal& T, std::array<Vec3, 4>& P);

// XH = fractional coordinates of P3 when P0, P1, P2 are put on the atoms with
// fractional coordinates QF[0..2]; writes the coordinate block for LABH.
void COORDH(Model& m, float F, const std::string& LABH, const std::array<Vec3, 3>& QF, const Internal& D,
            const Internal& A, const Internal& T, Vec3& XH);

}  // namespace kaprino
