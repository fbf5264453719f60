// The merged CIF read back by gemmi: the atoms of the input plus the new
// hydrogens with their coordinates, flags and U, the hydrogen-bond rows, and
// every other item and block as the input has it.
#include "formats/merged_cif.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gemmi/cif.hpp>    // for read_file, Document
#include <gemmi/smcif.hpp>  // for make_small_structure_from_block

#include "crystal/file_error.hpp"
#include "crystal/site_multiplicity.hpp"
#include "formats/cif_reader.hpp"

namespace kaprino {
namespace {

namespace cif = gemmi::cif;
namespace fs = std::filesystem;

std::string fixture(const std::string& name) {
  return std::string(KAPRINO_SOURCE_DIR) + "/tests/formats/data/merged/" + name;
}

std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class MergedCif : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("kaprino-merged-cif-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string out(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// A hydrogen 0.98 A from its oxygen along a Cartesian direction.
PlacedHydrogen hydrogen(const Crystal& c, const std::string& label, const std::string& oxygen, const char* kind,
                        gemmi::Position along) {
  PlacedHydrogen h;
  h.label = label;
  h.oxygen = oxygen;
  h.kind = kind;
  for (const CrystalAtom& a : c.atoms)
    if (a.label == oxygen) {
      h.u_iso = a.u_eq > 0 ? 1.5 * a.u_eq : 0.05;
      const gemmi::Fractional d = c.cell.fractionalize(along * (0.98 / along.length()));
      h.network.placed = true;
      h.network.frac = gemmi::Fractional(a.frac.x + d.x, a.frac.y + d.y, a.frac.z + d.z);
    }
  // The other method's position, which the writer must not take.
  h.classic.placed = true;
  h.classic.frac = gemmi::Fractional(0.9, 0.9, 0.9);
  return h;
}

HBondGeometry bond(const std::string& acceptor, const std::string& symmetry, double dh, double ha, double da,
                   double dha) {
  HBondGeometry g;
  g.found = true;
  g.acceptor = acceptor;
  g.symmetry = symmetry;
  g.dh = dh;
  g.ha = ha;
  g.da = da;
  g.dha = dha;
  return g;
}

// The values of one column of a loop as written.
std::vector<std::string> column(cif::Block& block, const std::string& tag) {
  const cif::Column c = block.find_values(tag);
  return std::vector<std::string>(c.begin(), c.end());
}

// The row of the atom-site loop with that label, as tag -> value.
std::string site_value(cif::Block& block, const std::string& label, const std::string& tag) {
  cif::Table t = block.find("_atom_site_", {"label", tag});
  for (auto row : t)
    if (row.str(0) == label) return row[1];
  return "(no row)";
}

// Every item of `in` but the atom-site and hydrogen-bond loops is in `out`
// with the same values.
void expect_rest_kept(const cif::Block& in, cif::Block& out) {
  for (const cif::Item& item : in.items) {
    if (item.type == cif::ItemType::Pair) {
      const std::string* v = out.find_value(item.pair[0]);
      ASSERT_NE(v, nullptr) << item.pair[0];
      EXPECT_EQ(*v, item.pair[1]) << item.pair[0];
    } else if (item.type == cif::ItemType::Loop) {
      const std::string& tag = item.loop.tags[0];
      if (tag.rfind("_atom_site_", 0) == 0 && tag.rfind("_atom_site_aniso_", 0) != 0) continue;
      if (tag.rfind("_geom_hbond_", 0) == 0) continue;
      const cif::Item* o = out.find_loop_item(tag);
      ASSERT_NE(o, nullptr) << tag;
      EXPECT_EQ(o->loop.tags, item.loop.tags);
      EXPECT_EQ(o->loop.values, item.loop.values) << tag;
    }
  }
}

TEST_F(MergedCif, HydroxylOfParacetamolReadBackByGemmi) {
  const Crystal crystal = read_cif(fixture("paracetamol.cif"));
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "H(1O)", "O(1)", "hydroxyl", gemmi::Position(0.3, 0.8, -0.5)));
  result.hydrogens[0].network.hbond = bond("O(2)", "2_545", 0.98, 1.6543, 2.61234, 165.04);
  const gemmi::Fractional h = result.hydrogens[0].network.frac;
  write_merged_cif(fixture("paracetamol.cif"), "paracetamol", crystal, result, out("p-h.cif"));

