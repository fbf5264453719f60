// The real program on small input files: the listing messages of the input
// stage, the stops, the input errors with their line on standard error, and
// the exit status of each kind of end.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "classic/model/fortran_format.hpp"
#include "classic/model/text.hpp"
#include "tests/classic/driver/program_run.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

using testing::lines_of;
using testing::run_program;
using Lines = std::vector<std::string>;

const std::string kStopLine = "run stopped: see KAPRINO.lst\n";

std::string atom_record(const std::string& label, float x, float y, float z) {
  return "       " + fixed(label, 6) + "  " + fmt_f(x, 8, 5) + fmt_f(y, 8, 5) + fmt_f(z, 8, 5) + "\n";
}

// A structure file of two atoms C1 and O1 1.1 angstrom apart, in a
// primitive orthogonal cell, with no operators.
std::string structure(const std::string& lattice = "P", const std::string& cell = "10.0 11.0 12.0 0 0 0 90 90 90 0 0 0",
                      const std::string& atoms = atom_record("C1", 0.1f, 0.2f, 0.3f) +
                                                 atom_record("O1", 0.21f, 0.2f, 0.3f)) {
  return "two atoms\n" + lattice + "\n2 0.0 0.0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n" + cell + "\n" + atoms + "0 0 0\n";
}

// The listing header and the copy of the charges file from its second
// record on, each record as 80 characters.
Lines header(const std::string& charges) {
  Lines out{" Atomic charges calculated by VORELTIX", " "};
  const Lines records = lines_of(charges);
  for (std::size_t i = 1; i < records.size(); ++i) out.push_back(fixed(records[i], 80));
  return out;
}

