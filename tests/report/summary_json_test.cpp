// summary.json: the documented keys at every level, the values of both
// methods, nulls where a method gave nothing, and a file that reads back.
#include "report/summary_json.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "crystal/file_error.hpp"
#include "tests/support/placement_example.hpp"

namespace kaprino {
namespace {

using nlohmann::json;
using testing::made_up_failure;
using testing::made_up_placement;

std::set<std::string> keys_of(const json& object) {
  std::set<std::string> keys;
  for (const auto& item : object.items()) keys.insert(item.key());
  return keys;
}

TEST(SummaryJson, DocumentedKeysAndValues) {
  const json doc = summary_json({made_up_placement(), made_up_failure()});
  EXPECT_EQ(keys_of(doc), (std::set<std::string>{"program", "version", "schema", "structures", "counts"}));
  EXPECT_EQ(doc["schema"], 3);
  EXPECT_EQ(doc["counts"], (json{{"structures", 2}, {"placed", 1}, {"incomplete", 0}, {"failed", 1}}));
  ASSERT_EQ(doc["structures"].size(), 2u);

  const json& s = doc["structures"][0];
  EXPECT_EQ(keys_of(s),
            (std::set<std::string>{"name", "source", "status", "error", "method", "groups", "groups_placed", "unplaced",
                                   "classic_not_run", "cell_charge", "evidence", "warnings", "outputs", "hydrogens"}));
  // The evidence on every group and possible group, as data.
  EXPECT_EQ(s["cell_charge"], 0.0);
  ASSERT_EQ(s["evidence"].size(), 3u);
  const json& e = s["evidence"][0];
  EXPECT_EQ(keys_of(e), (std::set<std::string>{"oxygen", "kind", "group", "bond_valence_sum", "bonds", "reason"}));
  EXPECT_EQ(e["oxygen"], "O1'<&>\"");
  EXPECT_EQ(e["kind"], "hydroxyl");
  EXPECT_EQ(e["group"], true);
  EXPECT_DOUBLE_EQ(e["bond_valence_sum"].get<double>(), 1.27);
  EXPECT_EQ(e["bonds"], (json::array({{{"atom", "S1"}, {"length", 1.537}, {"bond_valence", 1.27}}})));
  EXPECT_EQ(e["reason"], "S-O 1.537 A: S-OH of an acid");
  const json& left_out = s["evidence"][2];
  EXPECT_EQ(left_out["group"], false);
  EXPECT_TRUE(left_out["bond_valence_sum"].is_null());
  EXPECT_TRUE(left_out["bonds"][0]["bond_valence"].is_null());
  EXPECT_EQ(s["groups_placed"], 2);
  EXPECT_EQ(s["unplaced"], json::array());
  EXPECT_TRUE(s["classic_not_run"].is_null());
  EXPECT_EQ(s["status"], "placed");
  EXPECT_TRUE(s["error"].is_null());
  EXPECT_EQ(s["method"], "network");
  EXPECT_EQ(s["groups"], 2);
  EXPECT_EQ(s["outputs"].size(), 3u);
  ASSERT_EQ(s["hydrogens"].size(), 3u);

  const json& h = s["hydrogens"][0];
  EXPECT_EQ(keys_of(h), (std::set<std::string>{"label", "oxygen", "kind", "written", "reason", "u_iso", "network",
                                               "classic", "methods_angle", "classic_turn", "classic_start_angle",
                                               "classic_start", "warnings"}));
  EXPECT_TRUE(h["reason"].is_null());
  EXPECT_EQ(h["label"], "H1'<&>\"");  // labels as in the file: JSON escapes what it must
  EXPECT_EQ(h["kind"], "hydroxyl");
  EXPECT_EQ(h["written"], true);
  EXPECT_DOUBLE_EQ(h["methods_angle"].get<double>(), 9.8);
  EXPECT_DOUBLE_EQ(h["classic_turn"].get<double>(), -31.0);
  EXPECT_DOUBLE_EQ(h["classic_start_angle"].get<double>(), 31.0);
  EXPECT_EQ(h["classic_start"], (json{0.14, 0.55, 0.89}));
  EXPECT_EQ(keys_of(h["network"]), (std::set<std::string>{"fractional", "hbond"}));
  EXPECT_EQ(h["network"]["fractional"], (json{0.1234, 0.5678, 0.9012}));
  EXPECT_EQ(
      h["network"]["hbond"],
      (json{
          {"acceptor", "O2"}, {"symmetry", "2_565"}, {"d_h", 0.97}, {"h_a", 1.792}, {"d_a", 2.705}, {"d_h_a", 156.4}}));
  EXPECT_EQ(h["classic"]["hbond"]["symmetry"], ".");

  const json& failed = doc["structures"][1];
  EXPECT_EQ(failed["status"], "failed");
  EXPECT_EQ(failed["error"], "structures/broken.cif, line 12: the cell length _cell_length_b is missing");
  EXPECT_TRUE(failed["hydrogens"].is_array() && failed["hydrogens"].empty());
  EXPECT_TRUE(failed["evidence"].is_array() && failed["evidence"].empty());
}

// A method that placed nothing, or found no acceptor, gives null; so do
// numbers that are not finite.
TEST(SummaryJson, NullsWhereAMethodGaveNothing) {
  StructureResult s = made_up_placement();
  s.hydrogens[0].classic.placed = false;
  s.hydrogens[1].methods_angle = NAN;
  const json doc = json::parse(summary_json({s}).dump());
  const json& hs = doc["structures"][0]["hydrogens"];
  EXPECT_TRUE(hs[0]["classic"].is_null());
  EXPECT_TRUE(hs[0]["classic_start"].is_null());
  EXPECT_TRUE(hs[2]["network"]["hbond"].is_null());  // H3B: no acceptor
  EXPECT_EQ(hs[2]["classic"]["hbond"]["acceptor"], "O2");
  EXPECT_TRUE(hs[1]["methods_angle"].is_null());
}

// A group the chosen method left without hydrogens: its hydrogens are not
// written, with the reason; the structure is incomplete, and counts as
// failed.
TEST(SummaryJson, AGroupLeftWithoutHydrogensMakesTheStructureIncomplete) {
  StructureResult s = made_up_placement();
  s.method = Method::classic;
  s.classic_not_run = "";
  for (PlacedHydrogen& h : s.hydrogens)
    if (h.oxygen == "O3") {
      h.classic.placed = false;
      h.written = false;
      h.reason = "water run: There is no atom bound to C39";
    }
  s.unplaced = {"O3 (water): water run: There is no atom bound to C39"};
  const json doc = summary_json({s});
  EXPECT_EQ(doc["counts"], (json{{"structures", 1}, {"placed", 0}, {"incomplete", 1}, {"failed", 1}}));
  const json& j = doc["structures"][0];
  EXPECT_EQ(j["status"], "incomplete");
  EXPECT_TRUE(j["error"].is_null());
  EXPECT_EQ(j["groups"], 2);
  EXPECT_EQ(j["groups_placed"], 1);
  EXPECT_EQ(j["unplaced"], (json{"O3 (water): water run: There is no atom bound to C39"}));
  EXPECT_EQ(j["hydrogens"][0]["written"], true);
  for (int i : {1, 2}) {
    EXPECT_EQ(j["hydrogens"][i]["written"], false);
    EXPECT_EQ(j["hydrogens"][i]["reason"], "water run: There is no atom bound to C39");
  }
}

TEST(SummaryJson, FileReadsBackAsTheDocument) {
  testing::TempFolder dir("summary-json");
  ASSERT_FALSE(dir.path.empty());
  const std::vector<StructureResult> results{made_up_placement(), made_up_failure()};
  const auto path = dir.path / "summary.json";
  write_summary_json(results, path.string());
  EXPECT_EQ(json::parse(testing::file_text(path)), summary_json(results));

  // Bytes that are not UTF-8 in a label do not stop the summary.
  StructureResult latin1 = made_up_placement();
  latin1.hydrogens[0].oxygen = "O\xe9";
  ASSERT_NO_THROW(write_summary_json({latin1}, path.string()));
  EXPECT_EQ(json::parse(testing::file_text(path))["structures"][0]["hydrogens"][0]["oxygen"], "O\ufffd");

  EXPECT_THROW(write_summary_json(results, "/nonexistent-folder/summary.json"), FileError);
}

}  // namespace
}  // namespace kaprino
