// Symmetry operators: decoding and encoding of operator texts, centring
// translations.
#pragma once

#include <string>

#include "classic/model/structure_model.hpp"
#include "classic/model/types.hpp"

namespace kaprino {

// Decodes a symmetry text of 20 characters such as "-X+1/2,Y,-Z".
void DECEQP(const std::string& TEXT, IMat3& M, Vec3& T);

// Rebuilds SYMROT and SYMTRN of operators 1..NSYM (operator 1 the identity,
// operator n from SYMTXT text n - 1; every other slot cleared; the tables
// grow when there are more than 24 operators) and sets NCENT and CENT
// (vectors 1..NCENT) for the lattice symbol LAT.
void EQPBRV(Model& m, char LAT);

// The canonical 38-character operator text of x' = M x + T, such as
// "+X+1/2,+Y,+Z+1/2" filled with blanks.
std::string EQPDEC(const IMat3& M, const Vec3& T);

// An operator text as the listings show it: lower-case x, y, z and no plus
// sign at the start of a component, so "+X+1/2,+Y,-Z" reads " x+1/2, y,-z"
// (38 characters).
std::string listing_operator_text(const std::string& text);

}  // namespace kaprino
