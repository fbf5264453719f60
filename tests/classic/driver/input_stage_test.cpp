// The input stage on whole files, in process: the structure file in its
// layout variants, the blocks passed over, species and symmetry records,
// the charges file, and the example structures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "classic/driver/run.hpp"
#include "classic/files/charges_file.hpp"
#include "classic/files/lumox_file.hpp"
#include "classic/model/fortran_format.hpp"
#include "classic/model/run_stop.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

// An atom record in the fixed columns of selector 4.
std::string atom_record(const std::string& label, float x, float y, float z) {
  return "       " + fmt_a(label + "      ", 6).substr(0, 6) + "  " + fmt_f(x, 8, 5) + fmt_f(y, 8, 5) + fmt_f(z, 8, 5) +
         "\n";
}

// A structure file: title, lattice P, the control record with the given
// values at positions 4 to 11 (block counts, selector, ISPEC), the cell,
// then `body` (atoms and what follows them).
std::string structure(int atoms, const std::string& positions_4_to_11, const std::string& body,
                      const std::string& species = "") {
  return "test structure\nP\n" + std::to_string(atoms) + " 0.0 0.0 " + positions_4_to_11 + " 0 0 0 0 0 0 0 0 0\n" +
         species + "10.0 11.0 12.0 0 0 0 90.0 90.0 90.0 0 0 0\n" + body;
}

const std::string kTwoAtoms = atom_record("C1", 0.1f, 0.2f, 0.3f) + atom_record("O1", 0.2f, 0.2f, 0.3f);
const std::string kCharges = "1 1.0 0.97 0 2\nO1 0.25\nC1 0.1\nO1 -0.35\n";

struct InputRun {
  Model m;
  RunValues v;
  std::string error;     // the input error line
  bool stopped = false;  // a stop with a message of the system's own
};

void run_input(InputRun& r, const std::string& lumox, const std::string& charges = kCharges) {
  INIT(r.m);
  RunFiles files;
  files.STRFILE.open_text(lumox, "lumox.input");
  files.CHGFILE.open_text(charges, "charges.input");
  try {
    if (auto e = read_input(r.m, r.v, files)) r.error = describe(*e);
  } catch (const RunStop&) {
    r.stopped = true;
  }
}

// The example cases of the source tree.
std::string example_dir(const std::string& folder) { return testing::source_path("examples/" + folder + "/"); }

std::string symbol_list(const Model& m) {
  std::string s;
  for (int i = 1; i <= m.NSPEC; ++i) s += m.SPECTAB[static_cast<std::size_t>(i)] + "|";
  return s;
}

TEST(InputStage, ListRecordCountsFollowTheRealQuotient) {
  const std::pair<int, int> cases[] = {{-5, 0}, {0, 0},  {1, 0},  {12, 0}, {13, 1},  {24, 1},   {25, 2},
                                       {48, 3}, {49, 4}, {60, 4}, {61, 5}, {100, 5}, {99999, 5}};
  for (const auto& [K, further] : cases) EXPECT_EQ(further_list_records(K), further) << "K = " << K;
}

