// The answer of the kaprino program to each kind of bad input, for the
// classic run and for prep and place: its exit status, its line on standard
// error and, after a stop of the classic run, the message in its listing.
// Every command also answers --help.
#include <stdlib.h>    // for mkdtemp
#include <sys/wait.h>  // for WIFEXITED, WEXITSTATUS

#include <cstdio>  // for snprintf
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kaprino {
namespace {

namespace fs = std::filesystem;

std::string file_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string source(const std::string& relative) { return file_text(fs::path(KAPRINO_SOURCE_DIR) / relative); }

// `text` with its line `n` (from 1) replaced by `line`.
std::string with_line(const std::string& text, int n, const std::string& line) {
  std::istringstream in(text);
  std::string out;
  int k = 0;
  for (std::string l; std::getline(in, l);) out += (++k == n ? line : l) + "\n";
  return out;
}

// `text` with the first `from` replaced by `to`.
std::string with(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// `text` up to its line `n`.
std::string first_lines(const std::string& text, int n) {
  std::istringstream in(text);
  std::string out;
  std::string l;
  for (int k = 0; k < n && std::getline(in, l); ++k) out += l + "\n";
  return out;
}

struct ProgramRun {
  int status = -1;
  std::string out, err, listing;
};

// The program with `args` in a fresh folder holding `files`; `prepare` may
// change the folder further.
ProgramRun run_program(const std::vector<std::string>& args, const std::map<std::string, std::string>& files,
                       const std::function<void(const fs::path&)>& prepare = {}) {
  std::string base_template = (fs::temp_directory_path() / "kaprino-bad-input-XXXXXX").string();
  const fs::path base = mkdtemp(base_template.data());
  const fs::path dir = base / "run";
  fs::create_directory(dir);
  for (const auto& [name, text] : files) std::ofstream(dir / name, std::ios::binary) << text;
  if (prepare) prepare(dir);
  std::string command = "cd '" + dir.string() + "' && timeout 120 '" KAPRINO_BINARY "'";
  for (const std::string& a : args) command += " '" + a + "'";
  command += " > '" + (base / "stdout").string() + "' 2> '" + (base / "stderr").string() + "'";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
  run.out = file_text(base / "stdout");
  run.err = file_text(base / "stderr");
  run.listing = file_text(dir / "KAPRINO.lst");
  fs::remove_all(base);
  return run;
}

struct BadInput {
  const char* kind;  // the class of bad input, as the README table names it
  std::vector<std::string> args;
  std::map<std::string, std::string> files;
  int status;
  std::string err;    // standard error, whole
  std::string shown;  // a text standard output or the listing must hold ("" for none)
  std::function<void(const fs::path&)> prepare = {};
};

void check(const BadInput& c) {
  SCOPED_TRACE(c.kind);
  const ProgramRun run = run_program(c.args, c.files, c.prepare);
  EXPECT_EQ(run.status, c.status);
  EXPECT_EQ(run.err, c.err);
  if (!c.shown.empty()) {
    EXPECT_TRUE(run.out.find(c.shown) != std::string::npos || run.listing.find(c.shown) != std::string::npos)
        << "standard output:\n"
        << run.out << "listing:\n"
        << run.listing.substr(0, 2000);
  }
}

const std::string kStop = "run stopped: see KAPRINO.lst\n";

// The classic run in the working folder.
TEST(BadInput, ClassicRun) {
  const std::string lumox = source("examples/sroxalate-hydroxyl/lumox.input");
  const std::string charges = source("examples/sroxalate-hydroxyl/charges.input");
  const std::map<std::string, std::string> both{{"lumox.input", lumox}, {"charges.input", charges}};
  auto files = [&](const std::string& l, const std::string& c) {
    return std::map<std::string, std::string>{{"lumox.input", l}, {"charges.input", c}};
  };
  // Fifty atoms on a lattice R with eleven operators and NCELL 10.
  std::string crowded_search =
      "rhombohedral\nR\n50 0.0 0.0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n"
      "20.0 20.0 20.0 0 0 0 90 90 120 0 0 0\n";
  for (int i = 0; i < 50; ++i) {
    char atom[64];
    std::snprintf(atom, sizeof atom, "       C%-5d  %8.5f%8.5f%8.5f\n", i + 1, 0.02 * i, 0.5, 0.3);
    crowded_search += atom;
  }
  crowded_search += "-1 11 10\n";
  for (const char* op : {"-Y,X-Y,Z", "-X+Y,-X,Z", "Y,X,-Z", "X-Y,-Y,-Z", "-X,-X+Y,-Z", "-X,-Y,Z+1/2", "Y,-X+Y,Z+1/2",
                         "X-Y,X,Z+1/2", "-Y,-X,-Z+1/2", "-X+Y,Y,-Z+1/2", "X,X-Y,-Z+1/2"})
    crowded_search += std::string(op) + "\n";
  // A water whose two acceptors lie in exactly opposite directions.
  const std::string opposite =
      "water\nP\n3 0.0 0.0 0 0 0 0 0 0 4 0 0 0 0 0 0 0 0 0 0\n10.0 10.0 10.0 0 0 0 90 90 90 0 0 0\n"
      "       O1       0.25000 0.50000 0.50000\n       N1       0.25000 0.78000 0.50000\n"
      "       N2       0.25000 0.22000 0.50000\n0 0 0\n";

  const BadInput cases[] = {
      {"missing file", {}, {}, 2, "lumox.input: the file does not exist\n", ""},
      {"missing file", {}, {{"lumox.input", lumox}}, 2, "charges.input: the file does not exist\n", ""},
      {"empty file",
       {},
       files("", charges),
       2,
       "lumox.input, record 1: expected the title record, found end of file\n",
       ""},
      {"truncated record",
       {},
       files(lumox, with(charges, "H2       0.2058", "H2")),
       2,
       "charges.input, record 16: expected a real number, found end of file\n",
       ""},
      {"truncated file",
       {},
       files(first_lines(lumox, 10), charges),
       2,
       "lumox.input, record 11: expected an atom entry, found end of file\n",
       ""},
      {"non-numeric value",
       {},
       files(with(lumox, "16.8800", "16.88OO"), charges),
       2,
       "lumox.input, record 4: expected a real number, found \"16.88OO\"\n",
       ""},
      {"non-numeric value",
       {},
       files(lumox, with(charges, "-0.2450", "nan")),
       2,
       "charges.input, record 10: expected a real number, found \"nan\"\n",
       ""},
      {"huge counts",
       {},
       files(with_line(lumox, 18, "-1 5000 1"), charges),
       2,
       "lumox.input, record 18: expected at most 191 operator records, found \"5000\"\n",
       ""},
      {"huge counts",
       {},
       files(with_line(lumox, 18, "-1 1 11"), charges),
       2,
       "lumox.input, record 18: expected a half-width NCELL of at most 10, found \"11\"\n",
       ""},
      {"huge counts",
       {},
       files(with(first_lines(lumox, 17), "13 0.0", "2000000000 0.0"), charges),
       2,
       "lumox.input, record 18: expected an atom entry, found end of file\n",
       ""},
      {"huge counts",
       {},
       files(crowded_search, "0 1.0 0.97 0 2\n"),
       2,
       "lumox.input: the searches would go through 33339600 atom images (50 atoms x 72 operations x 9261 lattice "
       "translations of NCELL 10): at most 2000000\n",
       ""},
      {"huge counts",
       {},
       files(lumox, with(charges, "1 1.00", "1000000 1.00")),
       2,
       "charges.input, record 16: expected a text, found end of file\n",
       ""},
      // Every record of the charges file is copied to the listing.
      {"huge counts",
       {},
       files(lumox, charges + std::string(200000, '\n')),
       2,
       "charges.input: more than 100000 records: not a charges file (a control record, a record per group and per "
       "atom)\n",
       ""},
      {"invalid cell",
       {},
       files(with(lumox, "97.600", "180.0"), charges),
       1,
       kStop,
       "The cell parameters do not describe a valid cell"},
      // The species of an atom comes from its label: one the element table
      // does not know is reported for each atom pair and the run goes on.
      {"unknown element",
       {},
       files(with(lumox, "       C1 ", "       Q1 "), with(charges, "C1 ", "Q1 ")),
       0,
       "",
       "There is something wrong with the atom symbols"},
      {"unreadable symmetry",
       {},
       files(with_line(lumox, 18, "-1 one 1"), charges),
       2,
       "lumox.input, record 18: expected an integer, found \"one\"\n",
       ""},
      {"degenerate geometry",
       {},
       files(opposite, "1 1.0 0.97 1 2\nO1 0.4\nO1 -0.8\nN1 -0.5\nN2 -0.5\n"),
       1,
       kStop,
       "It is not possible to locate the hydrogens of water O1"},
      {"unwritable output folder",
       {"no-such-folder"},
       {},
       2,
       "no-such-folder/KAPRINO.lst: the listing file cannot be created: No such file or directory\n",
       ""},
      {"unwritable output folder",
       {},
       both,
       2,
       "KAPRINO.lst: the listing file cannot be created: Is a directory\n",
       "",
       [](const fs::path& dir) { fs::create_directory(dir / "KAPRINO.lst"); }},
      {"unwritable output folder",
       {},
       both,
       2,
       "hatoms.out: the hydrogen atom file cannot be written: Is a directory\n",
       "",
       [](const fs::path& dir) { fs::create_directory(dir / "hatoms.out"); }},
      // No group: the run lists the hydrogen bonds of the structure as it is.
      {"no groups",
       {},
       files(lumox, with(charges, "1 1.00 0.983 0 2\nO1       0.2967\n", "0 1.00 0.983 0 2\n")),
       0,
       "",
       "Hydrogen Bonds"},
  };
  for (const BadInput& c : cases) check(c);
}

TEST(BadInput, PrepAndPlace) {
  const std::string trona = source("tests/formats/data/trona.cif");
  const std::string lawsonite = source("tests/formats/data/amcsd_0007253_lawsonite.cif");
  std::string repeated;
  for (int k = 9; k <= 2010; ++k) repeated += std::to_string(k) + " 'x,y,z'\n";
  const std::string many_operators =
      with(trona, "\nloop_\n_atom_site_label", "\n" + repeated + "loop_\n_atom_site_label");
  // Trona's 8 atoms and 9,993 more: one atom site beyond the bound.
  std::string many_sites = trona;
  for (int k = 1; k <= 9993; ++k) many_sites += "C" + std::to_string(k) + " C 0.5 0.5 0.5 0.0300 Uiso 1\n";
  // 216 water oxygens 3 A apart on a cubic lattice in P 1.
  std::string water_lattice =
      "data_x\n_cell_length_a 18\n_cell_length_b 18\n_cell_length_c 18\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_space_group_symop_operation_xyz\nx,y,z\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n";
  for (int k = 0; k < 216; ++k)
    water_lattice += "O" + std::to_string(k + 1) + " O " + std::to_string((k % 6) / 6.0) + " " +
                     std::to_string((k / 6 % 6) / 6.0) + " " + std::to_string((k / 36) / 6.0) + "\n";
  // 4,200 atom sites under the 48 operations of P m -3 m (every signed
  // permutation of x, y, z): up to 201,600 atoms in the unit cell.
  std::string cubic =
      "data_x\n_cell_length_a 30\n_cell_length_b 30\n_cell_length_c 30\n_cell_angle_alpha 90\n"
      "_cell_angle_beta 90\n_cell_angle_gamma 90\nloop_\n_space_group_symop_operation_xyz\n";
  const char* const axes[6][3] = {{"x", "y", "z"}, {"x", "z", "y"}, {"y", "x", "z"},
                                  {"y", "z", "x"}, {"z", "x", "y"}, {"z", "y", "x"}};
  for (const auto& axis : axes)
    for (int signs = 0; signs < 8; ++signs)
      for (int k = 0; k < 3; ++k) cubic += std::string(signs >> k & 1 ? "-" : "") + axis[k] + (k < 2 ? "," : "\n");
  cubic +=
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n";
  for (int k = 1; k <= 4200; ++k) cubic += "C" + std::to_string(k) + " C 0.1 0.11 0.13\n";
  // One atom row written 70 times over (lines 50 to 119), and 1,000 atoms
  // on a grid 0.03 to 0.08 A apart (coordinates scaled wrongly).
  std::string pile = trona;
  for (int k = 0; k < 70; ++k) pile += "O9     O    0.25000   0.12500   0.37500 0.0300 Uiso 1\n";
  std::string packed = first_lines(trona, 41);
  for (int k = 0; k < 1000; ++k) {
    char row[96];
    std::snprintf(row, sizeof row, "C%d C %.5f %.5f %.5f 0.0300 Uiso 1\n", k + 1, 0.3 + 0.004 * (k / 100),
                  0.3 + 0.008 * (k / 10 % 10), 0.3 + 0.008 * (k % 10));
    packed += row;
  }

  const BadInput cases[] = {
      {"missing file", {"prep", "nothere.cif"}, {}, 2, "nothere.cif: the file does not exist\n", ""},
      {"missing file",
       {"place", "nothere.cif"},
       {},
       1,
       "1 of 1 structures failed\n",
       "[1/1] nothere: nothere.cif: the file does not exist"},
      {"empty file", {"prep", "empty.cif"}, {{"empty.cif", ""}}, 2, "empty.cif: the file is empty\n", ""},
      {"truncated record",
       {"prep", "t.cif"},
       {{"t.cif", with(trona, "0.0300 Uiso 1\nH3", "\nH3")}},
       2,
       "t.cif, line 33: not a readable CIF: Wrong number of values in the loop\n",
       ""},
      {"non-numeric value",
       {"prep", "t.cif"},
       {{"t.cif", with(trona, "20.3600", "abc")}},
       2,
       "t.cif, line 10: _cell_length_a \"abc\" is not a number\n",
       ""},
      {"huge counts",
       {"prep", "t.cif"},
       {{"t.cif", many_operators}},
       2,
       "t.cif, line 21: more than 2000 symmetry operators\n",
       ""},
      // Refused by its size before a byte is read (a sparse file of 70 MB).
      {"huge counts",
       {"prep", "big.cif"},
       {{"big.cif", ""}},
       2,
       "big.cif: larger than 64 MB: kaprino reads structure files of at most 64 MB\n",
       "",
       [](const fs::path& dir) { fs::resize_file(dir / "big.cif", 70u << 20); }},
      // More groups than the network method places together, and a run less.
      {"huge counts",
       {"prep", "t.cif"},
       {{"t.cif", water_lattice}},
       2,
       "t.cif: 216 hydroxyl and water groups: kaprino places the hydrogens of at most 200\n",
       ""},
      {"invalid cell",
       {"prep", "t.cif"},
       {{"t.cif", with(trona, "106.480", "190")}},
       2,
       "t.cif, line 14: _cell_angle_beta \"190\" is not a cell parameter\n",
       ""},
      {"unknown element",
       {"prep", "t.cif"},
       {{"t.cif", with(trona, "Na1    Na ", "Q1     Xx ")}},
       2,
       "t.cif, line 42: atom \"Q1\": unknown element \"Xx\"\n",
       ""},
      {"unreadable symmetry",
       {"prep", "t.cif"},
       {{"t.cif", with(trona, "'-x,y,-z+1/2'", "'-x,y'")}},
       2,
       "t.cif, line 26: cannot read the symmetry operator \"-x,y\": expected three parts separated by commas\n",
       ""},
      // Beyond the bound on atom sites: refused as soon as the file is read,
      // before any search among the atoms.
      {"huge counts",
       {"prep", "t.cif"},
       {{"t.cif", many_sites}},
       2,
       "t.cif: 10001 atom sites: kaprino places the hydrogens of at most 10000\n",
       ""},
      {"huge counts",
       {"place", "t.cif"},
       {{"t.cif", many_sites}},
       1,
       "1 of 1 structures failed\n",
       "[1/1] t: t.cif: 10001 atom sites: kaprino places the hydrogens of at most 10000"},
      {"huge counts",
       {"prep", "t.cif"},
       {{"t.cif", cubic}},
       2,
       "t.cif: 4200 atom sites under 48 symmetry operations, up to 201600 atoms in the unit cell: kaprino places "
       "the hydrogens of at most 200000\n",
       ""},
      // Atoms piled up on one spot: refused with the atom and its nearest
      // neighbour named, before the searches that would pair each with each.
      {"degenerate geometry",
       {"prep", "t.cif"},
       {{"t.cif", pile}},
       2,
       "t.cif, line 50: atom O9 has more than 64 other atoms within 0.5 A (O9 at 0.000 A): no crystal packs atoms "
       "so closely (coordinates scaled wrongly, or rows repeated?)\n",
       ""},
      {"degenerate geometry",
       {"prep", "t.cif"},
       {{"t.cif", packed}},
       2,
       "t.cif, line 42: atom C1 has more than 64 other atoms within 0.5 A (C11 at 0.028 A): no crystal packs atoms "
       "so closely (coordinates scaled wrongly, or rows repeated?)\n",
       ""},
      // Two atoms of one element on one site: the site written twice, the
      // later left out with a warning.
      {"degenerate geometry",
       {"prep", "t.cif"},
       {{"t.cif", with(trona, "O4     O    0.21207   0.66563   0.35376", "O4     O    0.15103   0.39845   0.10200")}},
       2,
       "t.cif: no hydroxyl group or water molecule lacks its hydrogen atoms\n",
       "Warning: left out O4: the site of O1 written twice"},
      {"unwritable output folder",
       {"prep", "t.cif", "-o", "afile/sub"},
       {{"t.cif", trona}, {"afile", ""}},
       2,
       "afile/sub: the folder cannot be created\n",
       ""},
      {"unwritable output folder",
       {"place", "t.cif", "-o", "afile/sub"},
       {{"t.cif", trona}, {"afile", ""}},
       2,
       "afile/sub: the folder cannot be created\n",
       ""},
      {"no groups",
       {"prep", "l.cif"},
       {{"l.cif", lawsonite}},
       2,
       "l.cif: no hydroxyl group or water molecule lacks its hydrogen atoms\n",
       ""},
      {"no groups",
       {"place", "l.cif"},
       {{"l.cif", lawsonite}},
       1,
       "1 of 1 structures failed\n",
       "[1/1] l: l.cif: no hydroxyl group or water molecule lacks its hydrogen atoms"},
      {"no structure named", {"prep"}, {}, 2, "kaprino: structure is required (see kaprino --help)\n", ""},
  };
  for (const BadInput& c : cases) check(c);
}

TEST(BadInput, EveryCommandAnswersHelp) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--help"}, {"-h"}, {"prep", "--help"}, {"place", "--help"}}) {
    SCOPED_TRACE(args.front() + " " + args.back());
    const ProgramRun run = run_program(args, {});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_NE(run.out.find("Usage:"), std::string::npos) << run.out;
    // No run was made in the folder.
    EXPECT_EQ(run.listing, "");
  }
}

}  // namespace
}  // namespace kaprino
