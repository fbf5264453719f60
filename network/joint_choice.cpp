// The joint choice of one kept orientation per group: the exact minimum of
// the summed group and pair energies over each set of interacting groups,
// iterated conditional modes where a set has too many combinations.
#include "network/joint_choice.hpp"

#include <algorithm>  // for min_element, sort
#include <limits>
#include <random>   // for mt19937_64
#include <utility>  // for swap

namespace kaprino {

namespace {

// A pair term seen from one of its groups.
struct Link {
  const PairTerm* term;
  int other;
  bool first;  // the group is the term's first
  double at(int mine, int theirs) const { return first ? term->at(mine, theirs) : term->at(theirs, mine); }
};

using Links = std::vector<std::vector<Link>>;

// Every combination of the component's orientations, the first group's
// turning slowest; a branch stops when even the best remaining group
// energies (pair terms are never negative) cannot beat the best found.
class FullSearch {
 public:
  FullSearch(const JointProblem& problem, const Links& links, const std::vector<int>& component)
      : problem_(problem), links_(links), groups_(component), level_of_(problem.unary.size(), -1) {
    for (size_t l = 0; l < groups_.size(); ++l) level_of_[groups_[l]] = static_cast<int>(l);
    rest_.assign(groups_.size() + 1, 0.0);
    for (size_t l = groups_.size(); l-- > 0;) {
      const std::vector<double>& u = problem_.unary[groups_[l]];
      rest_[l] = rest_[l + 1] + *std::min_element(u.begin(), u.end());
    }
    current_.assign(problem.unary.size(), 0);
  }

  // Writes the choice into chosen.
  void run(std::vector<int>& chosen) {
    best_ = std::numeric_limits<double>::infinity();
    descend(0, 0.0);
    if (best_choice_.empty()) return;  // no finite energy: the best orientation of each group stays
    for (int g : groups_) chosen[g] = best_choice_[g];
  }

 private:
  void descend(size_t level, double partial) {
    if (level == groups_.size()) {
      if (partial < best_) {
        best_ = partial;
        best_choice_ = current_;
      }
      return;
    }
    const int g = groups_[level];
    const std::vector<double>& u = problem_.unary[g];
    for (size_t a = 0; a < u.size(); ++a) {
      double e = partial + u[a];
      for (const Link& link : links_[g])
        if (level_of_[link.other] < static_cast<int>(level)) e += link.at(static_cast<int>(a), current_[link.other]);
      if (e + rest_[level + 1] >= best_) continue;
      current_[g] = static_cast<int>(a);
      descend(level + 1, e);
    }
  }

  const JointProblem& problem_;
  const Links& links_;
  std::vector<int> groups_;
  std::vector<int> level_of_;
  std::vector<double> rest_;  // lowest group energies summed from a level on
  std::vector<int> current_, best_choice_;
  double best_ = 0.0;
};

// Uniform integer in [0, n) from the generator, the same on every platform.
int uniform_below(std::mt19937_64& rng, int n) {
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  const std::uint64_t limit =
      std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
  std::uint64_t x;
  do x = rng();
  while (x >= limit);
  return static_cast<int>(x % range);
}

// Iterated conditional modes: each group in turn takes its best orientation
// given the others, until none changes; from the best orientation of every
// group, then from random starts, then from the previous choice if there is
// one; the lowest end point wins.
void local_search(const JointProblem& problem, const Links& links, const std::vector<int>& component,
                  const NetworkParameters& params, const std::vector<int>& previous, std::mt19937_64& rng,
                  std::vector<int>& chosen) {
  auto component_energy = [&](const std::vector<int>& sel) {
    double e = 0.0;
    for (int g : component) {
      e += problem.unary[g][sel[g]];
      for (const Link& link : links[g])
        if (link.first) e += link.at(sel[g], sel[link.other]);
    }
    return e;
  };
  std::vector<int> sel(chosen), order(component);
  std::vector<double> local;
  double best = std::numeric_limits<double>::infinity();
  const int starts = params.restarts + (previous.empty() ? 0 : 1);
  for (int r = 0; r < starts; ++r) {
    for (int g : component)
      sel[g] = r == 0                ? 0
               : r < params.restarts ? uniform_below(rng, static_cast<int>(problem.unary[g].size()))
                                     : previous[g];
    for (int sweep = 0; sweep < params.sweeps; ++sweep) {
      for (size_t i = order.size(); i > 1; --i)  // a random order each sweep
        std::swap(order[i - 1], order[uniform_below(rng, static_cast<int>(i))]);
      bool changed = false;
      for (int g : order) {
        local = problem.unary[g];
        for (const Link& link : links[g])
          for (size_t a = 0; a < local.size(); ++a) local[a] += link.at(static_cast<int>(a), sel[link.other]);
        const int k = static_cast<int>(std::min_element(local.begin(), local.end()) - local.begin());
        if (local[k] < local[sel[g]] - 1e-12) {
          sel[g] = k;
          changed = true;
        }
      }
      if (!changed) break;
    }
    const double e = component_energy(sel);
    if (e < best - 1e-9) {
      best = e;
      for (int g : component) chosen[g] = sel[g];
    }
  }
}

}  // namespace

double joint_energy(const JointProblem& problem, const std::vector<int>& chosen) {
  double e = 0.0;
  for (size_t g = 0; g < problem.unary.size(); ++g) e += problem.unary[g][chosen[g]];
  for (const PairTerm& p : problem.pairs) e += p.at(chosen[p.first], chosen[p.second]);
  return e;
}

JointChoice choose_jointly(const JointProblem& problem, const NetworkParameters& params,
                           const std::vector<int>& previous) {
  const int n = static_cast<int>(problem.unary.size());
  Links links(n);
  for (const PairTerm& p : problem.pairs) {
    bool interacts = false;
    for (double v : p.values) interacts = interacts || v > 1e-9;
    if (!interacts) continue;
    links[p.first].push_back(Link{&p, p.second, true});
    links[p.second].push_back(Link{&p, p.first, false});
  }
  JointChoice out;
  out.chosen.assign(n, 0);
  std::vector<bool> seen(n, false);
  std::mt19937_64 rng(params.seed);
  for (int start = 0; start < n; ++start) {
    if (seen[start]) continue;
    std::vector<int> component{start}, stack{start};
    seen[start] = true;
    while (!stack.empty()) {
      const int g = stack.back();
      stack.pop_back();
      for (const Link& link : links[g])
        if (!seen[link.other]) {
          seen[link.other] = true;
          component.push_back(link.other);
          stack.push_back(link.other);
        }
    }
    std::sort(component.begin(), component.end());
    double combinations = 1.0;
    for (int g : component) combinations *= static_cast<double>(problem.unary[g].size());
    ++out.components;
    if (combinations <= params.exhaustive_limit) {
      FullSearch(problem, links, component).run(out.chosen);
    } else {
      ++out.local_searches;
      local_search(problem, links, component, params, previous, rng, out.chosen);
    }
  }
  out.energy = joint_energy(problem, out.chosen);
  return out;
}

}  // namespace kaprino
