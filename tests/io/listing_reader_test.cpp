// Reading profiles, turns and hydrogen bonds back from checked listings of
// the bundled real structures.
#include "io/listing_reader.hpp"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace kaprino {
namespace {

std::string expected_listing(const std::string& example) {
  return std::string(KAPRINO_SOURCE_DIR) + "/tests/end_to_end/expected/" + example + "/KAPRINO.lst";
}

TEST(ListingReader, HydroxylProfilesTurnsAndTable) {
  const ListingSummary s = read_listing(expected_listing("sroxalate-hydroxyl"));
  ASSERT_EQ(s.hydrogens.size(), 1u);
  const HydrogenRefinement& h = s.hydrogens[0];
  EXPECT_EQ(h.label, "H O1");
  // Three passes, each printing one profile; the first pass turns four times.
  ASSERT_EQ(h.profiles.size(), 3u);
  const ProfileCurve& p = h.profiles[0];
  ASSERT_EQ(p.angle.size(), 73u);
  EXPECT_EQ(p.angle.front(), -180.0);
  EXPECT_EQ(p.angle.back(), 180.0);
  EXPECT_DOUBLE_EQ(p.energy[30], 0.0);  // -30 degrees: the lowest point
  EXPECT_DOUBLE_EQ(p.energy[72], 526.645);
  EXPECT_EQ(p.axis, "C3    -O1    ");
  EXPECT_TRUE(p.has_minimum);
  EXPECT_DOUBLE_EQ(p.xm, -31.27);
  EXPECT_DOUBLE_EQ(p.ym, -0.12);
  ASSERT_EQ(h.turns.size(), 6u);
  EXPECT_NEAR(h.total_turn, -23.5 - 6.6 - 0.7 - 0.2 - 0.0 - 0.0, 1e-9);
  ASSERT_TRUE(h.has_start);
  EXPECT_DOUBLE_EQ(h.start[0], 0.64432);
  EXPECT_DOUBLE_EQ(h.start[2], 0.01598);

  // The table lists the existing water hydrogens and the placed one.
  ASSERT_EQ(s.hbonds.size(), 4u);
  const ListedHydrogenBond& b = s.hbonds[3];
  EXPECT_EQ(b.donor, "O1");
  EXPECT_EQ(b.hydrogen, "H O1");
  EXPECT_EQ(b.acceptor, "O2");
  EXPECT_DOUBLE_EQ(b.ha, 1.792);
  EXPECT_DOUBLE_EQ(b.dha, 134.87);
  EXPECT_EQ(b.acceptor_operator, "x, y, z-1");
  EXPECT_EQ(s.hbonds[2].acceptor_operator, "-x+1/2+1, y+1/2,-z+1/2+1");
}

TEST(ListingReader, WaterHydrogensAreSeparated) {
  const ListingSummary s = read_listing(expected_listing("thermonatrite-water"));
  ASSERT_EQ(s.hydrogens.size(), 2u);
  EXPECT_EQ(s.hydrogens[0].label, "H1O4");
  EXPECT_EQ(s.hydrogens[1].label, "H2O4");
  for (const auto& h : s.hydrogens) {
    EXPECT_EQ(h.profiles.size(), 3u) << h.label;
    for (const auto& p : h.profiles) EXPECT_EQ(p.angle.size(), 73u) << h.label;
    EXPECT_NEAR(h.total_turn, std::accumulate(h.turns.begin(), h.turns.end(), 0.0), 1e-9);
  }
  EXPECT_EQ(s.hydrogens[0].profiles[0].axis, "H2O4  -O4    ");
}

TEST(ListingReader, MissingOrForeignTextGivesNothing) {
  EXPECT_TRUE(read_listing("/nonexistent/KAPRINO.lst").hydrogens.empty());
  const ListingSummary s = parse_listing("Non bonded energy profile for rotation about the \n\n****\nXm=\nAfter rotation about\n");
  EXPECT_TRUE(s.hydrogens.empty());
}

}  // namespace
}  // namespace kaprino