  cif::Document in = cif::read_file(fixture("paracetamol.cif"));
  cif::Document doc = cif::read_file(out("p-h.cif"));
  ASSERT_EQ(doc.blocks.size(), 1u);
  cif::Block& b = doc.blocks[0];
  EXPECT_EQ(b.name, "paracetamol");

  // The atoms of the input in their order, the hydrogen after its oxygen.
  std::vector<std::string> labels = column(in.blocks[0], "_atom_site_label");
  labels.insert(labels.begin() + 1, "H(1O)");
  EXPECT_EQ(column(b, "_atom_site_label"), labels);
  EXPECT_EQ(site_value(b, "H(1O)", "type_symbol"), "H");
  EXPECT_NEAR(cif::as_number(site_value(b, "H(1O)", "fract_x")), h.x, 5e-6);
  EXPECT_NEAR(cif::as_number(site_value(b, "H(1O)", "fract_y")), h.y, 5e-6);
  EXPECT_NEAR(cif::as_number(site_value(b, "H(1O)", "fract_z")), h.z, 5e-6);
  EXPECT_EQ(site_value(b, "H(1O)", "U_iso_or_equiv"), "0.0240");  // 1.5 x 0.016
  EXPECT_EQ(site_value(b, "H(1O)", "occupancy"), "1");
  EXPECT_EQ(site_value(b, "H(1O)", "symmetry_multiplicity"), "4");
  // Columns the file lacked: the hydrogen's values, '?' (unknown) for the others.
  EXPECT_EQ(site_value(b, "H(1O)", "calc_flag"), "calc");
  EXPECT_EQ(site_value(b, "H(1O)", "adp_type"), "Uiso");
  EXPECT_EQ(site_value(b, "C(1)", "calc_flag"), "?");
  EXPECT_EQ(site_value(b, "O(1)", "adp_type"), "?");
  EXPECT_EQ(site_value(b, "O(1)", "fract_x"), "0.164108");

  // The hydrogen-bond loop, made for it.
  cif::Table hb = b.find("_geom_hbond_", {"atom_site_label_D", "atom_site_label_H", "atom_site_label_A", "distance_DH",
                                          "distance_HA", "distance_DA", "angle_DHA", "site_symmetry_A"});
  ASSERT_EQ(hb.length(), 1u);
  const std::vector<std::string> row(hb[0].begin(), hb[0].end());
  EXPECT_EQ(row, (std::vector<std::string>{"O(1)", "H(1O)", "O(2)", "0.98", "1.65", "2.612", "165.0", "2_545"}));

  expect_rest_kept(in.blocks[0], b);
  // The comment lines heading the file (its provenance) are kept.
  EXPECT_EQ(text_of(out("p-h.cif")).rfind(text_of(fixture("paracetamol.cif")).substr(0, 120), 0), 0u);

  // gemmi's small-structure reader takes it: one site more, the new H.
  const gemmi::SmallStructure st = gemmi::make_small_structure_from_block(b);
  ASSERT_EQ(st.sites.size(), labels.size());
  EXPECT_EQ(st.sites[1].label, "H(1O)");
  EXPECT_TRUE(st.sites[1].element == gemmi::El::H);
  EXPECT_NEAR(st.sites[1].u_iso, 0.024, 1e-9);

