// The few orientations of a group worth choosing among: the lowest in
// energy, each at least a set angle from every one kept before it.
#include "network/pruning.hpp"

#include <algorithm>  // for make_heap, pop_heap
#include <cmath>      // for acos, cos
#include <limits>
#include <numeric>  // for iota

namespace kaprino {

std::vector<int> distinct_best_orientations(const std::vector<Orientation>& orientations,
                                            const std::vector<double>& energies, int count, double separation,
                                            const std::vector<int>& among) {
  // Lowest energy first, ties in index order; a heap hands them out one by
  // one, as far as needed: most of a water's 43,200 are never reached.
  auto later = [&](int a, int b) { return energies[a] > energies[b] || (energies[a] == energies[b] && a > b); };
  std::vector<int> heap(among);
  if (among.empty()) {
    heap.resize(energies.size());
    std::iota(heap.begin(), heap.end(), 0);
  }
  std::make_heap(heap.begin(), heap.end(), later);
  // more than separation apart: the cosine of their difference below this
  const double limit = std::cos(separation * std::acos(-1.0) / 180.0);
  std::vector<int> kept;
  while (!heap.empty() && static_cast<int>(kept.size()) < count) {
    std::pop_heap(heap.begin(), heap.end(), later);
    const int i = heap.back();
    heap.pop_back();
    bool apart = true;
    for (int k : kept) apart = apart && orientation_cosine(orientations[i], orientations[k]) < limit;
    if (apart) kept.push_back(i);
  }
  return kept;
}

KeptOrientations keep_distinct_best(const CandidateOrientations& candidates, const GroupEnergy& energy, int count,
                                    double separation) {
  const std::vector<Orientation>& all = *candidates.orientations;
  const int n = static_cast<int>(all.size());
  KeptOrientations out;
  std::vector<double> energies(n, std::numeric_limits<double>::infinity());
  std::vector<int> scored;
  auto finish = [&](const std::vector<int>& kept, double others_floor) {
    for (int k : kept) {
      out.index.push_back(k);
      out.energy.push_back(energies[k]);
    }
    out.scored = static_cast<int>(scored.size());
    out.scored_set.index = scored;
    for (int i : scored) out.scored_set.energy.push_back(energies[i]);
    out.scored_set.others_floor = others_floor;
    return out;
  };
  if (n <= 4096) {  // a hydroxyl's torsions, a group on a special position: score them all
    for (int i = 0; i < n; ++i) {
      energies[i] = energy.energy(all[i]);
      scored.push_back(i);
    }
    return finish(distinct_best_orientations(all, energies, count, separation),
                  std::numeric_limits<double>::infinity());
  }
  std::vector<double> floor(n);
  for (int i = 0; i < n; ++i) floor[i] = energy.energy_floor(all[i]);
  std::vector<char> done(n, 0);
  std::vector<int> kept;
  const double limit = score_lowest_bounds_first(
      floor, done,
      [&](int i) {
        energies[i] = energy.energy(all[i]);
        scored.push_back(i);
      },
      [&](double bound) {
        kept = distinct_best_orientations(all, energies, count, separation, scored);
        // a candidate not scored has an energy above its floor, above the bound
        return static_cast<int>(kept.size()) == count && energies[kept.back()] <= bound;
      });
  return finish(kept, limit);
}

}  // namespace kaprino
