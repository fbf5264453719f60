// Space-group operations from a Hall symbol or a Hermann-Mauguin name,
// through gemmi's tables, for files that list no operators.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <gemmi/symmetry.hpp>  // for Op

namespace kaprino {

// All operations of the group a Hall symbol ("-P 2yn", old files "-P_2yn")
// describes, tidied; nothing when it cannot be read.
std::optional<std::vector<gemmi::Op>> operations_of_hall(const std::string& hall);

// All operations of the group an H-M name ("P 1 21/n 1", "P21/n", "R -3 c",
// "R -3 c:H") names, tidied, with the full name found; the cell angles choose
// between the hexagonal and rhombohedral settings of an R group named
// without one. Nothing when the name is not in the table.
struct NamedSpaceGroup {
  std::vector<gemmi::Op> operations;
  std::string name;
};
std::optional<NamedSpaceGroup> operations_of_hm(const std::string& name, double alpha, double gamma);

}  // namespace kaprino
