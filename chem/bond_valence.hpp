// Bond valences of bonds to oxygen: s = exp((R0 - R) / b) with b = 0.37 A.
#pragma once

#include <gemmi/elem.hpp>  // for El

namespace kaprino {

// The valence of a bond of length `distance` (A) between an oxygen atom and
// an atom of `el` in its usual highest state towards oxygen (P(V), S(VI),
// Si(IV), B(III), As(V), I(V), C(IV), N(V) ...; metals at their first usual
// oxidation state). Negative when the element has no parameter.
double oxygen_bond_valence(gemmi::El el, double distance);

// R0 of the element's bonds to oxygen (A); 0 when not known.
double oxygen_r0(gemmi::El el);

}  // namespace kaprino
