// The few orientations of a group worth choosing among: the lowest in
// energy, each at least a set angle from every one kept before it.
#include "network/pruning.hpp"

#include <algorithm>  // for make_heap, pop_heap
#include <cmath>      // for acos, cos
#include <numeric>    // for iota

namespace kaprino {

std::vector<int> distinct_best_orientations(const std::vector<Orientation>& orientations,
                                            const std::vector<double>& energies, int count, double separation) {
  // Lowest energy first, ties in input order; a heap hands them out one by
  // one, as far as needed: most of a water's 43,200 are never reached.
  auto later = [&](int a, int b) { return energies[a] > energies[b] || (energies[a] == energies[b] && a > b); };
  std::vector<int> heap(energies.size());
  std::iota(heap.begin(), heap.end(), 0);
  std::make_heap(heap.begin(), heap.end(), later);
  // more than separation apart: the cosine of their difference below this
  const double limit = std::cos(separation * std::acos(-1.0) / 180.0);
  std::vector<int> kept;
  while (!heap.empty() && static_cast<int>(kept.size()) < count) {
    std::pop_heap(heap.begin(), heap.end(), later);
    const int i = heap.back();
    heap.pop_back();
    bool apart = true;
    for (int k : kept)
      apart = apart && orientation_cosine(orientations[i], orientations[k]) < limit;
    if (apart)
      kept.push_back(i);
  }
  return kept;
}

}  // namespace kaprino
