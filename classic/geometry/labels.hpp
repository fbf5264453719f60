// Species (element) symbols of atoms, from their labels: matched against the
// species list of the structure file, or taken from the label's letters.
#pragma once

#include <string>
#include <vector>

#include "classic/model/listing.hpp"

namespace kaprino {

// SP = the 2-character species of LABEL (as 6 characters, cut or padded
// with blanks). With ISPEC = 1 the list SPECTAB (entries 1..NSPEC,
// upper-cased in place on every call) is searched for the first two
// characters, then for the first one; a label that matches nothing gets its
// first two characters, the two-line message on the listing and IERR = 1.
// Any other ISPEC: the first character, and the second when it is a letter
// A to Z. IERR = 0 otherwise.
void LABL(Listing& lst, const std::string& LABEL, int ISPEC, int NSPEC, std::vector<std::string>& SPECTAB,
          std::string& SP, int& IERR);

}  // namespace kaprino
