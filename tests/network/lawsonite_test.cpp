// Lawsonite (examples/structures: AMCSD 0007253, single-crystal neutron):
// a water O on two crossing mirrors (site symmetry mm2). Its H
// must lie in one of the mirrors, be written once, and match the neutron H.
#include <algorithm>  // for max, min
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "network/network_placement.hpp"
#include "tests/support/crystal_fixtures.hpp"  // for water

namespace kaprino {
namespace {

TEST(Lawsonite, WaterOnCrossingMirrorsLiesInOneOfThem) {
  Crystal c = testing::read_test_structure(testing::example_file("structures/amcsd_0007253_lawsonite.cif"));
  ASSERT_EQ(c.operations.size(), 16u);
  int water = -1;
  for (size_t i = 0; i < c.atoms.size(); ++i) {
    if (c.atoms[i].label == "Hw") {
      c.atoms.erase(c.atoms.begin() + i);
      break;
    }
  }
  for (size_t i = 0; i < c.atoms.size(); ++i)
    if (c.atoms[i].label == "O5") water = static_cast<int>(i);
  ASSERT_GE(water, 0);
  const NetworkResult r = place_network(c, {testing::water(water)});
  const NetworkGroup& g = r.groups[0];
  EXPECT_EQ(g.site_operations, 3);
  EXPECT_TRUE(g.site_symmetric);
  ASSERT_EQ(g.hydrogens.size(), 2u);
  EXPECT_TRUE(g.hydrogens[0].written);
  EXPECT_FALSE(g.hydrogens[1].written);
  EXPECT_EQ(g.hydrogens[1].image_of, 0);
  // the mirrors x = 0 and z = 1/4 cross at the O
  const gemmi::Fractional& h1 = g.hydrogens[0].frac;
  const gemmi::Fractional& h2 = g.hydrogens[1].frac;
  const bool in_x_mirror = std::fabs(h1.x) < 1e-9 && std::fabs(h2.x) < 1e-9;
  const bool in_z_mirror = std::fabs(h1.z - 0.25) < 1e-9 && std::fabs(h2.z - 0.25) < 1e-9;
  EXPECT_TRUE(in_x_mirror || in_z_mirror);
  // the neutron H: Hw at (0, 0.6623, 0.1886) and its mirror image at z = 0.3114
  const gemmi::Position o = c.cell.orthogonalize(c.atoms[water].frac);
  const gemmi::Vec3 ref1 = c.cell.orthogonalize(gemmi::Fractional(0, 0.6623, 0.1886)) - o;
  const gemmi::Vec3 ref2 = c.cell.orthogonalize(gemmi::Fractional(0, 0.6623, 0.3114)) - o;
  const gemmi::Vec3 p1 = g.hydrogens[0].pos - o, p2 = g.hydrogens[1].pos - o;
  const double deg = 180.0 / std::acos(-1.0);
  const double straight = std::max(p1.angle(ref1), p2.angle(ref2)) * deg;
  const double crossed = std::max(p1.angle(ref2), p2.angle(ref1)) * deg;
  const double off = std::min(straight, crossed);
  RecordProperty("angle_to_neutron_h", std::to_string(off));
  // The neutron H-O-H is 120.7 deg, the placed one 105.5 deg: in the right
  // mirror, pointing the right way, each H is 7.6 deg from its neutron H.
  EXPECT_LT(off, 8.0);
}

}  // namespace
}  // namespace kaprino
