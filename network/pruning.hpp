// The few orientations of a group worth choosing among: the lowest in
// energy, each at least a set angle from every one kept before it.
#pragma once

#include <algorithm>  // for nth_element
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

// Scores orientations lowest bound first: `floor` holds a lower bound on
// each one's energy; in growing shares (the 512, 2048, ... lowest bounds)
// every orientation not yet `done` whose bound is at most the share's
// highest is scored (score(i); done[i] set), then enough(limit) is asked
// whether the best found lies at or below `limit`, the bound of every
// orientation not scored; the scoring ends when it does or when every
// orientation is scored. Returns the last limit (infinity once all are).
template <typename Score, typename Enough>
double score_lowest_bounds_first(const std::vector<double>& floor, std::vector<char>& done, Score&& score,
                                 Enough&& enough) {
  const int n = static_cast<int>(floor.size());
  std::vector<double> sorted(floor);
  for (int share = 512;; share *= 4) {
    double limit = std::numeric_limits<double>::infinity();
    if (share < n) {
      std::nth_element(sorted.begin(), sorted.begin() + share, sorted.end());
      limit = sorted[share];
    }
    for (int i = 0; i < n; ++i)
      if (floor[i] <= limit && !done[i]) {
        done[i] = 1;
        score(i);
      }
    if (enough(limit) || share >= n) return limit;
  }
}

// The same choice as distinct_best_orientations over the energies of all
// candidates, scoring only as many as it needs: candidates are scored
// lowest energy floor first, and the rest are left once the kept ones all
// lie below the floor of every candidate not yet scored.
KeptOrientations keep_distinct_best(const CandidateOrientations& candidates, const GroupEnergy& energy, int count,
                                    double separation);

}  // namespace kaprino
