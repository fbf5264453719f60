// Numeric fields of fixed-column records: implied decimals, exponents,
// blanks, and the fields that are input errors.
#include "classic/files/numeric_field.hpp"

#include <gtest/gtest.h>

#include <optional>

namespace kaprino {
namespace {

struct RealCase {
  const char* field;
  int d;
  std::optional<float> value;  // nothing: an input error
};

TEST(NumericField, RealFieldsFollowTheFortranFieldRule) {
  const RealCase cases[] = {
      // implied decimals: the last d digits of a field without a point
      {"   12345", 5, 0.12345f},
      {"  -12345", 5, -0.12345f},
      {"       5", 5, 0.00005f},
      {" 1 2 3  ", 2, 1.23f},  // blanks anywhere are ignored
      {"12345E2 ", 5, 12.345f},
      {"   15+1 ", 1, 15.0f},
      // a decimal point overrides d
      {"     0.5", 5, 0.5f},
      {"    +.25", 5, 0.25f},
      {"      7.", 3, 7.0f},
      {"-0.37820", 5, -0.3782f},
      // exponents: E or D in either case, or a sign alone after the digits
      {"  1.5E2 ", 5, 150.0f},
      {" 1.5e-2 ", 5, 0.015f},
      {"  1.5D1 ", 5, 15.0f},
      {"  1.5d+1", 5, 15.0f},
      {"   1.5-3", 5, 0.0015f},
      {"1.5e-60 ", 5, 0.0f},  // below the smallest real: 0
      // all blank is 0; a tab counts as a blank
      {"        ", 5, 0.0f},
      {"", 5, 0.0f},
      {"\t0.5", 5, 0.5f},
      // anything else is an input error
      {"   0.12a", 5, std::nullopt},
      {"  1.2.3 ", 5, std::nullopt},
      {"     1,5", 5, std::nullopt},
      {"     O.5", 5, std::nullopt},
      {"       -", 5, std::nullopt},
      {"       .", 5, std::nullopt},
      {"     E5 ", 5, std::nullopt},
      {"   1.5E ", 5, std::nullopt},
      {"   1.5E+", 5, std::nullopt},
      {"  1.5E2x", 5, std::nullopt},
      {"  --1.0 ", 5, std::nullopt},
      {"  1.0E99", 5, std::nullopt},  // no infinity may enter the run
  };
  for (const RealCase& c : cases) {
    SCOPED_TRACE(std::string("field \"") + c.field + "\" d=" + std::to_string(c.d));
    const auto v = read_real_field(c.field, c.d);
    ASSERT_EQ(v.has_value(), c.value.has_value());
    if (v) {
      EXPECT_EQ(*v, *c.value);
    }
  }
}

TEST(NumericField, IntegerFieldsTakeASignAndDigitsOnly) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"12", 12},
      {" 7", 7},
      {"  ", 0},
      {"", 0},
      {"-3", -3},
      {"+4", 4},
      {"1 2", 12},
      {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},
      {"2147483648", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"1.", std::nullopt},
      {"a1", std::nullopt},
      {"-", std::nullopt},
      {"1E2", std::nullopt},
  };
  for (const auto& [field, value] : cases) {
    SCOPED_TRACE(std::string("field \"") + field + "\"");
    const auto v = read_integer_field(field);
    ASSERT_EQ(v.has_value(), value.has_value());
    if (v) {
      EXPECT_EQ(*v, *value);
    }
  }
}

TEST(NumericField, ColumnsBeyondTheRecordReadAsBlanks) {
  EXPECT_EQ(columns("abcdef", 2, 3), "bcd");
  EXPECT_EQ(columns("abc", 2, 4), "bc  ");
  EXPECT_EQ(columns("", 1, 2), "  ");
  EXPECT_EQ(field_text("  0.12a  "), "0.12a");
}

}  // namespace
}  // namespace kaprino
