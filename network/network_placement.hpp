// Network placement of hydroxyl and water hydrogens: every group's
// orientation scored by directional hydrogen bonds, all chosen together.
#pragma once

#include <vector>

#include "chem/group.hpp"
#include "crystal/crystal.hpp"
#include "network/network_parameters.hpp"
#include "network/network_result.hpp"

namespace kaprino {

// Places the hydrogens of the groups in the crystal; the result lists the
// groups in the order given. Throws std::invalid_argument when a group's O
// is not an oxygen atom of the crystal, a group is given twice, or a length,
// step or count of the settings is not positive.
NetworkResult place_network(const Crystal& crystal, const std::vector<Group>& groups,
                            const NetworkParameters& params = {});

}  // namespace kaprino
