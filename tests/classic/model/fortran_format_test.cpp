// Output fields in the Fortran style: every width, rounding and overflow
// case that the listing relies on.
#include "classic/model/fortran_format.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "classic/model/run_stop.hpp"

namespace kaprino {
namespace {

struct FCase {
  double value;
  int w, d;
  const char* expected;
};

TEST(FortranFormat, FFieldsRightJustifyRoundAndOverflow) {
  const FCase cases[] = {
      {1.5, 7, 3, "  1.500"},
      {-1.5, 7, 3, " -1.500"},
      {0.98, 9, 3, "    0.980"},
      {123.456, 7, 2, " 123.46"},
      {1234.5678, 7, 2, "1234.57"},
      {12345.678, 7, 2, "*******"},
      {0.5, 4, 3, ".500"},  // the leading zero goes only when it alone does not fit
      {-0.5, 5, 3, "-.500"},
      {-0.5, 4, 3, "****"},
      {0.5, 5, 3, "0.500"},
      {-0.04, 6, 1, "  -0.0"},  // a negative value rounding to zero keeps its sign
      {-0.0, 6, 1, "  -0.0"},
      {0.0, 6, 1, "   0.0"},
      {179.99994, 6, 1, " 180.0"},
      {-180.0, 6, 1, "-180.0"},
      {2000.0, 11, 3, "   2000.000"},
      {0.12345f, 9, 5, "  0.12345"},
      {-135.0, 7, 1, " -135.0"},
      {12.0, 3, 0, "12."},
      {0.0025, 9, 4, "   0.0025"},
  };
  for (const auto& c : cases) EXPECT_EQ(fmt_f(c.value, c.w, c.d), c.expected) << c.value << " F" << c.w << "." << c.d;
}

TEST(FortranFormat, FRefusesValuesThatAreNotFinite) {
  EXPECT_THROW(fmt_f(std::numeric_limits<double>::quiet_NaN(), 7, 2), DegenerateGeometry);
  EXPECT_THROW(fmt_f(std::numeric_limits<double>::infinity(), 7, 2), DegenerateGeometry);
}

TEST(FortranFormat, IAndAFields) {
  EXPECT_EQ(fmt_i(3, 3), "  3");
  EXPECT_EQ(fmt_i(-12, 3), "-12");
  EXPECT_EQ(fmt_i(1000, 3), "***");
  EXPECT_EQ(fmt_i(10, 1), "*");
  EXPECT_EQ(fmt_i(-1, 1), "*");
  EXPECT_EQ(fmt_i(7, 1), "7");
  EXPECT_EQ(fmt_a("O1    ", 6), "O1    ");
  EXPECT_EQ(fmt_a("+X+1/2,+Y,+Z", 20), "        +X+1/2,+Y,+Z");
  EXPECT_EQ(fmt_a("ABCDEFG", 3), "ABC");
  EXPECT_EQ(blanks(3), "   ");
  EXPECT_EQ(blanks(0), "");
  EXPECT_EQ(pad_record(" x", 5), " x   ");
  EXPECT_EQ(pad_record("abcdef", 5), "abcdef");
}

}  // namespace
}  // namespace kaprino