TEST(InputStage, DLTLNPassesOverWholeListsWithTheCountInItsColumns) {
  const struct {
    const char* first;  // the first record of the list
    int mode;
    int records;  // records of the list in all
  } cases[] = {
      {"12 entries", 0, 1}, {"13", 0, 2},     {"61 a b c", 0, 6}, {"99", 0, 6},  {" 1", 0, 1}, {"  ", 0, 1},
      {"x12", 1, 1},        {" 13 xx", 1, 2}, {"961", 1, 6},      {"1 2", 1, 1}, {"7", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    std::string text = std::string(c.first) + "\n";
    for (int r = 1; r < c.records; ++r) text += "entries " + std::to_string(r) + "\n";
    RecordFile f;
    f.open_text(text + "next\n", "lumox.input");
    ASSERT_FALSE(DLTLN(f, 1, c.mode));
    ASSERT_TRUE(f.next());
    EXPECT_EQ(f.current(), "next");
  }
  RecordFile bad;
  bad.open_text("1x\n", "lumox.input");
  const auto e = DLTLN(bad, 1, 0);
  ASSERT_TRUE(e);
  EXPECT_EQ(describe(*e), "lumox.input, record 1: expected a count in columns 1 to 2, found \"1x\"");
}

TEST(InputStage, BlocksArePassedOverSoThatTheSymmetryRecordIsFound) {
  // Two single records, two lists with the count in columns 1-2 (13 and 61
  // entries), one with the count in columns 2-3 (25 entries).
  const std::string blocks = "single 1\nsingle 2\n13 list\nrest\n61 list\n" + std::string("rest\n") + "rest\nrest\n" +
                             "rest\nrest\n" + "x25 list\nrest\nrest\n";
  InputRun r;
  run_input(r, structure(2, "1 1 1 0 1 1 4 0", kTwoAtoms + blocks + "-1 1 2\n-x,-y,-z  ignored\n"));
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.m.ICENTR, -1);
  EXPECT_EQ(r.m.NCELL, 2);
  EXPECT_EQ(r.m.NSYM, 2);
  EXPECT_EQ(r.m.SYMTXT[1], "-X,-Y,-Z  IGNORED   ");

  // Block counts of 0: the symmetry record follows the atoms.
  InputRun none;
  run_input(none, structure(2, "0 0 0 0 0 0 4 0", kTwoAtoms + "1 0 1\n"));
  ASSERT_EQ(none.error, "");
  EXPECT_EQ(none.m.NSYM, 1);
  EXPECT_EQ(none.m.ICENTR, 1);

  // Negative counts pass over nothing.
  InputRun negative;
  run_input(negative, structure(2, "-3 1 -5 2 2 0 4 0", kTwoAtoms + "1 0 1\n"));
  ASSERT_EQ(negative.error, "");
  EXPECT_EQ(negative.m.NSYM, 1);
}

TEST(InputStage, TheStructureIsReadInEveryLayoutVariant) {
  // The same two atoms written for each layout selector.
  const struct {
    int selector, extended;
    std::string layout;
    std::string entries;
  } cases[] = {
      {4, 0, "", kTwoAtoms},
      {4, 1, "", kTwoAtoms},
      {1, 0, "(6A1,6F8.5)",
       "C1      0.1     0.2     0.3     9.9     9.9     9.9\n"
       "O1      0.2     0.2     0.3\n"},
      {2, 0, "(6A1/3F8.5,3F1.0)", "c1\n     0.1     0.2     0.3\no1\n     0.2     0.2     0.3\n"},
      {1, 1, "(6A1,3F8.5,3(5F4.1))", "C1      0.1     0.2     0.3\nO1      0.2     0.2     0.3\n"},
      {3, 0, "(6A1,6F6.3)", "C1       0.1   9.9   0.2   9.9   0.3   9.9\nO1       0.2         0.2         0.3\n"},
      {3, 1, "(6A1,6F6.3/12F2.0)",
       "C1       0.1   9.9   0.2   9.9   0.3   9.9\n\n"
       "O1       0.2         0.2         0.3\n123456789012345678901234\n"},
      {9, 0, "(6A1,3F8.5/15A1)", "C1      0.1     0.2     0.3\nxxx\nO1      0.2     0.2     0.3\n\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("selector " + std::to_string(c.selector) + " extended " + std::to_string(c.extended));
    const std::string control_values = "0 0 0 0 0 0 " + std::to_string(c.selector) + " 0";
    std::string text = "title\nP\n2 0.0 0.0 " + control_values + " 0 0 0 0 0 0 0 " + std::to_string(c.extended) +
                       " 0\n10.0 11.0 12.0 0 0 0 90.0 90.0 90.0 0 0 0\n";
    if (c.selector != 4) text += c.layout + "\n";
    InputRun r;
    run_input(r, text + c.entries + "0 0 0\n");
    ASSERT_EQ(r.error, "");
    ASSERT_FALSE(r.stopped) << r.m.LSTFILE.text();
    EXPECT_EQ(r.v.NATOM, 2);
    EXPECT_EQ(r.m.ATLAB[1], "C1    ");
    EXPECT_EQ(r.m.ATLAB[2], "O1    ");
    EXPECT_EQ(r.m.XF[1], (Vec3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(r.m.XF[2], (Vec3{0.2f, 0.2f, 0.3f}));
    EXPECT_EQ(r.m.ATSPEC[1], "C ");
    EXPECT_EQ(r.m.NSYM, 1);
  }
}

TEST(InputStage, LabelsAreUpperCasedInAllSixCharacters) {
  InputRun r;
  run_input(r,
            structure(2, "0 0 0 0 0 0 4 0",
                      atom_record("c1abcd", 0.1f, 0.2f, 0.3f) + atom_record("o1w", 0.2f, 0.2f, 0.3f) + "0 0 0\n"),
            "0 1.0 0.97 0 2\nC1ABCD 0.1\nO1W -0.1\n");
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.m.ATLAB[1], "C1ABCD");
  EXPECT_EQ(r.m.ATLAB[2], "O1W   ");
}

TEST(InputStage, TheSpeciesBlockFillsTheSpeciesListInUpperCase) {
  // The list runs over two records; the symbols are texts, quoted or not.
  InputRun r;
  run_input(r, structure(2, "0 0 0 0 0 0 4 1", kTwoAtoms + "0 0 0\n", "3 0.0 0.0\ncl 1.0 'o' 2.0\nC 3.0\n"));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.m.NSPEC, 3);
  EXPECT_EQ(symbol_list(r.m), "CL|O |C |");
  EXPECT_EQ(r.m.ATSPEC[2], "O ");

  // No species: the read of the empty list still passes over one record.
  InputRun empty;
  run_input(empty, structure(2, "0 0 0 0 0 0 4 1", kTwoAtoms + "0 0 0\n", "0 0.0 0.0\nthis record is passed over\n"));
  ASSERT_EQ(empty.error, "");
  EXPECT_EQ(empty.m.NSPEC, 0);

  // More species than the old list held: the list grows.
  std::string many = "25 0.0 0.0\n";
  for (int i = 0; i < 25; ++i) many += std::string(1, static_cast<char>('a' + i)) + "x 1.0\n";
  InputRun big;
  run_input(big, structure(2, "0 0 0 0 0 0 4 2", kTwoAtoms + "0 0 0\n", many));
  ASSERT_EQ(big.error, "");
  EXPECT_EQ(big.m.NSPEC, 25);
  EXPECT_EQ(big.m.SPECTAB[25], "YX");
}

TEST(InputStage, OperatorTextsAreColumnsOneToTwentyInUpperCase) {
  std::string ops;
  for (int j = 1; j <= 40; ++j) ops += "x+" + std::to_string(j) + "/2,y,z    columns beyond twenty\n";
  InputRun r;
  run_input(r, structure(2, "0 0 0 0 0 0 4 0", kTwoAtoms + "0 40 1\n" + ops));
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.m.NSYM, 41);  // more texts than the old table held
  EXPECT_EQ(r.m.SYMTXT[1], "X+1/2,Y,Z    COLUMNS");
  EXPECT_EQ(r.m.SYMTXT[40], "X+40/2,Y,Z    COLUMN");
  EXPECT_GE(static_cast<int>(r.m.SYMROT.size()), 42);

  // A negative number of operator records reads none.
  InputRun negative;
  run_input(negative, structure(2, "0 0 0 0 0 0 4 0", kTwoAtoms + "0 -3 1\n"));
  ASSERT_EQ(negative.error, "");
  EXPECT_EQ(negative.m.NSYM, 1);
}

