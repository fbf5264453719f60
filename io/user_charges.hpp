// A user's own charges file: one atom label and its charge per line, with
// a third value on a group oxygen's line for each hydrogen to be placed on it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chem/group.hpp"
#include "crystal/crystal.hpp"

namespace kaprino {

struct UserCharges {
  std::vector<double> atom;                     // per atom of Crystal::atoms
  std::vector<std::optional<double>> hydrogen;  // per atom: charge of each hydrogen placed on it
};

// Reads lines "LABEL CHARGE [H-CHARGE]"; blank lines and text from '#' on
// are passed over. Every used atom (all when `used` is empty) needs a line;
// a label no atom has, a label given twice, a value that is not a number or
// a line of other than two or three fields is an error. Throws FileError
// naming the file, the line and the value.
UserCharges read_user_charges(const std::string& path, const Crystal& crystal, const std::vector<bool>& used = {});

// The charge of each group's hydrogen atoms; FileError naming the file when
// a group's oxygen line has no third value.
std::vector<double> user_group_charges(const std::string& path, const Crystal& crystal, const UserCharges& charges,
                                       const std::vector<Group>& groups);

}  // namespace kaprino
