// The network placement on made-up structures: a hydroxyl pointing at its
// one acceptor, two waters that cannot both donate to each other, a water on
// a metal, a water on a twofold axis, and the groups it refuses (more than
// it places together among them).
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include "network/network_placement.hpp"
#include "tests/support/crystal_fixtures.hpp"

namespace kaprino {
namespace {

using testing::made_up_crystal;

const double pi = std::acos(-1.0);
double degrees(double rad) { return rad * 180.0 / pi; }
double radians(double deg) { return deg * pi / 180.0; }

gemmi::Vec3 unit(double x, double y, double z) { return gemmi::Vec3(x, y, z).normalized(); }

const gemmi::UnitCell big_cell(20, 20, 20, 90, 90, 90);
const gemmi::Vec3 centre(10, 10, 10);

gemmi::Vec3 oh_direction(const Crystal& c, const NetworkGroup& g, int k) {
  return (g.hydrogens[k].pos - c.cell.orthogonalize(c.atoms[g.group.oxygen].frac)).normalized();
}

TEST(NetworkPlacement, HydroxylPointsAtItsOneAcceptor) {
  // C-O along x; the acceptor sits on the cone of C-O-H 109.5 deg, between
  // two steps of the torsion grid.
  const double cone = radians(180.0 - 109.5), torsion = radians(41.0);
  const gemmi::Vec3 u =
      std::cos(cone) * gemmi::Vec3(1, 0, 0) +
      std::sin(cone) * (std::cos(torsion) * gemmi::Vec3(0, 1, 0) + std::sin(torsion) * gemmi::Vec3(0, 0, 1));
  const Crystal c =
      made_up_crystal(big_cell, {{"C1", centre - gemmi::Vec3(1.43, 0, 0)}, {"O1", centre}, {"O2", centre + 2.75 * u}});
  for (double written : {0.97, 0.84}) {
    NetworkParameters params;
    params.written_oh = written;
    const NetworkResult r = place_network(c, {testing::hydroxyl(1)}, params);
    ASSERT_EQ(r.groups.size(), 1u);
    const NetworkGroup& g = r.groups[0];
    ASSERT_EQ(g.hydrogens.size(), 1u);
    EXPECT_EQ(g.candidates, 180);
    EXPECT_LT(degrees(std::acos(oh_direction(c, g, 0).dot(u))), 1.01);
    EXPECT_NEAR(g.hydrogens[0].pos.dist(c.cell.orthogonalize(c.atoms[1].frac)), written, 1e-9);
    const HydrogenBondPartner& a = g.hydrogens[0].acceptor;
    EXPECT_EQ(a.image.atom, 2);
    EXPECT_EQ(a.image.op, 0);
    EXPECT_NEAR(a.o_a, 2.75, 1e-6);
    EXPECT_NEAR(a.h_a, 2.75 - written, 0.01);
    EXPECT_GT(a.angle, 178.0);
    EXPECT_TRUE(g.hydrogens[0].written);
  }
}

TEST(NetworkPlacement, TwoWatersDoNotBothDonateToEachOther) {
  // Two waters 2.7 A apart, each with two acceptors of its own at 2.9 A,
  // tetrahedral about it. Alone, each would donate to the other and to one
  // of its own; together one of them makes do with its own two.
  const double t = radians(109.5);
  auto own = [&](double turn) {
    return gemmi::Vec3(std::cos(t), std::sin(t) * std::cos(turn), std::sin(t) * std::sin(turn));
  };
  auto mirrored = [](const gemmi::Vec3& v) { return gemmi::Vec3(-v.x, v.y, v.z); };
  const gemmi::Vec3 o2 = centre + gemmi::Vec3(2.7, 0, 0);
  const Crystal c = made_up_crystal(big_cell, {{"O1", centre},
                                               {"O2", o2},
                                               {"O3", centre + 2.9 * own(0)},
                                               {"O4", centre + 2.9 * own(radians(120))},
                                               {"O5", o2 + 2.9 * mirrored(own(1.0))},
                                               {"O6", o2 + 2.9 * mirrored(own(1.0 + radians(120)))}});
  const NetworkResult r = place_network(c, {testing::water(0), testing::water(1)});
  ASSERT_EQ(r.groups.size(), 2u);
  EXPECT_EQ(r.components, 1);
  int donors = 0;
  for (int i = 0; i < 2; ++i) {
    bool donates = false;
    for (const NetworkHydrogen& h : r.groups[i].hydrogens)
      donates = donates || (h.acceptor.image.atom == 1 - i && h.acceptor.angle > 150.0);
    donors += donates;
  }
  EXPECT_EQ(donors, 1);
  EXPECT_TRUE(r.groups[0].chosen != 0 || r.groups[1].chosen != 0);
  for (const NetworkHydrogen& h : r.groups[0].hydrogens)
    for (const NetworkHydrogen& h2 : r.groups[1].hydrogens) EXPECT_GT(h.pos.dist(h2.pos), 1.8);
}

TEST(NetworkPlacement, WaterOnMetalKeepsTheMetalInItsBisectingPlane) {
  // Mg below the O, one acceptor 120 deg from it: one H takes the acceptor,
  // the other goes where the metal stays in the plane bisecting H-O-H.
  const gemmi::Vec3 to_acceptor = unit(std::sin(radians(60)), 0.3, std::cos(radians(60)) * 1.1);
  const Crystal c = made_up_crystal(
      big_cell, {{"Mg1", centre - gemmi::Vec3(0, 0, 2.08)}, {"O1", centre}, {"O2", centre + 2.8 * to_acceptor}});
  const NetworkResult r = place_network(c, {testing::water(1)});
  const NetworkGroup& g = r.groups[0];
  const gemmi::Vec3 m(0, 0, -1);
  const gemmi::Vec3 h1 = oh_direction(c, g, 0), h2 = oh_direction(c, g, 1);
  EXPECT_LT(std::fabs((h1 - h2).normalized().dot(m)), 0.1);
  for (const gemmi::Vec3& h : {h1, h2}) EXPECT_GT(degrees(std::acos(h.dot(m))), 104.0);
  int bonded = 0;
  for (const NetworkHydrogen& h : g.hydrogens) bonded += h.acceptor.image.atom == 2 && h.acceptor.angle > 165.0;
  EXPECT_EQ(bonded, 1);
}

TEST(NetworkPlacement, WaterOnTwofoldAxisWritesOneHydrogen) {
  // P2 with beta 100 deg: the O on the twofold axis along b, an acceptor
  // and its image by the axis where the water's two H can reach them.
  const gemmi::UnitCell cell(7, 8, 9, 90, 100, 90);
  const gemmi::Vec3 o = cell.orthogonalize(gemmi::Fractional(0, 0.3, 0));
  const double half = radians(105.5 / 2), psi = radians(33.0);
  const gemmi::Vec3 u = std::cos(half) * gemmi::Vec3(0, 1, 0) +
                        std::sin(half) * (std::cos(psi) * gemmi::Vec3(1, 0, 0) + std::sin(psi) * gemmi::Vec3(0, 0, 1));
  const Crystal c = made_up_crystal(cell, {{"O1", o}, {"O2", o + 2.8 * u}}, {"x,y,z", "-x,y,-z"});
  const NetworkResult r = place_network(c, {testing::water(0)});
  const NetworkGroup& g = r.groups[0];
  EXPECT_EQ(g.site_operations, 1);
  EXPECT_TRUE(g.site_symmetric);
  ASSERT_EQ(g.hydrogens.size(), 2u);
  EXPECT_TRUE(g.hydrogens[0].written);
  EXPECT_FALSE(g.hydrogens[1].written);
  EXPECT_EQ(g.hydrogens[1].image_of, 0);
  // the second H is the first turned by the axis
  const gemmi::Vec3 h1 = oh_direction(c, g, 0), h2 = oh_direction(c, g, 1);
  EXPECT_LT(h2.dist(gemmi::Vec3(-h1.x, h1.y, -h1.z)), 1e-9);
  EXPECT_LT(degrees(std::acos((h1 + h2).normalized().y)), 1e-6);
  // each H bonds to one of the two acceptor images
  EXPECT_EQ(g.hydrogens[0].acceptor.image.atom, 1);
  EXPECT_EQ(g.hydrogens[1].acceptor.image.atom, 1);
  EXPECT_NE(g.hydrogens[0].acceptor.image.op, g.hydrogens[1].acceptor.image.op);
  EXPECT_GT(g.hydrogens[0].acceptor.angle, 175.0);
}

TEST(NetworkPlacement, RefusesGroupsThatAreNotOxygenOrGivenTwice) {
  const Crystal c = made_up_crystal(big_cell, {{"C1", centre - gemmi::Vec3(1.43, 0, 0)}, {"O1", centre}});
  EXPECT_THROW(place_network(c, {testing::hydroxyl(0)}), std::invalid_argument);
  EXPECT_THROW(place_network(c, {testing::hydroxyl(2)}), std::invalid_argument);
  EXPECT_THROW(place_network(c, {testing::hydroxyl(1), testing::water(1)}), std::invalid_argument);
  EXPECT_TRUE(place_network(c, {}).groups.empty());
  // More groups than are placed together: refused before any is placed.
  std::vector<testing::MadeUpAtom> waters;
  std::vector<Group> groups;
  for (int k = 0; k <= kMostNetworkGroups; ++k) {
    waters.push_back({"O" + std::to_string(k + 1), gemmi::Vec3(3.0 * (k % 6), 3.0 * (k / 6 % 6), 3.0 * (k / 36))});
    groups.push_back(testing::water(k));
  }
  EXPECT_THROW(place_network(made_up_crystal(big_cell, waters), groups), std::invalid_argument);
}

}  // namespace
}  // namespace kaprino
