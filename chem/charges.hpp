// Atomic charges for the run: Gasteiger-Marsili charges of each molecule and
// ion with its missing hydrogen atoms, metal ions at their formal charge.
#pragma once

#include <string>
#include <vector>

#include "chem/chem_graph.hpp"
#include "chem/chemistry.hpp"
#include "chem/group.hpp"
#include "crystal/crystal.hpp"

namespace kaprino {

struct ChargeOptions {
  double scale = 1.5;   // for non-metal atoms and the hydrogen atoms added; metals are not scaled
  int iterations = 12;  // Gasteiger steps (RDKit's default)
};

struct Charges {
  std::vector<double> atom;     // per atom of Crystal::atoms, scaled; 0 for atoms left out
  std::vector<double> group_h;  // per group: the charge of each hydrogen to be placed, scaled
  std::vector<double> unscaled_atom;
  std::vector<double> unscaled_group_h;
  std::vector<std::string> notes;
};

// The molecules as the charges see them: every hydrogen the chemistry says
// is missing added (the groups' with the number their kind needs, formal
// charges adjusted where the groups were chosen by hand), as atoms at the
// end of each graph with member -1.
std::vector<ChemGraph> charge_graphs(const Crystal& crystal, const Chemistry& chem, const std::vector<Group>& groups,
                                     std::vector<std::string>* notes = nullptr);

// Charges of every atom and of the groups' hydrogen atoms. An atom with
// images in its molecule gets their mean. A hydroxide ion (O-H alone, which
// Gasteiger's parameters leave with a negative H) gets water's hydrogen
// charge on its H and the rest of -1 on its O.
Charges compute_charges(const Crystal& crystal, const Chemistry& chem, const std::vector<Group>& groups,
                        const ChargeOptions& options = {});

}  // namespace kaprino
