// The joint choice of one kept orientation per group: the exact minimum of
// the summed group and pair energies over each set of interacting groups,
// iterated conditional modes where a set has too many combinations.
#pragma once

#include <vector>

#include "network/network_parameters.hpp"
#include "network/pair_terms.hpp"

namespace kaprino {

struct JointProblem {
  std::vector<std::vector<double>> unary;  // per group, per kept orientation
  std::vector<PairTerm> pairs;             // first < second, at most one per pair of groups
};

struct JointChoice {
  std::vector<int> chosen;  // per group, index of its kept orientation
  double energy = 0.0;
  int components = 0;      // sets of groups that interact
  int local_searches = 0;  // of these, too large for the full search
};

double joint_energy(const JointProblem& problem, const std::vector<int>& chosen);

// previous: a choice made before (per group, an index its orientations
// still hold); the local search then also starts from it, so that it never
// ends above it. The full search is exact and needs none.
JointChoice choose_jointly(const JointProblem& problem, const NetworkParameters& params,
                           const std::vector<int>& previous = {});

}  // namespace kaprino
