// Symmetry operator texts read by hand: gemmi's own triplet reader takes only
// fractions, and CIF and SHELX files also write translations as decimals.
#include "formats/symmetry_triplet.hpp"

#include <cmath>      // for fabs, round
#include <sstream>    // for ostringstream
#include <stdexcept>  // for invalid_argument

#include "formats/structure_text.hpp"

namespace kaprino {

namespace {

// A text longer than this is no operator; the bound keeps messages short.
constexpr std::size_t kMaxTextLength = 200;
// Coefficients of x, y and z in any sensible setting are small integers.
constexpr int kMaxCoefficient = 6;

std::string decimal(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

[[noreturn]] void fail(const std::string& why) { throw std::invalid_argument(why); }

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// 0, 1, 2 for x, y, z in either case; -1 for anything else.
int axis_of(char c) {
  switch (c) {
    case 'x':
    case 'X': return 0;
    case 'y':
    case 'Y': return 1;
    case 'z':
    case 'Z': return 2;
    default: return -1;
  }
}

// One row of the operation: the coefficients of x, y, z and the translation.
struct Row {
  int coefficient[3] = {0, 0, 0};
  double translation = 0.0;
};

// A number as written: digits with at most one point.
std::string take_number(const std::string& s, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < s.size() && (is_digit(s[pos]) || s[pos] == '.')) ++pos;
  return s.substr(start, pos - start);
}

Row read_row(const std::string& part) {
  Row row;
  std::size_t pos = 0;
  bool any_term = false;
  auto skip_blanks = [&] {
    while (pos < part.size() && is_blank(part[pos])) ++pos;
  };
  for (skip_blanks(); pos < part.size(); skip_blanks()) {
    int sign = 1;
    if (part[pos] == '+' || part[pos] == '-') {
      sign = part[pos] == '-' ? -1 : 1;
      ++pos;
      skip_blanks();
      if (pos == part.size()) fail("a sign with nothing after it");
    } else if (any_term) {
      fail("'" + std::string(1, part[pos]) + "' where a sign was expected");
    }
    any_term = true;
    if (axis_of(part[pos]) >= 0) {
      row.coefficient[axis_of(part[pos])] += sign;
      ++pos;
      continue;
    }
    if (!is_digit(part[pos]) && part[pos] != '.') fail("unexpected character '" + std::string(1, part[pos]) + "'");
    const std::string number = take_number(part, pos);
    double value = 0.0;
    if (!read_number(number, value)) fail("'" + number + "' is not a number");
    skip_blanks();
    if (pos < part.size() && part[pos] == '/') {
      ++pos;
      skip_blanks();
      const std::string denominator = take_number(part, pos);
      double d = 0.0;
      if (number.find('.') != std::string::npos || denominator.find('.') != std::string::npos ||
          !read_number(denominator, d) || d < 1.0)
        fail("'" + number + "/" + denominator + "' is not a fraction");
      value /= d;
      skip_blanks();
    }
    if (pos < part.size() && (part[pos] == '*' || axis_of(part[pos]) >= 0)) {
      // A coefficient: "2x", "-1*y".
      if (part[pos] == '*') {
        ++pos;
        skip_blanks();
      }
      if (pos == part.size() || axis_of(part[pos]) < 0) fail("a factor with no x, y or z after it");
      if (value != std::round(value) || value > kMaxCoefficient) fail("'" + number + "' is not a small whole factor");
      row.coefficient[axis_of(part[pos])] += sign * static_cast<int>(value);
      ++pos;
      continue;
    }
    if (value > 1000.0) fail("translation " + number + " out of range");
    row.translation += sign * value;
  }
  if (!any_term) fail("an empty part");
  for (int c : row.coefficient)
    if (c > kMaxCoefficient || c < -kMaxCoefficient) fail("a factor too large");
  return row;
}

}  // namespace

bool translation_in_24ths(double value, int& in_24ths) {
  if (!std::isfinite(value) || std::fabs(value) > 1e4) return false;
  for (int denominator : {1, 2, 3, 4, 6, 8, 12}) {
    const double numerator = std::round(value * denominator);
    if (std::fabs(value - numerator / denominator) <= 0.002) {
      in_24ths = static_cast<int>(numerator) * (gemmi::Op::DEN / denominator);
      return true;
    }
  }
  return false;
}

gemmi::Op read_operator_text(const std::string& text) {
  if (text.size() > kMaxTextLength) fail("too long for a symmetry operator");
  std::string parts[3];
  int part = 0;
  for (char c : text) {
    if (c == ',') {
      if (++part > 2) fail("more than three parts separated by commas");
    } else {
      parts[part].push_back(c);
    }
  }
  if (part < 2) fail("expected three parts separated by commas");
  gemmi::Op op{};
  for (int i = 0; i < 3; ++i) {
    const Row row = read_row(parts[i]);
    for (int j = 0; j < 3; ++j) op.rot[i][j] = row.coefficient[j] * gemmi::Op::DEN;
    if (!translation_in_24ths(row.translation, op.tran[i]))
      fail("translation " + decimal(row.translation) + " is not a fraction of twelfths or eighths");
  }
  const int det = op.det_rot();
  constexpr int unit = gemmi::Op::DEN * gemmi::Op::DEN * gemmi::Op::DEN;
  if (det != unit && det != -unit) fail("not a rotation or rotation-inversion (determinant not 1 or -1)");
  return op;
}

}  // namespace kaprino
