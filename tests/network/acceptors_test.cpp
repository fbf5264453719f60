// Acceptor weights by element and surroundings: N only with a free lone
// pair, crowded O, halogens on carbon, sulfonyl S; and what a group O sees.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "network/acceptors.hpp"
#include "tests/support/crystal_fixtures.hpp"

namespace kaprino {
namespace {

struct WeightCase {
  const char* name;
  std::vector<testing::MadeUpAtom> atoms;  // the acceptor first, then its neighbours (offsets)
  std::optional<GroupKind> group;          // the acceptor is the O of a group being placed
  double weight;
};

const WeightCase weight_cases[] = {
    {"N-H", {{"N1", {0, 0, 0}}, {"H1", {1.0, 0, 0}}, {"C1", {-1.4, 0, 0}}}, {}, 0.0},
    {"pyridine N", {{"N1", {0, 0, 0}}, {"C1", {1.34, 0, 0}}, {"C2", {-0.7, 1.15, 0}}}, {}, 1.0},
    {"amine N, three C",
     {{"N1", {0, 0, 0}}, {"C1", {1.47, 0, 0}}, {"C2", {-0.7, 1.3, 0}}, {"C3", {-0.7, -0.6, 1.2}}},
     {},
     0.0},
    {"N on a metal", {{"N1", {0, 0, 0}}, {"Ni1", {2.1, 0, 0}}}, {}, 0.0},
    {"carbonyl O", {{"O1", {0, 0, 0}}, {"C1", {1.23, 0, 0}}}, {}, 1.0},
    {"O with C and two metals",
     {{"O1", {0, 0, 0}}, {"C1", {1.3, 0, 0}}, {"Na1", {-1.2, 2.0, 0}}, {"Na2", {-1.2, -2.0, 0}}},
     {},
     0.7},
    {"water O, nothing bonded", {{"O1", {0, 0, 0}}}, GroupKind::water, 1.0},
    {"water O on a metal: its two H count", {{"O1", {0, 0, 0}}, {"Mg1", {2.1, 0, 0}}}, GroupKind::water, 0.7},
    {"hydroxyl O on C: its H counts", {{"O1", {0, 0, 0}}, {"C1", {1.43, 0, 0}}}, GroupKind::hydroxyl, 1.0},
    {"chloride", {{"Cl1", {0, 0, 0}}}, {}, 0.9},
    {"Cl on C", {{"Cl1", {0, 0, 0}}, {"C1", {1.75, 0, 0}}}, {}, 0.27},
    {"F on C", {{"F1", {0, 0, 0}}, {"C1", {1.35, 0, 0}}}, {}, 0.15},
    {"bromide", {{"Br1", {0, 0, 0}}}, {}, 0.8},
    {"iodide", {{"I1", {0, 0, 0}}}, {}, 0.7},
    {"thioether S", {{"S1", {0, 0, 0}}, {"C1", {1.8, 0, 0}}, {"C2", {-0.6, 1.7, 0}}}, {}, 0.4},
    {"sulfonate S",
     {{"S1", {0, 0, 0}},
      {"O1", {1.45, 0, 0}},
      {"O2", {-0.5, 1.36, 0}},
      {"O3", {-0.5, -0.7, 1.2}},
      {"C1", {0, -0.8, -1.6}}},
     {},
     0.0},
    {"carbon", {{"C1", {0, 0, 0}}}, {}, 0.0},
};

TEST(Acceptors, WeightByElementAndNeighbours) {
  const gemmi::UnitCell cell(30, 30, 30, 90, 90, 90);
  for (const WeightCase& k : weight_cases) {
    SCOPED_TRACE(k.name);
    std::vector<testing::MadeUpAtom> atoms;
    for (const testing::MadeUpAtom& a : k.atoms) atoms.push_back({a.label, a.cart + gemmi::Vec3(15, 15, 15)});
    const Crystal c = testing::made_up_crystal(cell, atoms);
    const CrystalImages images(c);
    BondedNeighbours bonds(images);
    EXPECT_NEAR(acceptor_weight(0, k.group, bonds, NetworkParameters()), k.weight, 1e-12);
  }
}

TEST(Acceptors, SurroundingsOfAGroup) {
  // A hydroxyl O on C, on a metal, an N-H nearby, a carbonyl O at 3.0 A
  // and a chloride at 3.9 A; the water O of another group at 2.6 A.
  const gemmi::Vec3 o(15, 15, 15);
  const Crystal c = testing::made_up_crystal(gemmi::UnitCell(30, 30, 30, 90, 90, 90),
                                             {{"O1", o},
                                              {"C1", o + gemmi::Vec3(-1.43, 0, 0)},
                                              {"Ca1", o + gemmi::Vec3(0, 0, -2.4)},
                                              {"O2", o + gemmi::Vec3(0.5, std::sqrt(9.0 - 0.25), 0)},
                                              {"C2", o + gemmi::Vec3(0.5, std::sqrt(9.0 - 0.25) + 1.23, 0)},
                                              {"Cl1", o + gemmi::Vec3(0.5, -std::sqrt(3.9 * 3.9 - 0.25), 0)},
                                              {"O3", o + gemmi::Vec3(0.5, 0, 2.55)},
                                              {"N1", o + gemmi::Vec3(2.0, 0, -2.0)},
                                              {"H1", o + gemmi::Vec3(2.5, 0, -2.8)}});
  const std::vector<Group> groups{testing::hydroxyl(0), testing::water(6)};
  const CrystalImages images(c);
  BondedNeighbours bonds(images);
  const GroupSurroundings s = group_surroundings(groups[0], groups, bonds, images, NetworkParameters());
  ASSERT_TRUE(s.carrier.has_value());
  EXPECT_LT(s.carrier->dist(c.cell.orthogonalize(c.atoms[1].frac)), 1e-9);
  ASSERT_EQ(s.metals.size(), 1u);
  std::vector<int> acceptors;
  for (const Acceptor& a : s.acceptors) acceptors.push_back(a.image.atom);
  EXPECT_EQ(acceptors, (std::vector<int>{3, 5, 6}));  // not N-H, not the bonded C or Ca
  ASSERT_EQ(s.acceptors.size(), 3u);
  EXPECT_NEAR(s.acceptors[0].weight, (3.5 - 3.0) / 0.75, 1e-9);        // carbonyl O at 3.0 A
  EXPECT_NEAR(s.acceptors[1].weight, 0.9 * (4.0 - 3.9) / 0.85, 1e-9);  // chloride at 3.9 A
  EXPECT_NEAR(s.acceptors[2].weight, 1.0, 1e-9);                       // water O at 2.6 A
  // repulsion: neither the carrier nor the metal bonded to the O
  for (const RepulsionSite& r : s.repulsions) {
    EXPECT_GT(r.pos.dist(*s.carrier), 0.01);
    EXPECT_GT(r.pos.dist(s.metals[0]), 0.01);
  }
}

}  // namespace
}  // namespace kaprino
