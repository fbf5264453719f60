// Groups found in real structures with their hydroxyl and water hydrogen
// atoms taken out, in made-up ones, and chosen by hand.
#include <fstream>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chem/chemistry.hpp"
#include "chem/groups.hpp"
#include "chem_test_support.hpp"
#include "crystal/file_error.hpp"

namespace kaprino {
namespace {

using testing::chem_data;
using testing::group_text;
using testing::groups_of;

// The reference set: each structure's ref.json names the oxygen atoms whose
// hydrogen atoms were taken out (and their kind); exactly these must come
// out as groups, from the CIF and from the SHELX file; and from the CIF
// with every hydrogen atom taken out (C-H and N-H too), but for trona's
// proton on an inversion centre, which then could sit on either O2.
TEST(Groups, ReferenceSetFindsExactlyTheOxygenAtomsThatLackTheirHydrogen) {
  const char* names[] = {"bccd",
                         "binolphen",
                         "calixdiquinone",
                         "crcomplex",
                         "cucomplex",
                         "cutriazolopyrimidine",
                         "fe3obetaine",
                         "fluorocytosine",
                         "licroxalate",
                         "naphthylketone",
                         "nicrown5hexaaqua",
                         "nipicolinamide",
                         "nitriethanolamine",
                         "paracetamol",
                         "steroidol",
                         "tolylammoniumnds",
                         "trona"};
  for (const char* name : names) {
    std::ifstream in(chem_data(std::string(name) + ".ref.json"));
    ASSERT_TRUE(in) << name;
    const nlohmann::json ref = nlohmann::json::parse(in);
    for (const std::string variant : {"cif", "res", "cif without H"}) {
      SCOPED_TRACE(std::string(name) + ", " + variant);
      const std::string format = variant.substr(0, 3);
      Crystal crystal = testing::read_test_structure(chem_data(std::string(name) + "." + format));
      if (variant == "cif without H") crystal = testing::without_hydrogens(crystal);
      std::set<std::string> expected, found, possible;
      for (const auto& g : ref["groups"])
        expected.insert(g[format == "cif" ? "o_label" : "o_res_label"].get<std::string>() + " " +
                        g["kind"].get<std::string>());
      const GroupSearch search = groups_of(crystal);
      for (const Group& g : search.groups)
        found.insert(crystal.atoms[g.oxygen].label + (g.kind == GroupKind::water ? " water" : " hydroxyl"));
      for (const PossibleGroup& p : search.possible) possible.insert(crystal.atoms[p.oxygen].label);
      EXPECT_EQ(found, expected);
      if (variant == "cif without H" && std::string(name) == "trona") {
        EXPECT_EQ(possible, std::set<std::string>{"O2"});
      } else {
        EXPECT_TRUE(possible.empty());
      }
    }
  }
}

// The bundled examples' structures: with every hydrogen no oxygen is a
// group; with the example's hydrogen atoms taken out, its group is found.
TEST(Groups, ExampleStructuresWithTheirGroupHydrogenAtomsTakenOut) {
  struct Case {
    const char* file;
    std::vector<std::string> removed;
    const char* groups;
  } cases[] = {
      {"cod_1000002_sr_acid_oxalate.cif", {}, ""},
      {"cod_1000002_sr_acid_oxalate.cif", {"D3"}, "O1 hydroxyl"},
      {"cod_1000002_sr_acid_oxalate.cif", {"Dw1", "Dw2"}, "Ow3 water"},
      {"amcsd_0009532_thermonatrite.cif", {}, ""},
      {"amcsd_0009532_thermonatrite.cif", {"H1", "H2"}, "O4 water"},
      {"amcsd_0007253_lawsonite.cif", {}, ""},
      {"amcsd_0007253_lawsonite.cif", {"Hw"}, "O5 water"},  // on a special position
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " without " + std::to_string(c.removed.size()) + " H");
    const Crystal crystal = testing::without_atoms(
        testing::read_test_structure(testing::example_file("structures/" + std::string(c.file))), c.removed);
    const GroupSearch search = groups_of(crystal);
    EXPECT_EQ(group_text(crystal, search.groups), c.groups);
    EXPECT_TRUE(search.possible.empty());
  }
}

// Made-up molecules: with their O-H hydrogen atoms taken out the right
// oxygen atoms are groups (acid beside carboxylate, B-OH, P-OH decided by
// length and by the charge balance, S-OH beside a sulfonate, N-OH, a
// molecule on an inversion centre); with them, none is.
TEST(Groups, MadeUpMoleculesWithAndWithoutTheirHydroxylHydrogenAtoms) {
  struct Case {
    const char* file;
    const char* groups;
  } cases[] = {
      {"phenol", "O1 hydroxyl"},
      {"ethanol", "O1 hydroxyl"},
      {"acid_carboxylate", "O2 hydroxyl"},
      {"boronic_acid", "O1 hydroxyl, O2 hydroxyl"},
      {"phosphoric_acid", "O1 hydroxyl, O3 hydroxyl, O4 hydroxyl"},
      {"dihydrogen_phosphate", "O1 hydroxyl, O4 hydroxyl"},
      {"phosphate_balance", "O1 hydroxyl, O4 hydroxyl"},
      {"sulfonic_acid", "O3 hydroxyl"},
      {"sulfonate", ""},
      {"oxime", "O1 hydroxyl"},
      {"hydroquinone", "O1 hydroxyl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Crystal full = testing::read_test_structure(chem_data("made/" + std::string(c.file) + ".cif"));
    const Crystal stripped = testing::without_oxygen_hydrogens(full);
    const GroupSearch search = groups_of(stripped);
    EXPECT_EQ(group_text(stripped, search.groups), c.groups);
    EXPECT_TRUE(search.possible.empty());
    EXPECT_EQ(groups_of(full).groups.size(), 0u);
  }
}

// What the chemistry says of oxygen atoms that are no group.
TEST(Groups, OxygenRolesOfAnionsOxidesAndHydroxides) {
  struct Case {
    const char* file;
    const char* oxygen;
    OxygenRole role;
  } cases[] = {
      {"fe3obetaine.cif", "O4", OxygenRole::oxide},          // mu3-O of the Fe3O core
      {"fe3obetaine.cif", "O1", OxygenRole::double_bonded},  // one O of a betaine carboxylate...
      {"fe3obetaine.cif", "O2", OxygenRole::anion},          // ...and the other
      {"nicrown5hexaaqua.cif", "O12", OxygenRole::anion},    // nitrate
      {"nicrown5hexaaqua.cif", "O1", OxygenRole::bridging},  // crown ether
      {"tolylammoniumnds.cif", "O1", OxygenRole::anion},     // sulfonate
      {"trona.cif", "O2", OxygenRole::has_hydrogen},         // the proton on the inversion centre
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.oxygen);
    const Crystal crystal = testing::read_test_structure(chem_data(c.file));
    SymmetryTable symmetry(crystal);
    const Chemistry chem = analyse_chemistry(crystal, symmetry);
    bool seen = false;
    for (const OxygenFinding& f : chem.oxygens)
      if (crystal.atoms[f.atom].label == c.oxygen) {
        seen = true;
        EXPECT_EQ(role_name(f.role), std::string(role_name(c.role))) << f.reason;
      }
    EXPECT_TRUE(seen);
  }
  // The hydroxide of lawsonite keeps its H; a water with one of its two
  // hydrogen atoms is a possible group only.
  const Crystal lawsonite =
      testing::read_test_structure(testing::example_file("structures/amcsd_0007253_lawsonite.cif"));
  EXPECT_EQ(groups_of(lawsonite).groups.size(), 0u);
  const Crystal half_water = testing::without_atoms(
      testing::read_test_structure(testing::example_file("structures/amcsd_0009532_thermonatrite.cif")), {"H2"});
  const GroupSearch search = groups_of(half_water);
  EXPECT_EQ(search.groups.size(), 0u);
  ASSERT_EQ(search.possible.size(), 1u);
  EXPECT_EQ(half_water.atoms[search.possible[0].oxygen].label, "O4");
}

TEST(Groups, ChosenByLabelAndFilteredByKind) {
  const Crystal crystal = testing::without_atoms(
      testing::read_test_structure(testing::example_file("structures/cod_1000002_sr_acid_oxalate.cif")),
      {"D3", "Dw1", "Dw2"});
  EXPECT_EQ(group_text(crystal, groups_of(crystal).groups), "O1 hydroxyl, Ow3 water");
  EXPECT_EQ(group_text(crystal, groups_of(crystal, GroupOptions{{}, true, false}).groups), "O1 hydroxyl");
  EXPECT_EQ(group_text(crystal, groups_of(crystal, GroupOptions{{}, false, true}).groups), "Ow3 water");

  // By hand: the kind from the neighbours, the carrier seen from the O.
  const GroupSearch chosen = groups_of(crystal, GroupOptions{{"Ow3", "O1"}, false, false});
  EXPECT_EQ(group_text(crystal, chosen.groups), "O1 hydroxyl, Ow3 water");
  EXPECT_EQ(crystal.atoms[chosen.groups[0].carrier.atom].label, "C3");
  EXPECT_EQ(chosen.groups[1].metals.size(), 2u);
  // A carboxylate O chosen by hand is a hydroxyl, with a note.
  const GroupSearch forced = groups_of(crystal, GroupOptions{{"O2"}, false, false});
  EXPECT_EQ(group_text(crystal, forced.groups), "O2 hydroxyl");
  EXPECT_EQ(forced.notes.size(), 1u);
}

TEST(Groups, LabelsChosenByHandThatCannotBeGroupsAreErrors) {
  const Crystal crystal = testing::without_atoms(
      testing::read_test_structure(testing::example_file("structures/cod_1000002_sr_acid_oxalate.cif")), {"D3"});
  const Crystal ether = testing::read_test_structure(chem_data("calixdiquinone.cif"));
  struct Case {
    const Crystal* crystal;
    const char* label;
    const char* message;
  } cases[] = {
      {&crystal, "O9", "group O9: no atom has this label"},
      {&crystal, "C1", "group C1: not an oxygen atom"},
      {&crystal, "Ow3", "group Ow3: carries its hydrogen atom"},
      {&ether, "O1", "group O1: bonded to 2 non-metal atoms, no room for a hydrogen"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      groups_of(*c.crystal, GroupOptions{{c.label}, false, false});
      ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_EQ(e.file, c.crystal->source);
      if (std::string(c.label) != "O9") {
        EXPECT_GT(e.line, 0);
      }
    }
  }
}

}  // namespace
}  // namespace kaprino
