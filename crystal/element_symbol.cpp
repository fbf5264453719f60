// Elements from type symbols and labels.
#include "crystal/element_symbol.hpp"

#include <algorithm>  // for find

namespace kaprino {

namespace {

bool is_capital(char c) { return c >= 'A' && c <= 'Z'; }
bool is_small(char c) { return c >= 'a' && c <= 'z'; }
bool is_letter(char c) { return is_capital(c) || is_small(c); }

// The element of a one- or two-letter symbol in any case; El::X for none.
gemmi::El element_of(char first, char second = '\0') {
  const char symbol[3] = {first, second, '\0'};
  const gemmi::El el = gemmi::find_element(symbol);
  return el == gemmi::El::D ? gemmi::El::H : el;
}

// Elements that appear in structures from real experiments; a label's two
// letters are not read as an element made only in accelerators.
bool is_natural(gemmi::El el) { return el != gemmi::El::X && gemmi::Element(el).atomic_number() <= 94; }

}  // namespace

gemmi::El element_from_type_symbol(const std::string& symbol) {
  if (symbol.empty() || !is_letter(symbol[0])) return gemmi::El::X;
  if (symbol.size() > 1 && is_letter(symbol[1])) {
    const gemmi::El pair = element_of(symbol[0], symbol[1]);
    if (pair != gemmi::El::X) return pair;
  }
  return element_of(symbol[0]);
}

gemmi::El element_from_label(const std::string& label, bool& ambiguous) {
  ambiguous = false;
  if (label.empty() || !is_letter(label[0])) return gemmi::El::X;
  const gemmi::El single = element_of(label[0]);
  if (label.size() > 1 && is_letter(label[1])) {
    const gemmi::El pair = element_of(label[0], label[1]);
    const bool capitals = is_capital(label[0]) && is_capital(label[1]);
    if (is_natural(pair) && (is_small(label[1]) || (capitals && single != gemmi::El::H))) {
      ambiguous = capitals && single != gemmi::El::X;
      return pair;
    }
  }
  return single;
}

bool is_water_label(const std::string& label) {
  auto lower = [&](std::size_t i) {
    if (i >= label.size()) return '\0';
    return is_capital(label[i]) ? static_cast<char>(label[i] - 'A' + 'a') : label[i];
  };
  if (lower(0) == 'w' && lower(1) == 'a' && lower(2) == 't') return true;
  if (lower(0) != 'o') return false;
  if (lower(1) == 'w') return true;
  std::size_t i = 1;
  while (i < label.size() && label[i] >= '0' && label[i] <= '9') ++i;
  return i > 1 && lower(i) == 'w';
}

std::vector<gemmi::El> formula_elements(const std::string& formula) {
  std::vector<gemmi::El> out;
  for (std::size_t i = 0; i < formula.size();) {
    if (!is_capital(formula[i])) {
      ++i;
      continue;
    }
    const char second = i + 1 < formula.size() && is_small(formula[i + 1]) ? formula[i + 1] : '\0';
    gemmi::El el = element_of(formula[i], second);
    if (el == gemmi::El::X && second) el = element_of(formula[i]);
    i += second && element_of(formula[i], second) != gemmi::El::X ? 2 : 1;
    if (el != gemmi::El::X && std::find(out.begin(), out.end(), el) == out.end()) out.push_back(el);
  }
  return out;
}

gemmi::El element_from_label(const std::string& label, const std::vector<gemmi::El>& formula, bool& ambiguous,
                             bool& changed) {
  changed = false;
  const gemmi::El usual = element_from_label(label, ambiguous);
  auto in_formula = [&](gemmi::El el) {
    return el != gemmi::El::X && std::find(formula.begin(), formula.end(), el) != formula.end();
  };
  if (is_water_label(label) && (formula.empty() || in_formula(gemmi::El::O))) {
    changed = usual != gemmi::El::O;
    if (changed) ambiguous = false;
    return gemmi::El::O;
  }
  if (formula.empty() || usual == gemmi::El::X || in_formula(usual)) return usual;
  const gemmi::El single = element_of(label[0]);
  const gemmi::El pair = label.size() > 1 && is_letter(label[1]) ? element_of(label[0], label[1]) : gemmi::El::X;
  for (gemmi::El other : {single, pair})
    if (other != usual && in_formula(other) && is_natural(other)) {
      changed = true;
      ambiguous = false;
      return other;
    }
  return usual;
}

}  // namespace kaprino
