// The few orientations of a group worth choosing among: the lowest in
// energy, each at least a set angle from every one kept before it.
#pragma once

#include <vector>

#include "network/orientation.hpp"

namespace kaprino {

// Indices of at most count orientations, lowest energy first (ties in
// input order); one is passed over when within separation degrees of one kept.
std::vector<int> distinct_best_orientations(const std::vector<Orientation>& orientations,
                                            const std::vector<double>& energies, int count, double separation);

}  // namespace kaprino