  // Nothing to write: no column or loop added.
  result.hydrogens[0].network.placed = false;
  write_merged_cif(fixture("paracetamol.cif"), "paracetamol", crystal, result, out("p-none.cif"));
  cif::Document none = cif::read_file(out("p-none.cif"));
  EXPECT_EQ(none.blocks[0].find_loop_item("_atom_site_label")->loop.values,
            in.blocks[0].find_loop_item("_atom_site_label")->loop.values);
  EXPECT_EQ(none.blocks[0].find_loop_item("_geom_hbond_atom_site_label_D"), nullptr);
}

// Two blocks in one file: only the named one changes. The strontium oxalate
// loop has the flag and type columns already, in its own spelling.
TEST_F(MergedCif, WaterInSecondBlockOfTwo) {
  const std::string both = out("both.cif");
  {
    std::ofstream f(both, std::ios::binary);
    f << text_of(fixture("paracetamol-hbond.cif")) << "\n" << text_of(fixture("cod_1000002_sr_acid_oxalate.cif"));
  }
  const Crystal crystal = read_cif(fixture("cod_1000002_sr_acid_oxalate.cif"));
  StructureResult result;
  result.method = Method::classic;
  PlacedHydrogen a = hydrogen(crystal, "H3A", "Ow3", "water", gemmi::Position(0.6, 0.7, 0.2));
  PlacedHydrogen b = hydrogen(crystal, "H3B", "Ow3", "water", gemmi::Position(-0.7, 0.6, 0.1));
  for (PlacedHydrogen* h : {&a, &b}) std::swap(h->classic, h->network);  // the classic method's positions are written
  a.classic.hbond = bond("O4", "3_666", 0.98, 1.80, 2.75, 170.0);
  a.u_iso = b.u_iso = 0.05;
  PlacedHydrogen image = a;  // a symmetry image: not written
  image.label = "H3C";
  image.written = false;
  PlacedHydrogen unplaced = b;  // not placed by the classic method
  unplaced.label = "H3D";
  unplaced.classic.placed = false;
  result.hydrogens = {a, b, image, unplaced};
  write_merged_cif(both, "1000002", crystal, result, out("both-h.cif"));

  cif::Document in = cif::read_file(both);
  cif::Document doc = cif::read_file(out("both-h.cif"));
  ASSERT_EQ(doc.blocks.size(), 2u);
  // The other block as read, its own hydrogen-bond loop included.
  cif::Block& p = doc.blocks[0];
  ASSERT_EQ(p.items.size(), in.blocks[0].items.size());
  for (std::size_t i = 0; i < p.items.size(); ++i) {
    ASSERT_EQ(p.items[i].type, in.blocks[0].items[i].type);
    if (p.items[i].type == cif::ItemType::Loop) {
      EXPECT_EQ(p.items[i].loop.tags, in.blocks[0].items[i].loop.tags);
      EXPECT_EQ(p.items[i].loop.values, in.blocks[0].items[i].loop.values);
    } else if (p.items[i].type == cif::ItemType::Pair) {
      EXPECT_EQ(p.items[i].pair, in.blocks[0].items[i].pair);
    }
  }

  cif::Block& s = doc.blocks[1];
  std::vector<std::string> labels = column(in.blocks[1], "_atom_site_label");
  labels.insert(labels.begin() + 4, {"H3A", "H3B"});
  EXPECT_EQ(column(s, "_atom_site_label"), labels);
  EXPECT_NEAR(cif::as_number(site_value(s, "H3B", "fract_x")), b.classic.frac.x, 5e-6);
  EXPECT_EQ(site_value(s, "H3A", "u_iso_or_equiv"), "0.0500");
  EXPECT_EQ(site_value(s, "H3A", "thermal_displace_type"), "Uiso");
  EXPECT_EQ(site_value(s, "H3A", "calc_flag"), "calc");
  EXPECT_EQ(site_value(s, "Ow3", "calc_flag"), "d");
  EXPECT_EQ(site_value(s, "H3A", "Wyckoff_symbol"), "?");
  EXPECT_EQ(site_value(s, "H3A", "attached_hydrogens"), "0");
  EXPECT_EQ(site_value(s, "H3A", "occupancy"), "1");  // the oxygen's is '?'
  EXPECT_EQ(site_value(s, "H3A", "symmetry_multiplicity"), "4");
  // Its U, flag and type columns are filled, none added.
  EXPECT_EQ(s.find_loop_item("_atom_site_label")->loop.tags,
            in.blocks[1].find_loop_item("_atom_site_label")->loop.tags);
  EXPECT_EQ(column(s, "_geom_hbond_atom_site_label_H"), std::vector<std::string>{"H3A"});
  EXPECT_EQ(column(s, "_geom_hbond_site_symmetry_A"), std::vector<std::string>{"3_666"});
}

// A file with a hydrogen-bond loop gets rows in it, not a second loop.
TEST_F(MergedCif, ExistingHydrogenBondLoopExtended) {
  const Crystal crystal = read_cif(fixture("paracetamol-hbond.cif"));
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "H(1O)", "O(1)", "hydroxyl", gemmi::Position(0.3, 0.8, -0.5)));
  result.hydrogens[0].network.hbond = bond("O(2)", ".", 0.98, 1.70, 2.66, 166.0);
  write_merged_cif(fixture("paracetamol-hbond.cif"), "", crystal, result, out("ph-h.cif"));

  cif::Document doc = cif::read_file(out("ph-h.cif"));
  cif::Block& b = doc.blocks[0];
  int loops = 0;
  for (const cif::Item& item : b.items)
    if (item.type == cif::ItemType::Loop && item.loop.find_tag("_geom_hbond_distance_HA") >= 0) ++loops;
  EXPECT_EQ(loops, 1);
  EXPECT_EQ(column(b, "_geom_hbond_atom_site_label_H"), (std::vector<std::string>{"H(1N)", "H(1O)"}));
  EXPECT_EQ(column(b, "_geom_hbond_site_symmetry_A"), (std::vector<std::string>{"4_455", "."}));
  EXPECT_EQ(column(b, "_geom_hbond_distance_DA"), (std::vector<std::string>{"2.906", "2.660"}));
  EXPECT_EQ(column(b, "_geom_hbond_publ_flag"), (std::vector<std::string>{"yes", "?"}));
}

