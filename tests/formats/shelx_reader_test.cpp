// The SHELX reader on a hand-made file that uses what real .res files use:
// free variables, parts, riding U, continuation lines, comments, fragments,
// difference peaks; and on real .res files with LATT and SYMM.
#include "formats/shelx_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kaprino {
namespace {

std::string data_path(const std::string& name) {
  return std::string(KAPRINO_SOURCE_DIR) + "/tests/formats/data/" + name;
}

// U-eq as the trace of the Cartesian U over three: U_cart = O N U N O^T with
// O the orthogonalisation matrix and N the reciprocal lengths.
double u_eq_by_matrix(const gemmi::UnitCell& cell, const double u[3][3]) {
  const double n[3] = {cell.ar, cell.br, cell.cr};
  double trace = 0.0;
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k)
      for (int l = 0; l < 3; ++l) trace += cell.orth.mat[i][k] * n[k] * u[k][l] * n[l] * cell.orth.mat[i][l];
  return trace / 3.0;
}

TEST(ShelxReader, HandMadeFileWithTheConventionsOfRealOnes) {
  const Crystal c = read_shelx(data_path("hand_made_disorder.res"));
  EXPECT_EQ(c.name, "hand-made: free variables, parts, riding U, continuations");
  EXPECT_DOUBLE_EQ(c.cell.a, 7.1);
  EXPECT_DOUBLE_EQ(c.cell.gamma, 100.0);
  EXPECT_TRUE(c.neutron);
  // LATT -2 and SYMM -X,-Y,Z: I 1 1 2 without the inversion.
  std::vector<std::string> ops;
  for (const gemmi::Op& op : c.operations) ops.push_back(op.triplet());
  EXPECT_EQ(ops, (std::vector<std::string>{"x,y,z", "x+1/2,y+1/2,z+1/2", "-x,-y,z", "-x+1/2,-y+1/2,z+1/2"}));

  // O1: U11 U22 U33 U23 U13 U12 over a continuation line.
  const double u[3][3] = {{0.020, 0.003, 0.002}, {0.003, 0.030, 0.001}, {0.002, 0.001, 0.040}};
  const double u_o1 = u_eq_by_matrix(c.cell, u);
  struct Expected {
    const char* label;
    gemmi::El element;
    double x, z, occupancy, u;
    int part, line, last_line;
  };
  const Expected expected[] = {
      {"O1", gemmi::El::O, 0.10, 0.30, 1.0, u_o1, 0, 14, 15},
      {"H1", gemmi::El::H, 0.15, 0.35, 1.0, 1.5 * u_o1, 0, 17, 17},  // riding: -1.5
      {"C1", gemmi::El::C, 0.50, 0.25, 0.5, 0.03, 0, 20, 20},        // fixed: 10.5, 10.25
      {"C2A", gemmi::El::C, 0.30, 0.50, 0.6, 0.04, 1, 22, 22},       // 21: free variable 2
      {"C2B", gemmi::El::C, 0.31, 0.51, 0.4, 0.04, 2, 24, 24},       // -21: 1 - free variable 2
      {"N1", gemmi::El::N, 0.40, 0.60, 0.5, 0.05, 0, 27, 27},        // the long SFAC form
  };
  ASSERT_EQ(c.atoms.size(), std::size(expected));
  for (std::size_t i = 0; i < c.atoms.size(); ++i) {
    const CrystalAtom& a = c.atoms[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(a.label, e.label);
    EXPECT_EQ(a.element.elem, e.element);
    EXPECT_NEAR(a.frac.x, e.x, 1e-12);
    EXPECT_NEAR(a.frac.z, e.z, 1e-12);
    EXPECT_NEAR(a.occupancy, e.occupancy, 1e-12);
    EXPECT_NEAR(a.u_eq, e.u, 1e-12);
    EXPECT_EQ(a.part, e.part);
    EXPECT_EQ(a.line, e.line);
    EXPECT_EQ(a.last_line, e.last_line);
  }
  EXPECT_EQ(c.warnings, std::vector<std::string>{"1 difference peaks (Q) passed over"});
}

TEST(ShelxReader, LatticeTypeAndSignGiveCentringAndInversion) {
  struct Case {
    const char* file;
    std::size_t operations;
    const char* present;  // an operation the centring and the inversion bring
    bool inversion;
  };
  const Case cases[] = {
      {"fe3obetaine.res", 36, "-x+2/3,-y+1/3,-z+1/3", true},  // LATT 3: R obverse, centrosymmetric
      {"trona.res", 8, "-x+1/2,-y+1/2,-z", true},             // LATT 7: C, centrosymmetric
      {"paracetamol.res", 4, "-x+1/2,y+1/2,-z+1/2", true},    // LATT 1
      {"steroidol.res", 4, "-x+1/2,-y,z+1/2", false},         // LATT -1
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.file);
    const Crystal c = read_shelx(data_path(k.file));
    EXPECT_EQ(c.operations.size(), k.operations);
    EXPECT_EQ(c.operations.front(), gemmi::Op::identity());
    auto has = [&](const std::string& triplet) {
      return std::any_of(c.operations.begin(), c.operations.end(),
                         [&](const gemmi::Op& op) { return op.triplet() == triplet; });
    };
    EXPECT_TRUE(has(k.present));
    EXPECT_EQ(has("-x,-y,-z"), k.inversion);
  }
}

// A line that cannot be an atom is named with its file, its number and the
// text as written, and the atoms around it are read: a '!' right after a
// label leaves the label alone (SHELX reads the rest as a comment).
TEST(ShelxReader, ALineNotReadAsAnAtomIsNamed) {
  struct Case {
    const char* line;
    const char* why;
  };
  const Case cases[] = {
      {"O!1 3 0.1 0.2 0.3 11 0.05",
       "\"O!1 3 0.1 0.2 0.3 11 0.05\" not read as an atom: '!' starts a comment, which leaves \"O\", too little "
       "for an atom (label, SFAC number, x, y, z)"},
      {"O5 3 0.1", "\"O5 3 0.1\" not read as an atom: \"O5\" is no instruction, and too few fields follow for an atom"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kaprino-shelx-line-" + std::to_string(&k - cases) + ".res"))
            .string();
    std::ofstream(path) << "TITL t\nCELL 0.71073 10 10 10 90 90 90\nLATT 1\nSFAC C H O\nUNIT 1 1 2\n"
                           "O1 3 0.1 0.1 0.1 11 0.05\n"
                        << k.line << "\nO2 3 0.3 0.3 0.3 11 0.05\nEND\n";
    const Crystal c = read_shelx(path);
    std::filesystem::remove(path);
    ASSERT_EQ(c.atoms.size(), 2u);
    EXPECT_EQ(c.atoms[0].label, "O1");
    EXPECT_EQ(c.atoms[1].label, "O2");
    EXPECT_EQ(c.warnings, std::vector<std::string>{path + ", line 7: " + k.why});
  }
}

}  // namespace
}  // namespace kaprino
