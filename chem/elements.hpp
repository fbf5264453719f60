// Element data for the chemistry of a structure: outer-shell electrons and
// usual valences of the main-group elements.
#pragma once

#include <gemmi/elem.hpp>  // for El, is_hydrogen, is_metal, covalent_radius

namespace kaprino {

// Hydrogen (deuterium too), metals and covalent radii are gemmi's:
// gemmi::is_hydrogen, gemmi::is_metal (Al, Ge, Sb, Bi metals; B, Si, As,
// Se, Te not), gemmi::covalent_radius (Cordero et al., Dalton Trans. 2008).

// Electrons in the outer shell of a main-group element (H 1 ... halogens
// 7); 0 for metals and noble gases, which the valence model leaves alone.
int outer_electrons(gemmi::El el);

// The usual valence of the neutral atom (C 4, N 3, O 2, S 2, P 3, halogens
// 1, B 3, Si 4); 0 when the element has none worth using.
int usual_valence(gemmi::El el);

// The atoms that accept a hydrogen bond, by how far the bond reaches: O, N
// and F close in, S, Cl, Br and I (larger, softer lone pairs) farther out.
// The one list of acceptor elements: the hydrogen bonds reported for a
// placed hydrogen and the network method's acceptors both take it.
enum class AcceptorReach { none, short_reach, long_reach };
AcceptorReach acceptor_reach(gemmi::El el);

}  // namespace kaprino
