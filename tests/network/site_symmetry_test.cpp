// Site symmetry of a group O and the orientations it allows: a general
// position, a twofold axis, a mirror, crossing mirrors, an inversion centre,
// a fourfold axis; for waters and for hydroxyls with and without a carrier.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "network/candidates.hpp"
#include "network/site_symmetry.hpp"
#include "tests/support/crystal_fixtures.hpp"

namespace kaprino {
namespace {

struct SiteCase {
  const char* name;
  std::vector<std::string> operations;
  gemmi::UnitCell cell;
  gemmi::Fractional oxygen;
  GroupKind kind;
  std::optional<gemmi::Vec3> carrier_bond;  // carrier -> O, Cartesian
  int site_operations;
  int fixed_dimension;
  size_t candidates;
  bool site_symmetric;
};

const gemmi::UnitCell cubic(10, 10, 10, 90, 90, 90);
const gemmi::UnitCell monoclinic(7, 8, 9, 90, 100, 90);
const gemmi::UnitCell hexagonal(8, 8, 6, 90, 90, 120);
const std::vector<std::string> p1{"x,y,z"}, p2{"x,y,z", "-x,y,-z"}, pm{"x,y,z", "x,-y,z"},
    pmm2{"x,y,z", "-x,-y,z", "-x,y,z", "x,-y,z"}, p_1{"x,y,z", "-x,-y,-z"}, p4{"x,y,z", "-y,x,z", "-x,-y,z", "y,-x,z"},
    p3{"x,y,z", "-y,x-y,z", "-x+y,-x,z"};

const SiteCase cases[] = {
    {"water, general position", p1, cubic, {0.1, 0.2, 0.3}, GroupKind::water, {}, 0, 3, 43200, true},
    {"water, twofold axis: bisector on the axis, any turn",
     p2,
     monoclinic,
     {0, 0.3, 0},
     GroupKind::water,
     {},
     1,
     1,
     144,
     true},
    {"water, mirror: bisector in the mirror, H in it or mirror images",
     pm,
     cubic,
     {0.2, 0, 0.3},
     GroupKind::water,
     {},
     1,
     2,
     288,
     true},
    {"water, two crossing mirrors: H in one of them", pmm2, cubic, {0, 0, 0.3}, GroupKind::water, {}, 3, 1, 4, true},
    {"water, inversion centre: no ordered water", p_1, cubic, {0, 0, 0}, GroupKind::water, {}, 1, 0, 43200, false},
    {"water, fourfold axis: no ordered water", p4, cubic, {0, 0, 0.3}, GroupKind::water, {}, 3, 1, 43200, false},
    {"hydroxyl, general position, carrier",
     p1,
     cubic,
     {0.1, 0.2, 0.3},
     GroupKind::hydroxyl,
     gemmi::Vec3(1, 0, 0),
     0,
     3,
     180,
     true},
    {"hydroxyl, mirror, carrier in the mirror: two torsions",
     pm,
     cubic,
     {0.2, 0, 0.3},
     GroupKind::hydroxyl,
     gemmi::Vec3(0.6, 0, 0.8),
     1,
     2,
     2,
     true},
    {"hydroxyl, mirror, no carrier: directions in the mirror",
     pm,
     cubic,
     {0.2, 0, 0.3},
     GroupKind::hydroxyl,
     {},
     1,
     2,
     180,
     true},
    {"hydroxyl, threefold axis, no carrier: along the axis",
     p3,
     hexagonal,
     {0, 0, 0.3},
     GroupKind::hydroxyl,
     {},
     2,
     1,
     2,
     true},
    {"hydroxyl, threefold axis, carrier on the axis: none",
     p3,
     hexagonal,
     {0, 0, 0.3},
     GroupKind::hydroxyl,
     gemmi::Vec3(0, 0, 1),
     2,
     1,
     180,
     false},
};

TEST(SiteSymmetry, OrientationsKeptBySiteSymmetry) {
  const NetworkParameters params;
  for (const SiteCase& k : cases) {
    SCOPED_TRACE(k.name);
    const Crystal c = testing::made_up_crystal(k.cell, {{"O1", k.cell.orthogonalize(k.oxygen)}}, k.operations);
    const CrystalImages images(c);
    const SiteSymmetry site = find_site_symmetry(images, c.atoms[0].frac);
    EXPECT_EQ(static_cast<int>(site.operations.size()), k.site_operations);
    EXPECT_EQ(site.fixed_dimension, k.fixed_dimension);
    const CandidateOrientations cand = CandidateGrids(params).of(k.kind, k.carrier_bond, site);
    EXPECT_EQ(cand.orientations->size(), k.candidates);
    EXPECT_EQ(cand.site_symmetric, k.site_symmetric);
    for (const Orientation& o : *cand.orientations) {
      EXPECT_NEAR(o.h[0].length(), 1.0, 1e-12);
      if (k.carrier_bond) {
        EXPECT_NEAR(o.h[0].dot(k.carrier_bond->normalized()), std::cos((180.0 - 109.5) * std::acos(-1.0) / 180), 1e-9);
      }
      if (o.hydrogens == 2) {
        EXPECT_NEAR(o.h[0].dot(o.h[1]), std::cos(105.5 * std::acos(-1.0) / 180), 1e-9);
      }
      if (cand.site_symmetric) {
        EXPECT_TRUE(keeps_directions(site, o.h.data(), o.hydrogens));
      }
    }
  }
}

TEST(SiteSymmetry, HydrogenThatIsAnImageIsWrittenOnce) {
  const Crystal c = testing::made_up_crystal(cubic, {{"O1", cubic.orthogonalize(gemmi::Fractional(0, 0, 0.3))}}, pmm2);
  const CrystalImages images(c);
  const SiteSymmetry site = find_site_symmetry(images, c.atoms[0].frac);
  const CandidateOrientations cand = CandidateGrids(NetworkParameters()).water(site);
  for (const Orientation& o : *cand.orientations)
    EXPECT_EQ(site_image_of(site, o.h.data(), 2), (std::vector<int>{-1, 0}));
  // on a general position nothing is an image
  const Crystal g = testing::made_up_crystal(cubic, {{"O1", gemmi::Vec3(1, 2, 3)}}, pmm2);
  const CrystalImages general(g);
  const SiteSymmetry none = find_site_symmetry(general, g.atoms[0].frac);
  const Orientation o = CandidateGrids(NetworkParameters()).water(none).orientations->at(0);
  EXPECT_EQ(site_image_of(none, o.h.data(), 2), (std::vector<int>{-1, -1}));
}

}  // namespace
}  // namespace kaprino
