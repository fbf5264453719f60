// The hydroxyl stage and the run end: the new hydrogen's rows and SHELX line,
// the listing sections in order, hatoms.out, the bond table, closing lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "classic/driver/hydrogen_atoms.hpp"
#include "classic/files/hydrogen_file.hpp"
#include "classic/geometry/cell.hpp"
#include "classic/model/fortran_format.hpp"
#include "classic/model/run_values.hpp"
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

std::string structure(const std::string& atoms, int natom, const std::string& symmetry = "0 0 0\n") {
  return "hydroxyl\nP\n" + std::to_string(natom) + " 0.0 0.0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n" +
         "10.0 10.0 10.0 0 0 0 90 90 90 0 0 0\n" + atoms + symmetry;
}

// O1 carried by C1 (with its neighbour C2), and an acceptor N1 at 2.69.
const std::string kOneHydroxyl =
    structure(atom_record("O1", 0.4f, 0.4f, 0.4f) + atom_record("C1", 0.52f, 0.45f, 0.32f) +
                  atom_record("C2", 0.5f, 0.55f, 0.2f) + atom_record("N1", 0.3f, 0.6f, 0.55f),
              4);
const std::string kOneHydroxylCharges = "O1 0.4\nO1 -0.6\nC1 0.2\nC2 0.0\nN1 0.0\n";

const std::string kStarts = "Hydrogen bonding parameters with the starting H coordinates";
const std::string kHeading = "Atom         X/a       Y/b       Z/c";
const std::string kBanner = "* HYDROXYL O1     *";
const std::string kStars(19, '*');
const Lines kTableHeader = {"", "Hydrogen Bonds", "",
                            "D-H...A                 D-H     D...A    H...A   D-H...A  H-D...A H...A...D", ""};

// The closing lines: one blank, the file line and the CPU time, both as
// 255-character records.
void expect_closing_lines(const Lines& listing) {
  ASSERT_GE(listing.size(), 3u);
  const std::size_t n = listing.size();
  EXPECT_EQ(listing[n - 3], " ");
  EXPECT_EQ(listing[n - 2], pad_record(" Final H atom coordinates written to SHELX file HATOMS.OUT  ", 255));
  const std::string& cpu = listing[n - 1];
  ASSERT_EQ(cpu.size(), 255u);
  EXPECT_EQ(cpu.substr(0, 17), " CPU time used = ");
  EXPECT_TRUE(std::regex_match(cpu.substr(17, 8), std::regex(" *[0-9]+\\.[0-9][0-9]"))) << cpu.substr(17, 8);
  EXPECT_EQ(cpu.substr(25), " secs" + std::string(225, ' '));
}

TEST(HydroxylStage, AppendedHydrogenIsBondedToItsOxygen) {
  // The oxygen's row takes the hydrogen in its first empty slot, and keeps
  // its eight neighbours when it has no room; the hydrogen's own row holds
  // the oxygen alone either way.
  for (int neighbours : {0, 3, 7, 8}) {
    SCOPED_TRACE(neighbours);
    Model m;
    RunValues v;
    v.NATOM = testing::make_structure(m, {10.0f, 10.0f, 10.0f, 90.0f, 90.0f, 90.0f},
                                      {{"O1", Vec3{0.5f, 0.5f, 0.5f}}, {"C1", Vec3{0.6f, 0.5f, 0.5f}}});
    std::array<int, Model::kBondSlots> row{};
    for (int k = 0; k < neighbours; ++k) row[static_cast<std::size_t>(k)] = 2;
    m.BONDTB[1] = row;
    m.BONDTB[3] = {9, 9, 9, 9, 9, 9, 9, 9};  // left by an earlier use of the row
    const Vec3 xf{0.45f, 0.55f, 0.5f};
    const Vec3 xo = to_cartesian(m, xf);
    const Vec3 expected_xo{4.5f, 5.5f, 5.0f};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(xo[k], expected_xo[k], 1e-5f);
    const int h = append_hydrogen(m, v, 1, "H O1  ", xf, xo, 0.4f);
    EXPECT_EQ(h, 3);
    EXPECT_EQ(v.NATOM, 3);
    EXPECT_EQ(m.ATLAB[3], "H O1  ");
    EXPECT_EQ(m.XF[3], xf);
    EXPECT_EQ(m.XO[3], xo);
    EXPECT_EQ(m.QAT[3], 0.4f);
    if (neighbours < Model::kBondSlots) row[static_cast<std::size_t>(neighbours)] = 3;
    EXPECT_EQ(m.BONDTB[1], row);
    EXPECT_EQ(m.BONDTB[3], (std::array<int, Model::kBondSlots>{1, 0, 0, 0, 0, 0, 0, 0}));
  }
}

