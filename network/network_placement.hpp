// Network placement of hydroxyl and water hydrogens: every group's
// orientation scored by directional hydrogen bonds, all chosen together.
#pragma once

#include <vector>

#include "chem/group.hpp"
#include "crystal/crystal.hpp"
#include "network/network_parameters.hpp"
#include "network/network_result.hpp"

namespace kaprino {

// The most groups placed together. The joint choice's time grows with the
// groups (about 7 ms a group where they are as dense as in a hydrate, on
// the machine of the README's size table): 200 groups take under two
// seconds; the largest of 193 deposited structures has 29.
constexpr int kMostNetworkGroups = 200;

// Places the hydrogens of the groups in the crystal; the result lists the
// groups in the order given. Throws std::invalid_argument when a group's O
// is not an oxygen atom of the crystal, a group is given twice, there are
// more than kMostNetworkGroups groups, or a length, step or count of the
// settings is not positive.
NetworkResult place_network(const Crystal& crystal, const std::vector<Group>& groups,
                            const NetworkParameters& params = {});

}  // namespace kaprino
