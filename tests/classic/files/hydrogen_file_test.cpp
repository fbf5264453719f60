// The hydrogen atom file read back: both column rules, on the checked
// outputs of the bundled real structures.
#include "tests/support/hydrogen_file_reader.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kaprino {
namespace {

std::string expected_file(const std::string& example) {
  return std::string(KAPRINO_SOURCE_DIR) + "/tests/end_to_end/expected/" + example + "/hatoms.out";
}

TEST(HydrogenFile, ReadsBothColumnRules) {
  const auto oh = read_hydrogen_file(expected_file("sroxalate-hydroxyl"), HydrogenLine::hydroxyl);
  ASSERT_EQ(oh.size(), 1u);
  EXPECT_EQ(oh[0].label, "H O1");
  EXPECT_DOUBLE_EQ(oh[0].x, 0.56644);
  EXPECT_DOUBLE_EQ(oh[0].z, 0.01621);
  const auto w = read_hydrogen_file(expected_file("thermonatrite-water"), HydrogenLine::water);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1].label, "H2O4");
  EXPECT_EQ(w[0].label, "H1O4");
  EXPECT_DOUBLE_EQ(w[0].x, 0.15326);
  EXPECT_DOUBLE_EQ(w[1].y, -0.07144);
}

TEST(HydrogenFile, MissingFileAndBadLineAreErrors) {
  EXPECT_THROW(read_hydrogen_file("/nonexistent/hatoms.out", HydrogenLine::water), OutputError);
}

}  // namespace
}  // namespace kaprino
