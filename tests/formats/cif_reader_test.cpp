// The CIF reader on hand-made and real CIFs: blocks, cell, symmetry from the
// operator list, the Hall symbol or the H-M name, atom sites and their values.
#include "formats/cif_reader.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "crystal/file_error.hpp"

namespace kaprino {
namespace {

std::string data_path(const std::string& name) {
  return std::string(KAPRINO_SOURCE_DIR) + "/tests/formats/data/" + name;
}

std::vector<std::string> sorted_triplets(const Crystal& c) {
  std::vector<std::string> out;
  for (const gemmi::Op& op : c.operations) out.push_back(op.triplet());
  std::sort(out.begin(), out.end());
  return out;
}

bool has_warning(const Crystal& c, const std::string& part) {
  return std::any_of(c.warnings.begin(), c.warnings.end(),
                     [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

TEST(CifReader, FirstBlockWithAtomSitesAndAllItsValues) {
  const Crystal c = read_cif(data_path("hand_made_blocks.cif"));
  EXPECT_EQ(c.name, "first");
  EXPECT_EQ(c.source, data_path("hand_made_blocks.cif"));
  EXPECT_DOUBLE_EQ(c.cell.c, 12.0);
  EXPECT_DOUBLE_EQ(c.cell.gamma, 120.0);
  EXPECT_TRUE(c.neutron);
  // R 3 in the hexagonal setting, its centring written with decimals.
  ASSERT_EQ(c.operations.size(), 9u);
  EXPECT_EQ(c.operations.front(), gemmi::Op::identity());
  std::vector<gemmi::Op> r3 = gemmi::symops_from_hall("R 3").all_ops_sorted();
  std::vector<gemmi::Op> got = c.operations;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, r3);

  struct Expected {
    const char* label;
    gemmi::El element;
    double x, occupancy, u;
    int part, line;
  };
  const double b_to_u = 1.0 / (8 * M_PI * M_PI);
  const Expected expected[] = {
      {"Na1", gemmi::El::Na, 0.1, 1.0, 0.020, 0, 36},       // type symbol with charge
      {"O2", gemmi::El::O, 0.4, 0.5, 1.5 * b_to_u, 1, 37},  // U from B
      {"O1W", gemmi::El::O, 0.7, 0.5, 0.04, 2, 38},         // element from the label, U-eq of the aniso U
      {"CL1", gemmi::El::Cl, -0.25, 1.0, 0.03, 0, 39},
      {"C1A", gemmi::El::C, 0.05, 1.0, 0.04, 3, 40},  // disorder group "A" after the numbered ones
  };
  ASSERT_EQ(c.atoms.size(), std::size(expected));
  for (std::size_t i = 0; i < c.atoms.size(); ++i) {
    const CrystalAtom& a = c.atoms[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(e.label);
    EXPECT_EQ(a.label, e.label);
    EXPECT_EQ(a.element.elem, e.element);
    EXPECT_DOUBLE_EQ(a.frac.x, e.x);
    EXPECT_DOUBLE_EQ(a.occupancy, e.occupancy);
    EXPECT_NEAR(a.u_eq, e.u, 1e-12);
    EXPECT_EQ(a.part, e.part);
    EXPECT_EQ(a.line, e.line);
  }
  EXPECT_DOUBLE_EQ(c.atoms[0].frac.z, 0.3);
  EXPECT_TRUE(has_warning(c, "\"CL1\": element Cl taken from the label"));
  EXPECT_TRUE(has_warning(c, "disorder group \"A\" read as part 3"));
}

TEST(CifReader, ABlockChosenByNameInAnyCase) {
  const Crystal c = read_cif(data_path("hand_made_blocks.cif"), "SECOND");
  EXPECT_EQ(c.name, "second");
  EXPECT_FALSE(c.neutron);
  EXPECT_EQ(sorted_triplets(c), std::vector<std::string>{"x,y,z"});  // one operator as a pair, not a loop
  ASSERT_EQ(c.atoms.size(), 1u);
  EXPECT_EQ(c.atoms[0].element.elem, gemmi::El::O);
  EXPECT_EQ(c.atoms[0].line, 59);
  EXPECT_DOUBLE_EQ(c.atoms[0].u_eq, 0.0);
}

TEST(CifReader, ABlockNameNotFoundOrWithoutAtomsIsAnError) {
  try {
    read_cif(data_path("hand_made_blocks.cif"), "third");
    FAIL() << "read";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "no data block \"third\"; the blocks are global_info, first, second");
  }
  try {
    read_cif(data_path("hand_made_blocks.cif"), "global_info");
    FAIL() << "read";
  } catch (const FileError& e) {
    EXPECT_STREQ(e.what(), "data block \"global_info\" has no atom sites");
  }
}

// A CIF with only a Hall symbol, or only an H-M name without its setting,
// gives the operations that the full operator list of the same structure gives.
TEST(CifReader, HallSymbolOrHermannMauguinNameWhereNoOperatorsAreListed) {
  const Crystal full = read_cif(data_path("fe3obetaine.cif"));
  ASSERT_EQ(full.operations.size(), 36u);
  EXPECT_TRUE(full.warnings.empty());  // its list agrees with its Hall symbol
  for (const char* name : {"fe3obetaine_hall_only.cif", "fe3obetaine_hm_only.cif"}) {
    SCOPED_TRACE(name);
    const Crystal c = read_cif(data_path(name));
    EXPECT_EQ(sorted_triplets(c), sorted_triplets(full));
    EXPECT_EQ(c.operations.front(), gemmi::Op::identity());
    EXPECT_TRUE(has_warning(c, "no operator list"));
    EXPECT_EQ(c.atoms.size(), full.atoms.size());
  }
}

// The three real CIFs: old and new tags, an underscored Hall symbol and no
// operator list, deuterium, no type symbols, no U at all.
TEST(CifReader, RealStructuresFromMineralAndCrystallographyDatabases) {
  const Crystal lawsonite = read_cif(data_path("amcsd_0007253_lawsonite.cif"));
  EXPECT_EQ(lawsonite.operations.size(), 16u);  // C m c m
  ASSERT_EQ(lawsonite.atoms.size(), 10u);
  EXPECT_EQ(lawsonite.atoms[0].element.elem, gemmi::El::Ca);  // label "Ca"
  EXPECT_EQ(lawsonite.atoms[9].element.elem, gemmi::El::H);   // label "Hh"
  EXPECT_DOUBLE_EQ(lawsonite.atoms[1].u_eq, 0.0024);
  EXPECT_FALSE(lawsonite.neutron);

  const Crystal thermonatrite = read_cif(data_path("amcsd_0009532_thermonatrite.cif"));
  EXPECT_TRUE(thermonatrite.neutron);
  EXPECT_EQ(thermonatrite.name, "global");
  EXPECT_EQ(sorted_triplets(thermonatrite),
            (std::vector<std::string>{"x+1/2,-y+1/2,z", "x+1/2,-y,-z", "x,y+1/2,-z", "x,y,z"}));
  ASSERT_EQ(thermonatrite.atoms.size(), 9u);
  EXPECT_EQ(thermonatrite.atoms[1].element.elem, gemmi::El::Na);
  EXPECT_DOUBLE_EQ(thermonatrite.atoms[1].frac.z, -0.3782);
  EXPECT_EQ(thermonatrite.atoms[2].element.elem, gemmi::El::C);

  const Crystal oxalate = read_cif(data_path("cod_1000002_sr_acid_oxalate.cif"));
  EXPECT_EQ(sorted_triplets(oxalate),
            (std::vector<std::string>{"-x+1/2,y+1/2,-z+1/2", "-x,-y,-z", "x+1/2,-y+1/2,z+1/2", "x,y,z"}));
  EXPECT_TRUE(has_warning(oxalate, "Hall symbol \"-P_2yn\""));
  ASSERT_EQ(oxalate.atoms.size(), 14u);
  EXPECT_EQ(oxalate.atoms[0].element.elem, gemmi::El::Sr);
  EXPECT_EQ(oxalate.atoms[11].label, "Dw1");
  EXPECT_EQ(oxalate.atoms[11].element.elem, gemmi::El::H);  // deuterium is hydrogen
  EXPECT_DOUBLE_EQ(oxalate.atoms[0].occupancy, 1.0);        // '?'
  EXPECT_DOUBLE_EQ(oxalate.cell.beta, 97.60);
}

}  // namespace
}  // namespace kaprino
