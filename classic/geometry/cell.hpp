// Cell and coordinate transforms: the orthogonalisation matrix and the
// Cartesian coordinates of the atoms, and the 3 x 3 inversion.
#pragma once

#include <array>

#include "classic/model/listing.hpp"
#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// Fills COSANG, SINANG and ORTM from CELL and XO of atoms 1..NATOM from XF.
// The Cartesian frame: x along a, y in the ab plane, z along c*.
void ORTHO(Model& m, int NATOM, float RAD);

// ORTM xf and ORTINV xo: fractional to Cartesian and back.
Vec3 to_cartesian(const Model& m, const Vec3& xf);
Vec3 to_fractional(const Model& m, const Vec3& xo);

// B = inverse of A by the leading 2 x 2 block and its Schur complement, in
// double precision, without pivoting. A leading minor or complement below
// 1e-10 in magnitude: " The matrix cannot be inverted" on the listing,
// IERR = 1 and B unchanged; otherwise IERR = 0.
void INVMAT3(Listing& lst, const Mat3& A, Mat3& B, int& IERR);

// True when the cell can be orthogonalised: edges > 0, angles strictly
// between 0 and 180 degrees, and 1 - cos(alpha*)^2 > 0, computed as ORTHO
// computes it.
bool cell_is_valid(const std::array<float, 6>& cell, float RAD);

}  // namespace kaprino
