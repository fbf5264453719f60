// Metal ions: their usual oxidation states, and the bond valence of a
// metal-oxygen bond that tells a water from a hydroxide or an oxide.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <gemmi/elem.hpp>  // for El

namespace kaprino {

// The usual oxidation states of a metal, the most common first (Na {1},
// Fe {3, 2}, Cu {2, 1}); empty for an element the table does not hold.
std::vector<int> oxidation_states(gemmi::El metal);

// Bond valence of a bond from the metal to an oxygen atom at `distance` A:
// exp((R0 - distance) / 0.37) with R0 of the metal's usual ion (Brown and
// Altermatt, Acta Cryst. B41 (1985) 244; Brese and O'Keeffe, Acta Cryst.
// B47 (1991) 192). Negative when the table holds no R0 for the metal.
double metal_oxygen_bond_valence(gemmi::El metal, double distance);

// Whether a symbol ("Na", "NA") names a metal element.
bool is_metal_symbol(const std::string& symbol);

// The user's charges per metal ("Na" -> 1) as elements; throws
// std::invalid_argument naming a symbol that is not a metal (the command
// line refuses it before; prep names the option for other callers).
std::map<gemmi::El, double> metal_charge_overrides(const std::map<std::string, double>& by_symbol);

}  // namespace kaprino
