// Inputs found by fuzzing the structure readers: operations that do not keep
// the distances of the cell (a mirror x -> -x across a monoclinic cell with
// beta 106.8) made a bond seen from one atom differ from the same bond seen
// from the other, and prep read the graph of a molecule that did not exist.
// They are refused with the operation named; operations that fit a cell
// written with rounded parameters are read as before. A cell with alpha 10
// and gamma 100 degrees (beta 90) passes every angle check but has no
// volume: the fractional coordinates of a hydrogen 0.9 A from its oxygen
// came out infinite. A cell whose lattice planes lie closer than 1 A is
// refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "crystal/file_error.hpp"
#include "formats/structure_reader.hpp"

namespace kaprino {
namespace {

std::string written(const std::string& name, const std::string& text) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / ("kaprino-regression-" + name);
  std::ofstream(path, std::ios::binary) << text;
  return path.string();
}

std::string error_of(const std::string& path) {
  try {
    read_structure(path);
  } catch (const FileError& e) {
    std::filesystem::remove(path);
    return e.describe();
  }
  std::filesystem::remove(path);
  return "";
}

// The same for a file that stays.
std::string error_of_kept(const std::string& path) {
  try {
    read_structure(path);
  } catch (const FileError& e) {
    return e.describe();
  }
  return "";
}

std::string cif(const std::string& cell, const std::string& operators) {
  return "data_x\n" + cell + "loop_\n_space_group_symop_operation_xyz\n" + operators +
         "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
         "_atom_site_fract_z\nO1 O 0.1 0.2 0.3\n";
}

const char* const kMonoclinic =
    "_cell_length_a 20\n_cell_length_b 3.48\n_cell_length_c 10.2\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 106.8\n_cell_angle_gamma 90\n";
const char* const kRoundedTetragonal =
    "_cell_length_a 10.000\n_cell_length_b 10.001\n_cell_length_c 7.5\n"
    "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90.01\n";

TEST(ReadersRegression, OperationsThatChangeTheDistancesOfTheCellAreRefused) {
  // The fuzzer's SHELX file, as it shrank it.
  const std::string shelx =
      "CELL 0 20 3.48 10.2 90. 106.8 90\n6 3  .15 .50 .030!fx\n1\nLATT -2\nSYMM -X, Y, Z\nSFAC C H O\n"
      "SF 3 .1500 5  0\nUM 1 0.3 .400 0.5\n";
  const std::string res = written("mirror.res", shelx);
  EXPECT_EQ(error_of(res),
            res +
                ", line 4: the symmetry operation -x,y,z does not fit the cell: it would change the distances "
                "between atoms");
  const std::string mirror = written("mirror.cif", cif(kMonoclinic, "x,y,z\n-x,y,z\n"));
  EXPECT_EQ(error_of(mirror),
            mirror +
                ", line 8: the symmetry operation -x,y,z does not fit the cell: it would change the distances "
                "between atoms");
  const std::string fourfold = written("fourfold.cif", cif(kMonoclinic, "x,y,z\n-y,x,z\n-x,-y,z\ny,-x,z\n"));
  EXPECT_NE(error_of(fourfold).find("the symmetry operation -y,x,z does not fit the cell"), std::string::npos);
  // The same operations where they fit, in a cell written with rounded
  // parameters, and the monoclinic cell with its own twofold axis.
  EXPECT_EQ(error_of(written("rounded.cif", cif(kRoundedTetragonal, "x,y,z\n-y,x,z\n-x,-y,z\ny,-x,z\n"))), "");
  EXPECT_EQ(error_of(written("twofold.cif", cif(kMonoclinic, "x,y,z\n-x,y,-z\n"))), "");
  // A fuzzer's input whose operations (in a cell with gamma 100 degrees)
  // gave prep a graph that kept the valence search busy for seconds.
  const std::string slow = std::string(KAPRINO_SOURCE_DIR) + "/fuzz/corpus/prep_shelx/slow-valence-search.res";
  EXPECT_NE(error_of_kept(slow).find("does not fit the cell: it would change the distances between atoms"),
            std::string::npos);
}

TEST(ReadersRegression, ACellTooFlatToHoldAStructureIsRefused) {
  const std::string res = written("flat.res",
                                  "TITL cut\nCELL 0.71073 7.1 9.2 11.6 10 90 100\nLATT -2\nSFAC C O\nUNIT 8 4\n"
                                  "O1    2    0.10000    0.20000    0.30000    11.00000    0.02000\nHKLF 4\nEND\n");
  EXPECT_EQ(error_of(res).rfind(res + ", line 2: the cell is too flat to hold a structure: a height of ", 0), 0u)
      << error_of(res);
  const std::string flat = written("flat.cif", cif("_cell_length_a 7.1\n_cell_length_b 9.2\n_cell_length_c 11.6\n"
                                                   "_cell_angle_alpha 10\n_cell_angle_beta 90\n_cell_angle_gamma 100\n",
                                                   "x,y,z\n"));
  EXPECT_EQ(error_of(flat).rfind(flat + ", line 5: the cell is too flat to hold a structure: a height of ", 0), 0u)
      << error_of(flat);
  // A thin but real cell is read.
  EXPECT_EQ(error_of(written("thin.cif", cif("_cell_length_a 7.1\n_cell_length_b 9.2\n_cell_length_c 1.2\n"
                                             "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n",
                                             "x,y,z\n"))),
            "");
}

}  // namespace
}  // namespace kaprino
