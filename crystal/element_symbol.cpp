// Elements from type symbols and labels.
#include "crystal/element_symbol.hpp"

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

}  // namespace kaprino
