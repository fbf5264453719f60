// Element data: the 103 species symbols in order of atomic number with
// their covalent radii.
#pragma once

#include <string_view>

namespace kaprino {

// Covalent radius in hundredths of an angstrom of the first entry whose
// 2-character symbol equals species, or -1 when there is none.
int covalent_radius(std::string_view species);

}  // namespace kaprino