TEST(InputStage, AtomsBeyondTheFiveHundredthAreReadAndPassedOver) {
  std::string atoms;
  std::string charges = "0 1.0 0.97 0 2\n";
  for (int i = 1; i <= 501; ++i) {
    const std::string label = "C" + std::to_string(i);
    // The atoms lie far apart on a line through the cell.
    atoms += atom_record(label, static_cast<float>(i % 10) / 10.0f, static_cast<float>(i / 10 % 10) / 10.0f,
                         static_cast<float>(i / 100) / 10.0f);
    if (i <= 500) charges += label + " 0.0\n";
  }
  InputRun r;
  run_input(r, structure(501, "1 0 0 0 0 0 4 0", atoms + "passed over\n0 1 0\n-x,-y,-z\n"), charges);
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.v.NATOM, 500);
  EXPECT_EQ(r.m.ATLAB[500], "C500  ");
  EXPECT_EQ(r.m.SYMTXT[1], "-X,-Y,-Z            ");
  EXPECT_EQ(testing::lines_of(r.m.LSTFILE.text()),
            (std::vector<std::string>{"", "There are too many atoms.",
                                      " The calculations are carried out on the first 500 atoms.", ""}));
}

TEST(InputStage, ChargesAreMatchedByLabelWithTheFirstTwoCharactersInUpperCase) {
  // O1 listed twice and C1 not at all: the count check passes, O1 keeps the
  // later charge and C1 keeps 0.
  InputRun r;
  run_input(r, structure(2, "0 0 0 0 0 0 4 0", kTwoAtoms + "0 0 0\n"), "1 1.5 0.5 1 7\nO1 0.25\no1 0.4\no1 -0.35\n");
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.m.QAT[1], 0.0f);
  EXPECT_EQ(r.m.QAT[2], -0.35f);
  EXPECT_EQ(r.v.NGRP, 1);
  EXPECT_EQ(r.v.HBFAC, 1.5f);
  EXPECT_EQ(r.v.DOH, 0.5f);
  EXPECT_EQ(r.m.GRPTYP, 1);
  EXPECT_EQ(r.v.HSFAC, 7);
  EXPECT_EQ(r.v.GRPLAB, (std::vector<std::string>{"O1    "}));
  EXPECT_EQ(r.v.GRPQH, (std::vector<float>{0.25f}));
  EXPECT_EQ(r.v.GRPAT, (std::vector<int>{2}));
  EXPECT_EQ(r.m.LSTFILE.text(), "");

  // A negative number of groups reads no group record.
  InputRun none;
  run_input(none, structure(2, "0 0 0 0 0 0 4 0", kTwoAtoms + "0 0 0\n"), "-1 1.0 0.97 0 2\nC1 0.1\nO1 -0.4\n");
  ASSERT_EQ(none.error, "");
  EXPECT_FALSE(none.stopped);
  EXPECT_EQ(none.v.NGRP, 0);
  EXPECT_TRUE(none.v.GRPAT.empty());
  EXPECT_EQ(none.m.QAT[1], 0.1f);

  // A charge record that cannot be read is an input error naming it, not
  // the end of the charge records.
  InputRun cut;
  run_input(cut, structure(2, "0 0 0 0 0 0 4 0", kTwoAtoms + "0 0 0\n"), "1 1.0 1.5 0 2\nO1 0.25\nO1 -0.35\nC1 x\n");
  EXPECT_EQ(cut.error, "charges.input, record 4: expected a real number, found \"x\"");
  EXPECT_FALSE(cut.stopped);
  EXPECT_EQ(cut.m.LSTFILE.text(), "");
}

