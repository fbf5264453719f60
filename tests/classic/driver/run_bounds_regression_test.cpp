// The bounds of a classic run: inputs found by fuzzing that ran for minutes
// or wrote hundreds of megabytes of listing are input errors naming what is
// too large, and inputs just within each bound are read as before.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>  // for getpid

#include "classic/driver/run.hpp"
#include "classic/model/run_stop.hpp"
#include "tests/support/test_support.hpp"

namespace kaprino {
namespace {

std::string atom_record(const std::string& label, double x, double y, double z) {
  char record[64];
  std::snprintf(record, sizeof record, "       %-6s  %8.5f%8.5f%8.5f\n", label.c_str(), x, y, z);
  return record;
}

struct Structure {
  char lattice = 'P';
  double edge = 10.0;
  double gamma = 90.0;
  std::vector<std::string> atoms;  // atom records
  std::vector<std::string> labels;
  int icentr = 1;
  std::vector<std::string> operators;  // texts, the identity not listed
  int ncell = 1;
  std::string species;  // the species block, switched on when not empty

  std::string text() const {
    char cell[96];
    std::snprintf(cell, sizeof cell, "%.4f %.4f %.4f 0 0 0 90 90 %.1f 0 0 0\n", edge, edge, edge, gamma);
    std::string t = "bounds\n" + std::string(1, lattice) + "\n" + std::to_string(atoms.size()) +
                    " 0.0 0.0 0 0 0 0 0 0 4 " + (species.empty() ? "0" : "1") + " 0 0 0 0 0 0 0 0 0\n" + species + cell;
    for (const std::string& a : atoms) t += a;
    t += std::to_string(icentr) + " " + std::to_string(operators.size()) + " " + std::to_string(ncell) + "\n";
    for (const std::string& op : operators) t += op + "\n";
    return t;
  }
  void add(const std::string& label, double x, double y, double z) {
    atoms.push_back(atom_record(label, x, y, z));
    labels.push_back(label);
  }
  // The charges file: the first `groups` atoms are the groups.
  std::string charges(int groups, int type) const {
    std::string t = std::to_string(groups) + " 1.0 0.97 " + std::to_string(type) + " 2\n";
    for (int g = 0; g < groups; ++g) t += labels[static_cast<std::size_t>(g)] + " 0.4\n";
    for (const std::string& l : labels) t += l + " -0.1\n";
    return t;
  }
};

// A simple cubic grid of 5 x 5 x 5 atoms `spacing` apart, filling the cell:
// with spacing 1.2 A every atom has 436 atoms within 5.5 A and 146 within
// 3.8 A; with spacing 1.0 A, 738 within 5.5 A.
Structure grid(double spacing, const std::string& first, int firsts, const std::string& rest) {
  Structure s;
  s.edge = 5 * spacing;
  int n = 0;
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j)
      for (int k = 0; k < 5; ++k, ++n)
        s.add((n < firsts ? first : rest) + std::to_string(n + 1), i / 5.0, j / 5.0, k / 5.0);
  return s;
}

// The input stage on the two files: the input error line, or "" ("stopped"
// after a stop with a message of the system's own).
std::string read_error(const std::string& lumox, const std::string& charges) {
  Model m;
  RunValues v;
  RunFiles files;
  INIT(m);
  files.STRFILE.open_text(lumox, "lumox.input");
  files.CHGFILE.open_text(charges, "charges.input");
  try {
    if (auto e = read_input(m, v, files)) return describe(*e);
  } catch (const RunStop&) {
    return "stopped";
  }
  return "";
}

TEST(RunBounds, InputsBeyondABoundAreInputErrorsNamingIt) {
  // Fifty atoms on a lattice R with eleven operators and NCELL 10: the
  // slowest input of a mutation campaign, 15 s.
  Structure rhombohedral;
  rhombohedral.lattice = 'R';
  rhombohedral.edge = 20.0;
  rhombohedral.gamma = 120.0;
  rhombohedral.icentr = -1;
  rhombohedral.ncell = 10;
  for (int i = 0; i < 50; ++i) rhombohedral.add("C" + std::to_string(i + 1), 0.02 * i, 0.5, 0.3);
  rhombohedral.operators = {"-Y,X-Y,Z",     "-X+Y,-X,Z",     "Y,X,-Z",       "X-Y,-Y,-Z",
                            "-X,-X+Y,-Z",   "-X,-Y,Z+1/2",   "Y,-X+Y,Z+1/2", "X-Y,X,Z+1/2",
                            "-Y,-X,-Z+1/2", "-X+Y,Y,-Z+1/2", "X,X-Y,-Z+1/2"};

  // 500 atoms under 96 operators, inverted: 96000 images before any translation.
  Structure many_operations;
  many_operations.edge = 100.0;
  many_operations.icentr = -1;
  many_operations.ncell = 0;
  for (int i = 0; i < 500; ++i)
    many_operations.add("C" + std::to_string(i + 1), (i % 10) / 10.0, (i / 10 % 10) / 10.0, (i / 100) / 10.0);
  many_operations.operators.assign(95, "X,Y,Z");

  // A species list without N: its label is reported for each of 9261 images.
  Structure unlisted;
  unlisted.species = "1 0 0\nC 1.0\n";
  unlisted.ncell = 10;
  unlisted.add("C1", 0.1, 0.1, 0.1);
  unlisted.add("N1", 0.2, 0.1, 0.1);

  // A species list of 999990 symbols (repeat counts can give them in a few
  // characters): each label would be matched against all of them.
  Structure long_species = unlisted;
  long_species.species = "999990 0 0\nC 1.0\n";

  // 150 atoms of species Q, reported for each of their pairs.
  Structure unknown;
  unknown.edge = 50.0;
  unknown.ncell = 0;
  for (int i = 0; i < 150; ++i) unknown.add("Q" + std::to_string(i + 1), (i % 10) / 10.0, (i / 10 % 10) / 10.0, 0.5);

  // Six hydrogen atoms among oxygen atoms, every image repeated by 40
  // operators: the hydrogen-bond table would list about 9000 acceptors for each.
  Structure hydrogen_bonds = grid(1.0, "H", 6, "O");
  hydrogen_bonds.operators.assign(39, "X,Y,Z");
  const Structure crowded_oxygens = grid(1.0, "O", 9, "C");  // 9 x (738 - 500) = 2142
  const Structure waters = grid(1.2, "O", 125, "O");         // 24 x 146^2 = 511584

  const struct {
    const char* name;
    std::string lumox, charges, error;
  } cases[] = {
      {"images in the block of translations", rhombohedral.text(), rhombohedral.charges(0, 0),
       "lumox.input: the searches would go through 33339600 atom images (50 atoms x 72 operations x 9261 lattice "
       "translations of NCELL 10): at most 2000000"},
      {"images before any translation", many_operations.text(), many_operations.charges(0, 0),
       "lumox.input: the searches would go through 96000 atom images (500 atoms x 192 operations) before any lattice "
       "translation: at most 50000"},
      {"operator records", rhombohedral.text().substr(0, rhombohedral.text().find("-1 11 10")) + "-1 192 0\n",
       rhombohedral.charges(0, 0), "lumox.input, record 55: expected at most 191 operator records, found \"192\""},
      {"labels the species list does not know", unlisted.text(), unlisted.charges(0, 0),
       "lumox.input: the labels of 1 atoms are not in the species list, and a search reports every image of them it "
       "examines: 9261 images, at most 1000"},
      {"species list", long_species.text(), long_species.charges(0, 0),
       "lumox.input, record 4: expected at most 118 species, found \"999990\""},
      {"species the element table does not know", unknown.text(), unknown.charges(0, 0),
       "lumox.input: the bond search would report 22350 atom pairs with a species the element table does not know "
       "(150 atoms, the first of species \"Q\"): at most 20000"},
      {"the hydrogen-bond table", hydrogen_bonds.text(), hydrogen_bonds.charges(0, 0),
       "lumox.input: the hydrogen-bond table would list more than 50000 acceptor images within 4 A of the hydrogen "
       "atoms (up to atom H6)"},
      {"the contact sets of 9 crowded hydroxyl groups", crowded_oxygens.text(), crowded_oxygens.charges(9, 0),
       "charges.input: the contact set of a new hydrogen holds 500 atoms and images, and every one beyond is "
       "reported on each turn of the refinement: the atoms and images within 5.5 A of the group oxygens exceed it "
       "by 2142 up to O9, at most 2000"},
      {"the pairs of 24 water molecules", waters.text(), waters.charges(24, 1),
       "charges.input: the water start weighs every pair of the acceptor atoms and images within 3.8 A of each water "
       "oxygen, and these are too many: the squares of their numbers add up to 511584 up to O24, at most 500000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_error(c.lumox, c.charges), c.error);
  }
}

TEST(RunBounds, InputsJustWithinEachBoundAreRead) {
  Structure rhombohedral;
  rhombohedral.lattice = 'R';
  rhombohedral.edge = 20.0;
  rhombohedral.gamma = 120.0;
  rhombohedral.icentr = -1;
  rhombohedral.ncell = 3;  // 50 x 72 x 343 = 1234800 images
  for (int i = 0; i < 50; ++i) rhombohedral.add("C" + std::to_string(i + 1), 0.02 * i, 0.5, 0.3);
  rhombohedral.operators.assign(11, "X,Y,Z");

  Structure many_operators;
  many_operators.edge = 30.0;
  many_operators.ncell = 0;
  many_operators.add("C1", 0.1, 0.1, 0.1);
  many_operators.operators.assign(191, "X,Y,Z");

  Structure unlisted;
  unlisted.species = "1 0 0\nC 1.0\n";
  unlisted.ncell = 4;  // 729 images
  unlisted.add("C1", 0.1, 0.1, 0.1);
  unlisted.add("N1", 0.2, 0.1, 0.1);

  Structure all_elements = unlisted;
  all_elements.species = "118 0 0\n";
  for (int k = 0; k < 117; ++k) all_elements.species += "C 1.0 ";
  all_elements.species += "N 1.0\n";

  // Crowded atoms are no error by themselves: a hydrogen among carbon atoms
  // lists no acceptor, and a few crowded group oxygens overflow their contact
  // sets by little.
  const Structure carbons = grid(1.0, "H", 1, "C");
  Structure hydrogen_bonds = grid(1.0, "H", 4, "O");  // about 4 x 9000
  hydrogen_bonds.operators.assign(39, "X,Y,Z");
  const Structure crowded_oxygens = grid(1.0, "O", 8, "C");  // 8 x 238 = 1904
  const Structure hydroxyls = grid(1.2, "O", 50, "C");
  const Structure waters = grid(1.2, "O", 125, "O");  // 23 x 146^2 = 490268

  const struct {
    const char* name;
    std::string lumox, charges;
  } cases[] = {
      {"1234800 images in the block of translations", rhombohedral.text(), rhombohedral.charges(0, 0)},
      {"191 operator records", many_operators.text(), many_operators.charges(0, 0)},
      {"729 images of an unlisted label", unlisted.text(), unlisted.charges(0, 0)},
      {"118 species", all_elements.text(), all_elements.charges(0, 0)},
      {"a crowded hydrogen atom without acceptors", carbons.text(), carbons.charges(0, 0)},
      {"4 hydrogen atoms among many acceptors", hydrogen_bonds.text(), hydrogen_bonds.charges(0, 0)},
      {"8 crowded hydroxyl groups", crowded_oxygens.text(), crowded_oxygens.charges(8, 0)},
      {"50 hydroxyl groups", hydroxyls.text(), hydroxyls.charges(50, 0)},
      {"23 water molecules", waters.text(), waters.charges(23, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(read_error(c.lumox, c.charges), "");
  }
}

// A real structure, trona from neutron data, written as a 2x2x2 supercell
// with the translations of its subcell among the operators (32 operators,
// ICENTR -1, NCELL 1): every atom has each of its images eight times, over
// 500 atoms and images lie within 5.5 A of a hydrogen, and the run still
// ends normally in well under a second.
TEST(RunBounds, SupercellWithItsTranslationsAsOperatorsIsPlaced) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("kaprino-bounds-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path src = testing::source_path("tests/classic/driver/data/trona-supercell");
  fs::copy_file(src / "lumox.input", dir / "lumox.input");
  fs::copy_file(src / "charges.input", dir / "charges.input");
  const ClassicResult outcome = run_classic(dir.string());
  EXPECT_EQ(outcome.status, 0) << outcome.message;
  std::ifstream hatoms(dir / "hatoms.out");
  std::vector<std::string> labels;
  for (std::string line; std::getline(hatoms, line);) labels.push_back(line.substr(0, 6));
  const std::vector<std::string> expected{"H1O4A ", "H2O4A ", "H1O4B ", "H2O4B ", "H1O4C ", "H2O4C ",
                                          "H1O4D ", "H2O4D ", "H1O4E ", "H2O4E ", "H1O4F ", "H2O4F ",
                                          "H1O4G ", "H2O4G ", "H1O4H ", "H2O4H "};
  EXPECT_EQ(labels, expected);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kaprino
