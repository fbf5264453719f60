// The evidence on each group and possible group reaches summary.json as
// data: the oxygen atom's bonds with their bond valences, the sum, the
// decision, and the cell's charge, from published structures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>  // for getpid

#include <nlohmann/json.hpp>

#include "pipeline/place.hpp"

namespace kaprino {
namespace {

namespace fs = std::filesystem;

const std::string kChemData = std::string(KAPRINO_SOURCE_DIR) + "/tests/chem/data/";

TEST(GroupEvidence, GroupsAndPossibleGroupsWithTheirBondsInTheSummary) {
  const fs::path dir = fs::temp_directory_path() / ("kaprino-evidence-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  PlaceOptions o;
  // A hydrogen sulfate whose S-O lengths give O1 the OH; phosphonates whose
  // long P-O the charge balance leaves without hydrogen (no group at all).
  o.inputs = {kChemData + "realworld/7228312.cif", kChemData + "reported/4503694.cif"};
  o.out_dir = dir.string();
  o.jobs = 1;
  std::ostringstream status;
  const auto results = place_batch(o, status);
  ASSERT_EQ(results.size(), 2u);

  const StructureResult& acid = results[0];
  ASSERT_EQ(acid.evidence.size(), 1u);
  const GroupEvidence& o1 = acid.evidence[0];
  EXPECT_EQ(o1.oxygen, "O1");
  EXPECT_EQ(o1.kind, "hydroxyl");
  EXPECT_TRUE(o1.group);
  ASSERT_EQ(o1.bonds.size(), 1u);
  EXPECT_EQ(o1.bonds[0].atom, "S");
  EXPECT_NEAR(o1.bonds[0].length, 1.537, 0.001);
  EXPECT_NEAR(o1.bond_valence_sum, o1.bonds[0].valence, 1e-9);
  EXPECT_NEAR(o1.bond_valence_sum, 1.27, 0.01);
  EXPECT_NEAR(acid.cell_charge, 0.0, 1e-6);

  const StructureResult& phosphonate = results[1];
  EXPECT_FALSE(phosphonate.error.empty());  // no group lacks its hydrogen
  ASSERT_EQ(phosphonate.evidence.size(), 2u);
  for (const GroupEvidence& e : phosphonate.evidence) {
    EXPECT_FALSE(e.group) << e.oxygen;
    ASSERT_EQ(e.bonds.size(), 1u) << e.oxygen;
    EXPECT_EQ(e.bonds[0].atom.rfind("P", 0), 0u) << e.oxygen;
    EXPECT_NE(e.reason.find("the charges balance only without its hydrogen"), std::string::npos) << e.reason;
  }

  const nlohmann::json summary = nlohmann::json::parse(std::ifstream((dir / "summary.json").string()));
  const auto& j = summary["structures"];
  EXPECT_EQ(j[0]["evidence"][0]["oxygen"], "O1");
  EXPECT_EQ(j[0]["evidence"][0]["bonds"][0]["atom"], "S");
  EXPECT_EQ(j[1]["evidence"].size(), 2u);
  EXPECT_EQ(j[1]["evidence"][0]["group"], false);
  EXPECT_NEAR(j[1]["cell_charge"].get<double>(), 0.0, 1e-6);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace kaprino
