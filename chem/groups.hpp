// The groups whose hydrogen atoms are to be placed: found from the
// chemistry of the structure, or named by the user and checked.
#pragma once

#include <string>
#include <vector>

#include "chem/chemistry.hpp"
#include "chem/group.hpp"
#include "crystal/crystal.hpp"

namespace kaprino {

struct GroupOptions {
  std::vector<std::string> labels;  // oxygen atoms chosen by hand; empty: found
  bool hydroxyl_only = false;
  bool water_only = false;
};

// An oxygen atom that may lack hydrogen where the model is unsure; left out.
struct PossibleGroup {
  int oxygen = -1;
  GroupKind kind = GroupKind::hydroxyl;
  std::string reason;
  double bond_valence_sum = -1.0;  // from its carrier and metals; negative: not known
  std::vector<OxygenBond> bonds;   // to its carrier and metals
};

struct GroupSearch {
  std::vector<Group> groups;            // in file order
  std::vector<PossibleGroup> possible;  // named in the report, not placed
  std::vector<std::string> notes;
};

// Found: every oxygen the chemistry gives missing hydrogen atoms and is
// sure of (a hydroxyl with its carrier, a water); the unsure ones are
// possible groups. Chosen by label: each must be a used oxygen atom without
// hydrogen; with one non-metal neighbour it is a hydroxyl, with none (metals
// allowed) a water, an oxygen with no neighbour at all included: whether it
// has acceptors is the run's affair. Otherwise, and for a label no atom
// has, FileError naming the structure file and the atom's line.
// The kind filter applies last.
GroupSearch find_groups(const Crystal& crystal, const Chemistry& chem, const GroupOptions& options = {});

}  // namespace kaprino
