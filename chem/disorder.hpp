// Disorder: which atom sites of the structure take part in the chemistry.
// The major part of each disordered site is kept, the minor parts left out.
#pragma once

#include <string>
#include <vector>

#include "crystal/crystal.hpp"
#include "crystal/symmetry_table.hpp"

namespace kaprino {

struct SiteSelection {
  std::vector<bool> kept;             // per atom of Crystal::atoms
  std::vector<int> left_out;          // the atoms not kept, in file order
  std::vector<std::string> warnings;  // one per left-out part, naming its atoms
  // The composition of the cell, for its charge balance: per atom, its
  // share (its occupancy, times the order of its site symmetry, at most 1;
  // 0 for an atom another one stands for), and the selection that holds
  // the parts left out in place of the kept part of their site (the
  // second part of each disordered site, standing for every minor part;
  // the left-out atoms alone in their site). Without disorder or partial
  // occupancy every share is 1 and `alternative` is `kept`.
  std::vector<double> weight;
  std::vector<bool> alternative;
};

// Atoms of a disorder part (PART n, CIF disorder group) are grouped into
// disordered sites: atoms of one part within 3 A of each other, and
// non-hydrogen atoms of different parts within 1.8 A (one standing in the
// other's place). In each site the part with the highest mean occupancy is
// kept (the lower part number on a tie); a part alone in its site is kept
// when its mean occupancy is at least 0.5, or when its number is negative (a
// site disordered about a symmetry element, completed by its own image).
// Unmarked atoms are kept when their occupancy, times the order of their
// site symmetry (a SHELX occupancy on a special position is divided by it),
// is at least 0.5; of unmarked atoms sharing one site (within 0.5 A) below
// that, the one with the most occupancy is kept when together they reach it.
// An unmarked atom on the very spot of an earlier one of its element, under
// another label, is the same site written twice, and left out.
// Shares: a kept unmarked atom that stands for a shared site has the
// site's; the kept part of a disordered site has its own occupancy and its
// second part the occupancy of all minor parts together; a part completed
// by its own image (negative number, alone in its site) counts whole.
SiteSelection select_major_sites(const Crystal& crystal, const SymmetryTable& symmetry);

}  // namespace kaprino
