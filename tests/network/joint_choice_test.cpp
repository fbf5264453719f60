// The joint choice against a plain enumeration of every combination, on
// random problems: the full search exactly, iterated conditional modes on
// problems small enough to know the answer, never ending above a previous
// choice it is given; and the choice is repeatable.
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "network/joint_choice.hpp"

namespace kaprino {
namespace {

// groups 0..n-1 with random group energies; pairs between random groups,
// some all zero (no interaction), so that problems split into components.
JointProblem random_problem(std::mt19937& rng, int groups, int orientations) {
  std::uniform_real_distribution<double> energy(-1.0, 0.5), crowding(0.0, 2.0), coin(0.0, 1.0);
  JointProblem p;
  for (int g = 0; g < groups; ++g) {
    std::vector<double> u;
    for (int a = 0; a < orientations - g % 3; ++a) u.push_back(energy(rng));
    p.unary.push_back(u);
  }
  for (int i = 0; i < groups; ++i)
    for (int j = i + 1; j < groups; ++j) {
      if (coin(rng) < 0.5) continue;
      PairTerm t;
      t.first = i;
      t.second = j;
      t.columns = static_cast<int>(p.unary[j].size());
      const bool zero = coin(rng) < 0.2;
      for (size_t k = 0; k < p.unary[i].size() * p.unary[j].size(); ++k)
        t.values.push_back(zero || coin(rng) < 0.6 ? 0.0 : crowding(rng));
      p.pairs.push_back(t);
    }
  return p;
}

double brute_force_minimum(const JointProblem& p, std::vector<int>* at = nullptr) {
  std::vector<int> sel(p.unary.size(), 0);
  double best = 1e300;
  std::function<void(size_t)> walk = [&](size_t g) {
    if (g == sel.size()) {
      const double e = joint_energy(p, sel);
      if (e < best && at) *at = sel;
      best = std::min(best, e);
      return;
    }
    for (size_t a = 0; a < p.unary[g].size(); ++a) {
      sel[g] = static_cast<int>(a);
      walk(g + 1);
    }
  };
  walk(0);
  return best;
}

TEST(JointChoice, FullSearchAndLocalSearchFindTheMinimum) {
  std::mt19937 rng(7);
  for (int trial = 0; trial < 40; ++trial) {
    SCOPED_TRACE(trial);
    const JointProblem p = random_problem(rng, 2 + trial % 5, 3 + trial % 4);
    const double expected = brute_force_minimum(p);
    NetworkParameters params;
    const JointChoice full = choose_jointly(p, params);
    EXPECT_NEAR(full.energy, expected, 1e-12);
    EXPECT_EQ(full.local_searches, 0);
    EXPECT_NEAR(joint_energy(p, full.chosen), full.energy, 1e-12);
    params.exhaustive_limit = 1;  // every component with a choice goes to the local search
    const JointChoice local = choose_jointly(p, params);
    EXPECT_NEAR(local.energy, expected, 1e-12);
    EXPECT_EQ(choose_jointly(p, params).chosen, local.chosen);
  }
}

TEST(JointChoice, LocalSearchStartsFromThePreviousChoiceToo) {
  // One start from the best orientations alone often stops above the
  // minimum; given the minimum as the previous choice it ends there.
  std::mt19937 rng(11);
  NetworkParameters params;
  params.exhaustive_limit = 1;
  params.restarts = 1;
  for (int trial = 0; trial < 20; ++trial) {
    SCOPED_TRACE(trial);
    const JointProblem p = random_problem(rng, 4 + trial % 3, 4);
    std::vector<int> best;
    const double expected = brute_force_minimum(p, &best);
    EXPECT_NEAR(choose_jointly(p, params, best).energy, expected, 1e-12);
  }
}

TEST(JointChoice, GroupsWithoutPairTermsTakeTheirOwnBest) {
  JointProblem p;
  p.unary = {{-1.0, -0.5}, {-0.2, -0.9, 0.0}};
  PairTerm none;
  none.first = 0;
  none.second = 1;
  none.columns = 3;
  none.values.assign(6, 0.0);
  p.pairs.push_back(none);
  const JointChoice c = choose_jointly(p, NetworkParameters());
  EXPECT_EQ(c.chosen, (std::vector<int>{0, 1}));
  EXPECT_EQ(c.components, 2);
}

}  // namespace
}  // namespace kaprino
