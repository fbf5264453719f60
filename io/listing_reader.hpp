// Reading back what a report needs from the listing KAPRINO.lst of a classic
// run: the energy profiles of each refined hydrogen with their fitted
// minima and turns, and the table of hydrogen bonds of the final structure.
#pragma once

#include <string>
#include <vector>

#include "crystal/placement_result.hpp"  // for ProfileCurve

namespace kaprino {

// Everything the listing says of the refinement of one hydrogen atom.
struct HydrogenRefinement {
  std::string label;                // run label of the hydrogen ("H O1", "H1O4")
  std::vector<ProfileCurve> profiles;
  std::vector<double> turns;        // every turn applied, degrees, in order
  double total_turn = 0;
  bool has_start = false;           // the starting position the refinement began from
  double start[3] = {0, 0, 0};      // fractional
};

struct ListedHydrogenBond {
  std::string donor, hydrogen, acceptor;  // run labels
  double dh = 0, da = 0, ha = 0, dha = 0;
  std::string acceptor_operator;          // "x, y, z-1" as the table prints it
};

struct ListingSummary {
  std::vector<HydrogenRefinement> hydrogens;  // in the order they first appear
  std::vector<ListedHydrogenBond> hbonds;
};

// Reads the listing; a file that cannot be opened gives an empty summary.
ListingSummary read_listing(const std::string& path);

// The same, from the listing's text.
ListingSummary parse_listing(const std::string& text);

}  // namespace kaprino