TEST(HydroxylStage, ShelxLinesAndCoordinateLinesHaveTheirColumns) {
  const Vec3 xf{0.56644f, -0.25837f, 1.01621f};
  struct Case {
    int HSFAC;
    HydrogenLine kind;
    const char* line;
  };
  const Case cases[] = {
      {2, HydrogenLine::hydroxyl, "H O1   2    0.56644 -0.25837  1.01621 11.00  0.05"},
      {2, HydrogenLine::water, "H O1   2   0.56644 -0.25837  1.01621 11.00  0.05"},
      {12, HydrogenLine::hydroxyl, "H O1   *    0.56644 -0.25837  1.01621 11.00  0.05"},
      {-1, HydrogenLine::hydroxyl, "H O1   *    0.56644 -0.25837  1.01621 11.00  0.05"},
      {0, HydrogenLine::water, "H O1   0   0.56644 -0.25837  1.01621 11.00  0.05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(shelx_atom_line("H O1  ", c.HSFAC, xf, c.kind), c.line);
  }
  EXPECT_EQ(coordinate_line("H O1  ", xf), "H O1       0.56644 -0.25837  1.01621");
}

TEST(HydroxylStage, OneGroupListsItsSectionsInOrderAndWritesOneLine) {
  // Group type 0 gives the banner of the stage and one per refinement
  // pass; any other type but 1 runs the same stage without banners. The
  // scattering-factor number has one column.
  struct Case {
    int GRPTYP;
    int HSFAC;
    std::size_t banners;
    std::string factor;
  };
  const Case cases[] = {{0, 2, 4, "2"}, {2, 12, 0, "*"}, {-3, -1, 0, "*"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.GRPTYP);
    const std::string charges =
        "1 1.0 0.97 " + std::to_string(c.GRPTYP) + " " + std::to_string(c.HSFAC) + "\n" + kOneHydroxylCharges;
    const StageRun run = run_stage(kOneHydroxyl, charges, "from an earlier run\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const Lines& l = run.listing;

    // The stage starts right after the copy of the charges file (the
    // control record and five more records), with its banner or without.
    std::size_t at = 2 + 5;
    if (c.banners > 0) {
      EXPECT_EQ(slice(l, at, 5), (Lines{"", kStars, kBanner, kStars, ""}));
      at += 5;
    }
    EXPECT_EQ(slice(l, at, 2), (Lines{"O1    -C1           1.526 A", "O1    ...N1         2.693"}));
    EXPECT_EQ(static_cast<std::size_t>(std::count(l.begin(), l.end(), kBanner)), c.banners);

    // The starting hydrogen bonds follow the block of the new atom at once.
    const std::size_t block = index_of(l, kHeading);
    ASSERT_LT(block + 3, l.size());
    const std::string& start = l[block + 1];
    EXPECT_EQ(slice(l, block + 2, 3), (Lines{"", kStarts, "O1    -H O1            0.970"}));

    // The coordinate lists: the starting position as the block gave it,
    // the refined one as the last refinement step left it.
    const std::size_t from = index_of(l, "Coordinates from geometric environments");
    ASSERT_LT(from + 4, l.size());
    std::size_t last_step = 0;
    for (std::size_t i = 0; i < from; ++i)
      if (l[i].rfind("H O1  '", 0) == 0) last_step = i;
    ASSERT_GT(last_step, 0u);
    const std::string refined = l[last_step].substr(8);
    EXPECT_EQ(l[from - 1], "");
    EXPECT_EQ(l[from - 2], "");  // the last hydrogen-bond lines end with one
    EXPECT_EQ(slice(l, from + 1, 3),
              (Lines{"H O1     " + start.substr(10, 9) + start.substr(20, 9) + start.substr(30, 9), "",
                     "Coordinates after profile refinement"}));
    EXPECT_EQ(l[from + 4], "H O1     " + refined);
    // No hydrogen bond survives the refinement here: the table is empty.
    EXPECT_EQ(slice(l, from + 5, 5), kTableHeader);
    EXPECT_EQ(l.size(), from + 13);
    expect_closing_lines(l);

    ASSERT_TRUE(run.has_hatoms);
    EXPECT_EQ(run.hatoms, "H O1   " + c.factor + "  " + refined + " 11.00  0.05\n");
  }
}

TEST(HydroxylStage, GroupsAreRefinedInThreePassesAndWrittenInGroupOrder) {
  // Two hydroxyl groups far apart, the second one first in the atom table
  // but last in the group list.
  const std::string atoms = atom_record("O4", 0.9f, 0.9f, 0.9f) + atom_record("C4", 0.78f, 0.85f, 0.98f) +
                            atom_record("C5", 0.8f, 0.75f, 1.1f) + atom_record("N4", 1.0f, 0.7f, 0.75f) +
                            atom_record("O1", 0.4f, 0.4f, 0.4f) + atom_record("C1", 0.52f, 0.45f, 0.32f) +
                            atom_record("C2", 0.5f, 0.55f, 0.2f) + atom_record("N1", 0.3f, 0.6f, 0.55f);
  const std::string charges =
      "2 1.0 0.97 0 2\nO1 0.4\nO4 0.4\nO4 -0.6\nC4 0.2\nC5 0.0\nN4 0.0\n"
      "O1 -0.6\nC1 0.2\nC2 0.0\nN1 0.0\n";
  const StageRun run = run_stage(structure(atoms, 8), charges);
  ASSERT_EQ(run.status, 0);
  const Lines& l = run.listing;
  Lines banners;
  for (const std::string& line : l)
    if (line.rfind("* HYDROXYL ", 0) == 0) banners.push_back(line.substr(11, 6));
  const std::string o1 = "O1    ", o4 = "O4    ";
  EXPECT_EQ(banners, (Lines{o1, o4, o1, o4, o1, o4, o1, o4}));

  const std::size_t from = index_of(l, "Coordinates from geometric environments");
  const std::size_t after = index_of(l, "Coordinates after profile refinement");
  ASSERT_EQ(after, from + 4);
  EXPECT_EQ(l[from + 1].substr(0, 9), "H O1     ");
  EXPECT_EQ(l[from + 2].substr(0, 9), "H O4     ");
  ASSERT_LT(after + 2, l.size());
  const Lines file = lines_of(run.hatoms);
  ASSERT_EQ(file.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    const std::string& listed = l[after + 1 + k];
    EXPECT_EQ(file[k], listed.substr(0, 6) + " 2  " + listed.substr(9) + " 11.00  0.05");
  }
  EXPECT_EQ(file[0].substr(0, 6), "H O1  ");
}

std::string structure_on_lattice(char lattice, const std::string& atoms, int natom, const std::string& symmetry) {
  std::string text = structure(atoms, natom, symmetry);
  text[text.find('\n') + 1] = lattice;
  return text;
}

TEST(HydroxylStage, NoGroupsStillWritesTheSectionsAnEmptyFileAndTheTable) {
  // O1-H1 of the structure file bonds to O2 only through the screw axis, or
  // only through the centring translation (listed after the bonds of the
  // plain operators): the run end builds the operators itself.
  const std::string o1_h1 = atom_record("O1", 0.1f, 0.1f, 0.0f) + atom_record("H1", 0.1f, 0.197f, 0.0f);
  const std::string to_o2 = "O1    -H1    ...O2     0.970    2.774    1.816    168.55    7.47    3.98 ";
  const struct {
    const char* name;
    std::string lumox;
    std::string charges;
    Lines rows;
  } cases[] = {
      {"screw axis",
       structure_on_lattice('P', o1_h1 + atom_record("O2", -0.13f, -0.125f, -0.02f), 3, "0 1 1\n-X,Y+1/2,-Z\n"),
       "0 1.0 0.97 0 2\nO1 -0.4\nH1 0.4\nO2 -0.5\n",
       {to_o2, "O2    at -x, y+1/2,-z                          ", ""}},
      {"centred lattice",
       structure_on_lattice('C',
                            o1_h1 + atom_record("O2", -0.37f, -0.125f, 0.02f) + atom_record("O3", 0.07f, 0.37f, -0.02f),
                            4, "0 0 1\n"),
       "0 1.0 0.97 0 2\nO1 -0.4\nH1 0.4\nO2 -0.5\nO3 -0.5\n",
       {"O1    -H1    ...O3     0.970    2.724    1.767    168.23    7.61    4.17 ",
        "O3    at  x, y, z                              ", "", to_o2, "O2    at  x+1/2, y+1/2, z                      ",
        ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const StageRun run = run_stage(c.lumox, c.charges, "H O1   2    0.56644  0.25837  0.01621 11.00  0.05\n");
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    Lines expected = {kStarts, "", "Coordinates from geometric environments", "",
                      "Coordinates after profile refinement"};
    expected.insert(expected.end(), kTableHeader.begin(), kTableHeader.end());
    expected.insert(expected.end(), c.rows.begin(), c.rows.end());
    const std::size_t copy = 2 + lines_of(c.charges).size() - 1;
    ASSERT_EQ(run.listing.size(), copy + expected.size() + 3);
    EXPECT_EQ(slice(run.listing, copy, expected.size()), expected);
    expect_closing_lines(run.listing);
    ASSERT_TRUE(run.has_hatoms);
    EXPECT_EQ(run.hatoms, "");
  }
}

TEST(HydroxylStage, FailedStartStopsBeforeAnyFileIsWritten) {
  // The listing ends with the start's own message, and an earlier hydrogen
  // atom file stays as it was.
  struct Case {
    const char* name;
    std::string atoms;
    int natom;
    std::string charges;
    std::string last_line;
  };
  const Case cases[] = {
      {"no atom bound to the oxygen", atom_record("O1", 0.4f, 0.4f, 0.4f) + atom_record("N1", 0.3f, 0.6f, 0.55f), 2,
       "O1 0.4\nO1 -0.6\nN1 0.0\n", "There is no atom bound to O1    "},
      {"no acceptor at all",
       atom_record("O1", 0.4f, 0.4f, 0.4f) + atom_record("C1", 0.52f, 0.45f, 0.32f) +
           atom_record("C2", 0.5f, 0.55f, 0.2f),
       3, "O1 0.4\nO1 -0.6\nC1 0.2\nC2 0.0\n",
       " There are no contacts suitable for determining the hydrogen coordinates"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const StageRun run = run_stage(structure(c.atoms, c.natom), "1 1.0 0.97 0 2\n" + c.charges, "old\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "run stopped: see KAPRINO.lst\n");
    ASSERT_FALSE(run.listing.empty());
    EXPECT_EQ(run.listing.back(), c.last_line);
    EXPECT_EQ(index_of(run.listing, kBanner), 2 + lines_of(c.charges).size() + 2);
    EXPECT_EQ(run.hatoms, "old\n");
  }
}

}  // namespace
}  // namespace kaprino
