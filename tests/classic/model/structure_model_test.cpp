// The structure model and its reset, and the fixed-width texts of the old
// formats: what INIT clears and what it leaves, the upper-case conversion.
#include "classic/model/structure_model.hpp"

#include <gtest/gtest.h>

#include <string>

#include "classic/model/text.hpp"

namespace kaprino {
namespace {

TEST(StructureModel, INITResetsEveryTableButTheOperatorsEQPBRVFills) {
  Model m;
  INIT(m);
  // A model left over from a run, with tables grown past their first size.
  m.ensure_rows(700);
  m.NSPEC = 3;
  m.SPECTAB[2] = "CL";
  m.ATLAB[5] = "O1W   ";
  m.ATSPEC[5] = "O ";
  m.XF[5] = {0.1f, 0.2f, 0.3f};
  m.XO[700] = {1.0f, 2.0f, 3.0f};
  m.QAT[5] = -0.4f;
  m.BONDTB[399][7] = 12;
  m.CELL = {5, 6, 7, 90, 100, 90};
  m.COSANG = {0.0f, -0.17f, 0.0f};
  m.SINANG = {1.0f, 0.98f, 1.0f};
  m.ORTM[0][1] = 2.0f;
  m.ORTINV[2][2] = 0.5f;
  m.CENT[1] = {0.5f, 0.5f, 0.0f};
  m.SHIFT = {0.5f, 0.5f, 0.0f};
  m.SYMTXT[38] = "-X,-Y,-Z            ";
  m.ICENTR = -1;
  m.NSYM = 4;
  m.NCELL = 1;
  m.NCENT = 1;
  m.GRPTYP = 1;
  m.SYMROT[2][0][0] = -1;
  m.SYMTRN[2] = {0.5f, 0.0f, 0.5f};

  INIT(m);

  EXPECT_EQ(m.NSPEC, 0);
  EXPECT_EQ(m.ICENTR, 0);
  EXPECT_EQ(m.NSYM, 0);
  EXPECT_EQ(m.NCELL, 0);
  EXPECT_EQ(m.NCENT, 0);
  EXPECT_EQ(m.GRPTYP, 0);
  // The tables are back at their classic capacities, every entry
  // blank or zero: 20 species, 500 atom rows, 38 operator texts.
  ASSERT_EQ(m.SPECTAB.size(), 21u);
  for (std::size_t i = 1; i <= 20; ++i) EXPECT_EQ(m.SPECTAB[i], "  ") << i;
  ASSERT_EQ(m.rows(), 500);
  for (std::size_t i = 1; i <= 500; ++i) {
    ASSERT_EQ(m.ATLAB[i], "      ") << i;
    ASSERT_EQ(m.ATSPEC[i], "  ") << i;
    ASSERT_EQ(m.XF[i], (Vec3{})) << i;
    ASSERT_EQ(m.XO[i], (Vec3{})) << i;
    ASSERT_EQ(m.QAT[i], 0.0f) << i;
    ASSERT_EQ(m.BONDTB[i], (std::array<int, Model::kBondSlots>{})) << i;
  }
  EXPECT_EQ(m.CELL, (std::array<float, 6>{}));
  EXPECT_EQ(m.COSANG, (Vec3{}));
  EXPECT_EQ(m.SINANG, (Vec3{}));
  EXPECT_EQ(m.ORTM, (Mat3{}));
  EXPECT_EQ(m.ORTINV, (Mat3{}));
  EXPECT_EQ(m.CENT[1], (Vec3{}));
  EXPECT_EQ(m.SHIFT, (Vec3{}));
  ASSERT_EQ(m.SYMTXT.size(), 39u);
  for (std::size_t j = 1; j <= 38; ++j) EXPECT_EQ(m.SYMTXT[j], std::string(20, ' ')) << j;
  // The operators are cleared by EQPBRV when it fills them, not here.
  ASSERT_GE(m.SYMROT.size(), 25u);
  ASSERT_GE(m.SYMTRN.size(), 25u);
  EXPECT_EQ(m.SYMROT[2][0][0], -1);
  EXPECT_EQ(m.SYMTRN[2], (Vec3{0.5f, 0.0f, 0.5f}));
}

TEST(StructureModel, NewRowsAreBlankUnbondedAndTheOldRowsKept) {
  Model m;
  INIT(m);
  m.ATLAB[500] = "H1    ";
  m.BONDTB[500][0] = 3;
  m.ensure_rows(520);
  ASSERT_EQ(m.rows(), 520);
  EXPECT_EQ(m.ATLAB[500], "H1    ");
  EXPECT_EQ(m.BONDTB[500][0], 3);
  EXPECT_EQ(m.ATLAB[520], "      ");
  EXPECT_EQ(m.ATSPEC[520], "  ");
  EXPECT_EQ(m.BONDTB[520], (std::array<int, Model::kBondSlots>{}));
  m.ensure_rows(10);  // never shrinks
  EXPECT_EQ(m.rows(), 520);
}

TEST(Text, MINUMAUpperCasesOnlyTheLettersAmongTheFirstNCharacters) {
  const struct {
    int n;
    const char* in;
    const char* out;
  } cases[] = {
      {2, "cl", "CL"},
      {2, "1a", "1A"},
      {2, "abcd", "ABcd"},  // characters beyond the first n are left alone
      {20, "-x+1/2,y,z", "-X+1/2,Y,Z"},
      {6, "o1w'_{", "O1W'_{"},  // only a to z change
      {0, "ab", "ab"},
      {-3, "ab", "ab"},
      {9, "h", "H"},  // n beyond the text
  };
  for (const auto& c : cases) {
    std::string text = c.in;
    MINUMA(c.n, text);
    EXPECT_EQ(text, c.out) << c.n << " \"" << c.in << "\"";
  }
}

TEST(Text, FixedCutsOrPadsWithBlanks) {
  EXPECT_EQ(fixed("O1", 6), "O1    ");
  EXPECT_EQ(fixed("CL1ABCDEF", 6), "CL1ABC");
  EXPECT_EQ(fixed("", 2), "  ");
  EXPECT_EQ(fixed("X,Y,Z", 0), "");
}

}  // namespace
}  // namespace kaprino
