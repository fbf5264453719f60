// The element of an atom site from its type symbol ("O2-", "Na1+", "CL") or,
// where a file gives none, from its label ("O1W", "Cl1", "C1A").
#pragma once

#include <string>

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

}  // namespace kaprino
