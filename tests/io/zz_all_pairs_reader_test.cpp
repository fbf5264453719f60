// TEMPORARY one-off check over the whole reference set (not to be kept).
#include <gtest/gtest.h>
#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include "io/structure_reader.hpp"
#include "io/symmetry_triplet.hpp"
#include "io/symmetry_operations.hpp"
namespace kaprino {
TEST(ZzAllPairs, EveryPair) {
  const std::string dir = std::string(KAPRINO_SHARED_DIR) + "/hbond-set/";
  for (const char* n : {"bccd","binolphen","calixdiquinone","crcomplex","cucomplex","cutriazolopyrimidine","fe3obetaine",
                        "fluorocytosine","licroxalate","naphthylketone","nicrown5hexaaqua","nipicolinamide",
                        "nitriethanolamine","paracetamol","steroidol","tolylammoniumnds","trona"}) {
    SCOPED_TRACE(n);
    Crystal c = read_structure(dir + n + ".cif"), r = read_structure(dir + n + ".res");
    auto ops = [](std::vector<gemmi::Op> v) { std::sort(v.begin(), v.end()); return v; };
    nlohmann::json ref = nlohmann::json::parse(std::ifstream(dir + n + ".ref.json"));
    std::vector<gemmi::Op> refops;
    for (auto& t : ref["symops"]) refops.push_back(read_operator_text(t.get<std::string>()));
    refops = tidy_operations(refops);
    EXPECT_EQ(ops(c.operations), ops(r.operations));
    EXPECT_EQ(ops(c.operations), ops(refops));
    double maxd = 0, maxcell = 0;
    const double cc[6] = {c.cell.a,c.cell.b,c.cell.c,c.cell.alpha,c.cell.beta,c.cell.gamma};
    const double rc[6] = {r.cell.a,r.cell.b,r.cell.c,r.cell.alpha,r.cell.beta,r.cell.gamma};
    for (int i = 0; i < 6; ++i) maxcell = std::max(maxcell, std::fabs(cc[i]-rc[i]));
    ASSERT_EQ(c.atoms.size(), r.atoms.size());
    int el = 0, lab = 0, withline = 0;
    for (size_t i = 0; i < c.atoms.size(); ++i) {
      el += c.atoms[i].element.elem != r.atoms[i].element.elem;
      lab += c.atoms[i].label != r.atoms[i].label;
      withline += c.atoms[i].line > 0;
      for (int k = 0; k < 3; ++k) maxd = std::max(maxd, std::fabs(c.atoms[i].frac.at(k) - r.atoms[i].frac.at(k)));
    }
    EXPECT_EQ(el, 0); EXPECT_LT(maxd, 1e-4); EXPECT_LT(maxcell, 1e-3);
    printf("%-22s ops %3zu atoms %3zu maxdxyz %.1e maxdcell %.1e labels-differ %d cif-lines %d/%zu neutron %d/%d warnings %zu+%zu\n", n,
           c.operations.size(), c.atoms.size(), maxd, maxcell, lab, withline, c.atoms.size(), c.neutron, r.neutron,
           c.warnings.size(), r.warnings.size());
    for (auto& w : c.warnings) printf("   cif: %s\n", w.c_str());
    for (auto& w : r.warnings) printf("   res: %s\n", w.c_str());
  }
  for (const char* s : {"amcsd_0007253_lawsonite.cif", "amcsd_0009532_thermonatrite.cif", "cod_1000002_sr_acid_oxalate.cif"}) {
    Crystal c = read_structure(std::string(KAPRINO_SHARED_DIR) + "/structures/" + s);
    printf("%-32s ops %3zu atoms %3zu neutron %d\n", s, c.operations.size(), c.atoms.size(), c.neutron);
    for (auto& w : c.warnings) printf("   cif: %s\n", w.c_str());
  }
}
}