// Atom sites given as single items (one atom) become a loop with the hydrogen.
TEST_F(MergedCif, SingleAtomSiteItemsBecomeLoop) {
  const std::string path = out("ice.cif");
  {
    std::ofstream f(path);
    f << "data_one\n_cell_length_a 5\n_cell_length_b 6\n_cell_length_c 7\n_cell_angle_alpha 90\n"
         "_cell_angle_beta 90\n_cell_angle_gamma 90\n_symmetry_space_group_name_H-M 'P 1'\n"
         "_atom_site_label O1\n_atom_site_type_symbol O\n_atom_site_fract_x 0.1\n"
         "_atom_site_fract_y 0.2\n_atom_site_fract_z 0.3\n_atom_site_U_iso_or_equiv 0.02\n";
  }
  const Crystal crystal = read_cif(path);
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "H1", "O1", "hydroxyl", gemmi::Position(1, 0, 0)));
  write_merged_cif(path, "one", crystal, result, out("ice-h.cif"));
  cif::Document doc = cif::read_file(out("ice-h.cif"));
  EXPECT_EQ(column(doc.blocks[0], "_atom_site_label"), (std::vector<std::string>{"O1", "H1"}));
  EXPECT_EQ(site_value(doc.blocks[0], "H1", "U_iso_or_equiv"), "0.0300");
  EXPECT_EQ(site_value(doc.blocks[0], "O1", "U_iso_or_equiv"), "0.02");
}

