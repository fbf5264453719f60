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

// A label without a type symbol is checked against the formula: a water's
// label is O (not tungsten), two capitals are read the way the formula
// allows; with no formula the water labels alone decide.
TEST(ElementSymbol, LabelsCheckedAgainstTheFormula) {
  struct Case {
    const char* label;
    const char* formula;
    El el;
    bool changed;
  };
  const Case cases[] = {
      {"Wat(4)", "V S O10 H10", El::O, true}, {"WAT1", "", El::O, true},
      {"Wat4", "C2 H8 O5 W", El::O, true},    {"W1", "C2 H8 O5 W", El::W, false},
      {"OW1", "Cu H4 O5 S", El::O, false},    {"O1W", "", El::O, false},
      {"CA1", "C10 H12 O4", El::C, true},     {"CA1", "C12 Ca H10 O6", El::Ca, false},
      {"NA2", "C5 H5 N O", El::N, true},      {"CL1", "C6 H5 Cl", El::Cl, false},
      {"Wa1", "Na2 O4 S", El::W, false},      {"Cl1", "", El::Cl, false},
  };
  for (const Case& c : cases) {
    bool ambiguous = false, changed = !c.changed;
    EXPECT_EQ(element_from_label(c.label, formula_elements(c.formula), ambiguous, changed), c.el)
        << c.label << " in " << c.formula;
    EXPECT_EQ(changed, c.changed) << c.label << " in " << c.formula;
  }
  EXPECT_EQ(formula_elements("C2H6O"), (std::vector<El>{El::C, El::H, El::O}));
  EXPECT_EQ(formula_elements("'Al90 Ca36 Cl3 H12 O470'"), (std::vector<El>{El::Al, El::Ca, El::Cl, El::H, El::O}));
  EXPECT_TRUE(formula_elements("?").empty());
}

}  // namespace
}  // namespace kaprino