Lines operator+(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

const Lines kCountMessage = {"The number of the atom charges is not equal to the number of the atoms",
                             "Check your data"};
const Lines kNoCorrespondence = {"There is no correspondence between the atom labels and the two input files"};

TEST(Run, StopsOfTheInputStageWriteTheirMessagesAndEndWithStatusOne) {
  // Each case ends with a stop of the input stage, so the whole listing
  // is known; the runs that go on after a message are stopped later on
  // purpose (charges missing, or a group label that matches nothing).
  std::string many_groups = "51 1.0 0.97 0 2\n";
  for (int j = 0; j < 51; ++j) many_groups += "O1 0.3\n";
  many_groups += "O1 -0.4\n";  // one charge for two atoms
  const struct {
    const char* name;
    std::string lumox;
    std::string charges;
    Lines messages;
  } cases[] = {
      {"lattice symbol in lower case", structure("p"), "1 1.0 0.97 0 2\nO1 0.3\n",
       Lines{"", " The symbol pfor lattice type is uncorrect.", " Symbol P has been assumed", ""} + kCountMessage},
      {"empty lattice record", structure(""), "1 1.0 0.97 0 2\nO1 0.3\n",
       Lines{"", " The symbol  for lattice type is uncorrect.", " Symbol P has been assumed", ""} + kCountMessage},
      {"O-H distance below 0.5",
       structure(),
       "1 1.0 0.49 0 2\nO1 0.3\nC1 0.1\nO1 -0.4\n",
       {"There is something wrong with the O-H bond distance"}},
      {"O-H distance above 1.5",
       structure(),
       "1 1.0 1.51 1 2\nO1 0.3\nC1 0.1\nO1 -0.4\n",
       {"There is something wrong with the O-H bond distance"}},
      {"O-H distance of exactly 0.5 accepted", structure(), "1 1.0 0.5 0 2\nO1 0.3\n", kCountMessage},
      {"O-H distance of exactly 1.5 accepted", structure(), "1 1.0 1.5 0 2\nO1 0.3\n", kCountMessage},
      {"51 groups: the 51st record is passed over, not taken as a charge", structure(), many_groups,
       Lines{"The number of hydroxyl groups or water molecules", "is greater than 50",
             "Calculations will be carried on the first 50", ""} +
           kCountMessage},
      {"negative atom count: no atoms, so no charge can match the count",
       "none\nP\n-1 0.0 0.0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n10 10 10 0 0 0 90 90 90 0 0 0\n0 0 0\n",
       "0 1.0 0.97 0 2\n", kCountMessage},
      {"charges file without charge records", structure(), "1 1.0 0.97 0 2\nO1 0.3\n", kCountMessage},
      {"more charge records than atoms", structure(), "0 1.0 0.97 0 2\nC1 0.1\nO1 -0.4\nC1 0.1\n", kCountMessage},
      {"charge label in lower case beyond its second character",
       structure("P", "10.0 11.0 12.0 0 0 0 90 90 90 0 0 0",
                 atom_record("C1", 0.1f, 0.2f, 0.3f) + atom_record("O1W", 0.21f, 0.2f, 0.3f)),
       "0 1.0 0.97 0 2\nc1 0.1\no1w -0.4\n", kNoCorrespondence},
      {"group label in lower case", structure(), "1 1.0 0.97 0 2\no1 0.3\nc1 0.1\no1 -0.4\n", kNoCorrespondence},
      {"group label of no atom", structure(), "1 1.0 0.97 0 2\nO2 0.3\nC1 0.1\nO1 -0.4\n", kNoCorrespondence},
      {"cell with an angle of 0",
       structure("P", "10 10 10 0 0 0 90 90 0 0 0 0"),
       "0 1.0 0.97 0 2\n",
       {"The cell parameters do not describe a valid cell", "Check your data"}},
      {"cell with an edge of 0",
       structure("P", "0 10 10 0 0 0 90 90 90 0 0 0"),
       "0 1.0 0.97 0 2\n",
       {"The cell parameters do not describe a valid cell", "Check your data"}},
      {"cell whose angles cannot meet",
       structure("P", "10 10 10 0 0 0 100 100 170 0 0 0"),
       "0 1.0 0.97 0 2\n",
       {"The cell parameters do not describe a valid cell", "Check your data"}},
      // The cell is checked before the atoms are read.
      {"invalid cell before unreadable atoms",
       structure("P", "10 10 10 0 0 0 90 180 90 0 0 0", "garbage 0.1x\n"),
       "0 1.0 0.97 0 2\n",
       {"The cell parameters do not describe a valid cell", "Check your data"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = run_program({{"lumox.input", c.lumox}, {"charges.input", c.charges}});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, kStopLine);
    EXPECT_EQ(lines_of(run.listing), header(c.charges) + c.messages);
  }
}

TEST(Run, SpeciesAndBondMessagesComeBeforeTheChargesFile) {
  // With a species list of C alone, N1 matches nothing; its species "N1" is
  // then missing from the element table for both pairs.
  const std::string lumox =
      "species\nP\n2 0.0 0.0 0 0 0 0 0 0 4 1 0 0 0 0 0 0 0 0 0\n1 0 0\nC 1.0\n"
      "10 10 10 0 0 0 90 90 90 0 0 0\n" +
      atom_record("C1", 0.1f, 0.1f, 0.1f) + atom_record("N1", 0.2f, 0.1f, 0.1f) + "0 0 0\n";
  const std::string charges = "0 1.0 0.97 0 2\n";
  const Lines bond_message = {pad_record(" There is something wrong with the atom symbols ", 255),
                              pad_record(" Check the atom labels", 255), " "};
  const auto run = run_program({{"lumox.input", lumox}, {"charges.input", charges}});
  EXPECT_EQ(run.status, 1);
  const Lines expected = header(charges) +
                         Lines{"Atom N1     is not among the given species", "The first two characters are assumed"} +
                         bond_message + bond_message + kCountMessage;
  EXPECT_EQ(lines_of(run.listing), expected);
}

TEST(Run, FiveHundredAndOneAtomsKeepTheFirstFiveHundred) {
  // The 501st entry is read and passed over: the single record after the
  // atoms and the symmetry record are then read from their own records.
  std::string atoms;
  std::string charges = "1 1.0 0.97 0 2\nO9 0.3\n";
  for (int i = 1; i <= 501; ++i) {
    const std::string label = "C" + std::to_string(i);
    atoms += atom_record(label, static_cast<float>(i % 10) / 10.0f, static_cast<float>(i / 10 % 10) / 10.0f,
                         static_cast<float>(i / 100) / 10.0f);
    if (i <= 500) charges += label + " 0.0\n";
  }
  const std::string lumox = "many\nP\n501 0.0 0.0 1 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n10 10 10 0 0 0 90 90 90 0 0 0\n" +
                            atoms + "passed over\n-1 1 1\nx,y,z\n";
  const auto run = run_program({{"lumox.input", lumox}, {"charges.input", charges}});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, kStopLine);
  const Lines expected =
      header(charges) +
      Lines{"", "There are too many atoms.", " The calculations are carried out on the first 500 atoms.", ""} +
      kNoCorrespondence;
  EXPECT_EQ(lines_of(run.listing), expected);
}

TEST(Run, TheListingCopiesTheChargesFileFromItsSecondRecordAs80Characters) {
  const std::string long_record = "C1 0.1" + std::string(74, ' ') + "beyond column 80";
  // A group label of no atom stops the run at the end of the input stage.
  const std::string charges = "1 1.0 0.97 0 2\r\nXX 0.3\r\n" + long_record + "\r\nO1 -0.4\r\n\r\n";
  const auto run = run_program({{"lumox.input", structure()}, {"charges.input", charges}});
  EXPECT_EQ(run.status, 1);
  const Lines expected = {" Atomic charges calculated by VORELTIX",
                          " ",
                          "XX 0.3" + std::string(74, ' '),
                          "C1 0.1" + std::string(74, ' '),  // cut at 80 characters
                          "O1 -0.4" + std::string(73, ' '),
                          std::string(80, ' '),
                          kNoCorrespondence[0]};
  // The long record is read whole as a charge record: C1 and O1 both get
  // their charges and the count check passes.
  EXPECT_EQ(lines_of(run.listing), expected);
}

TEST(Run, InputErrorsEndTheRunWithOneLineOnStandardErrorAndStatusTwo) {
  const std::string ok_charges = "1 1.0 0.97 0 2\nO1 0.3\nC1 0.1\nO1 -0.4\n";
  const std::string control = "2 0.0 0.0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n";
  const std::string cell = "10.0 11.0 12.0 0 0 0 90 90 90 0 0 0\n";
  const std::string atoms = atom_record("C1", 0.1f, 0.2f, 0.3f) + atom_record("O1", 0.21f, 0.2f, 0.3f);
  const struct {
    const char* name;
    std::map<std::string, std::string> files;
    std::string error;
    Lines messages;  // what the listing holds after the header and the copy
  } cases[] = {
      {"no input files", {}, "lumox.input: the file does not exist", {}},
      {"empty structure file",
       {{"lumox.input", ""}, {"charges.input", ok_charges}},
       "lumox.input, record 1: expected the title record, found end of file",
       {}},
      {"integer with a decimal point",
       {{"lumox.input", "t\nP\n2.0 0 0\n"}, {"charges.input", ok_charges}},
       "lumox.input, record 3: expected an integer, found \"2.0\"",
       {}},
      {"control record cut short",
       {{"lumox.input", "t\nP\n2 0.0 0.0 0 0\n"}, {"charges.input", ok_charges}},
       "lumox.input, record 4: expected an integer, found end of file",
       {}},
      {"letter in the cell",
       {{"lumox.input", "t\nP\n" + control + "10.0 11.0 0.12a\n"}, {"charges.input", ok_charges}},
       "lumox.input, record 4: expected a real number, found \"0.12a\"",
       {}},
      {"slash in the cell",
       {{"lumox.input", "t\nP\n" + control + "10.0 11.0 / 12.0\n"}, {"charges.input", ok_charges}},
       "lumox.input, record 4: expected a real number, found \"/\"",
       {}},
      {"letter in a coordinate",
       {{"lumox.input", "t\nP\n" + control + cell + "       C1       0.1x\n"}, {"charges.input", ok_charges}},
       "lumox.input, record 5: expected a real number, found \"0.1x\"",
       {}},
      {"fewer atom entries than atoms",
       {{"lumox.input", "t\nP\n3" + control.substr(1) + cell + atoms}, {"charges.input", ok_charges}},
       "lumox.input, record 7: expected an atom entry, found end of file",
       {}},
      {"layout that cannot be read",
       {{"lumox.input", "t\nP\n2 0.0 0.0 0 0 0 0 0 0 1 0 0 0 0 0 0 0 0 0 0\n" + cell + "  (6F1.0,3F8.5)  \n"},
        {"charges.input", ok_charges}},
       "lumox.input, record 5: expected a layout for the atom entries, found \"(6F1.0,3F8.5)\"",
       {}},
      {"no symmetry record",
       {{"lumox.input", "t\nP\n" + control + cell + atoms}, {"charges.input", ok_charges}},
       "lumox.input, record 7: expected an integer, found end of file",
       {}},
      // A block of lattice translations too wide to search in a useful time.
      {"NCELL too large",
       {{"lumox.input", "t\nP\n" + control + cell + atoms + "0 0 2147483647\n"}, {"charges.input", ok_charges}},
       "lumox.input, record 7: expected a half-width NCELL of at most 10, found \"2147483647\"",
       {}},
      {"missing operator record",
       {{"lumox.input", "t\nP\n" + control + cell + atoms + "0 2 0\nx,y,z\n"}, {"charges.input", ok_charges}},
       "lumox.input, record 9: expected an operator record, found end of file",
       {}},
      {"unreadable list count",
       {{"lumox.input", "t\nP\n2 0.0 0.0 0 0 1 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n" + cell + atoms + "x1\n0 0 0\n"},
        {"charges.input", ok_charges}},
       "lumox.input, record 7: expected a count in columns 1 to 2, found \"x1\"",
       {}},
      // The listing keeps the messages written before the error.
      {"lattice message, then an error",
       {{"lumox.input", "t\nQ\n2 0.0 0.0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 x\n"}, {"charges.input", ok_charges}},
       "lumox.input, record 3: expected an integer, found \"x\"",
       {"", " The symbol Qfor lattice type is uncorrect.", " Symbol P has been assumed", ""}},
      // The species of the atoms are derived before the blocks after the
      // atoms are passed over, the bonds only after the symmetry record.
      {"species message, then an error in a block passed over",
       {{"lumox.input", "t\nP\n2 0.0 0.0 0 0 1 0 0 0 4 1 0 0 0 0 0 0 0 0 0\n1 0 0\nC 1.0\n" + cell +
                            atom_record("C1", 0.1f, 0.1f, 0.1f) + atom_record("N1", 0.2f, 0.1f, 0.1f) + "x1\n0 0 0\n"},
        {"charges.input", ok_charges}},
       "lumox.input, record 9: expected a count in columns 1 to 2, found \"x1\"",
       {"Atom N1     is not among the given species", "The first two characters are assumed"}},
      {"missing charges file", {{"lumox.input", structure()}}, "charges.input: the file does not exist", {}},
      {"group records cut short",
       {{"lumox.input", structure()}, {"charges.input", "2 1.0 0.97 0 2\nO1 0.3\n"}},
       "charges.input, record 3: expected a text, found end of file",
       {}},
      {"letter in a group charge",
       {{"lumox.input", structure()}, {"charges.input", "1 1.0 0.97 0 2\nO1 x\nC1 0.1\n"}},
       "charges.input, record 2: expected a real number, found \"x\"",
       {}},
      {"real group type",
       {{"lumox.input", structure()}, {"charges.input", "1 1.0 0.97 0.0 2\nO1 0.3\n"}},
       "charges.input, record 1: expected an integer, found \"0.0\"",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = run_program(c.files);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, c.error + "\n");
    const auto charges = c.files.find("charges.input");
    EXPECT_EQ(lines_of(run.listing), header(charges == c.files.end() ? "" : charges->second) + c.messages);
  }
}

TEST(Run, HugeCountsEndAtTheEndOfTheFileWithoutCrashing) {
  const std::string cell = "10.0 11.0 12.0 0 0 0 90 90 90 0 0 0\n";
  const std::string atoms = atom_record("C1", 0.1f, 0.2f, 0.3f) + atom_record("O1", 0.21f, 0.2f, 0.3f);
  const std::string ok_charges = "1 1.0 0.97 0 2\nO1 0.3\nC1 0.1\nO1 -0.4\n";
  auto control = [](const std::string& atoms_count, const std::string& p4_to_11) {
    return "t\nP\n" + atoms_count + " 0.0 0.0 " + p4_to_11 + " 0 0 0 0 0 0 0 0 0\n";
  };
  const struct {
    const char* name;
    std::string lumox;
    std::string charges;
    std::string error;
  } cases[] = {
      {"atoms", control("2000000000", "0 0 0 0 0 0 4 0") + cell + atoms, ok_charges,
       "lumox.input, record 7: expected an atom entry, found end of file"},
      {"species", control("2", "0 0 0 0 0 0 4 1") + "2000000000 0 0\nC 1.0 O 1.0\n" + cell + atoms, ok_charges,
       "lumox.input, record 4: expected at most 118 species, found \"2000000000\""},
      {"species beyond the file", control("2", "0 0 0 0 0 0 4 1") + "118 0 0\nC 1.0 O 1.0\n" + cell + atoms, ok_charges,
       "lumox.input, record 9: expected a text, found end of file"},  // any value is a text
      {"single records", control("2", "2000000000 2000000000 0 0 0 0 4 0") + cell + atoms + "0 0 0\n", ok_charges,
       "lumox.input, record 8: expected a record to pass over, found end of file"},
      {"lists", control("2", "0 0 2000000000 2000000000 2000000000 2000000000 4 0") + cell + atoms + "0 0 0\n",
       ok_charges, "lumox.input, record 8: expected the first record of a list to pass over, found end of file"},
      {"operator records", control("2", "0 0 0 0 0 0 4 0") + cell + atoms + "0 2000000000 0\nx,y,z\n", ok_charges,
       "lumox.input, record 7: expected at most 191 operator records, found \"2000000000\""},
      {"operator records beyond the file", control("2", "0 0 0 0 0 0 4 0") + cell + atoms + "0 191 0\nx,y,z\n",
       ok_charges, "lumox.input, record 9: expected an operator record, found end of file"},
      {"groups", control("2", "0 0 0 0 0 0 4 0") + cell + atoms + "0 0 0\n",
       "2000000000 1.0 0.97 0 2\nO1 0.3\nC1 0.1\nO1 -0.4\n",
       "charges.input, record 5: expected a text, found end of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = run_program({{"lumox.input", c.lumox}, {"charges.input", c.charges}});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.error + "\n");
  }
}

TEST(Run, AListingThatCannotBeCreatedEndsWithStatusTwo) {
  const auto run = run_program({{"lumox.input", structure()}}, [](const std::filesystem::path& dir) {
    std::filesystem::create_directory(dir / "KAPRINO.lst");
  });
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  ASSERT_EQ(lines_of(run.err).size(), 1u);
  EXPECT_EQ(run.err.rfind("KAPRINO.lst: the listing file cannot be created: ", 0), 0u) << run.err;
}

// A file of one of the example cases of the source tree.
std::string example_file(const std::string& folder, const std::string& name) {
  return testing::file_text(testing::source_path("examples/" + folder + "/" + name));
}

std::string with_crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

TEST(Run, TheExampleStructuresReadCleanlyAlsoWithWindowsLineEnds) {
  for (const char* folder : {"lawsonite-water", "sroxalate-hydroxyl", "sroxalate-water", "thermonatrite-water"}) {
    SCOPED_TRACE(folder);
    const std::string lumox = example_file(folder, "lumox.input");
    const std::string charges = example_file(folder, "charges.input");
    ASSERT_FALSE(lumox.empty());
    const auto run = run_program({{"lumox.input", lumox}, {"charges.input", charges}});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    // The input stage writes the header and the copy and nothing else.
    const Lines expected = header(charges);
    const Lines lines = lines_of(run.listing);
    ASSERT_GE(lines.size(), expected.size());
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);

    // The same files written on Windows give the same listing, up to the
    // CPU time.
    const auto crlf = run_program({{"lumox.input", with_crlf(lumox)}, {"charges.input", with_crlf(charges)}});
    EXPECT_EQ(crlf.status, run.status);
    EXPECT_EQ(crlf.err, "");
    Lines a = lines, b = lines_of(crlf.listing);
    auto drop_time = [](Lines& l) {
      for (std::string& s : l) {
        if (s.rfind(" CPU time used", 0) == 0) s = "(CPU time)";
      }
    };
    drop_time(a);
    drop_time(b);
    EXPECT_EQ(a, b);
  }
}

}  // namespace
}  // namespace kaprino
