// Hydrogen-bond parameters of one donor-hydrogen-acceptor triple: the six
// listed lines and the returned geometry.
#include "classic/hbond/hbond_parameters.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::lines_of;
using testing::make_structure;

// Donor O1 at (4, 4, 4), H1 0.98 angstrom along x, in a cubic cell of 16.
int donor_and_hydrogen(Model& m) {
  const int n =
      make_structure(m, {16, 16, 16, 90, 90, 90}, {{"O1", {0.25f, 0.25f, 0.25f}}, {"H1", {4.98f / 16, 0.25f, 0.25f}}});
  m.XO[1] = {4, 4, 4};
  m.XO[2] = {4.98f, 4, 4};
  return n;
}

// The acceptor 1.8 angstrom from H1 at 15 degrees off the D-H line: an
// O-H...O angle of 165 degrees.
Vec3 bent_acceptor() {
  const float phi = 15.0f / RAD_VALUE;
  return {4.98f + 1.8f * std::cos(phi), 4 + 1.8f * std::sin(phi), 4};
}

TEST(Hbpar, SixLinesEndingInColumn28AndAnEmptyLine) {
  Model m;
  donor_and_hydrogen(m);
  HBPAR(m, RAD_VALUE, 1, 2, "O3", bent_acceptor());
  const std::vector<std::string> expected = {
      "O1    -H1              0.980",
      "O1    ...O3            2.758",
      "H1    ...O3            1.800",
      "O1    -H1    -O3       165.0",
      "H1    -O1    -O3         9.7",
      "H1    -O3    -O1         5.3",
      "",
  };
  EXPECT_EQ(lines_of(m.LSTFILE.text()), expected);
}

TEST(Hbpar, LinearBondAndSixCharacterLabels) {
  Model m;
  donor_and_hydrogen(m);
  m.ATLAB[1] = "O12W34";
  m.ATLAB[2] = "H12W3A";
  HBPAR(m, RAD_VALUE, 1, 2, "N1'   ", {6.98f, 4, 4});
  const std::vector<std::string> expected = {
      "O12W34-H12W3A          0.980",
      "O12W34...N1'           2.980",
      "H12W3A...N1'           2.000",
      "O12W34-H12W3A-N1'      180.0",
      "H12W3A-O12W34-N1'        0.0",
      "H12W3A-N1'   -O12W34     0.0",
      "",
  };
  EXPECT_EQ(lines_of(m.LSTFILE.text()), expected);
}

TEST(Hbpar, AcceptorOnTheHydrogenGivesThreeAngleErrors) {
  Model m;
  donor_and_hydrogen(m);
  HBPAR(m, RAD_VALUE, 1, 2, "O3", {4.98f, 4, 4});
  const std::vector<std::string> expected = {
      "O1    -H1              0.980", "O1    ...O3            0.980",
      "H1    ...O3            0.000", " Error in BNDAN",
      "O1    -H1    -O3         0.0", " Error in BNDAN",
      "H1    -O1    -O3         0.0", " Error in BNDAN",
      "H1    -O3    -O1         0.0", "",
  };
  EXPECT_EQ(lines_of(m.LSTFILE.text()), expected);
}

TEST(Hbpar1, SameGeometryWithoutListing) {
  Model m;
  donor_and_hydrogen(m);
  const std::array<Vec3, 3> p{m.XO[1], m.XO[2], bent_acceptor()};
  float F = 0.0f;
  HBGEOM g;
  HBPAR1(m.LSTFILE, F, p, g);
  EXPECT_EQ(F, 57.29578f);
  EXPECT_NEAR(g.dist[0], 0.98f, 1e-5f);
  EXPECT_NEAR(g.dist[1], 2.7583f, 1e-4f);
  EXPECT_NEAR(g.dist[2], 1.8f, 1e-5f);
  EXPECT_NEAR(g.ang[0], 165.0f, 1e-3f);
  EXPECT_NEAR(g.ang[1], 9.7237f, 1e-3f);
  EXPECT_NEAR(g.ang[2], 5.2763f, 1e-3f);
  EXPECT_EQ(m.LSTFILE.text(), "");

  // Coincident points: the angle error, once per angle, and zero angles.
  HBPAR1(m.LSTFILE, F, {m.XO[1], m.XO[2], m.XO[2]}, g);
  EXPECT_EQ(g.dist[2], 0.0f);
  EXPECT_EQ(g.ang, (std::array<float, 3>{0, 0, 0}));
  EXPECT_EQ(m.LSTFILE.text(), " Error in BNDAN\n Error in BNDAN\n Error in BNDAN\n");
}

}  // namespace
}  // namespace kaprino
