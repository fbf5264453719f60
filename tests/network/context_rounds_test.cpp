// Context rounds of the network placement: two waters whose kept
// orientations all clash find their roles; the chosen network's energy never
// rises with the rounds; the best orientation in context is the grid's minimum.
#include <algorithm>  // for min, sort
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "crystal/crystal_images.hpp"
#include "network/acceptors.hpp"
#include "network/candidates.hpp"
#include "network/context_rounds.hpp"
#include "network/group_energy.hpp"
#include "network/network_placement.hpp"
#include "network/pruning.hpp"
#include "network/site_symmetry.hpp"
#include "tests/support/crystal_fixtures.hpp"

namespace kaprino {
namespace {

using testing::made_up_crystal;
using testing::MadeUpAtom;

const gemmi::UnitCell big_cell(20, 20, 20, 90, 90, 90);
const gemmi::Vec3 centre(10, 10, 10);

// Two waters 2.75 A apart: O1 with one acceptor of its own (O5), O2 with
// two (O3, O4) that lie 124 deg apart as seen from O2, wider than its H-O-H.
// Alone, each water's best orientations donate to the other, and none of
// the eight kept for O2 donates to O3 and O4 together.
const std::vector<MadeUpAtom> facing_waters = {
    {"O1", centre},
    {"O2", centre + gemmi::Vec3(2.75, 0, 0)},
    {"O3", centre + gemmi::Vec3(4.47, -1.82, -1.08)},
    {"O4", centre + gemmi::Vec3(3.61, 2.69, 1.12)},
    {"O5", centre + gemmi::Vec3(-0.61, 0.19, -2.74)},
};

double closest_hh(const NetworkResult& r) {
  double d = std::numeric_limits<double>::infinity();
  for (const NetworkHydrogen& h : r.groups[0].hydrogens)
    for (const NetworkHydrogen& h2 : r.groups[1].hydrogens) d = std::min(d, h.pos.dist(h2.pos));
  return d;
}

TEST(ContextRounds, WatersWhoseKeptOrientationsClashFindTheirRoles) {
  const Crystal c = made_up_crystal(big_cell, facing_waters);
  const std::vector<Group> groups = {testing::water(0), testing::water(1)};
  NetworkParameters without;
  without.context_rounds = 0;
  const NetworkResult before = place_network(c, groups, without);
  EXPECT_LT(closest_hh(before), 1.5);  // the failure the rounds are for
  EXPECT_EQ(before.context_rounds, 0);

  const NetworkResult r = place_network(c, groups);
  EXPECT_GE(r.context_rounds, 1);
  EXPECT_LT(r.energy, before.energy - 10.0);
  EXPECT_GT(closest_hh(r), 2.15);
  // O1 donates to O2 and O5; O2 donates to O3 and O4, none of its H to O1.
  std::vector<int> o1, o2;
  for (const NetworkHydrogen& h : r.groups[0].hydrogens) {
    EXPECT_GT(h.acceptor.angle, 165.0);
    o1.push_back(h.acceptor.image.atom);
  }
  for (const NetworkHydrogen& h : r.groups[1].hydrogens) {
    EXPECT_GT(h.acceptor.angle, 150.0);
    o2.push_back(h.acceptor.image.atom);
  }
  std::sort(o1.begin(), o1.end());
  std::sort(o2.begin(), o2.end());
  EXPECT_EQ(o1, (std::vector<int>{1, 4}));
  EXPECT_EQ(o2, (std::vector<int>{2, 3}));
  // the added orientations come last; the first eight are the pruned ones
  for (const NetworkGroup& g : r.groups) {
    EXPECT_EQ(g.kept - g.added, 8);
    EXPECT_LE(g.added, r.context_rounds);
  }
}

struct NetworkCase {
  const char* name;
  gemmi::UnitCell cell;
  std::vector<std::string> operations;
  std::vector<MadeUpAtom> atoms;  // Cartesian
  std::vector<Group> groups;
};

std::vector<NetworkCase> network_cases() {
  const gemmi::Vec3 c = centre;
  const gemmi::UnitCell p21(7.1, 6.3, 8.2, 90, 104, 90);
  const gemmi::Vec3 o = gemmi::Vec3(p21.orthogonalize(gemmi::Fractional(0, 0.31, 0))) + gemmi::Vec3(1.3, 0, 0.2);
  return {
      {"two facing waters", big_cell, {"x,y,z"}, facing_waters, {testing::water(0), testing::water(1)}},
      {"water chain",
       big_cell,
       {"x,y,z"},
       {{"O1", c},
        {"O2", c + gemmi::Vec3(2.78, 0.3, 0)},
        {"O3", c + gemmi::Vec3(4.1, 2.7, 0.4)},
        {"O4", c + gemmi::Vec3(-1.1, 2.5, -0.6)},
        {"O5", c + gemmi::Vec3(5.0, -1.9, 1.2)},
        {"N1", c + gemmi::Vec3(1.2, -2.4, -1.3)},
        {"Cl1", c + gemmi::Vec3(2.2, 2.9, -2.1)}},
       {testing::water(0), testing::water(1), testing::water(2)}},
      {"hydroxyl beside a water",
       big_cell,
       {"x,y,z"},
       {{"C1", c - gemmi::Vec3(1.43, 0, 0)},
        {"O1", c},
        {"O2", c + gemmi::Vec3(2.49, -0.9, 0.52)},
        {"O3", c + gemmi::Vec3(3.87, -2.29, -1.83)},
        {"O4", c + gemmi::Vec3(1.03, -0.29, -2.7)}},
       {testing::hydroxyl(1), testing::water(2)}},
      {"waters in P2_1 near their screw images",
       p21,
       {"x,y,z", "-x,y+1/2,-z"},
       {{"O1", o},
        {"O2", o + gemmi::Vec3(0.43, 0.89, 2.57)},
        {"O3", o + gemmi::Vec3(1.05, -1.8, 2.55)},
        {"O4", o + gemmi::Vec3(-2.46, 0.43, 3.18)}},
       {testing::water(0), testing::water(1)}},
  };
}

TEST(ContextRounds, ChosenNetworkNeverHigherInEnergy) {
  for (const NetworkCase& nc : network_cases()) {
    SCOPED_TRACE(nc.name);
    const Crystal c = made_up_crystal(nc.cell, nc.atoms, nc.operations);
    // the full search; the local search everywhere, with a single start of
    // its own besides the previous choice
    for (bool full : {true, false}) {
      SCOPED_TRACE(full ? "full search" : "local search");
      NetworkParameters without;
      if (!full) {
        without.exhaustive_limit = 1;
        without.restarts = 1;
      }
      without.context_rounds = 0;
      NetworkParameters with = without;
      with.context_rounds = 3;
      const double e0 = place_network(c, nc.groups, without).energy;
      const NetworkResult r = place_network(c, nc.groups, with);
      EXPECT_LE(r.energy, e0 + 1e-9);
      EXPECT_LE(r.context_rounds, 3);
    }
  }
}

TEST(ContextRounds, BestInContextIsTheMinimumOverTheGrid) {
  // O1 of the facing waters, crowded by no H, then by an H where O2's
  // chosen orientation might put one.
  const Crystal c = made_up_crystal(big_cell, facing_waters);
  const std::vector<Group> groups = {testing::water(0), testing::water(1)};
  const CrystalImages images(c);
  BondedNeighbours bonds(images);
  const NetworkParameters params;
  const GroupSurroundings s = group_surroundings(groups[0], groups, bonds, images, params);
  const GroupEnergy energy(s, {}, params);
  CandidateGrids grids(params);
  const std::vector<Orientation>& grid = *grids.water(SiteSymmetry{}).orientations;
  const gemmi::Vec3 o(s.oxygen);
  const KeptOrientations kept =
      keep_distinct_best(grids.water(SiteSymmetry{}), energy, params.kept_orientations, params.orientation_separation);
  ASSERT_LT(kept.scored, static_cast<int>(grid.size()));
  for (const std::vector<gemmi::Vec3>& hydrogens :
       {std::vector<gemmi::Vec3>{},
        {o + gemmi::Vec3(2.1, 0.9, 0.3)},
        {o + gemmi::Vec3(1.9, -0.5, 0.2), o + gemmi::Vec3(-0.3, 0.4, -1.8)}}) {
    SCOPED_TRACE(hydrogens.size());
    double lowest = std::numeric_limits<double>::infinity();
    int at = -1;
    for (size_t i = 0; i < grid.size(); ++i) {
      const double t = energy.energy(grid[i]) + crowding(grid[i], o, hydrogens, params);
      if (t < lowest) {
        lowest = t;
        at = static_cast<int>(i);
      }
    }
    const ContextBest best = best_in_context(grid, energy, o, hydrogens, params);
    EXPECT_EQ(best.index, at);
    EXPECT_DOUBLE_EQ(best.total, lowest);
    EXPECT_DOUBLE_EQ(best.energy, energy.energy(grid[at]));
    if (hydrogens.empty()) {  // the floors spare most of the grid
      EXPECT_LT(best.scored, static_cast<int>(grid.size()) / 4);
    }
    // the same from the orientations the pruning scored, scoring more
    // only where the best of them is not known to be the best of all
    const ContextBest again = best_in_context(grid, energy, o, hydrogens, params, &kept.scored_set);
    EXPECT_EQ(again.index, at);
    EXPECT_DOUBLE_EQ(again.total, lowest);
    EXPECT_DOUBLE_EQ(again.energy, best.energy);
  }
}

}  // namespace
}  // namespace kaprino
