// Structures as users have them, on which kaprino place once reported more
// than it wrote: every written CIF reads back in gemmi with exactly the new
// hydrogens summary.json lists; a group the chosen method left without
// hydrogens fails the structure; a structure beyond the classic run's
// bounds is still placed by the network method.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>  // for WEXITSTATUS

#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>  // for as_number
#include <nlohmann/json.hpp>

#include "formats/structure_reader.hpp"
#include "pipeline/place.hpp"
#include "tests/support/files.hpp"  // for TempFolder

namespace kaprino {
namespace {

namespace fs = std::filesystem;
namespace cif = gemmi::cif;

const std::string kData = std::string(KAPRINO_SOURCE_DIR) + "/tests/pipeline/data/";

std::vector<StructureResult> place(const testing::TempFolder& s, const std::string& input, Method method,
                                   std::string* status) {
  PlaceOptions o;
  o.inputs = {input};
  o.out_dir = (s.path / "out").string();
  o.jobs = 1;
  o.method = method;
  std::ostringstream out;
  auto results = place_batch(o, out);
  if (status) *status = out.str();
  return results;
}

// The atom-site rows of the written CIF (gemmi refuses a file with a tag
// twice) that the input does not have, by label: their fractional x, y, z.
std::map<std::string, std::vector<double>> new_rows(const std::string& input, const std::string& written) {
  std::set<std::string> old;
  cif::Document in = cif::read_file(input);
  for (const std::string& v : in.blocks.at(0).find_values("_atom_site_label")) old.insert(cif::as_string(v));
  std::map<std::string, std::vector<double>> rows;
  cif::Document out = cif::read_file(written);
  for (auto row : out.blocks.at(0).find("_atom_site_", {"label", "fract_x", "fract_y", "fract_z"})) {
    const std::string label = cif::as_string(row[0]);
    if (old.count(label)) continue;
    EXPECT_EQ(rows.count(label), 0u) << label << " twice";
    rows[label] = {gemmi::cif::as_number(row[1]), gemmi::cif::as_number(row[2]), gemmi::cif::as_number(row[3])};
  }
  return rows;
}

// The written CIF holds exactly the hydrogens marked written, where the
// chosen method put them.
void expect_written_as_reported(const StructureResult& r, const std::string& input) {
  ASSERT_FALSE(r.outputs.empty());
  const auto rows = new_rows(input, r.outputs[0]);
  std::size_t written = 0;
  for (const PlacedHydrogen& h : r.hydrogens) {
    SCOPED_TRACE(h.label);
    const auto it = rows.find(h.label);
    if (!h.written) {
      EXPECT_EQ(it, rows.end());
      continue;
    }
    ++written;
    ASSERT_NE(it, rows.end());
    const gemmi::Fractional& f = h.position(r.method).frac;
    EXPECT_NEAR(it->second[0], f.x, 6e-6);
    EXPECT_NEAR(it->second[1], f.y, 6e-6);
    EXPECT_NEAR(it->second[2], f.z, 6e-6);
  }
  EXPECT_EQ(rows.size(), written);
}

// COD 7109553 holds a stray single item _atom_site_U_iso_or_equiv beside an
// atom loop without that column: the merged CIF once added the column too,
// and no CIF reader took the file ("duplicate tag").
TEST(ReportedFiles, AStrayAtomSiteItemIsNotWrittenASecondTime) {
  testing::TempFolder s("reported");
  const std::string input = kData + "7109553-noOH.cif";
  const auto results = place(s, input, Method::network, nullptr);
  ASSERT_EQ(results.size(), 1u);
  const StructureResult& r = results[0];
  ASSERT_TRUE(r.complete()) << r.error;
  ASSERT_EQ(r.groups, 1);
  expect_written_as_reported(r, input);
  std::ifstream in(r.outputs[0]);
  std::string line;
  int u_tags = 0;
  while (std::getline(in, line)) u_tags += line.rfind("_atom_site_U_iso_or_equiv", 0) == 0 ? 1 : 0;
  EXPECT_EQ(u_tags, 1);
  bool said = false;
  for (const std::string& w : r.warnings)
    said = said || w.find("_atom_site_U_iso_or_equiv as a single item") != std::string::npos;
  EXPECT_TRUE(said);
}

// COD 2227982 without its O-H hydrogens: the classic hydroxyl run stops on
// the methanol O39 (the C39 it sits on carries only hydrogens), so the
// classic method places neither methanol. The structure is incomplete and
// fails, its hydrogens are not written, and the files hold what was placed.
TEST(ReportedFiles, AClassicRunThatStopsLeavesItsGroupsUnplacedAndTheStructureFails) {
  testing::TempFolder s("reported");
  const std::string input = kData + "2227982-noOH.cif";
  std::string status;
  const auto results = place(s, input, Method::classic, &status);
  ASSERT_EQ(results.size(), 1u);
  const StructureResult& r = results[0];
  ASSERT_EQ(r.error, "");
  EXPECT_FALSE(r.complete());
  ASSERT_EQ(r.unplaced.size(), 2u);
  EXPECT_EQ(r.unplaced[0].rfind("O39 (hydroxyl): hydroxyl run: ", 0), 0u) << r.unplaced[0];
  EXPECT_EQ(r.unplaced[1].rfind("O40 (hydroxyl): hydroxyl run: ", 0), 0u) << r.unplaced[1];
  // The reason is the run's own message from its listing.
  EXPECT_NE(r.unplaced[0].find("There is no atom bound to C39"), std::string::npos) << r.unplaced[0];
  EXPECT_NE(status.find("0 of 2 groups placed; left without hydrogens: O39 (hydroxyl)"), std::string::npos) << status;
  for (const PlacedHydrogen& h : r.hydrogens) {
    EXPECT_FALSE(h.written) << h.label;
    EXPECT_EQ(h.reason.rfind("hydroxyl run: ", 0), 0u) << h.reason;
  }
  expect_written_as_reported(r, input);

  const nlohmann::json summary = nlohmann::json::parse(std::ifstream((s.path / "out" / "summary.json").string()));
  const auto& j = summary["structures"][0];
  EXPECT_EQ(j["status"], "incomplete");
  for (const auto& h : j["hydrogens"]) {
    EXPECT_EQ(h["written"], false);
    EXPECT_TRUE(h["reason"].is_string());
  }

  // The program's exit status says so; the network method places both.
  const std::string quiet = " > " + (s.path / "log").string() + " 2>&1";
  const std::string program = KAPRINO_BINARY;
  const int seed =
      std::system((program + " place " + input + " --method seed -o " + (s.path / "cli").string() + quiet).c_str());
  EXPECT_EQ(WEXITSTATUS(seed), 1);
  const int network = std::system((program + " place " + input + " -o " + (s.path / "cli").string() + quiet).c_str());
  EXPECT_EQ(WEXITSTATUS(network), 0);
}

// A P1 supercell of the acid strontium oxalate, 3 x 2 x 2 cells: 528 atoms,
// more than the classic run reads. The network method places all 96 groups;
// the classic method is reported as not run, and why.
TEST(ReportedFiles, AStructureBeyondTheClassicRunIsPlacedByTheNetworkMethod) {
  testing::TempFolder s("reported");
  const Crystal cell = read_structure(std::string(KAPRINO_SOURCE_DIR) + "/examples/structures/sroxalate-without-h.cif");
  const int n[3] = {3, 2, 2};
  std::ostringstream text;
  text.precision(6);
  text << std::fixed << "data_supercell\n_cell_length_a " << cell.cell.a * n[0] << "\n_cell_length_b "
       << cell.cell.b * n[1] << "\n_cell_length_c " << cell.cell.c * n[2] << "\n_cell_angle_alpha 90\n_cell_angle_beta "
       << cell.cell.beta << "\n_cell_angle_gamma 90\nloop_\n_space_group_symop_operation_xyz\nx,y,z\n"
       << "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
       << "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n";
  int count = 0;
  for (const gemmi::Op& op : cell.operations)
    for (const CrystalAtom& a : cell.atoms) {
      const auto p = op.apply_to_xyz({a.frac.x, a.frac.y, a.frac.z});
      for (int i = 0; i < n[0]; ++i)
        for (int j = 0; j < n[1]; ++j)
          for (int k = 0; k < n[2]; ++k)
            text << a.element.name() << ++count << ' ' << a.element.name() << ' '
                 << (p[0] - std::floor(p[0]) + i) / n[0] << ' ' << (p[1] - std::floor(p[1]) + j) / n[1] << ' '
                 << (p[2] - std::floor(p[2]) + k) / n[2] << " 0.015\n";
    }
  ASSERT_EQ(count, 528);
  const std::string input = (s.path / "supercell.cif").string();
  std::ofstream(input) << text.str();

  std::string status;
  const auto results = place(s, input, Method::network, &status);
  ASSERT_EQ(results.size(), 1u);
  const StructureResult& r = results[0];
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(r.complete());
  EXPECT_EQ(r.groups, 96);
  EXPECT_EQ(r.classic_not_run, "528 atoms in the asymmetric unit: a run takes at most 500");
  EXPECT_EQ(status,
            "[1/1] supercell: 96 groups placed (classic method not run: 528 atoms in the asymmetric unit: a "
            "run takes at most 500)\n");
  expect_written_as_reported(r, input);
  EXPECT_FALSE(fs::exists(s.path / "out" / "supercell" / "hydroxyl"));

  // With the classic method chosen nothing is placed: every group is named.
  const auto classic = place(s, input, Method::classic, nullptr);
  ASSERT_EQ(classic.size(), 1u);
  EXPECT_EQ(classic[0].unplaced.size(), 96u);
  EXPECT_FALSE(classic[0].complete());
}

// The bundled oxalate writes B values under _atom_site_U_iso_or_equiv and
// says Biso: they are read as B, and the new hydrogens get 1.5 U-eq of
// their oxygen in U (0.0256 A^2 for H1, not 2.03).
TEST(ReportedFiles, BValuesUnderTheUColumnAreReadAsB) {
  testing::TempFolder s("reported");
  const std::string input = std::string(KAPRINO_SOURCE_DIR) + "/examples/structures/sroxalate-without-h.cif";
  const auto results = place(s, input, Method::network, nullptr);
  ASSERT_EQ(results.size(), 1u);
  ASSERT_TRUE(results[0].complete()) << results[0].error;
  cif::Document out = cif::read_file(results[0].outputs[0]);
  std::map<std::string, std::string> u;
  for (auto row : out.blocks.at(0).find("_atom_site_", {"label", "u_iso_or_equiv", "thermal_displace_type"}))
    u[row[0]] = row[1] + " " + row[2];
  EXPECT_EQ(u["H1"], "0.0256 Uiso");
  EXPECT_EQ(u["Hw3A"], "0.0213 Uiso");
}

}  // namespace
}  // namespace kaprino
