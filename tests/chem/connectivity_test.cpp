// Symmetry products, bonds under symmetry, molecules assembled across the
// cell, and the choice of disorder parts.
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "chem/chemistry.hpp"
#include "chem/connectivity.hpp"
#include "chem/disorder.hpp"
#include "chem/groups.hpp"
#include "chem/molecules.hpp"
#include "chem_test_support.hpp"
#include "crystal/file_error.hpp"

namespace kaprino {
namespace {

using testing::chem_data;
using testing::example_file;
using testing::make_crystal;

Crystal sroxalate() { return testing::read_test_structure(example_file("structures/cod_1000002_sr_acid_oxalate.cif")); }
Crystal lawsonite() { return testing::read_test_structure(example_file("structures/amcsd_0007253_lawsonite.cif")); }

int atom_index(const Crystal& c, const std::string& label) {
  for (std::size_t i = 0; i < c.atoms.size(); ++i)
    if (c.atoms[i].label == label) return static_cast<int>(i);
  return -1;
}

std::multiset<std::string> neighbour_labels(const Crystal& c, const Connectivity& con, const std::string& label) {
  std::multiset<std::string> out;
  for (const Neighbour& nb : con.neighbours[atom_index(c, label)]) out.insert(c.atoms[nb.image.atom].label);
  return out;
}

TEST(SymmetryTable, ProductsAndInversesActAsTheOperationsDo) {
  const Crystal c = lawsonite();  // Cmcm: 16 operations, centring included
  const SymmetryTable table(c);
  ASSERT_EQ(table.size(), 16);
  const gemmi::Fractional x(0.123, 0.234, 0.345);
  for (int a = 0; a < table.size(); ++a)
    for (int b = 0; b < table.size(); ++b) {
      const SiteImage outer{0, a, {1, -2, 0}}, inner{0, b, {0, 1, -1}};
      const gemmi::Fractional expected = table.apply(outer, table.apply(inner, x));
      const gemmi::Fractional got = table.apply(table.compose(outer, inner), x);
      EXPECT_NEAR(got.x, expected.x, 1e-12);
      EXPECT_NEAR(got.y, expected.y, 1e-12);
      EXPECT_NEAR(got.z, expected.z, 1e-12);
      const gemmi::Fractional back = table.apply(table.inverse(outer), table.apply(outer, x));
      EXPECT_NEAR(back.x, x.x, 1e-12);
      EXPECT_NEAR(back.z, x.z, 1e-12);
    }
  EXPECT_EQ(table.site_order(atom_index(c, "O5")), 4);  // on m2m
  EXPECT_EQ(table.site_order(atom_index(c, "O2")), 1);

  const Crystal not_a_group = make_crystal({5, 5, 5, 90, 90, 90}, {"x,y,z", "-x,-y,z", "y,x,z"}, {{"C1", 0, 0, 0}});
  EXPECT_THROW(SymmetryTable{not_a_group}, FileError);
}

TEST(Connectivity, BondsToImagesMetalsHydrogenAtomsAndSharedProtons) {
  const Crystal c = sroxalate();
  const SymmetryTable sym(c);
  const Connectivity con = find_connectivity(c, sym);
  EXPECT_EQ(neighbour_labels(c, con, "Ow3"), (std::multiset<std::string>{"Dw1", "Dw2", "Sr", "Sr"}));
  EXPECT_EQ(neighbour_labels(c, con, "O1"), (std::multiset<std::string>{"D3", "C3", "Sr"}));
  EXPECT_EQ(neighbour_labels(c, con, "C2"), (std::multiset<std::string>{"O4", "O6", "C2"}));  // across the centre
  EXPECT_EQ(neighbour_labels(c, con, "Sr").count("C1"), 0u);  // metals bond to O here, not C

  const Crystal law = lawsonite();
  const SymmetryTable law_sym(law);
  const Connectivity lc = find_connectivity(law, law_sym);
  EXPECT_EQ(neighbour_labels(law, lc, "O1"), (std::multiset<std::string>{"Si", "Si", "Ca"}));
  EXPECT_EQ(lc.multiplicity[atom_index(law, "O5")], 4);
  EXPECT_EQ(lc.multiplicity[atom_index(law, "O2")], 16);

  // Trona's proton on the inversion centre between two carbonates.
  const Crystal trona = testing::read_test_structure(chem_data("trona.cif"));
  const SymmetryTable trona_sym(trona);
  const Connectivity tc = find_connectivity(trona, trona_sym);
  EXPECT_EQ(neighbour_labels(trona, tc, "H3"), (std::multiset<std::string>{"O2", "O2"}));
  EXPECT_EQ(tc.notes.size(), 1u);
}

// Each bond seen from both ends: the far atom sees the near one at the
// inverse image, at the same distance (within what rounded coordinates of
// a special position allow: fe3obetaine's z = .0833 for 1/12).
TEST(Connectivity, EveryBondIsSeenFromBothEnds) {
  for (const char* name : {"fe3obetaine.cif", "licroxalate.cif", "nicrown5hexaaqua.cif", "bccd.cif", "trona.cif"}) {
    SCOPED_TRACE(name);
    const Crystal c = testing::read_test_structure(chem_data(name));
    const SymmetryTable sym(c);
    const Connectivity con = find_connectivity(c, sym);
    for (std::size_t i = 0; i < c.atoms.size(); ++i)
      for (const Neighbour& nb : con.neighbours[i]) {
        const gemmi::Position here = sym.cartesian(SiteImage{static_cast<int>(i), 0, {}});
        SiteImage back = sym.inverse(nb.image);
        back.atom = static_cast<int>(i);
        const gemmi::Position seen = sym.cartesian(back);
        bool found = false;
        for (const Neighbour& other : con.neighbours[nb.image.atom])
          if (other.image.atom == static_cast<int>(i) && sym.cartesian(other.image).dist(seen) < 0.05) {
            found = true;
            EXPECT_NEAR(other.distance, nb.distance, 0.01);
          }
        EXPECT_TRUE(found) << c.atoms[i].label << " - " << c.atoms[nb.image.atom].label;
        EXPECT_NEAR(here.dist(sym.cartesian(nb.image)), nb.distance, 1e-9);
      }
  }
}

TEST(Molecules, AssembledAcrossTheCellWithImagesOfTheSameAtom) {
  const Crystal c = sroxalate();
  const SymmetryTable sym(c);
  const Connectivity con = find_connectivity(c, sym);
  const MoleculeSet set = assemble_molecules(c, sym, con);
  EXPECT_EQ(set.metals, std::vector<int>{atom_index(c, "Sr")});
  std::map<std::string, std::size_t> size_of;  // first atom's label -> sites
  for (const Molecule& m : set.molecules) {
    EXPECT_FALSE(m.extended);
    size_of[c.atoms[m.sites[0].atom].label] = m.sites.size();
  }
  EXPECT_EQ(size_of, (std::map<std::string, std::size_t>{{"O1", 7}, {"Ow3", 3}, {"O4", 6}}));
  // The oxalate on the inversion centre: two images of each of its atoms.
  const Molecule& oxalate = set.molecules[set.molecule_of[atom_index(c, "C2")]];
  int c2 = 0;
  for (const SiteImage& s : oxalate.sites) c2 += s.atom == atom_index(c, "C2");
  EXPECT_EQ(c2, 2);

  const Crystal hq = testing::read_test_structure(chem_data("made/hydroquinone.cif"));
  const SymmetryTable hq_sym(hq);
  const MoleculeSet hq_set = assemble_molecules(hq, hq_sym, find_connectivity(hq, hq_sym));
  ASSERT_EQ(hq_set.molecules.size(), 1u);
  EXPECT_EQ(hq_set.molecules[0].sites.size(), 2 * hq.atoms.size());
}

// A silicate chain along a: one network, repeating by a lattice
// translation; two Na+ balance it, one leaves a silanol to guess.
TEST(Molecules, ChainRepeatingByATranslationIsOneNetwork) {
  const std::vector<testing::SiteSpec> chain = {{"Si1", 0.0, 0.5, 0.5},
                                                {"O1", 0.5, 0.5, 0.5},
                                                {"O2", 0.0, 0.7, 0.5},
                                                {"O3", 0.0, 0.5, 0.7},
                                                {"Na1", 0.5, 0.1, 0.1}};
  std::vector<testing::SiteSpec> two_na = chain;
  two_na.push_back({"Na2", 0.5, 0.1, 0.9});
  const Crystal c = make_crystal({3.2, 8, 8, 90, 90, 90}, {"x,y,z"}, two_na);
  const SymmetryTable sym(c);
  const Chemistry chem = analyse_chemistry(c, sym);
  ASSERT_EQ(chem.molecules.molecules.size(), 1u);
  const Molecule& m = chem.molecules.molecules[0];
  EXPECT_TRUE(m.extended);
  EXPECT_EQ(m.sites.size(), 4u);
  EXPECT_EQ(chem.graphs[0].total_charge(), -2);
  EXPECT_NEAR(chem.cell_charge, 0.0, 1e-9);
  EXPECT_EQ(find_groups(c, chem).groups.size(), 0u);

  const Crystal one_na = make_crystal({3.2, 8, 8, 90, 90, 90}, {"x,y,z"}, chain);
  const GroupSearch search = testing::groups_of(one_na);
  EXPECT_EQ(search.groups.size(), 0u);
  EXPECT_EQ(search.possible.size(), 2u);  // O2 or O3: equally likely
}

TEST(Disorder, MajorPartOfEachSiteAndUnmarkedAtomsOfHalfOccupancy) {
  // P-1; two disordered sites far apart, each with its own major part.
  const Crystal c = make_crystal({20, 20, 20, 90, 90, 90}, {"x,y,z", "-x,-y,-z"},
                                 {
                                     {"C1", 0.20, 0.20, 0.20, 0.6, 1},
                                     {"C2", 0.21, 0.25, 0.20, 0.4, 2},
                                     {"C3", 0.30, 0.40, 0.40, 0.3, 1},
                                     {"C4", 0.30, 0.42, 0.40, 0.7, 2},
                                     {"C5", 0.10, 0.40, 0.10, 0.3},      // unmarked, minor
                                     {"C6", 0.10, 0.10, 0.40, 0.5},      // unmarked, kept
                                     {"C7", 0.00, 0.00, 0.00, 0.5},      // SHELX sof on a centre: full
                                     {"C8", 0.50, 0.50, 0.50, 0.2},      // a centre, 0.4 in all
                                     {"C9", 0.40, 0.10, 0.40, 0.3, 3},   // a part alone, minor
                                     {"C10", 0.40, 0.30, 0.10, 0.8, 3},  // a part alone, major
                                 });
  const SymmetryTable sym(c);
  const SiteSelection sel = select_major_sites(c, sym);
  std::vector<std::string> out;
  for (int i : sel.left_out) out.push_back(c.atoms[i].label);
  EXPECT_EQ(out, (std::vector<std::string>{"C2", "C3", "C5", "C8", "C9"}));
  EXPECT_EQ(sel.warnings.size(), 5u);
  // Shares in the composition, and which atoms the balance counts in place
  // of the kept part: every part by its occupancy.
  const double share[] = {0.6, 0.4, 0.3, 0.7, 0.3, 0.5, 1.0, 0.4, 0.3, 0.8};
  const bool alternative[] = {false, true, true, false, true, true, true, true, true, true};
  for (std::size_t i = 0; i < c.atoms.size(); ++i) {
    EXPECT_NEAR(sel.weight[i], share[i], 1e-9) << c.atoms[i].label;
    EXPECT_EQ(sel.alternative[i], alternative[i]) << c.atoms[i].label;
  }
}

// Negative parts that stand in each other's place are alternatives like
// positive ones; one alone is a site about a symmetry element and stays.
// Two disordered waters 2.8 A apart are two sites, each with its major part.
// Elements sharing a mineral's site keep the strongest of them.
TEST(Disorder, NegativePartsNeighbouringSitesAndSharedSites) {
  const Crystal c = make_crystal({20, 20, 20, 90, 90, 90}, {"x,y,z", "-x,-y,-z"},
                                 {
                                     {"C1", 0.20, 0.20, 0.20, 0.75, -1},
                                     {"C2", 0.204, 0.20, 0.20, 0.25, -2},  // 0.08 A from C1
                                     {"O3", 0.00, 0.02, 0.00, 0.3, -1},    // alone, beside its own image
                                     {"O4", 0.40, 0.40, 0.40, 0.56, 1},
                                     {"O5", 0.405, 0.40, 0.40, 0.44, 2},
                                     {"O6", 0.40, 0.54, 0.40, 0.6, 3},  // 2.8 A from O4
                                     {"O7", 0.40, 0.545, 0.40, 0.4, 4},
                                     {"Fe8", 0.10, 0.30, 0.30, 0.35},
                                     {"Mg8", 0.10, 0.30, 0.30, 0.25},
                                     {"Na9", 0.30, 0.10, 0.30, 0.2},  // alone below half
                                 });
  const SymmetryTable sym(c);
  const SiteSelection sel = select_major_sites(c, sym);
  std::vector<std::string> out;
  for (int i : sel.left_out) out.push_back(c.atoms[i].label);
  EXPECT_EQ(out, (std::vector<std::string>{"C2", "O5", "O7", "Mg8", "Na9"}));
  // The part completed by its own image counts whole; Fe8 stands for the
  // shared site with Mg8's occupancy too.
  const double share[] = {0.75, 0.25, 1.0, 0.56, 0.44, 0.6, 0.4, 0.6, 0.0, 0.2};
  const bool alternative[] = {false, true, true, false, true, false, true, true, false, true};
  for (std::size_t i = 0; i < c.atoms.size(); ++i) {
    EXPECT_NEAR(sel.weight[i], share[i], 1e-9) << c.atoms[i].label;
    EXPECT_EQ(sel.alternative[i], alternative[i]) << c.atoms[i].label;
  }
}

}  // namespace
}  // namespace kaprino
