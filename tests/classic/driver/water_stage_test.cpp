// The water stage: both hydrogens of every water molecule started, appended,
// refined each about the bond to the other in three passes, listed and
// written one column further left than hydroxyl hydrogens; and its stops.
#include <gtest/gtest.h>

#include <algorithm>  // for std::min
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "classic/model/fortran_format.hpp"
#include "classic/model/text.hpp"
#include "tests/classic/driver/program_run.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

namespace fs = std::filesystem;
using testing::atom_record;
using testing::file_text;
using testing::index_of;
using testing::Lines;
using testing::lines_of;
using testing::run_stage;
using testing::slice;
using testing::StageRun;

// A primitive 10 angstrom cubic cell without operators or translations.
std::string structure(const std::vector<std::string>& atoms) {
  std::string text = "water\nP\n" + std::to_string(atoms.size()) +
                     " 0.0 0.0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n10.0 10.0 10.0 0 0 0 90 90 90 0 0 0\n";
  for (const std::string& a : atoms) text += a;
  return text + "0 0 0\n";
}

// Water O1 with acceptors N1 (+y) and N3 (+z), water O2 five angstrom away
// with N2 (-y) and N4 (-z), all at 2.8 angstrom: two contacts each.
const std::string kTwoWaters =
    structure({atom_record("O1", 0.25f, 0.5f, 0.5f), atom_record("O2", 0.75f, 0.5f, 0.5f),
               atom_record("N1", 0.25f, 0.78f, 0.5f), atom_record("N2", 0.75f, 0.22f, 0.5f),
               atom_record("N3", 0.25f, 0.5f, 0.78f), atom_record("N4", 0.75f, 0.5f, 0.22f)});
const std::string kTwoWaterCharges =
    "2 1.0 0.97 1 2\nO1 0.4\nO2 0.4\nO1 -0.8\nO2 -0.8\nN1 -0.5\nN2 -0.5\nN3 -0.5\nN4 -0.5\n";

const std::string kStarts = "Hydrogen bonding parameters with the starting H coordinates";
const std::string kFromGeometry = "Coordinates from geometric environments";
const std::string kAfterRefinement = "Coordinates after profile refinement";
const std::string kProfile = "Non bonded energy profile for rotation about the ";

// The lines that begin with one of the given prefixes, in listing order.
Lines lines_beginning(const Lines& lines, const Lines& prefixes, std::size_t from = 0, std::size_t to = 0) {
  Lines out;
  if (to == 0) to = lines.size();
  for (std::size_t i = from; i < to && i < lines.size(); ++i)
    for (const std::string& p : prefixes)
      if (lines[i].rfind(p, 0) == 0) out.push_back(lines[i]);
  return out;
}

