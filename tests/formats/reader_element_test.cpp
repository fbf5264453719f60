// Elements of atom sites from CIF type symbols and, where a file has none,
// from labels, including the labels whose capitals leave a doubt.
#include "crystal/element_symbol.hpp"

#include <gtest/gtest.h>

namespace kaprino {
namespace {

using gemmi::El;

TEST(ElementSymbol, TypeSymbolsWithChargesAndOtherSuffixes) {
  const std::pair<const char*, El> cases[] = {
      {"O", El::O},  {"O2-", El::O}, {"Na1+", El::Na}, {"Fe3+", El::Fe}, {"CL", El::Cl}, {"cl", El::Cl},
      {"Ow", El::O}, {"OH-", El::O}, {"D", El::H},     {"Xx", El::X},    {"2H", El::X},  {"", El::X},
  };
  for (const auto& [symbol, el] : cases) EXPECT_EQ(element_from_type_symbol(symbol), el) << symbol;
}

TEST(ElementSymbol, LabelsAndTheDoubtOfTwoCapitals) {
  struct Case {
    const char* label;
    El el;
    bool ambiguous;
  };
  const Case cases[] = {
      {"O1W", El::O, false}, {"Cl1", El::Cl, false}, {"C1A", El::C, false}, {"Ow3", El::O, false},
      {"Na", El::Na, false}, {"Hg1", El::Hg, false}, {"Hh", El::H, false},  {"Dw1", El::H, false},
      {"CL1", El::Cl, true}, {"CA1", El::Ca, true},  {"NA2", El::Na, true}, {"ZN1", El::Zn, false},
      {"HO1", El::H, false}, {"HA", El::H, false},   {"Cm1", El::C, false}, {"OG1", El::O, false},
      {"1X", El::X, false},  {"Xx1", El::X, false},  {"", El::X, false},
  };
  for (const Case& c : cases) {
    bool ambiguous = !c.ambiguous;
    EXPECT_EQ(element_from_label(c.label, ambiguous), c.el) << c.label;
    EXPECT_EQ(ambiguous, c.ambiguous) << c.label;
  }
}

}  // namespace
}  // namespace kaprino
