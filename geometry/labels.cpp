// Species (element) symbols of atoms, from their labels: matched against the
// species list of the structure file, or taken from the label's letters.
#include "geometry/labels.hpp"

#include <algorithm>  // for std::min

#include "model/text.hpp"

namespace kaprino {

void LABL(Listing& lst, const std::string& LABEL, int ISPEC, int NSPEC, std::vector<std::string>& SPECTAB,
          std::string& SP, int& IERR) {
  IERR = 0;
  const std::string label = fixed(LABEL, 6);
  // The list is upper-cased again on every call.
  for (std::size_t i = 1; i < SPECTAB.size(); ++i) MINUMA(2, SPECTAB[i]);

  if (ISPEC == 1) {
    const int n = std::min(NSPEC, static_cast<int>(SPECTAB.size()) - 1);
    // A two-letter match first, then the first letter alone: with CL as the
    // only symbol starting with C, the label C5 is carbon.
    for (int i = 1; i <= n; ++i) {
      const std::string entry = fixed(SPECTAB[static_cast<std::size_t>(i)], 2);
      if (entry == label.substr(0, 2)) {
        SP = entry;
        return;
      }
    }
    for (int i = 1; i <= n; ++i) {
      if (fixed(SPECTAB[static_cast<std::size_t>(i)], 2)[0] == label[0]) {
        SP = std::string(1, label[0]) + ' ';
        return;
      }
    }
    lst.line("Atom " + label + " is not among the given species");
    lst.line("The first two characters are assumed");
    SP = label.substr(0, 2);
    IERR = 1;
    return;
  }

  // Without a list: the first character, and the second when it is a letter.
  const char second = label[1];
  SP = std::string(1, label[0]) + ((second >= 'A' && second <= 'Z') ? second : ' ');
}

}  // namespace kaprino
