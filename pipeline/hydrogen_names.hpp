// Names for the new hydrogen atoms as crystallographers give them: H1 on a
// hydroxyl O1, H3A and H3B on a water O3; unique in the structure.
#pragma once

#include <string>
#include <vector>

namespace kaprino {

struct GroupToName {
  std::string oxygen;  // label of the group's oxygen
  bool water = false;
};

// The names of the hydrogens of each group, in order (one for a hydroxyl,
// two for a water), none equal (ignoring case) to an existing label or to
// each other.
std::vector<std::vector<std::string>> hydrogen_names(const std::vector<GroupToName>& groups,
                                                     const std::vector<std::string>& existing_labels);

}  // namespace kaprino
