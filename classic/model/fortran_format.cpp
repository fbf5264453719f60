// Fixed-width output fields in the Fortran style.
#include "classic/model/fortran_format.hpp"

#include <cmath>   // for std::isfinite
#include <cstdio>  // for std::snprintf

#include "classic/model/run_stop.hpp"

namespace kaprino {

std::string fmt_f(double value, int w, int d) {
  if (!std::isfinite(value)) throw DegenerateGeometry{"output"};
  if (w <= 0) return {};
  // printf gives the correctly rounded decimal form of the binary value, the
  // same digits as a Fortran F edit descriptor.
  char buf[512];
  int n = std::snprintf(buf, sizeof buf, "%.*f", d, value);
  if (n < 0 || n >= static_cast<int>(sizeof buf)) return std::string(static_cast<std::size_t>(w), '*');
  std::string s(buf, static_cast<std::size_t>(n));
  if (d == 0) s += '.';  // Fortran writes the decimal point of Fw.0
  if (static_cast<int>(s.size()) > w) {
    // The optional zero before the point goes only when it alone is too much.
    const std::size_t zero = (s[0] == '-') ? 1 : 0;
    if (s.size() > zero + 1 && s[zero] == '0' && s[zero + 1] == '.') s.erase(zero, 1);
  }
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

std::string fmt_i(long long value, int w) {
  if (w <= 0) return {};
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<std::size_t>(w), '*');
  return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
}

std::string fmt_a(std::string_view text, int w) {
  if (w <= 0) return {};
  const auto width = static_cast<std::size_t>(w);
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string blanks(int n) { return n > 0 ? std::string(static_cast<std::size_t>(n), ' ') : std::string(); }

std::string pad_record(std::string_view text, std::size_t n) {
  std::string s(text);
  if (s.size() < n) s.resize(n, ' ');
  return s;
}

}  // namespace kaprino
