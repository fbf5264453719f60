// The best orientation of a group over its whole grid given the hydrogens
// the joint choice gave the groups around it: the candidate a context round adds.
#include "network/context_rounds.hpp"

#include <cmath>  // for sqrt
#include <limits>

namespace kaprino {

double crowding(const Orientation& o, const gemmi::Vec3& oxygen, const std::vector<gemmi::Vec3>& hydrogens,
                const NetworkParameters& params) {
  const double reach = params.hh_reach;
  double e = 0.0;
  for (int k = 0; k < o.hydrogens; ++k) {
    const gemmi::Vec3 h = oxygen + params.scoring_oh * o.h[k];
    for (const gemmi::Vec3& other : hydrogens) {
      const double d_sq = h.dist_sq(other);
      if (d_sq < reach * reach) {
        const double over = reach - std::sqrt(d_sq);
        e += over * over;
      }
    }
  }
  return params.repulsion * e;
}

ContextBest best_in_context(const std::vector<Orientation>& grid, const GroupEnergy& energy, const gemmi::Vec3& oxygen,
                            const std::vector<gemmi::Vec3>& hydrogens, const NetworkParameters& params,
                            const ScoredOrientations* known) {
  // Only hydrogens that an H of this group can reach count.
  std::vector<gemmi::Vec3> near;
  const double reach = params.hh_reach + params.scoring_oh;
  for (const gemmi::Vec3& h : hydrogens)
    if (h.dist_sq(oxygen) < reach * reach) near.push_back(h);

  ContextBest best;
  best.total = std::numeric_limits<double>::infinity();
  auto consider = [&](int i, double e, double t) {
    if (t < best.total || (t == best.total && i < best.index)) {
      best.index = i;
      best.energy = e;
      best.total = t;
    }
  };
  if (known) {
    // the crowding is never negative: an orientation not listed has its
    // total above its floor
    for (size_t k = 0; k < known->index.size(); ++k) {
      const int i = known->index[k];
      consider(i, known->energy[k], known->energy[k] + crowding(grid[i], oxygen, near, params));
    }
    if (best.total <= known->others_floor) return best;
    best = ContextBest();
    best.total = std::numeric_limits<double>::infinity();
  }
  const int n = static_cast<int>(grid.size());
  std::vector<char> done(n, 0);
  std::vector<double> crowded(n, -1.0);  // the crowding, once worked out
  auto crowding_of = [&](int i) {
    if (crowded[i] < 0) crowded[i] = near.empty() ? 0.0 : crowding(grid[i], oxygen, near, params);
    return crowded[i];
  };
  auto score = [&](int i) {
    ++best.scored;
    const double e = energy.energy(grid[i]);
    consider(i, e, e + crowding_of(i));
  };
  if (n <= 4096) {  // a hydroxyl's torsions, a group on a special position
    for (int i = 0; i < n; ++i) score(i);
    return best;
  }
  // An orientation's energy floor plus its crowding (a few H...H' distances)
  // bounds its total from below: score the orientations lowest bound first,
  // in growing shares, until the best total lies at or below the bound of
  // every orientation not yet scored.
  std::vector<double> floor(n);
  for (int i = 0; i < n; ++i) floor[i] = energy.energy_floor(grid[i]) + crowding_of(i);
  // an orientation not scored has its floor above the bound
  score_lowest_bounds_first(floor, done, score, [&](double bound) { return best.total <= bound; });
  return best;
}

}  // namespace kaprino