TEST(WaterStage, TwoMoleculesAreStartedRefinedListedAndWrittenInOrder) {
  const StageRun run = run_stage(kTwoWaters, kTwoWaterCharges, "from an earlier run\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  const Lines& l = run.listing;
  const std::string box1 = "* WATER    O1     *", box2 = "* WATER    O2     *";

  // Both starts first, then three passes, each over the first and second
  // hydrogen of every molecule.
  Lines boxes{box1, box2};
  for (int pass = 0; pass < 3; ++pass) boxes.insert(boxes.end(), {box1, box1, box2, box2});
  EXPECT_EQ(lines_beginning(l, {"* WATER"}), boxes);
  Lines axes;
  for (int pass = 0; pass < 3; ++pass)
    for (const char* axis : {"H2O1  -O1    bond", "H1O1  -O1    bond", "H2O2  -O2    bond", "H1O2  -O2    bond"})
      axes.push_back(kProfile + axis);
  EXPECT_EQ(lines_beginning(l, {kProfile}), axes);

  // The second start ends with its acceptor lines and their empty line;
  // the stage adds its own before the title. Then one block per hydrogen,
  // each with the acceptor chosen for it.
  const std::size_t starts = index_of(l, kStarts);
  ASSERT_LT(starts, l.size());
  ASSERT_GE(starts, 4u);
  EXPECT_EQ(slice(l, starts - 4, 4),
            (Lines{"N2         0.7500  0.2200  0.5000", "N4         0.7500  0.5000  0.2200", "", ""}));
  const std::size_t first_box = index_of(l, box1, starts);
  Lines contacts;
  for (std::size_t i = starts; i < first_box; ++i)
    if (l[i].size() > 11 && l[i].compare(6, 3, "...") == 0) contacts.push_back(l[i].substr(0, 11));
  EXPECT_EQ(contacts, (Lines{"O1    ...N1", "H1O1  ...N1", "O1    ...N3", "H2O1  ...N3", "O2    ...N2", "H1O2  ...N2",
                             "O2    ...N4", "H2O2  ...N4"}));

  // The starting positions: each pair 107.7 degrees apart about the
  // bisector of its two acceptor directions.
  const std::size_t from = index_of(l, kFromGeometry);
  ASSERT_LT(from + 10, l.size());
  EXPECT_EQ(l[from - 1], "");
  EXPECT_EQ(
      slice(l, from + 1, 6),
      (Lines{"H1O1       0.25000  0.59585  0.48508", "H2O1       0.25000  0.48508  0.59585",
             "H1O2       0.75000  0.40415  0.51492", "H2O2       0.75000  0.51492  0.40415", "", kAfterRefinement}));

  // The refined positions are those of each hydrogen's last rotation, and
  // the hydrogen atom file holds the same digits one column further left
  // than a hydroxyl line.
  std::string expected_file;
  const Lines labels{"H1O1  ", "H2O1  ", "H1O2  ", "H2O2  "};
  for (std::size_t k = 0; k < 4; ++k) {
    const std::string& line = l[from + 7 + k];
    const std::string& label = labels[k];
    ASSERT_EQ(line.substr(0, 6), label);
    const Lines steps = lines_beginning(l, {label + "'"}, 0, from);
    ASSERT_FALSE(steps.empty()) << label;
    EXPECT_EQ(line, label + "   " + steps.back().substr(8)) << label;
    expected_file += label + " 2 " + line.substr(9) + " 11.00  0.05\n";
  }
  ASSERT_TRUE(run.has_hatoms);
  EXPECT_EQ(run.hatoms, expected_file);
}

TEST(WaterStage, NoMoleculesStillWritesTheSectionsAndAnEmptyFile) {
  const std::string lumox = structure({atom_record("O1", 0.25f, 0.5f, 0.5f), atom_record("N1", 0.25f, 0.78f, 0.5f)});
  const StageRun run = run_stage(lumox, "0 1.0 0.97 1 2\nO1 -0.8\nN1 -0.5\n", "from an earlier run\n");
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // After the listing header and the copy of the two charge records.
  EXPECT_EQ(slice(run.listing, 4, 7), (Lines{"", kStarts, "", kFromGeometry, "", kAfterRefinement, ""}));
  EXPECT_EQ(slice(run.listing, 11, 1), Lines{"Hydrogen Bonds"});
  ASSERT_TRUE(run.has_hatoms);
  EXPECT_EQ(run.hatoms, "");
}

TEST(WaterStage, AMoleculeWithoutTwoDirectionsStopsTheRunBeforeAnyFileIsWritten) {
  // Only one acceptor: the start fails and the stage says so. Two acceptors
  // in exactly opposite directions: the start itself stops the run.
  struct Case {
    const char* name;
    std::vector<std::string> atoms;
    Lines tail;
  };
  const Case cases[] = {
      {"one contact",
       {atom_record("O1", 0.25f, 0.5f, 0.5f), atom_record("N1", 0.25f, 0.78f, 0.5f)},
       {"Atomic contacts, (NS2) =   1", "O1    ...N1      x,y,z                  2.800",
        " There are no contacts suitable for determining the hydrogens coordinates",
        "It is not possible to find suitable directions for hydrogens"}},
      {"opposite contacts",
       {atom_record("O1", 0.25f, 0.5f, 0.5f), atom_record("N1", 0.25f, 0.78f, 0.5f),
        atom_record("N2", 0.25f, 0.22f, 0.5f)},
       {"N1         0.2500  0.7800  0.5000", "N2         0.2500  0.2200  0.5000", "",
        "It is not possible to locate the hydrogens of water O1    ", "Change your input data omitting it"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string charges = "1 1.0 0.97 1 2\nO1 0.4\nO1 -0.8\n";
    for (std::size_t k = 1; k < c.atoms.size(); ++k) charges += "N" + std::to_string(k) + " -0.5\n";
    const StageRun run = run_stage(structure(c.atoms), charges, "old\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "run stopped: see KAPRINO.lst\n");
    const Lines& l = run.listing;
    ASSERT_GE(l.size(), c.tail.size());
    EXPECT_EQ(Lines(l.end() - static_cast<std::ptrdiff_t>(c.tail.size()), l.end()), c.tail);
    // The banner follows the listing header and the charge records.
    EXPECT_EQ(slice(l, 2 + c.atoms.size() + 1, 5),
              (Lines{"", std::string(19, '*'), "* WATER    O1     *", std::string(19, '*'), ""}));
    EXPECT_EQ(run.hatoms, "old\n");
  }
}

}  // namespace
}  // namespace kaprino