TEST(InputStage, TheExampleStructuresReadCleanly) {
  const struct {
    const char* folder;
    int NATOM;
    int NSYM;
    const char* first_label;
    Vec3 first_xf;
    int GRPTYP;
    const char* group;
    int group_atom;
  } cases[] = {
      {"lawsonite-water", 9, 4, "CA1   ", {0.0f, 0.3333f, 0.25f}, 1, "O5    ", 8},
      {"sroxalate-hydroxyl", 13, 2, "SR1   ", {0.8786f, 0.4184f, 0.7385f}, 0, "O1    ", 2},
      {"sroxalate-water", 12, 2, "SR1   ", {0.8786f, 0.4184f, 0.7385f}, 1, "O3    ", 4},
      {"thermonatrite-water", 7, 4, "NA1   ", {0.0f, 0.1932f, 0.1392f}, 1, "O4    ", 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string dir = example_dir(c.folder);
    std::ifstream lumox(dir + "lumox.input"), charges(dir + "charges.input");
    ASSERT_TRUE(lumox && charges);
    std::stringstream l, q;
    l << lumox.rdbuf();
    q << charges.rdbuf();
    InputRun r;
    run_input(r, l.str(), q.str());
    ASSERT_EQ(r.error, "");
    ASSERT_FALSE(r.stopped) << r.m.LSTFILE.text();
    EXPECT_EQ(r.v.NATOM, c.NATOM);
    EXPECT_EQ(r.m.NSYM, c.NSYM);
    EXPECT_EQ(r.m.ATLAB[1], c.first_label);
    EXPECT_EQ(r.m.XF[1], c.first_xf);
    EXPECT_EQ(r.m.GRPTYP, c.GRPTYP);
    EXPECT_EQ(r.v.NGRP, 1);
    EXPECT_EQ(r.v.GRPLAB[0], c.group);
    EXPECT_EQ(r.v.GRPAT[0], c.group_atom);
    EXPECT_EQ(r.v.HSFAC, 2);
    // Every atom got its charge; the listing holds no message.
    for (int i = 1; i <= c.NATOM; ++i) EXPECT_NE(r.m.QAT[static_cast<std::size_t>(i)], 0.0f) << "atom " << i;
    EXPECT_EQ(r.m.LSTFILE.text(), "");
  }
}

}  // namespace
}  // namespace kaprino
