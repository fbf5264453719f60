// Published structures on which hydrogen atoms were placed twice or groups
// missed: what a crystallographer expects of each.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "chem/chemistry.hpp"
#include "chem/groups.hpp"
#include "chem_test_support.hpp"

namespace kaprino {
namespace {

struct Found {
  Crystal crystal;
  Chemistry chem;
  std::set<std::string> groups, possible;
  std::string role(const std::string& oxygen) const {
    for (const OxygenFinding& f : chem.oxygens)
      if (crystal.atoms[f.atom].label == oxygen) return role_name(f.role);
    return "not used";
  }
  bool balanced() const {
    for (const std::string& note : chem.notes)
      if (note.find("do not balance") != std::string::npos) return false;
    return true;
  }
};

Found analyse(const std::string& file, bool strip_oh = false) {
  Found out;
  out.crystal = testing::read_test_structure(testing::chem_data(file));
  if (strip_oh) out.crystal = testing::without_oxygen_hydrogens(out.crystal);
  const SymmetryTable symmetry(out.crystal);
  out.chem = analyse_chemistry(out.crystal, symmetry);
  const GroupSearch search = find_groups(out.crystal, out.chem);
  for (const Group& g : search.groups)
    out.groups.insert(out.crystal.atoms[g.oxygen].label + (g.kind == GroupKind::water ? " water" : " hydroxyl"));
  for (const PossibleGroup& p : search.possible) out.possible.insert(out.crystal.atoms[p.oxygen].label);
  return out;
}

// Every hydrogen is in these files: none is a group, whatever the
// occupancy and disorder part of the hydrogen atoms already there.
TEST(ReportedStructures, NoGroupWhereTheFileHoldsTheHydrogen) {
  // Waters on threefold axes whose hydrogen atoms have occupancy 1/6 and 1/3.
  const Found waters = analyse("reported/2225095.cif");
  EXPECT_TRUE(waters.groups.empty());
  for (const char* o : {"O1", "O2", "O3"}) EXPECT_EQ(waters.role(o), "has its hydrogen") << o;

  // A carboxylic acid in disorder group -1 (its minor alternative in -2):
  // the C=O is no hydroxyl, the part -2 is left out.
  const Found acid = analyse("reported/2014244.cif");
  EXPECT_TRUE(acid.groups.empty());
  EXPECT_EQ(acid.role("O3"), "has its hydrogen");
  EXPECT_EQ(acid.role("O4"), "double-bonded");
  EXPECT_EQ(acid.role("O5"), "has its hydrogen");
  EXPECT_TRUE(acid.chem.sites.kept[0]);  // O1, part -1
  EXPECT_TRUE(acid.balanced());

  // Phosphonates beside a disordered ammonium: the long P-O bonds accept
  // strong hydrogen bonds; the charges balance without a hydrogen on them.
  const Found phosphonate = analyse("reported/4503694.cif");
  EXPECT_TRUE(phosphonate.groups.empty());
  for (const char* o : {"O7", "O13"}) EXPECT_NE(phosphonate.role(o), "hydroxyl") << o;
  EXPECT_TRUE(phosphonate.balanced());
}

// A counter-ion in parts that are left out still balances the anion: the
// balance counts the whole composition, every part by its occupancy (Na+
// over three sites of 0.40, 0.35 and 0.25 beside an acetate; the
// phosphonates of 4503694 beside an ammonium in parts of 0.56 and 0.44).
TEST(ReportedStructures, CounterIonsInPartsLeftOutBalanceTheAnions) {
  struct Case {
    const char* file;
    const char* oxygen;  // an anion's oxygen that must not become a hydroxyl
  } cases[] = {
      {"made/acetate_spread_sodium.cif", "O1"},
      {"reported/4503694.cif", "O7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Found f = analyse(c.file);
    EXPECT_TRUE(f.groups.empty());
    EXPECT_NE(f.role(c.oxygen), "hydroxyl");
    EXPECT_TRUE(f.balanced());
    EXPECT_NEAR(f.chem.cell_charge, 0.0, 1e-6);
  }
  const Found sodium = analyse("made/acetate_spread_sodium.cif");
  EXPECT_NEAR(sodium.chem.left_out_charge, 1.0, 1e-9);
  EXPECT_EQ(sodium.role("O1"), "anion");
}

// Waters labelled Wat(4) and Wat(5) without a type symbol, in a formula
// without tungsten: oxygen atoms, two waters lacking their hydrogen atoms.
TEST(ReportedStructures, WaterLabelsWithoutTypeSymbolsAreOxygen) {
  const Found f = analyse("reported/06681.cif");
  EXPECT_EQ(f.crystal.atoms[10].label, "Wat(4)");
  EXPECT_EQ(f.crystal.atoms[10].element.elem, gemmi::El::O);
  EXPECT_EQ(f.groups, (std::set<std::string>{"Wat(4) water", "Wat(5) water"}));
  EXPECT_TRUE(f.balanced());
}

// Groups decided by the bond-valence sums and the charge balance, with the
// O-H hydrogen atoms of the published files taken out (4000911 as published:
// its waters lack theirs): hydroxides on three and four metals are placed,
// a sum between water and hydroxide is decided by the balance, a carboxylic
// acid whose hydrogen was disordered over both oxygen atoms takes one on the
// longer C-O, and a phosphate the cations balance gets none.
TEST(ReportedStructures, GroupsTheBondValenceSumsAndTheBalanceDecide) {
  struct Case {
    const char* file;
    bool strip_oh;
    std::set<std::string> groups;
  } cases[] = {
      {"realworld/2103766.cif", true, {"O1 hydroxyl", "O2 hydroxyl", "O3 hydroxyl", "O4 hydroxyl"}},
      {"realworld/2310693.cif", true, {"O3 hydroxyl"}},
      {"realworld/2211061.cif", true, {"O1 hydroxyl"}},
      {"realworld/4000911.cif", false, {"O1 water", "O4 water"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Found f = analyse(c.file, c.strip_oh);
    EXPECT_EQ(f.groups, c.groups);
    EXPECT_TRUE(f.balanced());
  }
  const Found phosphate = analyse("realworld/4000911.cif");
  EXPECT_EQ(phosphate.role("O2"), "anion");
}

// Published structures whose formula counts every hydrogen atom of the
// file, yet oxygen atoms lack theirs: lattice waters the formula writes as
// O alone (4300692: O10-O13 hydrogen-bonded to each other and to the host,
// 2.7-2.8 A), and a hydrogen sulfate whose S-O lengths put the OH on O1
// (1.537 A) while the file's H sits on O4 (1.446 A); the formula as written
// leaves that salt one proton short. A lone oxygen with nothing to
// hydrogen-bond with (a made-up test file) is only a possible water.
TEST(ReportedStructures, FormulaCompleteStructures) {
  struct Case {
    const char* file;
    std::set<std::string> groups, possible;
  } cases[] = {
      {"realworld/4300692.cif", {"O10 water", "O11 water", "O12 water", "O13 water"}, {}},
      {"realworld/7228312.cif", {"O1 hydroxyl"}, {}},
      {"realworld/backslash-n-separator-in-bibliography.cif", {}, {"O"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Found f = analyse(c.file);
    EXPECT_EQ(f.groups, c.groups);
    EXPECT_EQ(f.possible, c.possible);
    EXPECT_TRUE(f.balanced());
  }
}

}  // namespace
}  // namespace kaprino
