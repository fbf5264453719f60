// Structure files of either kind: the CIF and the .res of the same real
// structures agree, the kind is found by name or content, and every kind of
// bad input gets one error naming the file, the line and what is wrong.
#include "formats/structure_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crystal/file_error.hpp"

namespace kaprino {
namespace {

std::string data_path(const std::string& name) {
  return std::string(KAPRINO_SOURCE_DIR) + "/tests/formats/data/" + name;
}

// `text` written to a file of this name in a folder of the current test.
std::string written(const std::string& name, const std::string& text) {
  const std::string path =
      ::testing::TempDir() + "kaprino_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" + name;
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<gemmi::Op> sorted(std::vector<gemmi::Op> ops) {
  std::sort(ops.begin(), ops.end());
  return ops;
}

// The same structure as a CIF and as a .res (labels may differ): the same
// cell, the same set of operations, the same atoms in the same order. (The
// .res files of the set carry no NEUT, so the probe is not compared.)
void expect_same_structure(const Crystal& cif, const Crystal& res) {
  EXPECT_NEAR(cif.cell.a, res.cell.a, 1e-4);
  EXPECT_NEAR(cif.cell.b, res.cell.b, 1e-4);
  EXPECT_NEAR(cif.cell.c, res.cell.c, 1e-4);
  EXPECT_NEAR(cif.cell.alpha, res.cell.alpha, 1e-4);
  EXPECT_NEAR(cif.cell.beta, res.cell.beta, 1e-4);
  EXPECT_NEAR(cif.cell.gamma, res.cell.gamma, 1e-4);
  EXPECT_EQ(sorted(cif.operations), sorted(res.operations));
  ASSERT_EQ(cif.atoms.size(), res.atoms.size());
  for (std::size_t i = 0; i < cif.atoms.size(); ++i) {
    const CrystalAtom& a = cif.atoms[i];
    const CrystalAtom& b = res.atoms[i];
    SCOPED_TRACE(a.label + " / " + b.label);
    EXPECT_EQ(a.element.elem, b.element.elem);
    EXPECT_NEAR(a.frac.x, b.frac.x, 1e-4);
    EXPECT_NEAR(a.frac.y, b.frac.y, 1e-4);
    EXPECT_NEAR(a.frac.z, b.frac.z, 1e-4);
  }
}

TEST(StructureReader, CifAndResOfTheSameStructureAgree) {
  // R -3 c, C 2/c (neutron), P 21/n, P 21 21 21 (labels with primes).
  for (const char* name : {"fe3obetaine", "trona", "paracetamol", "steroidol"}) {
    SCOPED_TRACE(name);
    const Crystal cif = read_structure(data_path(std::string(name) + ".cif"));
    const Crystal res = read_structure(data_path(std::string(name) + ".res"));
    EXPECT_FALSE(cif.atoms.empty());
    expect_same_structure(cif, res);
  }
}

TEST(StructureReader, KindByExtensionElseByContent) {
  const Crystal cif = read_structure(data_path("trona.cif"));
  const Crystal res = read_structure(data_path("trona.res"));
  EXPECT_EQ(cif.name, "trona");
  EXPECT_EQ(res.name, "trona in C 1 2/c 1");
  expect_same_structure(read_structure(written("trona.txt", text_of(data_path("trona.cif")))), res);
  expect_same_structure(cif, read_structure(written("trona", text_of(data_path("trona.res")))));
  expect_same_structure(cif, read_structure(written("trona.INS", text_of(data_path("trona.res")))));
  std::string crlf;  // files from Windows
  for (char ch : text_of(data_path("trona.res"))) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  expect_same_structure(cif, read_structure(written("trona_crlf.res", crlf)));
  EXPECT_EQ(read_structure(data_path("hand_made_blocks.cif"), "second").name, "second");
  try {
    read_structure(data_path("trona.res"), "trona");
    FAIL() << "read";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "a data block is named, but this is a SHELX file");
  }
  try {
    read_structure(written("notes.txt", "Some notes\non a crystal\n"));
    FAIL() << "read";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("neither a CIF"), std::string::npos);
  }
}

// A value the placing does without (a U, an occupancy or its s.u., the
// coordinates of one site) is a warning that names it; the rest is read.
TEST(StructureReader, ValuesNotNeededForPlacingAreWarnings) {
  const std::string cif_head =
      "data_x\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n_cell_angle_beta 90\n"
      "_cell_angle_gamma 90\nloop_\n_space_group_symop_operation_xyz\n"
      "x,y,z\nloop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n_atom_site_adp_type\n";
  const std::string res_head = "TITL t\nCELL 0.71 5 6 7 90 90 90\nLATT -1\nSFAC C O H\n";
  struct Case {
    const char* file;
    std::string text;
    std::size_t atoms;
    double u_of_first, occupancy_of_first;
    const char* warning;  // a part of one
  };
  const Case cases[] = {
      {"star_u.cif", cif_head + "O1 O 0.1 0.2 0.3 0.08* 1 Uani\nC1 C 0.2 0.2 0.3 0.02 1 Uani\n", 2, 0.0, 1.0,
       "atom \"O1\": U \"0.08*\" is not a number; left out"},
      {"open_su.cif", cif_head + "O1 O 0.1 0.2 0.3 0.035(4 0.5(1 Uani\n", 1, 0.035, 0.5,
       "atom \"O1\": occupancy \"0.5(1\" has an unreadable s.u.; occupancy read as 0.5"},
      {"h_without_xyz.cif", cif_head + "O1 O 0.1 0.2 0.3 0.02 1 Uani\nH1 H . . . 0.03 1 Uiso\n", 1, 0.02, 1.0,
       "atom \"H1\": no coordinates (. . .); the atom site is left out"},
      {"fractions.cif", cif_head + "O1 O 1/4 -1/3 0.3 0.02 1 Uani\n", 1, 0.02, 1.0, ""},
      // B values written in the U column, the displacement type saying Biso.
      {"b_in_u.cif", cif_head + "O1 O 0.1 0.2 0.3 1.579 1 Biso\n", 1, 0.02, 1.0,
       "1 atom site gives a B value under _atom_site_U_iso_or_equiv (displacement type Biso): read as B"},
      {"text_u.res", res_head + "O1 2 0.1 0.2 0.3 11 0.0x\nC1 1 0.2 0.2 0.3 11 0.02\n", 2, 0.0, 1.0,
       "atom \"O1\": U \"0.0x\" is not a number; U left out"},
      {"text_occupancy.res", res_head + "O1 2 0.1 0.2 0.3 l1 0.03\n", 1, 0.03, 1.0,
       "atom \"O1\": site occupancy \"l1\" is not a number; occupancy 1 taken"},
      {"text_u12.res", res_head + "O1 2 0.1 0.2 0.3 11 0.05 0.05 =\n  0.05 0.0 0.0 x1\n", 1, 0.0, 1.0,
       "atom \"O1\": U12 \"x1\" is not a number; U left out"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    const Crystal c = read_structure(written(k.file, k.text));
    ASSERT_EQ(c.atoms.size(), k.atoms);
    EXPECT_NEAR(c.atoms[0].u_eq, k.u_of_first, 1e-4);
    EXPECT_DOUBLE_EQ(c.atoms[0].occupancy, k.occupancy_of_first);
    const std::string want = k.warning;
    const bool found = std::any_of(c.warnings.begin(), c.warnings.end(),
                                   [&](const std::string& w) { return w.find(want) != std::string::npos; });
    EXPECT_TRUE(want.empty() ? c.warnings.empty() : found) << ::testing::PrintToString(c.warnings);
    if (std::string(k.file) == "fractions.cif") {
      EXPECT_DOUBLE_EQ(c.atoms[0].frac.x, 0.25);
      EXPECT_DOUBLE_EQ(c.atoms[0].frac.y, -1.0 / 3.0);
    }
  }
}

// One short file per fault: the message names the value, the error the line.
TEST(StructureReader, BadInputGetsOneClearError) {
  const std::string cell = "_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n";
  const std::string ops = "loop_\n_space_group_symop_operation_xyz\nx,y,z\n-x,-y,-z\n";
  const std::string site =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
      "_atom_site_fract_y\n_atom_site_fract_z\n";
  const std::string res = "TITL t\nCELL 0.71 5 6 7 90 90 90\nLATT 1\nSFAC C O\nFVAR 1.0\n";
  struct Case {
    const char* file;
    std::string text;
    int line;
    const char* message;  // a part of it
  };
  const Case cases[] = {
      {"empty.cif", " \n\n", 0, "the file is empty"},
      {"empty.res", "", 0, "the file is empty"},
      // CIF
      {"no_cell.cif", "data_x\n" + ops + site + "O1 O 0 0 0\n", 0, "no unit cell: _cell_length_a missing"},
      {"cell_unknown.cif", "data_x\n_cell_length_a ?\n" + ops + site + "O1 O 0 0 0\n", 2,
       "no unit cell: _cell_length_a not given"},
      {"bad_cell.cif", "data_x\n" + cell + "_cell_angle_beta 190\n" + ops + site + "O1 O 0 0 0\n", 5,
       "_cell_angle_beta \"190\" is not a cell parameter"},
      {"no_atoms.cif", "data_x\n" + cell + ops, 0, "no atom sites in any data block"},
      {"unknown_element.cif", "data_x\n" + cell + ops + site + "O1 O 0 0 0\nXx1 Qq 0 0 0\n", 16,
       "atom \"Xx1\": unknown element \"Qq\""},
      {"unknown_label.cif",
       "data_x\n" + cell + ops + site.substr(0, 23) +
           "_atom_site_fract_x\n"
           "_atom_site_fract_y\n_atom_site_fract_z\n1X 0 0 0\n",
       14, "atom \"1X\": unknown element"},
      {"bad_operator.cif",
       "data_x\n" + cell + "loop_\n_space_group_symop_operation_xyz\nx,y,z\n'-x, y'\n" + site + "O1 O 0 0 0\n", 8,
       "cannot read the symmetry operator \"-x, y\": expected three parts"},
      {"decimal_operator.cif",
       "data_x\n" + cell + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\nx+0.41,y,z\n" + site + "O1 O 0 0 0\n", 8,
       "\"x+0.41,y,z\": translation 0.41 is not a fraction"},
      {"not_a_group.cif",
       "data_x\n" + cell + "loop_\n_space_group_symop_operation_xyz\nx,y,z\nx,y+1/4,z\n" + site + "O1 O 0 0 0\n", 5,
       "the symmetry operators do not form a group: x,y+1/4,z after x,y+1/4,z gives x,y+1/2,z"},
      {"bad_hall.cif", "data_x\n" + cell + "_space_group_name_Hall '-P 9q'\n" + site + "O1 O 0 0 0\n", 5,
       "cannot read the Hall symbol \"-P 9q\""},
      {"hall_subscript.cif", "data_x\n" + cell + "_space_group_name_Hall 'P 3 2\"1'\n" + site + "O1 O 0 0 0\n", 5,
       "cannot read the Hall symbol \"P 3 2\"1\""},  // a subscript without an axis
      {"bad_hm.cif", "data_x\n" + cell + "_symmetry_space_group_name_H-M 'P 7'\n" + site + "O1 O 0 0 0\n", 5,
       "unknown space-group name \"P 7\""},
      {"no_symmetry.cif", "data_x\n" + cell + site + "O1 O 0 0 0\n", 0, "no symmetry"},
      {"unknown_x.cif", "data_x\n" + cell + ops + site + "O1 O ? 0 0\n", 9, "no atom sites with coordinates"},
      {"text_y.cif", "data_x\n" + cell + ops + site + "O1 O 0.1 0.2b 0\n", 15,
       "atom \"O1\": y \"0.2b\" is not a number"},
      {"syntax.cif", "data_x\n" + cell + "_title 'unterminated\n", 5, "not a readable CIF"},
      {"duplicate.cif", "data_x\n" + cell + "_cell_length_a 5\n", 5, "duplicate tag _cell_length_a"},
      {"cartesian.cif", "data_x\n" + cell + ops + "loop_\n_atom_site_label\n_atom_site_Cartn_x\nO1 0\n", 9,
       "without fractional coordinates"},
      // SHELX
      {"no_cell.res", "TITL t\nSFAC C\nC1 1 0 0 0 11 0.05\nEND\n", 0, "no CELL instruction"},
      {"no_atoms.res", res + "HKLF 4\nC1 1 0 0 0 11 0.05\n", 0, "no atoms"},
      {"bad_cell.res", "TITL t\nCELL 0.71 5 6 7 90 90\n", 2, "CELL needs the wavelength and the six"},
      {"unknown_element.res", "TITL t\nCELL 0.71 5 6 7 90 90 90\nSFAC C Xx\n", 3, "SFAC: unknown element \"Xx\""},
      {"sfac_number.res", res + "O1 3 0.1 0.2 0.3 11 0.05\n", 6,
       "atom \"O1\": SFAC number 3 beyond the 2 elements of SFAC"},
      {"no_sfac.res", "CELL 0.71 5 6 7 90 90 90\nO1 1 0.1 0.2 0.3\n", 2, "SFAC number 1 but no SFAC instruction"},
      {"bad_symm.res", res + "SYMM -X, Y\n", 6, "cannot read the symmetry operator \"-X, Y\""},
      {"not_a_group.res", "TITL t\nCELL 0.71 5 6 7 90 90 90\nLATT -1\nSYMM X, 1/4+Y, Z\nSFAC C\nC1 1 0 0 0\n", 3,
       "the symmetry operators do not form a group"},
      {"bad_latt.res", res + "LATT 9\n", 6, "LATT 9 is not a lattice type"},
      {"text_y.res", res + "O1 2 0.1 abc 0.3 11 0.05\n", 6, "atom \"O1\": y \"abc\" is not a number"},
      {"text_sfac.res", res + "O1 O 0.1 0.2 0.3 11 0.05\n", 6, "atom \"O1\": SFAC number \"O\" is not a number"},
      {"free_variable.res", res + "O1 2 0.1 0.2 0.3 31 0.05\n", 6, "atom \"O1\": free variable 3 is not given by FVAR"},
      {"continued_text.res", res + "O1 2 0.1 0.2 x =\n  11 0.05\n", 6, "atom \"O1\": z \"x\" is not a number"},
      {"long_line.res", res + std::string(5000, 'C') + "\n", 6, "line longer than 4096 characters"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    try {
      read_structure(written(k.file, k.text));
      ADD_FAILURE() << "read";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(k.message), std::string::npos) << e.what();
      EXPECT_EQ(e.line, k.line) << e.what();
      EXPECT_NE(e.file.find(k.file), std::string::npos);
    }
  }
  for (const char* missing : {"/nonexistent/x.cif", "/nonexistent/x.res", "/nonexistent/x"}) {
    try {
      read_structure(missing);
      ADD_FAILURE() << missing;
    } catch (const FileError& e) {
      EXPECT_EQ(e.describe(), std::string(missing) + ": the file does not exist");
    }
  }
}

}  // namespace
}  // namespace kaprino