// No tag is written twice: a stray single item of the atom-site category
// keeps the column it names out of the loop (with a note), and a
// hydrogen-bond loop without the H column is extended, not doubled.
TEST_F(MergedCif, NoTagTheFileHoldsIsAddedAgain) {
  const std::string path = out("stray.cif");
  std::ofstream(path) << "data_stray\n_atom_site_U_iso_or_equiv 0.00268\n_cell_length_a 5\n_cell_length_b 6\n"
                         "_cell_length_c 7\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
                         "_symmetry_space_group_name_H-M 'P 1'\nloop_\n_atom_site_label\n_atom_site_type_symbol\n"
                         "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_adp_type\n"
                         "O1 O 0.1 0.2 0.3 Uani\nO2 O 0.1 0.6 0.3 Uani\n"
                         "loop_\n_geom_hbond_atom_site_label_D\n_geom_hbond_atom_site_label_A\n"
                         "_geom_hbond_distance_DA\nO2 O1 2.71\n";
  const Crystal crystal = read_cif(path);
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "H1", "O1", "hydroxyl", gemmi::Position(0, 1, 0)));
  result.hydrogens[0].network.hbond = bond("O2", ".", 0.98, 1.75, 2.71, 166.0);
  const auto notes = write_merged_cif(path, "", crystal, result, out("stray-h.cif"));
  ASSERT_EQ(notes.size(), 1u);
  EXPECT_EQ(notes[0],
            "the file holds _atom_site_U_iso_or_equiv as a single item outside the atom-site loop: the new "
            "hydrogens are written without it");
  cif::Document doc = cif::read_file(out("stray-h.cif"));  // refuses a tag written twice
  cif::Block& b = doc.blocks[0];
  EXPECT_EQ(column(b, "_atom_site_label"), (std::vector<std::string>{"O1", "H1", "O2"}));
  EXPECT_EQ(*b.find_value("_atom_site_U_iso_or_equiv"), "0.00268");
  EXPECT_EQ(site_value(b, "H1", "adp_type"), "Uiso");
  EXPECT_EQ(column(b, "_geom_hbond_atom_site_label_D"), (std::vector<std::string>{"O2", "O1"}));
  EXPECT_EQ(column(b, "_geom_hbond_atom_site_label_H"), (std::vector<std::string>{"?", "H1"}));
  EXPECT_EQ(column(b, "_geom_hbond_distance_DA"), (std::vector<std::string>{"2.71", "2.710"}));
}

TEST_F(MergedCif, ErrorsNameTheFileAndLeaveNothing) {
  const Crystal crystal = read_cif(fixture("paracetamol.cif"));
  StructureResult result;
  result.hydrogens.push_back(hydrogen(crystal, "H(1O)", "O(1)", "hydroxyl", gemmi::Position(1, 0, 0)));
  auto fails = [&](const std::string& input, const std::string& block, const StructureResult& r,
                   const std::string& output, const std::string& file, const std::string& says) {
    try {
      write_merged_cif(input, block, crystal, r, output);
      ADD_FAILURE() << "no error for " << says;
    } catch (const FileError& e) {
      EXPECT_EQ(e.file, file);
      EXPECT_NE(e.describe().find(says), std::string::npos) << e.describe();
    }
    EXPECT_FALSE(fs::exists(output));
    // Nor a temporary beside it.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fs::path(output).parent_path(), ec))
      EXPECT_EQ(e.path().string().rfind(output + ".tmp-", 0), std::string::npos) << e.path();
  };
  fails(fixture("paracetamol.cif"), "nosuch", result, out("a.cif"), fixture("paracetamol.cif"), "nosuch");
  fails(out("missing.cif"), "", result, out("b.cif"), out("missing.cif"), "cannot be opened");
  const std::string broken = out("broken.cif");
  std::ofstream(broken) << "data_x\n_cell_length_a 5\nloop_\n_atom_site_label\n'unclosed\n";
  fails(broken, "", result, out("c.cif"), broken, "line");
  StructureResult stray = result;
  stray.hydrogens[0].oxygen = "O(9)";
  fails(fixture("paracetamol.cif"), "", stray, out("d.cif"), fixture("paracetamol.cif"), "O(9)");
  fails(fixture("paracetamol.cif"), "", result, out("nodir/e.cif"), out("nodir/e.cif"),
        "cannot be written: No such file or directory");
}

// Site symmetry orders and multiplicities in P 21/n and C 2/c.
TEST(SiteMultiplicity, GeneralAndSpecialPositions) {
  const Crystal p21n = read_cif(fixture("paracetamol.cif"));  // P 21/n: 4 operations
  EXPECT_EQ(site_multiplicity(p21n, gemmi::Fractional(0.1, 0.2, 0.3)), 4);
  EXPECT_EQ(site_symmetry_order(p21n, gemmi::Fractional(0, 0, 0)), 2);  // inversion centre
  EXPECT_EQ(site_multiplicity(p21n, gemmi::Fractional(0.5, 0, 0.5)), 2);
  EXPECT_EQ(site_multiplicity(p21n, gemmi::Fractional(0.001, 0, 0)), 2);  // within 0.05 A
  EXPECT_EQ(site_multiplicity(p21n, gemmi::Fractional(0.02, 0, 0)), 4);   // 0.28 A off it
}

}  // namespace
}  // namespace kaprino
