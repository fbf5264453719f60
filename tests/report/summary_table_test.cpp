// The terminal table: the whole text for a made-up placement, and the one
// line of a failed or empty structure.
#include "report/summary_table.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/placement_example.hpp"

namespace kaprino {
namespace {

TEST(SummaryTable, AlignedColumnsOfTheWrittenMethod) {
  StructureResult s = testing::made_up_placement();
  s.hydrogens[0].oxygen = "O1'";
  s.hydrogens[0].label = "H1'";
  s.hydrogens[2].written = false;
  EXPECT_EQ(summary_table(s),
            "made-up: 2 groups, hydrogens by the network method\n"
            "O    H    acceptor       H...A  D...A  D-H...A  methods\n"
            "O1'  H1'  O2 2_565       1.792  2.705    156.4      9.8\n"
            "O3   H3A  O1'<&>\" 1_554  1.990  2.905    156.4      4.3\n"
            "O3   H3B  (none)             -      -        -     41.0  symmetry image, not written; 1 warning\n"
            "Distances in A, angles in degrees; methods: angle at O between the network and classic O-H.\n"
            "warning: O3 lies 2.41 A from O3 (2_655): closer than any hydrogen bond\n");

  s.method = Method::classic;
  const std::string classic = summary_table(s);
  EXPECT_NE(classic.find("O1'  H1'  O2             1.811  2.705    151.2      9.8\n"), std::string::npos) << classic;
  EXPECT_NE(classic.find("O3   H3B  O2 3_666       2.350  3.100    133.0     41.0"), std::string::npos) << classic;
}

TEST(SummaryTable, OneLineForAFailedOrEmptyStructure) {
  EXPECT_EQ(summary_table(testing::made_up_failure()),
            "broken: failed: structures/broken.cif, line 12: the cell length _cell_length_b is missing\n");
  StructureResult empty;
  empty.name = "dry\x1b[31m";
  EXPECT_EQ(summary_table(empty), "dry?[31m: no hydroxyl or water hydrogen was missing\n");
}

}  // namespace
}  // namespace kaprino
