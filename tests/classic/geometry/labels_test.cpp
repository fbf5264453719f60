// Species symbols from atom labels, with and without the species list of
// the structure file.
#include "classic/geometry/labels.hpp"

#include <gtest/gtest.h>

namespace kaprino {
namespace {

std::vector<std::string> species_list(const std::vector<std::string>& symbols) {
  std::vector<std::string> tab(21, "  ");
  for (std::size_t i = 0; i < symbols.size(); ++i) tab[i + 1] = symbols[i];
  return tab;
}

struct Case {
  const char* label;
  const char* sp;
};

TEST(Labl, MatchedAgainstTheSpeciesList) {
  std::vector<std::string> tab = species_list({"C ", "CL", "O ", "H "});
  const Case cases[] = {
      {"CL3   ", "CL"}, {"C3    ", "C "}, {"O1W   ", "O "}, {"H12A  ", "H "}, {"HO1   ", "H "},
  };
  for (const Case& c : cases) {
    Listing lst;
    std::string sp = "??";
    int ierr = -1;
    LABL(lst, c.label, 1, 4, tab, sp, ierr);
    EXPECT_EQ(sp, c.sp) << c.label;
    EXPECT_EQ(ierr, 0);
    EXPECT_EQ(lst.text(), "");
  }
}

TEST(Labl, UnmatchedLabelKeepsItsFirstTwoCharacters) {
  std::vector<std::string> tab = species_list({"C ", "CL", "O ", "H "});
  Listing lst;
  std::string sp;
  int ierr = 0;
  LABL(lst, "N1    ", 1, 4, tab, sp, ierr);
  EXPECT_EQ(sp, "N1");
  EXPECT_EQ(ierr, 1);
  EXPECT_EQ(lst.text(),
            "Atom N1     is not among the given species\n"
            "The first two characters are assumed\n");
}

TEST(Labl, FirstLetterMatchNeedNotBeAOneLetterSymbol) {
  // CL is the only symbol starting with C: C5 is still carbon.
  std::vector<std::string> tab = species_list({"CL", "O "});
  Listing lst;
  std::string sp;
  int ierr = -1;
  LABL(lst, "C5    ", 1, 2, tab, sp, ierr);
  EXPECT_EQ(sp, "C ");
  EXPECT_EQ(ierr, 0);
}

TEST(Labl, ListIsUpperCasedInPlaceAndReadOnlyUpToNspec) {
  std::vector<std::string> tab = species_list({"cl", "o ", "br"});
  Listing lst;
  std::string sp;
  int ierr = -1;
  LABL(lst, "CL1   ", 1, 2, tab, sp, ierr);
  EXPECT_EQ(sp, "CL");
  EXPECT_EQ(tab[1], "CL");
  EXPECT_EQ(tab[2], "O ");
  EXPECT_EQ(tab[3], "BR");  // every entry is upper-cased, also beyond NSPEC
  // ... but only entries 1..NSPEC are searched.
  LABL(lst, "BR1   ", 1, 2, tab, sp, ierr);
  EXPECT_EQ(sp, "BR");
  EXPECT_EQ(ierr, 1);
}

TEST(Labl, WithoutListTheLeadingLettersDecide) {
  std::vector<std::string> tab = species_list({"C ", "O "});
  const Case cases[] = {
      {"CL3   ", "CL"}, {"C3    ", "C "}, {"O1W   ", "O "}, {"HO1   ", "HO"},
      {"C1'   ", "C "}, {"O     ", "O "}, {"N(1)  ", "N "}, {"Cl3   ", "C "},  // lower case is not a letter here
  };
  for (int ispec : {0, 2, -1}) {
    for (const Case& c : cases) {
      Listing lst;
      std::string sp;
      int ierr = -1;
      LABL(lst, c.label, ispec, 2, tab, sp, ierr);
      EXPECT_EQ(sp, c.sp) << c.label << " ISPEC " << ispec;
      EXPECT_EQ(ierr, 0);
      EXPECT_EQ(lst.text(), "");
    }
  }
}

}  // namespace
}  // namespace kaprino
