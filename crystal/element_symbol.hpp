// The element of an atom site from its type symbol ("O2-", "Na1+", "CL") or,
// where a file gives none, from its label ("O1W", "Cl1", "C1A").
#pragma once

#include <string>
#include <vector>

#include <gemmi/elem.hpp>  // for El

namespace kaprino {

// The element a type symbol names, its charge or other suffix passed over;
// El::X when it names none. Deuterium is hydrogen.
gemmi::El element_from_type_symbol(const std::string& symbol);

// The element a label begins with: two letters when the second is small and
// the pair is an element ("Cl1", "Na"), or when both are capitals, the pair
// is an element and the first is not H ("CL1", "NA2"); otherwise the first
// letter ("C1A", "O1W", "Ow3", "HA"). `ambiguous` is set when a pair of
// capitals was read as one element though its first letter is one too
// ("CA1": calcium, or carbon A?). El::X when the label names no element.
gemmi::El element_from_label(const std::string& label, bool& ambiguous);

// Whether a label names a water oxygen by the usual conventions: "Wat4",
// "WAT", "OW1", "Ow", "O1W".
bool is_water_label(const std::string& label);

// The elements a chemical formula names ("C12 H10 O4 W", "C2H6O", "H2 O
// 0.5"), each once; empty when it names none.
std::vector<gemmi::El> formula_elements(const std::string& formula);

// The element of a label, checked against the elements of the structure's
// formula (empty: not known). A water label is O where the formula has O
// (or there is no formula); a label whose usual reading names an element
// the formula lacks is read the other way (one letter or two) when that
// element is in the formula. `changed` is set when the formula decided
// against the usual reading.
gemmi::El element_from_label(const std::string& label, const std::vector<gemmi::El>& formula, bool& ambiguous,
                             bool& changed);

}  // namespace kaprino
