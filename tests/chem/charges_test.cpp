// Charges: Gasteiger-Marsili against RDKit's on the same molecules, the
// bundled examples' charges, and the scaling.
#include <cmath>
#include <cstdio>  // for popen
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "chem/charges.hpp"
#include "chem/chemistry.hpp"
#include "chem/gasteiger.hpp"
#include "chem/groups.hpp"
#include "chem_test_support.hpp"
#include "mol_block.hpp"

namespace kaprino {
namespace {

using testing::chem_data;
using testing::example_file;

struct Prepared {
  Crystal crystal;
  Chemistry chem;
  GroupSearch groups;
};

Prepared prepare(const Crystal& crystal) {
  Prepared p{crystal, {}, {}};
  SymmetryTable symmetry(p.crystal);
  p.chem = analyse_chemistry(p.crystal, symmetry);
  p.groups = find_groups(p.crystal, p.chem);
  return p;
}

// Every molecule of these structures, with the hydrogen atoms the groups
// lack added, goes to RDKit as a MOL block with our bond orders and formal
// charges; RDKit's Gasteiger charges must be ours within 0.02 e (they agree
// to 1e-6: the same parameters, hybridisation rules and iteration).
TEST(Charges, GasteigerAgreesWithRdkitOnTheSameMolecules) {
  const std::string script = std::string(KAPRINO_SOURCE_DIR) + "/tests/chem/rdkit_gasteiger.py";
  std::vector<std::string> files;
  for (const char* name :
       {"paracetamol", "binolphen", "steroidol", "naphthylketone", "bccd", "calixdiquinone", "crcomplex", "cucomplex",
        "cutriazolopyrimidine", "fe3obetaine", "fluorocytosine", "licroxalate", "nicrown5hexaaqua", "nipicolinamide",
        "nitriethanolamine", "tolylammoniumnds"})
    files.push_back(chem_data(std::string(name) + ".cif"));
  for (const char* name :
       {"cod_1000002_sr_acid_oxalate.cif", "amcsd_0009532_thermonatrite.cif", "amcsd_0007253_lawsonite.cif"})
    files.push_back(example_file(std::string("structures/") + name));

  const std::string sdf = ::testing::TempDir() + "kaprino_chem_molecules.sdf";
  std::ofstream out(sdf);
  std::vector<std::vector<double>> ours;
  std::vector<std::string> names;
  for (const std::string& file : files) {
    const Prepared p = prepare(testing::read_test_structure(file));
    const std::vector<ChemGraph> graphs = charge_graphs(p.crystal, p.chem, p.groups.groups);
    for (std::size_t m = 0; m < graphs.size(); ++m) {
      if (!testing::writable_as_mol(graphs[m])) continue;
      out << testing::mol_block(graphs[m], file) << "$$$$\n";
      ours.push_back(gasteiger_charges(graphs[m]).charges);
      names.push_back(file + ", molecule " + std::to_string(m));
    }
  }
  out.close();

  const std::string command = std::string(KAPRINO_PYTHON) + " " + script + " " + sdf + " 12 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe)) text += buffer;
  const int status = pclose(pipe);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "python3-rdkit is not installed";
  ASSERT_EQ(status, 0) << command;

  std::istringstream lines(text);
  std::string line;
  std::size_t k = 0;
  double worst = 0.0;
  for (; std::getline(lines, line) && k < ours.size(); ++k) {
    SCOPED_TRACE(names[k]);
    ASSERT_NE(line, "failed");
    std::istringstream values(line);
    std::vector<double> theirs;
    for (double v; values >> v;) theirs.push_back(v);
    ASSERT_EQ(theirs.size(), ours[k].size());
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      EXPECT_NEAR(ours[k][i], theirs[i], 0.02) << "atom " << i + 1;
      worst = std::max(worst, std::fabs(ours[k][i] - theirs[i]));
    }
  }
  EXPECT_EQ(k, ours.size());
  EXPECT_GT(k, 60u);
  std::printf("RDKit check: %zu molecules, largest difference %.1e e\n", k, worst);
}

// The examples' charges.input were made with RDKit's Gasteiger charges of
// the complete structures and the metals' formal charges: ours before the
// scaling, from the CIFs, match them; so does the charge of the group's H
// once its hydrogen atoms are taken out.
TEST(Charges, MatchTheBundledExamplesChargesFiles) {
  struct Case {
    const char* example;
    const char* structure;
    std::vector<std::string> group_h;  // CIF labels of the group's hydrogen atoms
  } cases[] = {
      {"sroxalate-hydroxyl", "cod_1000002_sr_acid_oxalate.cif", {"D3"}},
      {"sroxalate-water", "cod_1000002_sr_acid_oxalate.cif", {"Dw1", "Dw2"}},
      {"thermonatrite-water", "amcsd_0009532_thermonatrite.cif", {"H1", "H2"}},
      {"lawsonite-water", "amcsd_0007253_lawsonite.cif", {"Hw"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    std::ifstream ref_in(example_file(std::string(c.example) + "/reference.json"));
    ASSERT_TRUE(ref_in);
    const nlohmann::json ref = nlohmann::json::parse(ref_in);
    std::ifstream charges_in(example_file(std::string(c.example) + "/charges.input"));
    ASSERT_TRUE(charges_in);
    std::string control, label;
    std::getline(charges_in, control);
    double group_h = 0.0, value = 0.0;
    charges_in >> label >> group_h;  // the group record: its oxygen and the H charge

    const Crystal full = testing::read_test_structure(example_file(std::string("structures/") + c.structure));
    const Prepared p = prepare(full);
    const Charges q = compute_charges(p.crystal, p.chem, {}, ChargeOptions{1.0, 12});
    int compared = 0;
    while (charges_in >> label >> value) {
      const std::string cif_label = ref["label_map"][label].get<std::string>();
      for (std::size_t i = 0; i < full.atoms.size(); ++i)
        if (full.atoms[i].label == cif_label) {
          EXPECT_NEAR(q.unscaled_atom[i], value, 0.02) << label;
          ++compared;
        }
    }
    EXPECT_GE(compared, 7);

    const Prepared stripped = prepare(testing::without_atoms(full, c.group_h));
    ASSERT_EQ(stripped.groups.groups.size(), 1u);
    const Charges qs = compute_charges(stripped.crystal, stripped.chem, stripped.groups.groups, ChargeOptions{1.0, 12});
    EXPECT_NEAR(qs.unscaled_group_h[0], group_h, 0.02);
  }
}

TEST(Charges, NonMetalsAndGroupHydrogenAtomsScaledMetalsNot) {
  const Prepared p = prepare(testing::without_atoms(
      testing::read_test_structure(example_file("structures/cod_1000002_sr_acid_oxalate.cif")), {"D3"}));
  const Charges q = compute_charges(p.crystal, p.chem, p.groups.groups);  // scale 1.5
  for (std::size_t i = 0; i < p.crystal.atoms.size(); ++i) {
    const double factor = gemmi::is_metal(p.crystal.atoms[i].element.elem) ? 1.0 : 1.5;
    EXPECT_DOUBLE_EQ(q.atom[i], q.unscaled_atom[i] * factor) << p.crystal.atoms[i].label;
  }
  EXPECT_DOUBLE_EQ(q.atom[0], 2.0);  // Sr
  ASSERT_EQ(q.group_h.size(), 1u);
  EXPECT_NEAR(q.group_h[0], 1.5 * 0.2967, 0.02 * 1.5);
  // The formal charges balance: the cell is neutral before the scaling.
  EXPECT_NEAR(p.chem.cell_charge, 0.0, 1e-9);
}

// A hydroxide ion: Gasteiger's parameters would leave its H negative; it
// gets water's hydrogen charge and its O the rest of -1.
TEST(Charges, HydroxideIonTakesTheHydrogenChargeOfWater) {
  const Prepared p = prepare(testing::read_test_structure(example_file("structures/amcsd_0007253_lawsonite.cif")));
  const Charges q = compute_charges(p.crystal, p.chem, {}, ChargeOptions{1.0, 12});
  for (std::size_t i = 0; i < p.crystal.atoms.size(); ++i) {
    if (p.crystal.atoms[i].label == "O4") {
      EXPECT_NEAR(q.unscaled_atom[i], -1.2058, 1e-4);
    } else if (p.crystal.atoms[i].label == "Hh") {
      EXPECT_NEAR(q.unscaled_atom[i], 0.2058, 1e-4);
    }
  }
}

}  // namespace
}  // namespace kaprino
