// The few orientations of a group worth choosing among: the lowest in
// energy, each at least a set angle from every one kept before it.
#pragma once

#include <limits>
#include <vector>

#include "network/candidates.hpp"
#include "network/group_energy.hpp"
#include "network/orientation.hpp"

namespace kaprino {

// Indices of at most count orientations among `among` (all when empty),
// lowest energy first (ties in index order); one is passed over when
// within separation degrees of one kept before it.
std::vector<int> distinct_best_orientations(const std::vector<Orientation>& orientations,
                                            const std::vector<double>& energies, int count, double separation,
                                            const std::vector<int>& among = {});

// Orientations whose energy was worked out, and a bound on the others.
struct ScoredOrientations {
  std::vector<int> index;  // into the candidates
  std::vector<double> energy;
  // Every orientation not listed has its energy floor above this.
  double others_floor = std::numeric_limits<double>::infinity();
};

struct KeptOrientations {
  std::vector<int> index;  // into the candidates, lowest energy first
  std::vector<double> energy;
  int scored = 0;                 // orientations whose energy was worked out ...
  ScoredOrientations scored_set;  // ... and which
};

// The same choice as distinct_best_orientations over the energies of all
// candidates, scoring only as many as it needs: candidates are scored
// lowest energy floor first, and the rest are left once the kept ones all
// lie below the floor of every candidate not yet scored.
KeptOrientations keep_distinct_best(const CandidateOrientations& candidates, const GroupEnergy& energy, int count,
                                    double separation);

}  // namespace kaprino
