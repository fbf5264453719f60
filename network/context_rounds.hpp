// The best orientation of a group over its whole grid given the hydrogens
// the joint choice gave the groups around it: the candidate a context round adds.
#pragma once

#include <vector>

#include <gemmi/math.hpp>  // for Vec3

#include "network/group_energy.hpp"
#include "network/network_parameters.hpp"
#include "network/orientation.hpp"
#include "network/pruning.hpp"

namespace kaprino {

// k * sum over the H of o (at the scoring O-H length from the oxygen) and
// the given hydrogens H' of max(0, hh_reach - d(H, H'))^2: the pair term
// against hydrogens already placed.
double crowding(const Orientation& o, const gemmi::Vec3& oxygen, const std::vector<gemmi::Vec3>& hydrogens,
                const NetworkParameters& params);

struct ContextBest {
  int index = -1;       // into the grid; -1 for an empty grid
  double energy = 0.0;  // the group energy there
  double total = 0.0;   // with the crowding
  int scored = 0;       // orientations whose energy was worked out
};

// The orientation of the grid with the lowest group energy plus crowding
// by the hydrogens (ties: the first in grid order). known: orientations
// scored before (when the pruning kept the group's orientations); when the
// best among them lies at or below the floor of all the others, no more is
// scored. Otherwise only orientations whose energy floor plus crowding lies
// below the best found are scored.
ContextBest best_in_context(const std::vector<Orientation>& grid, const GroupEnergy& energy, const gemmi::Vec3& oxygen,
                            const std::vector<gemmi::Vec3>& hydrogens, const NetworkParameters& params,
                            const ScoredOrientations* known = nullptr);

}  // namespace kaprino
