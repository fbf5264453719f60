// Species (element) symbols of atoms, from their labels: matched against the
// species list of the structure file, or taken from the label's letters.
#include "classic/geometry/labels.hpp"

#include <algorithm>  // for std::min

#include "classic/model/text.hpp"

namespace kaprino {

namespace {

// Character k of a fixed-width text, a blank beyond its end.
char at(const std::string& text, std::size_t k) { return k < text.size() ? text[k] : ' '; }

bool is_lower(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

void LABL(Listing& lst, const std::string& LABEL, int ISPEC, int NSPEC, std::vector<std::string>& SPECTAB,
          std::string& SP, int& IERR) {
  IERR = 0;
  // The first two of the label's six characters decide; the searches call
  // this for every atom again and again, so nothing is copied.
  const char first = at(LABEL, 0), second = at(LABEL, 1);
  // The list is upper-cased again on every call (an entry without a
  // lower-case letter is already as MINUMA leaves it).
  for (std::size_t i = 1; i < SPECTAB.size(); ++i) {
    std::string& entry = SPECTAB[i];
    if (is_lower(at(entry, 0)) || is_lower(at(entry, 1))) MINUMA(2, entry);
  }

  if (ISPEC == 1) {
    const int n = std::min(NSPEC, static_cast<int>(SPECTAB.size()) - 1);
    // A two-letter match first, then the first letter alone: with CL as the
    // only symbol starting with C, the label C5 is carbon.
    for (int i = 1; i <= n; ++i) {
      const std::string& entry = SPECTAB[static_cast<std::size_t>(i)];
      if (at(entry, 0) == first && at(entry, 1) == second) {
        SP.assign({first, second});
        return;
      }
    }
    for (int i = 1; i <= n; ++i) {
      if (at(SPECTAB[static_cast<std::size_t>(i)], 0) == first) {
        SP.assign({first, ' '});
        return;
      }
    }
    lst.line("Atom " + fixed(LABEL, 6) + " is not among the given species");
    lst.line("The first two characters are assumed");
    SP.assign({first, second});
    IERR = 1;
    return;
  }

  // Without a list: the first character, and the second when it is a letter.
  SP.assign({first, (second >= 'A' && second <= 'Z') ? second : ' '});
}

}  // namespace kaprino
