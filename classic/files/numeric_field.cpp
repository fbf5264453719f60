// Numeric fields of fixed-column records.
#include "classic/files/numeric_field.hpp"

#include <climits>
#include <cmath>
#include <cstdlib>  // for strtof

namespace kaprino {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }

std::string without_blanks(std::string_view field) {
  std::string s;
  for (char c : field) {
    if (!is_blank(c)) s.push_back(c);
  }
  return s;
}

// Digits of an exponent as a number, held within a range where the value
// of the field is already 0 or out of range.
long long exponent_value(std::string_view digits) {
  long long e = 0;
  for (char c : digits) {
    e = e * 10 + (c - '0');
    if (e > 1000000) e = 1000000;
  }
  return e;
}

}  // namespace

std::optional<float> read_real_field(std::string_view field, int d) {
  const std::string s = without_blanks(field);
  if (s.empty()) return 0.0f;
  std::size_t i = 0;
  std::string mantissa;
  if (is_sign(s[i])) mantissa.push_back(s[i++]);
  bool point = false;
  int digits = 0;
  for (; i < s.size(); ++i) {
    if (is_digit(s[i])) {
      ++digits;
    } else if (s[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    mantissa.push_back(s[i]);
  }
  if (digits == 0) return std::nullopt;
  long long exponent = 0;
  if (i < s.size()) {
    // The exponent: a letter with an optional sign, or a sign alone.
    const char letter = s[i];
    if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd')
      ++i;
    else if (!is_sign(letter))
      return std::nullopt;
    bool negative = false;
    if (i < s.size() && is_sign(s[i])) negative = s[i++] == '-';
    const std::size_t first = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == first || i != s.size()) return std::nullopt;
    exponent = exponent_value(std::string_view(s).substr(first, i - first));
    if (negative) exponent = -exponent;
  }
  // Implied decimals: the digits are an integer scaled by 10^-d.
  if (!point) exponent -= d;
  const std::string text = mantissa + "e" + std::to_string(exponent);
  const float value = std::strtof(text.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::optional<int> read_integer_field(std::string_view field) {
  const std::string s = without_blanks(field);
  if (s.empty()) return 0;
  std::size_t i = 0;
  bool negative = false;
  if (is_sign(s[i])) negative = s[i++] == '-';
  if (i == s.size()) return std::nullopt;
  long long value = 0;
  for (; i < s.size(); ++i) {
    if (!is_digit(s[i])) return std::nullopt;
    value = value * 10 + (s[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return std::nullopt;
  return static_cast<int>(value);
}

std::string columns(const std::string& record, std::size_t first, std::size_t width) {
  std::string out(width, ' ');
  const std::size_t start = first - 1;
  for (std::size_t k = 0; k < width && start + k < record.size(); ++k) out[k] = record[start + k];
  return out;
}

std::string field_text(std::string_view field) {
  std::size_t b = 0;
  std::size_t e = field.size();
  while (b < e && is_blank(field[b])) ++b;
  while (e > b && is_blank(field[e - 1])) --e;
  return std::string(field.substr(b, e - b));
}

}  // namespace kaprino
